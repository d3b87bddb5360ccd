/* The library installed beside the extension so that libcurl comes with it (see CMakeLists.txt):
   it only has to need libcurl, and the reference keeps that need in every linker mode. */
#include <curl/curl.h>

__attribute__((visibility("default"))) void* kvt_curl_entry(void) { return (void*)&curl_easy_init; }
