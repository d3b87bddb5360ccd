// libcurl, loaded at the first HTTP client rather than when the image is mapped: it brings some
// thirty libraries with it (TLS, Kerberos, LDAP, SSH), whose loading would cost every import of
// the package several milliseconds although most programs never send a request.
//
// The functions below carry libcurl's own names and signatures, so the rest of the component
// calls libcurl as usual; each forwards to the function found in the loaded library. They are
// hidden, so that nothing outside this image can bind to them.
#include "curl_library.hpp"

#include <curl/curl.h>

#include <cstdarg>
#include <string>

#include "lazy_library/lazy_library.hpp"

namespace kvt::http {

namespace {

struct CurlLibrary {
  std::string error;  // empty once loaded
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_version_info) version_info = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_share_init) share_init = nullptr;
  decltype(&::curl_share_setopt) share_setopt = nullptr;
  decltype(&::curl_share_cleanup) share_cleanup = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_setopt) multi_setopt = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_strerror) multi_strerror = nullptr;
  decltype(&::curl_mime_init) mime_init = nullptr;
  decltype(&::curl_mime_free) mime_free = nullptr;
  decltype(&::curl_mime_addpart) mime_addpart = nullptr;
  decltype(&::curl_mime_name) mime_name = nullptr;
  decltype(&::curl_mime_filename) mime_filename = nullptr;
  decltype(&::curl_mime_type) mime_type = nullptr;
  decltype(&::curl_mime_data_cb) mime_data_cb = nullptr;
};

CurlLibrary load() {
  CurlLibrary c;
  lazy_library::LazyLibrary lib(KVT_CURL_BESIDE, "libcurl.so.4");
  lib.find("curl_global_init", c.global_init);
  lib.find("curl_version_info", c.version_info);
  lib.find("curl_easy_init", c.easy_init);
  lib.find("curl_easy_cleanup", c.easy_cleanup);
  lib.find("curl_easy_setopt", c.easy_setopt);
  lib.find("curl_easy_getinfo", c.easy_getinfo);
  lib.find("curl_easy_strerror", c.easy_strerror);
  lib.find("curl_slist_append", c.slist_append);
  lib.find("curl_slist_free_all", c.slist_free_all);
  lib.find("curl_share_init", c.share_init);
  lib.find("curl_share_setopt", c.share_setopt);
  lib.find("curl_share_cleanup", c.share_cleanup);
  lib.find("curl_multi_init", c.multi_init);
  lib.find("curl_multi_cleanup", c.multi_cleanup);
  lib.find("curl_multi_setopt", c.multi_setopt);
  lib.find("curl_multi_add_handle", c.multi_add_handle);
  lib.find("curl_multi_remove_handle", c.multi_remove_handle);
  lib.find("curl_multi_perform", c.multi_perform);
  lib.find("curl_multi_poll", c.multi_poll);
  lib.find("curl_multi_info_read", c.multi_info_read);
  lib.find("curl_multi_strerror", c.multi_strerror);
  lib.find("curl_mime_init", c.mime_init);
  lib.find("curl_mime_free", c.mime_free);
  lib.find("curl_mime_addpart", c.mime_addpart);
  lib.find("curl_mime_name", c.mime_name);
  lib.find("curl_mime_filename", c.mime_filename);
  lib.find("curl_mime_type", c.mime_type);
  lib.find("curl_mime_data_cb", c.mime_data_cb);
  c.error = lib.error();
  return c;
}

const CurlLibrary& lib() {
  static const CurlLibrary library = load();
  return library;
}

bool loaded() { return lib().error.empty(); }

}  // namespace

const std::string* curl_load_error() {
  const CurlLibrary& c = lib();
  return c.error.empty() ? nullptr : &c.error;
}

}  // namespace kvt::http

using kvt::http::lib;
using kvt::http::loaded;

#define KVT_CURL_FORWARD extern "C" __attribute__((visibility("hidden")))

// libcurl's variadic functions take an enumeration as their last named parameter; va_start on it
// is what libcurl itself does, and the System V ABI locates the variadic arguments without it.
#pragma GCC diagnostic ignored "-Wvarargs"

// Before the library is loaded nothing else can be called: every handle comes from an init
// function, and those answer as libcurl does when it cannot start (an error or null).
KVT_CURL_FORWARD CURLcode curl_global_init(long flags) {
  return loaded() ? lib().global_init(flags) : CURLE_FAILED_INIT;
}
KVT_CURL_FORWARD curl_version_info_data* curl_version_info(CURLversion v) {
  return loaded() ? lib().version_info(v) : nullptr;
}
KVT_CURL_FORWARD CURL* curl_easy_init() { return loaded() ? lib().easy_init() : nullptr; }
KVT_CURL_FORWARD void curl_easy_cleanup(CURL* h) { lib().easy_cleanup(h); }

