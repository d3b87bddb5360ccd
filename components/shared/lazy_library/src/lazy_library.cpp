#include "lazy_library/lazy_library.hpp"

#include <unistd.h>

namespace kvt::lazy_library {

namespace {

// The directory of the image this code is linked into, with a trailing "/"; empty if unknown.
std::string own_directory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&own_directory), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string loader_error(const char* soname) {
  const char* why = dlerror();
  return why != nullptr ? why : std::string(soname) + " not found";
}

}  // namespace

LazyLibrary::LazyLibrary(const char* beside, const char* soname) : soname_(soname) {
  // A link library beside the image decides which copy is used: a wheel's names the copy the wheel
  // carries, a development build's the system's. If it cannot be opened, the loader's reason is the
  // error: another copy found on the loader's path would hide a broken installation behind a
  // library (and its OpenSSL) that the package was not built with.
  std::string directory = own_directory();
  if (std::string path = directory + beside; !directory.empty() && access(path.c_str(), F_OK) == 0) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  }
  if (handle_ == nullptr) error_ = loader_error(soname);
}

}  // namespace kvt::lazy_library
