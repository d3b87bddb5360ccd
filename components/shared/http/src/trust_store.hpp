#pragma once
// Where a transfer finds the certificates it trusts. The package may run on a system other than
// the one its libcurl was built on, where libcurl's built-in bundle path does not exist: the
// system's own store is then looked for where the common distributions keep it. SSL_CERT_FILE and
// SSL_CERT_DIR, when either is set, replace the store as they do for OpenSSL.
#include <curl/curl.h>

namespace kvt::http {

// Sets the certificate bundle and folder of a transfer (read once per process).
void apply_trust_store(CURL* easy);

}  // namespace kvt::http