// The one argument after the option, read as the type the option's number says it has.
KVT_CURL_FORWARD CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
  va_list ap;
  va_start(ap, option);
  CURLcode out;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    out = lib().easy_setopt(h, option, va_arg(ap, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    out = lib().easy_setopt(h, option, va_arg(ap, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    out = lib().easy_setopt(h, option, va_arg(ap, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    out = lib().easy_setopt(h, option, va_arg(ap, curl_off_t));
  } else {
    out = lib().easy_setopt(h, option, va_arg(ap, void*));
  }
  va_end(ap);
  return out;
}

// Every information item is written through a pointer.
KVT_CURL_FORWARD CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
  va_list ap;
  va_start(ap, info);
  void* target = va_arg(ap, void*);
  va_end(ap);
  return lib().easy_getinfo(h, info, target);
}

KVT_CURL_FORWARD const char* curl_easy_strerror(CURLcode code) {
  return loaded() ? lib().easy_strerror(code) : "libcurl is not loaded";
}
KVT_CURL_FORWARD curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  return loaded() ? lib().slist_append(list, text) : nullptr;
}
KVT_CURL_FORWARD void curl_slist_free_all(curl_slist* list) {
  if (list != nullptr) lib().slist_free_all(list);
}
KVT_CURL_FORWARD CURLSH* curl_share_init() { return loaded() ? lib().share_init() : nullptr; }

KVT_CURL_FORWARD CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
  va_list ap;
  va_start(ap, option);
  CURLSHcode out;
  switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE:
      out = lib().share_setopt(share, option, va_arg(ap, int));
      break;
    case CURLSHOPT_LOCKFUNC:
    case CURLSHOPT_UNLOCKFUNC:
      out = lib().share_setopt(share, option, va_arg(ap, void (*)()));
      break;
    default:
      out = lib().share_setopt(share, option, va_arg(ap, void*));
      break;
  }
  va_end(ap);
  return out;
}

KVT_CURL_FORWARD CURLSHcode curl_share_cleanup(CURLSH* share) { return lib().share_cleanup(share); }
KVT_CURL_FORWARD CURLM* curl_multi_init() { return loaded() ? lib().multi_init() : nullptr; }
KVT_CURL_FORWARD CURLMcode curl_multi_cleanup(CURLM* m) { return lib().multi_cleanup(m); }
// The one argument after the option, read as the type the option's number says it has.
KVT_CURL_FORWARD CURLMcode curl_multi_setopt(CURLM* m, CURLMoption option, ...) {
  va_list ap;
  va_start(ap, option);
  CURLMcode out;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    out = lib().multi_setopt(m, option, va_arg(ap, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    out = lib().multi_setopt(m, option, va_arg(ap, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    out = lib().multi_setopt(m, option, va_arg(ap, void (*)()));
  } else {
    out = lib().multi_setopt(m, option, va_arg(ap, curl_off_t));
  }
  va_end(ap);
  return out;
}
KVT_CURL_FORWARD CURLMcode curl_multi_add_handle(CURLM* m, CURL* h) { return lib().multi_add_handle(m, h); }
KVT_CURL_FORWARD CURLMcode curl_multi_remove_handle(CURLM* m, CURL* h) { return lib().multi_remove_handle(m, h); }
KVT_CURL_FORWARD CURLMcode curl_multi_perform(CURLM* m, int* running) { return lib().multi_perform(m, running); }
KVT_CURL_FORWARD CURLMcode curl_multi_poll(CURLM* m, curl_waitfd extra[], unsigned int count, int timeout_ms,
                                           int* ret) {
  return lib().multi_poll(m, extra, count, timeout_ms, ret);
}
KVT_CURL_FORWARD CURLMsg* curl_multi_info_read(CURLM* m, int* queued) { return lib().multi_info_read(m, queued); }
KVT_CURL_FORWARD const char* curl_multi_strerror(CURLMcode code) {
  return loaded() ? lib().multi_strerror(code) : "libcurl is not loaded";
}
KVT_CURL_FORWARD curl_mime* curl_mime_init(CURL* h) { return lib().mime_init(h); }
KVT_CURL_FORWARD void curl_mime_free(curl_mime* mime) {
  if (mime != nullptr) lib().mime_free(mime);
}
KVT_CURL_FORWARD curl_mimepart* curl_mime_addpart(curl_mime* mime) { return lib().mime_addpart(mime); }
KVT_CURL_FORWARD CURLcode curl_mime_name(curl_mimepart* part, const char* name) { return lib().mime_name(part, name); }
KVT_CURL_FORWARD CURLcode curl_mime_filename(curl_mimepart* part, const char* name) {
  return lib().mime_filename(part, name);
}
KVT_CURL_FORWARD CURLcode curl_mime_type(curl_mimepart* part, const char* type) { return lib().mime_type(part, type); }
KVT_CURL_FORWARD CURLcode curl_mime_data_cb(curl_mimepart* part, curl_off_t size, curl_read_callback read,
                                            curl_seek_callback seek, curl_free_callback free_fn, void* arg) {
  return lib().mime_data_cb(part, size, read, seek, free_fn, arg);
}
