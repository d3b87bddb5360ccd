#pragma once
// A shared library opened at its first use rather than when the extension is mapped, for the
// dependencies that only some calls need (libcurl and what it brings, libzip, libidn2): loading
// them with the image would cost every import of the package although most programs never reach
// them.
//
// Each such dependency has a small link library installed beside the extension
// (`kvt_beside_library` in CMake), which only needs the dependency: a repaired wheel carries the
// dependency for it and records where it is, so opening the link library finds the wheel's own
// copy. A link library that is there but cannot be opened (a carried library missing or damaged)
// is an error with the loader's reason; only where no link library lies beside the image (a test
// binary) is the system's opened by its soname.
//
//   struct Zip { decltype(&::zip_close) close = nullptr; ... };
//   const Zip& zip() {
//     static const Zip z = [] {
//       Zip z; LazyLibrary lib("libkvt_zip.so", "libzip.so.4");
//       lib.find("zip_close", z.close); ...
//       return z; }();
//     return z;
//   }
#include <dlfcn.h>

#include <string>

namespace kvt::lazy_library {

class LazyLibrary {
 public:
  // Opens `beside` in the directory of this image if it is there, else `soname` by the loader's
  // search; the handle stays open for the life of the process. If it cannot be opened, error() is
  // the loader's message (dlerror()).
  LazyLibrary(const char* beside, const char* soname);

  // Looks a function up in the library and what it needs; a missing one is remembered as the error.
  template <class F>
  void find(const char* name, F& out) {
    out = handle_ != nullptr ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    if (out == nullptr && error_.empty()) error_ = std::string(soname_) + " has no " + name;
  }

  // Empty when the library was opened and every function found.
  const std::string& error() const { return error_; }

 private:
  const char* soname_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace kvt::lazy_library
