#pragma once
// Requests and answers. A RequestBuilder keeps the first failure (an unparsable URL, an invalid
// header) and reports it as a "builder error" when built, as callers expect of a builder.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/error.hpp"
#include "http/headers.hpp"
#include "http/multipart.hpp"
#include "url/url.hpp"

namespace kvt::http {

struct Request {
  std::string method = "GET";
  url::Url url;
  HeaderMap headers;
  std::string body;
  // When set, the body is this form (and `body` is unused).
  std::shared_ptr<const MultipartForm> form;
};

struct Response {
  std::uint16_t status = 0;
  std::string reason;  // the phrase the server sent, as sent (may be empty)
  HeaderMap headers;
  std::string body;
  std::string url;  // the URL that answered (after redirects)

  [[nodiscard]] bool is_success() const { return status >= 200 && status < 300; }
  // The status error for 400..599 ("HTTP status client error (...) for url (...)"), else nothing.
  [[nodiscard]] Result<void> error_for_status() const;
  [[nodiscard]] std::string_view content_type() const;
};

class RequestBuilder {
 public:
  RequestBuilder(std::string method, std::string_view url);

  RequestBuilder& header(std::string_view name, std::string value, bool sensitive = false);
  RequestBuilder& headers(const HeaderMap& headers);
  RequestBuilder& body(std::string body);
  // A JSON body with Content-Type application/json.
  RequestBuilder& json(std::string text);
  // An application/x-www-form-urlencoded body of the pairs, in order.
  RequestBuilder& form(const std::vector<std::pair<std::string, std::string>>& pairs);
  // A multipart/form-data body (its Content-Type, with the boundary, is set when it is sent).
  RequestBuilder& multipart(std::shared_ptr<const MultipartForm> form);

  // Moves the request out: build once.
  [[nodiscard]] Result<Request> build();
  // The request being built, or null when building already failed (for inspection before send).
  [[nodiscard]] const Request* peek() const { return state_ ? &*state_ : nullptr; }

 private:
  Result<Request> state_;
};

}  // namespace kvt::http
