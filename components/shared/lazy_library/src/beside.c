/* A link library installed beside the extension (kvt_beside_library in CMakeLists.txt): it holds
   nothing and only needs the dependency it is linked with, so that a repaired wheel carries that
   dependency and the extension can open it at its first use. */
__attribute__((visibility("default"))) int kvt_beside_library(void) { return 0; }
