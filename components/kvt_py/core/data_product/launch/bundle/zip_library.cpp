// libzip, opened at the first bundle rather than when the image is mapped: it needs OpenSSL's
// libcrypto, whose loading would cost every import although only a launch packs a project.
//
// The functions the archive writer calls carry libzip's own names and forward to the library;
// they are hidden, so that nothing outside this image binds to them. Until a bundle is made
// nothing reaches them; if libzip cannot be opened, the error functions still work on the caller's
// zip_error_t and creating the archive fails with ZIP_ER_INTERNAL, shown as the reason.
#define ZIP_EXTERN
#include <zip.h>

#include <cstdarg>
#include <string>

#include "lazy_library/lazy_library.hpp"

namespace {

struct Zip {
  std::string error;  // empty once loaded
  std::string error_text;
  decltype(&::zip_close) close = nullptr;
  decltype(&::zip_dir_add) dir_add = nullptr;
  decltype(&::zip_discard) discard = nullptr;
  decltype(&::zip_error_code_system) error_code_system = nullptr;
  decltype(&::zip_error_code_zip) error_code_zip = nullptr;
  decltype(&::zip_error_fini) error_fini = nullptr;
  decltype(&::zip_error_init) error_init = nullptr;
  decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
  decltype(&::zip_error_set) error_set = nullptr;
  decltype(&::zip_error_strerror) error_strerror = nullptr;
  decltype(&::zip_error_to_data) error_to_data = nullptr;
  decltype(&::zip_file_add) file_add = nullptr;
  decltype(&::zip_file_set_dostime) file_set_dostime = nullptr;
  decltype(&::zip_file_set_external_attributes) file_set_external_attributes = nullptr;
  decltype(&::zip_get_error) get_error = nullptr;
  decltype(&::zip_open_from_source) open_from_source = nullptr;
  decltype(&::zip_set_file_compression) set_file_compression = nullptr;
  decltype(&::zip_source_free) source_free = nullptr;
  decltype(&::zip_source_function) source_function = nullptr;
  decltype(&::zip_source_function_create) source_function_create = nullptr;
  decltype(&::zip_source_seek_compute_offset) source_seek_compute_offset = nullptr;
  decltype(&::zip_stat_init) stat_init = nullptr;

  bool loaded() const { return error.empty(); }
};

const Zip& libzip() {
  static const Zip library = [] {
    Zip z;
    kvt::lazy_library::LazyLibrary lib(KVT_ZIP_BESIDE, "libzip.so.4");
    lib.find("zip_close", z.close);
    lib.find("zip_dir_add", z.dir_add);
    lib.find("zip_discard", z.discard);
    lib.find("zip_error_code_system", z.error_code_system);
    lib.find("zip_error_code_zip", z.error_code_zip);
    lib.find("zip_error_fini", z.error_fini);
    lib.find("zip_error_init", z.error_init);
    lib.find("zip_error_init_with_code", z.error_init_with_code);
    lib.find("zip_error_set", z.error_set);
    lib.find("zip_error_strerror", z.error_strerror);
    lib.find("zip_error_to_data", z.error_to_data);
    lib.find("zip_file_add", z.file_add);
    lib.find("zip_file_set_dostime", z.file_set_dostime);
    lib.find("zip_file_set_external_attributes", z.file_set_external_attributes);
    lib.find("zip_get_error", z.get_error);
    lib.find("zip_open_from_source", z.open_from_source);
    lib.find("zip_set_file_compression", z.set_file_compression);
    lib.find("zip_source_free", z.source_free);
    lib.find("zip_source_function", z.source_function);
    lib.find("zip_source_function_create", z.source_function_create);
    lib.find("zip_source_seek_compute_offset", z.source_seek_compute_offset);
    lib.find("zip_stat_init", z.stat_init);
    z.error = lib.error();
    z.error_text = "cannot load libzip: " + z.error;
    return z;
  }();
  return library;
}

}  // namespace

#define KVT_ZIP_FORWARD extern "C" __attribute__((visibility("hidden")))

