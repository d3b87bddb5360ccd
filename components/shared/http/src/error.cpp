/*
 * Builds the HTTP error for a failed status and renders errors as text in two forms. The reason
 * phrase is settled once, when the status error is made, so display() only has to print it.
 * display() gives a sentence for users and shows the cause only for library errors, while debug()
 * gives a struct-like line with the kind, cause and timeout flag. Both add the url through
 * url::shown, and only when it is not empty.
 */
#include "http/error.hpp"

#include "http/headers.hpp"
#include "http/status.hpp"
#include "url/url.hpp"

namespace kvt::http {

namespace {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::builder: return "Builder";
    case ErrorKind::request: return "Request";
    case ErrorKind::redirect: return "Redirect";
    case ErrorKind::status: return "Status";
    case ErrorKind::body: return "Body";
    case ErrorKind::decode: return "Decode";
    case ErrorKind::upgrade: return "Upgrade";
    case ErrorKind::interrupted: return "Interrupted";
    case ErrorKind::library: return "Library";
  }
  return "Request";
}

// Quotes s and escapes only quotes and backslashes, so a"b becomes "a\"b"; control bytes pass
// through unchanged.
void append_debug_string(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

Error Error::status(std::uint16_t status, std::string_view server_reason, std::string url) {
  Error e(ErrorKind::status, std::move(url));
  e.status_ = status;
  std::string_view standard = canonical_reason(status);
  // The server's own phrase is kept only when it differs from the standard one, and it is escaped
  // because its bytes are arbitrary: 404 with "Gone" followed by byte 0x01 gives Gone\x1, while
  // 404 with an empty phrase falls back to the standard text.
  if (!server_reason.empty() && server_reason != standard) {
    append_escaped_bytes(e.reason_, server_reason, Backslash::escaped);
  } else if (!standard.empty()) {
    e.reason_.assign(standard);
  } else {
    e.reason_ = "<unknown status code>";
  }
  return e;
}

std::string Error::display() const {
  std::string out;
  switch (kind_) {
    case ErrorKind::builder: out = "builder error"; break;
    case ErrorKind::request: out = "error sending request"; break;
    case ErrorKind::redirect: out = "error following redirect"; break;
    case ErrorKind::body: out = "request or response body error"; break;
    case ErrorKind::decode: out = "error decoding response body"; break;
    case ErrorKind::upgrade: out = "error upgrading connection"; break;
    case ErrorKind::interrupted: out = "operation interrupted"; break;
    case ErrorKind::library: out = cause_; break;
    case ErrorKind::status:
      // 500 and above count as server errors and everything below as client errors, so 503 reads
      // "HTTP status server error (503 ...)".
      out = status_ >= 500 ? "HTTP status server error (" : "HTTP status client error (";
      out.append(std::to_string(status_));
      out.push_back(' ');
      out.append(reason_);
      out.push_back(')');
      break;
  }
  if (!url_.empty()) {
    out.append(" for url (");
    out.append(url::shown(url_));
    out.push_back(')');
  }
  return out;
}

std::string Error::debug() const {
  std::string out = "http::Error { kind: ";
  out.append(kind_name(kind_));
  if (kind_ == ErrorKind::status) {
    out.push_back('(');
    out.append(std::to_string(status_));
    out.push_back(')');
  }
  if (!url_.empty()) {
    out.append(", url: ");
    append_debug_string(out, url::shown(url_));
  }
  if (!cause_.empty()) {
    out.append(", source: ");
    append_debug_string(out, cause_);
  }
  if (timeout_) out.append(", timed_out: true");
  out.append(" }");
  return out;
}

}  // namespace kvt::http
