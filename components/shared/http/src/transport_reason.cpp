#include "transport_reason.hpp"

#include <cerrno>
#include <string>

namespace kvt::http {

namespace {

TransportKind kind_of_errno(long os_errno, TransportKind otherwise) {
  switch (os_errno) {
    case ECONNREFUSED: return TransportKind::refused;
    case ETIMEDOUT: return TransportKind::timed_out;
    case ECONNRESET: return TransportKind::reset;
    case ECONNABORTED:
    case EPIPE: return TransportKind::aborted;
    default: return otherwise;
  }
}

TransportKind kind_of(CURLcode code, long os_errno) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return TransportKind::timed_out;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return TransportKind::name_lookup;
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY: return kind_of_errno(os_errno, TransportKind::unreachable);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CLIENTCERT: return TransportKind::tls;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return TransportKind::aborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return kind_of_errno(os_errno, TransportKind::aborted);
    default: return kind_of_errno(os_errno, TransportKind::other);
  }
}

void mask(std::string& text, std::string_view secret) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
}

}  // namespace

TransportReason transport_reason(CURLcode code, long os_errno, std::string_view description,
                                 std::initializer_list<std::string_view> secrets) {
  TransportReason reason{kind_of(code, os_errno), std::string(description.empty() ? curl_easy_strerror(code) : description)};
  while (!reason.text.empty() && (reason.text.back() == '\n' || reason.text.back() == ' ')) reason.text.pop_back();
  for (std::string_view secret : secrets) mask(reason.text, secret);
  return reason;
}

}  // namespace kvt::http