// The error record, usable whether or not the library could be opened.
KVT_ZIP_FORWARD void zip_error_init(zip_error_t* e) {
  if (libzip().loaded()) return libzip().error_init(e);
  e->zip_err = ZIP_ER_OK;
  e->sys_err = 0;
  e->str = nullptr;
}
KVT_ZIP_FORWARD void zip_error_init_with_code(zip_error_t* e, int code) {
  if (libzip().loaded()) return libzip().error_init_with_code(e, code);
  zip_error_init(e);
  e->zip_err = code;
}
KVT_ZIP_FORWARD void zip_error_fini(zip_error_t* e) {
  if (libzip().loaded()) libzip().error_fini(e);
}
KVT_ZIP_FORWARD void zip_error_set(zip_error_t* e, int ze, int se) {
  if (libzip().loaded()) return libzip().error_set(e, ze, se);
  if (e == nullptr) return;
  e->zip_err = ze;
  e->sys_err = se;
}
KVT_ZIP_FORWARD int zip_error_code_zip(const zip_error_t* e) {
  return libzip().loaded() ? libzip().error_code_zip(e) : e->zip_err;
}
KVT_ZIP_FORWARD int zip_error_code_system(const zip_error_t* e) {
  return libzip().loaded() ? libzip().error_code_system(e) : e->sys_err;
}
KVT_ZIP_FORWARD const char* zip_error_strerror(zip_error_t* e) {
  return libzip().loaded() ? libzip().error_strerror(e) : libzip().error_text.c_str();
}
KVT_ZIP_FORWARD zip_source_t* zip_source_function_create(zip_source_callback cb, void* user, zip_error_t* e) {
  if (libzip().loaded()) return libzip().source_function_create(cb, user, e);
  zip_error_set(e, ZIP_ER_INTERNAL, 0);
  return nullptr;
}

// The commands' bitmap, computed here: a variadic list ended by -1 cannot be passed on.
#pragma GCC diagnostic ignored "-Wvarargs"  // the enumeration before "..." is what libzip declares
KVT_ZIP_FORWARD zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t first, ...) {
  zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(first);
  va_list ap;
  va_start(ap, first);
  for (int cmd = va_arg(ap, int); cmd >= 0; cmd = va_arg(ap, int)) bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(cmd);
  va_end(ap);
  return bitmap;
}

// The rest is reached only with an archive or source made by the library.
KVT_ZIP_FORWARD zip_t* zip_open_from_source(zip_source_t* s, int flags, zip_error_t* e) {
  return libzip().open_from_source(s, flags, e);
}
KVT_ZIP_FORWARD int zip_close(zip_t* za) { return libzip().close(za); }
KVT_ZIP_FORWARD void zip_discard(zip_t* za) { libzip().discard(za); }
KVT_ZIP_FORWARD zip_int64_t zip_dir_add(zip_t* za, const char* name, zip_flags_t flags) {
  return libzip().dir_add(za, name, flags);
}
KVT_ZIP_FORWARD zip_int64_t zip_error_to_data(const zip_error_t* e, void* data, zip_uint64_t len) {
  return libzip().error_to_data(e, data, len);
}
KVT_ZIP_FORWARD zip_int64_t zip_file_add(zip_t* za, const char* name, zip_source_t* s, zip_flags_t flags) {
  return libzip().file_add(za, name, s, flags);
}
KVT_ZIP_FORWARD int zip_file_set_dostime(zip_t* za, zip_uint64_t i, zip_uint16_t t, zip_uint16_t d, zip_flags_t f) {
  return libzip().file_set_dostime(za, i, t, d, f);
}
KVT_ZIP_FORWARD int zip_file_set_external_attributes(zip_t* za, zip_uint64_t i, zip_flags_t f, zip_uint8_t opsys,
                                                     zip_uint32_t attributes) {
  return libzip().file_set_external_attributes(za, i, f, opsys, attributes);
}
KVT_ZIP_FORWARD zip_error_t* zip_get_error(zip_t* za) { return libzip().get_error(za); }
KVT_ZIP_FORWARD int zip_set_file_compression(zip_t* za, zip_uint64_t i, zip_int32_t method, zip_uint32_t level) {
  return libzip().set_file_compression(za, i, method, level);
}
KVT_ZIP_FORWARD void zip_source_free(zip_source_t* s) {
  if (s != nullptr) libzip().source_free(s);
}
KVT_ZIP_FORWARD zip_source_t* zip_source_function(zip_t* za, zip_source_callback cb, void* user) {
  return libzip().source_function(za, cb, user);
}
KVT_ZIP_FORWARD zip_int64_t zip_source_seek_compute_offset(zip_uint64_t offset, zip_uint64_t length, void* data,
                                                           zip_uint64_t data_length, zip_error_t* e) {
  return libzip().source_seek_compute_offset(offset, length, data, data_length, e);
}
KVT_ZIP_FORWARD void zip_stat_init(zip_stat_t* st) { libzip().stat_init(st); }
