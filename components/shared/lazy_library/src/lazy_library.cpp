#include "lazy_library/lazy_library.hpp"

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

}  // namespace

LazyLibrary::LazyLibrary(const char* beside, const char* soname) : soname_(soname) {
  if (std::string directory = own_directory(); !directory.empty()) {
    handle_ = dlopen((directory + beside).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle_ == nullptr) handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : std::string(soname) + " not found";
  }
}

}  // namespace kvt::lazy_library
