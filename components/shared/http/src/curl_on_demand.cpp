// libcurl is loaded at the first request, not when the extension is loaded. With the TLS, Kerberos,
// LDAP, SSH and HTTP/2 libraries it brings along it is most of what importing the module costs,
// and most programs that import the SDK never send a request.
//
// The client calls libcurl's functions by their own names: this file defines each of them and
// forwards it to the library's, looked up once under a lock. When the library cannot be loaded,
// every call fails the way libcurl reports a failed start (a null handle, CURLE_FAILED_INIT,
// CURLM_BAD_HANDLE, CURLSHE_NOT_BUILT_IN), so the client's own errors follow.
#define CURL_DISABLE_TYPECHECK  // the checking macros would rename the definitions below
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

#define KVT_CURL_FUNCTIONS(X)                                                                                         \
  X(curl_global_init)                                                                                                  \
  X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_strerror)               \
  X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle) X(curl_multi_remove_handle)                        \
  X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_info_read)                                                     \
  X(curl_share_init) X(curl_share_cleanup) X(curl_share_setopt)                                                        \
  X(curl_slist_append) X(curl_slist_free_all)                                                                          \
  X(curl_mime_init) X(curl_mime_free) X(curl_mime_addpart) X(curl_mime_name) X(curl_mime_filename)                     \
  X(curl_mime_type) X(curl_mime_data_cb)

struct Curl {
#define KVT_CURL_POINTER(name) decltype(&::name) name = nullptr;
  KVT_CURL_FUNCTIONS(KVT_CURL_POINTER)
#undef KVT_CURL_POINTER
};

// The library's functions, all of them or none. The handle stays open for the life of the process,
// as a linked library would.
const Curl& curl() {
  static const Curl loaded = [] {
    Curl c;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return c;
    bool complete = true;
#define KVT_CURL_LOOKUP(name)                                                \
  c.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));       \
  complete = complete && c.name != nullptr;
    KVT_CURL_FUNCTIONS(KVT_CURL_LOOKUP)
#undef KVT_CURL_LOOKUP
    return complete ? c : Curl{};
  }();
  return loaded;
}

// An option's one argument, taken as the type its number says (the ranges libcurl's own headers
// define), and handed on.
template <class Code, class Handle, class Option, class Function>
Code forward_option(Function f, Handle handle, Option option, va_list args) {
  const long number = static_cast<long>(option);
  if (number < CURLOPTTYPE_OBJECTPOINT) return f(handle, option, va_arg(args, long));
  if (number >= CURLOPTTYPE_OFF_T && number < CURLOPTTYPE_BLOB) return f(handle, option, va_arg(args, curl_off_t));
  return f(handle, option, va_arg(args, void*));  // data, function and blob pointers
}

}  // namespace

// The option and information numbers before `...` are enumerations, which clang warns may be
// promoted; these are of int's size, so nothing changes on the way, as in libcurl's own definitions.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int) && sizeof(CURLSHoption) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
  auto f = curl().curl_global_init;
  return f != nullptr ? f(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
  auto f = curl().curl_easy_init;
  return f != nullptr ? f() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  if (auto f = curl().curl_easy_cleanup) f(handle);
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  auto f = curl().curl_easy_setopt;
  if (f == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  const CURLcode out = forward_option<CURLcode>(f, handle, option, args);
  va_end(args);
  return out;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  auto f = curl().curl_easy_getinfo;
  if (f == nullptr) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* result = va_arg(args, void*);  // every kind of information is written through a pointer
  va_end(args);
  return f(handle, info, result);
}

const char* curl_easy_strerror(CURLcode code) {
  auto f = curl().curl_easy_strerror;
  return f != nullptr ? f(code) : "libcurl (libcurl.so.4) could not be loaded";
}

CURLM* curl_multi_init(void) {
  auto f = curl().curl_multi_init;
  return f != nullptr ? f() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  auto f = curl().curl_multi_cleanup;
  return f != nullptr ? f(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  auto f = curl().curl_multi_add_handle;
  return f != nullptr ? f(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  auto f = curl().curl_multi_remove_handle;
  return f != nullptr ? f(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  auto f = curl().curl_multi_perform;
  return f != nullptr ? f(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeout_ms, int* ready) {
  auto f = curl().curl_multi_poll;
  return f != nullptr ? f(multi, extra, count, timeout_ms, ready) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  auto f = curl().curl_multi_info_read;
  return f != nullptr ? f(multi, left) : nullptr;
}

CURLSH* curl_share_init(void) {
  auto f = curl().curl_share_init;
  return f != nullptr ? f() : nullptr;
}

CURLSHcode curl_share_cleanup(CURLSH* share) {
  auto f = curl().curl_share_cleanup;
  return f != nullptr ? f(share) : CURLSHE_NOT_BUILT_IN;
}

// The share options' numbers carry no type: what to share is a number, the rest are pointers.
CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
  auto f = curl().curl_share_setopt;
  if (f == nullptr) return CURLSHE_NOT_BUILT_IN;
  va_list args;
  va_start(args, option);
  CURLSHcode out;
  if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE) {
    out = f(share, option, va_arg(args, long));
  } else {
    out = f(share, option, va_arg(args, void*));
  }
  va_end(args);
  return out;
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
  auto f = curl().curl_slist_append;
  return f != nullptr ? f(list, text) : nullptr;
}

void curl_slist_free_all(struct curl_slist* list) {
  if (auto f = curl().curl_slist_free_all) f(list);
}

curl_mime* curl_mime_init(CURL* easy) {
  auto f = curl().curl_mime_init;
  return f != nullptr ? f(easy) : nullptr;
}

void curl_mime_free(curl_mime* mime) {
  if (auto f = curl().curl_mime_free) f(mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
  auto f = curl().curl_mime_addpart;
  return f != nullptr ? f(mime) : nullptr;
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
  auto f = curl().curl_mime_name;
  return f != nullptr ? f(part, name) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_filename(curl_mimepart* part, const char* filename) {
  auto f = curl().curl_mime_filename;
  return f != nullptr ? f(part, filename) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
  auto f = curl().curl_mime_type;
  return f != nullptr ? f(part, mimetype) : CURLE_FAILED_INIT;
}

CURLcode curl_mime_data_cb(curl_mimepart* part, curl_off_t size, curl_read_callback read, curl_seek_callback seek,
                           curl_free_callback free_data, void* arg) {
  auto f = curl().curl_mime_data_cb;
  return f != nullptr ? f(part, size, read, seek, free_data, arg) : CURLE_FAILED_INIT;
}

}  // extern "C"

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
