// libidn2, opened at the first international domain name rather than when the image is mapped:
// hosts of ASCII alone never need it, and loading it (with libunistring) would cost every import.
// The two functions the host parser calls carry libidn2's own names and forward to the library;
// they are hidden, so that nothing outside this image binds to them.
#define _IDN2_API
#include <idn2.h>

#include "lazy_library/lazy_library.hpp"

namespace {

struct Idn2 {
  decltype(&::idn2_to_ascii_8z) to_ascii_8z = nullptr;
  decltype(&::idn2_free) free = nullptr;
  bool loaded = false;
};

const Idn2& idn2() {
  static const Idn2 library = [] {
    Idn2 f;
    kvt::lazy_library::LazyLibrary lib(KVT_IDN2_BESIDE, "libidn2.so.0");
    lib.find("idn2_to_ascii_8z", f.to_ascii_8z);
    lib.find("idn2_free", f.free);
    f.loaded = lib.error().empty();
    return f;
  }();
  return library;
}

}  // namespace

// A library that cannot be opened answers as libidn2 does for one it cannot load itself.
extern "C" __attribute__((visibility("hidden"))) int idn2_to_ascii_8z(const char* input, char** output, int flags) {
  if (!idn2().loaded) return IDNA_DLOPEN_ERROR;
  return idn2().to_ascii_8z(input, output, flags);
}

extern "C" __attribute__((visibility("hidden"))) void idn2_free(void* ptr) {
  if (ptr != nullptr && idn2().loaded) idn2().free(ptr);
}
