#include "trust_store.hpp"

#include <unistd.h>

#include <array>
#include <optional>
#include <string>

#include "environment/environment.hpp"

namespace kvt::http {

namespace {

struct TrustStore {
  bool replace = false;  // false: libcurl's built-in locations stand
  std::optional<std::string> bundle;
  std::optional<std::string> folder;
};

bool readable(const char* path) { return ::access(path, R_OK) == 0; }

// The system bundle: libcurl's own when it exists, else the first of the usual places.
std::optional<std::string> system_bundle() {
  curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info != nullptr && info->cainfo != nullptr && readable(info->cainfo)) return std::nullopt;
  static constexpr std::array<const char*, 6> kBundles = {
      "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Gentoo
      "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL
      "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // RHEL 7, CentOS
      "/etc/ssl/ca-bundle.pem",                             // openSUSE
      "/etc/ssl/cert.pem",                                  // Alpine
      "/etc/pki/tls/cacert.pem",
  };
  for (const char* path : kBundles) {
    if (readable(path)) return std::string(path);
  }
  return std::nullopt;
}

TrustStore find_trust_store() {
  TrustStore store;
  store.bundle = environment::var("SSL_CERT_FILE");
  store.folder = environment::var("SSL_CERT_DIR");
  if (store.bundle && store.bundle->empty()) store.bundle.reset();
  if (store.folder && store.folder->empty()) store.folder.reset();
  if (store.bundle || store.folder) {
    store.replace = true;
    return store;
  }
  store.bundle = system_bundle();
  store.replace = store.bundle.has_value();
  return store;
}

}  // namespace

void apply_trust_store(CURL* easy) {
  static const TrustStore store = find_trust_store();
  if (!store.replace) return;
  curl_easy_setopt(easy, CURLOPT_CAINFO, store.bundle ? store.bundle->c_str() : nullptr);
  curl_easy_setopt(easy, CURLOPT_CAPATH, store.folder ? store.folder->c_str() : nullptr);
}

}  // namespace kvt::http
