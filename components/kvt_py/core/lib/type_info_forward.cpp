// The one private way into the interface-description records from outside the image: a C symbol
// that a stub generator (or a test) calls through ctypes. It is no attribute of any Python module.
// The records live in libkvt_type_info.so beside the extension, opened at the first call, so that
// importing the extension never maps or relocates them.
#include "lazy_library/lazy_library.hpp"

// The records as JSON, with the library's contract (lib/type_info_access.cpp); null when the
// library cannot be opened.
extern "C" __attribute__((visibility("default"))) const char* kvt_type_info_catalogue_json() {
  using Read = const char* (*)();
  static const Read read = [] {
    Read found = nullptr;
    kvt::lazy_library::LazyLibrary library("libkvt_type_info.so", "libkvt_type_info.so");
    library.find("kvt_type_info_catalogue_json", found);
    return found;
  }();
  return read != nullptr ? read() : nullptr;
}
