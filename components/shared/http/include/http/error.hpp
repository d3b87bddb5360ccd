#pragma once
// The HTTP client's errors and their texts, in one place:
//   "builder error", "error sending request", "error following redirect",
//   "request or response body error", "error decoding response body", "error upgrading connection",
//   "HTTP status client error (404 Not Found)", "HTTP status server error (599 Weird)",
// each followed by " for url (URL)" when the error concerns a known URL (shown without its
// password). The cause (what libcurl or a reader said) is kept apart: it shows only in the
// diagnostic form, never in the text. The one exception is libcurl that cannot be loaded: its text
// is "cannot load libcurl: " and the loader's reason, the only clue to a broken installation.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "result/failure.hpp"

namespace kvt::http {

enum class ErrorKind : std::uint8_t {
  builder,
  request,
  redirect,
  status,
  body,
  decode,
  upgrade,
  // The wait was ended by a pending signal; the Python exception (KeyboardInterrupt) is already set.
  interrupted,
  // A library the client runs on could not be loaded; the text says which and why.
  library,
};

// Why a request got no answer, as the transport said it: the kind fixes the OSError subclass that
// Python sees as the cause of the error ("error sending request ..."); the text is libcurl's own
// description ("SSL certificate problem: self-signed certificate"), with no URL password in it.
enum class TransportKind : std::uint8_t {
  refused,      // nothing listens there
  timed_out,    // the connection or the transfer took too long
  reset,        // the peer reset the connection
  aborted,      // the connection ended before the answer was complete
  unreachable,  // no connection could be made (no route, a proxy that refused the tunnel, ...)
  name_lookup,  // the host (or the proxy) name has no address
  tls,          // the TLS handshake or the certificate check failed, or no trust store could be used
  other,
};

struct TransportReason {
  TransportKind kind = TransportKind::other;
  std::string text;
};

class Error {
 public:
  Error(ErrorKind kind, std::string url, std::string cause = {})
      : kind_(kind), url_(std::move(url)), cause_(std::move(cause)) {}

  // An error status; `server_reason` is the phrase the server sent (used when it is not the
  // standard one).
  [[nodiscard]] static Error status(std::uint16_t status, std::string_view server_reason,
                                    std::string url);
  [[nodiscard]] static Error decode(std::string cause) { return Error(ErrorKind::decode, {}, std::move(cause)); }
  [[nodiscard]] static Error interrupted() { return Error(ErrorKind::interrupted, {}); }
  [[nodiscard]] static Error library(std::string text) { return Error(ErrorKind::library, {}, std::move(text)); }

  [[nodiscard]] ErrorKind kind() const { return kind_; }
  [[nodiscard]] const std::string& url() const { return url_; }
  [[nodiscard]] std::uint16_t status_code() const { return status_; }
  [[nodiscard]] const std::string& cause() const { return cause_; }
  [[nodiscard]] bool is_timeout() const { return timeout_; }
  [[nodiscard]] bool is_interrupted() const { return kind_ == ErrorKind::interrupted; }
  Error& mark_timeout() {
    timeout_ = true;
    return *this;
  }
  // Set when the request got no answer because the transport failed.
  [[nodiscard]] const std::optional<TransportReason>& transport() const { return transport_; }
  Error& with_transport(TransportReason reason) {
    transport_ = std::move(reason);
    return *this;
  }

  // The text users read.
  [[nodiscard]] std::string display() const;
  // The diagnostic rendering: kind, URL and cause in record notation.
  [[nodiscard]] std::string debug() const;

 private:
  ErrorKind kind_;
  std::string url_;
  std::string cause_;
  std::string reason_;  // the status's phrase as shown: standard, the server's own, or empty
  std::uint16_t status_ = 0;
  bool timeout_ = false;
  std::optional<TransportReason> transport_;
};

template <class T>
using Result = std::expected<T, Error>;

// At the Python boundary: the built-in Exception carrying the display text.
[[nodiscard]] inline result::Failure to_failure(const Error& error) { return result::Failure::exception(error.display()); }

}  // namespace kvt::http
