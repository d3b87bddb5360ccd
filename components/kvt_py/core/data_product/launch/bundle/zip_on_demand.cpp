// libzip is loaded when the first bundle is packed, not when the extension is loaded: it brings
// the whole of libcrypto along, a good part of what importing the module costs, and only a launch
// packs a bundle.
//
// The bundle writer calls libzip's functions by their own names: this file defines each of them
// and forwards it to the library's, looked up once under a lock. When the library cannot be
// loaded, nothing is created (null sources and archives, -1 results) and the error in hand names
// the missing library, so the writer's own failure reports follow.
#include <dlfcn.h>
#include <zip.h>

#include <cstdarg>

namespace {

#define KVT_ZIP_FUNCTIONS(X)                                                                                           \
  X(zip_close) X(zip_dir_add) X(zip_discard) X(zip_error_code_system) X(zip_error_code_zip) X(zip_error_fini)          \
  X(zip_error_init) X(zip_error_init_with_code) X(zip_error_set) X(zip_error_strerror) X(zip_error_to_data)             \
  X(zip_file_add) X(zip_file_set_dostime) X(zip_file_set_external_attributes) X(zip_get_error)                         \
  X(zip_open_from_source) X(zip_set_file_compression) X(zip_source_free) X(zip_source_function)                        \
  X(zip_source_function_create) X(zip_source_seek_compute_offset) X(zip_stat_init)

struct LibZip {
#define KVT_ZIP_POINTER(name) decltype(&::name) name = nullptr;
  KVT_ZIP_FUNCTIONS(KVT_ZIP_POINTER)
#undef KVT_ZIP_POINTER
};

// The library's functions, all of them or none; the handle stays open for the life of the process.
const LibZip& libzip() {
  static const LibZip loaded = [] {
    LibZip z;
    void* library = dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return z;
    bool complete = true;
#define KVT_ZIP_LOOKUP(name)                                              \
  z.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));   \
  complete = complete && z.name != nullptr;
    KVT_ZIP_FUNCTIONS(KVT_ZIP_LOOKUP)
#undef KVT_ZIP_LOOKUP
    return complete ? z : LibZip{};
  }();
  return loaded;
}

// Without the library, an error structure is kept by hand, in libzip's public layout.
void mark_library_missing(zip_error_t* error) {
  if (error == nullptr) return;
  error->zip_err = ZIP_ER_INTERNAL;
  error->sys_err = 0;
  error->str = nullptr;
}

}  // namespace

// The command before `...` is an enumeration, which clang warns may be promoted; it is of int's
// size, so nothing changes on the way, as in libzip's own definition.
static_assert(sizeof(zip_source_cmd_t) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

int zip_close(zip_t* archive) {
  auto f = libzip().zip_close;
  return f != nullptr ? f(archive) : -1;
}

zip_int64_t zip_dir_add(zip_t* archive, const char* name, zip_flags_t flags) {
  auto f = libzip().zip_dir_add;
  return f != nullptr ? f(archive, name, flags) : -1;
}

void zip_discard(zip_t* archive) {
  if (auto f = libzip().zip_discard) f(archive);
}

int zip_error_code_system(const zip_error_t* error) {
  auto f = libzip().zip_error_code_system;
  return f != nullptr ? f(error) : error->sys_err;
}

int zip_error_code_zip(const zip_error_t* error) {
  auto f = libzip().zip_error_code_zip;
  return f != nullptr ? f(error) : error->zip_err;
}

void zip_error_fini(zip_error_t* error) {
  if (auto f = libzip().zip_error_fini) f(error);
}

void zip_error_init(zip_error_t* error) {
  if (auto f = libzip().zip_error_init) return f(error);
  error->zip_err = ZIP_ER_OK;
  error->sys_err = 0;
  error->str = nullptr;
}

void zip_error_init_with_code(zip_error_t* error, int code) {
  if (auto f = libzip().zip_error_init_with_code) return f(error, code);
  error->zip_err = code;
  error->sys_err = 0;
  error->str = nullptr;
}

void zip_error_set(zip_error_t* error, int zip_code, int system_code) {
  if (auto f = libzip().zip_error_set) return f(error, zip_code, system_code);
  if (error == nullptr) return;
  error->zip_err = zip_code;
  error->sys_err = system_code;
}

const char* zip_error_strerror(zip_error_t* error) {
  auto f = libzip().zip_error_strerror;
  return f != nullptr ? f(error) : "libzip (libzip.so.4) could not be loaded";
}

zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length) {
  auto f = libzip().zip_error_to_data;
  return f != nullptr ? f(error, data, length) : -1;
}

zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source, zip_flags_t flags) {
  auto f = libzip().zip_file_add;
  return f != nullptr ? f(archive, name, source, flags) : -1;
}

int zip_file_set_dostime(zip_t* archive, zip_uint64_t index, zip_uint16_t time, zip_uint16_t date, zip_flags_t flags) {
  auto f = libzip().zip_file_set_dostime;
  return f != nullptr ? f(archive, index, time, date, flags) : -1;
}

int zip_file_set_external_attributes(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t system,
                                     zip_uint32_t attributes) {
  auto f = libzip().zip_file_set_external_attributes;
  return f != nullptr ? f(archive, index, flags, system, attributes) : -1;
}

zip_error_t* zip_get_error(zip_t* archive) {
  auto f = libzip().zip_get_error;
  return f != nullptr ? f(archive) : nullptr;
}

zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
  if (auto f = libzip().zip_open_from_source) return f(source, flags, error);
  mark_library_missing(error);
  return nullptr;
}

int zip_set_file_compression(zip_t* archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level) {
  auto f = libzip().zip_set_file_compression;
  return f != nullptr ? f(archive, index, method, level) : -1;
}

void zip_source_free(zip_source_t* source) {
  if (auto f = libzip().zip_source_free) f(source);
}

zip_source_t* zip_source_function(zip_t* archive, zip_source_callback callback, void* user) {
  auto f = libzip().zip_source_function;
  return f != nullptr ? f(archive, callback, user) : nullptr;
}

zip_source_t* zip_source_function_create(zip_source_callback callback, void* user, zip_error_t* error) {
  if (auto f = libzip().zip_source_function_create) return f(callback, user, error);
  mark_library_missing(error);
  return nullptr;
}

// The commands a source supports, as one bit each; the list ends at -1. It needs no library.
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t command, ...) {
  zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
  va_list commands;
  va_start(commands, command);
  for (;;) {
    const int next = va_arg(commands, int);
    if (next < 0) break;
    bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(next);
  }
  va_end(commands);
  return bitmap;
}

zip_int64_t zip_source_seek_compute_offset(zip_uint64_t offset, zip_uint64_t length, void* data,
                                           zip_uint64_t data_length, zip_error_t* error) {
  if (auto f = libzip().zip_source_seek_compute_offset) return f(offset, length, data, data_length, error);
  mark_library_missing(error);
  return -1;
}

void zip_stat_init(zip_stat_t* stat) {
  if (auto f = libzip().zip_stat_init) f(stat);
}

}  // extern "C"

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
