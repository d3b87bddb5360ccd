/*
 * Assembles a request step by step and classifies finished responses. The builder's state_ holds
 * either the request or the first error; once it is an error, later steps change nothing and
 * build() hands that error back. Calls can therefore be chained without checking each one.
 */
#include "http/request.hpp"

namespace kvt::http {

namespace {
Result<Request> start(std::string method, std::string_view text) {
  auto parsed = url::Url::parse(text);
  // The error's url stays empty, since there is no parsed URL to show; the parser's message
  // becomes the cause.
  if (!parsed) return std::unexpected(Error(ErrorKind::builder, {}, std::string(url::message(parsed.error()))));
  Request r;
  r.method = std::move(method);
  r.url = std::move(*parsed);
  return r;
}
}  // namespace

RequestBuilder::RequestBuilder(std::string method, std::string_view url)
    : state_(start(std::move(method), url)) {}

RequestBuilder& RequestBuilder::header(std::string_view name, std::string value, bool sensitive) {
  if (!state_) return *this;
  if (!valid_header_name(name)) {
    state_ = std::unexpected(Error(ErrorKind::builder, {}, "invalid HTTP header name"));
  } else if (!valid_header_value(value)) {
    state_ = std::unexpected(Error(ErrorKind::builder, {}, "failed to parse header value"));
  } else {
    // Appends, so repeating a name sends it twice, whereas headers() replaces the names it brings.
    state_->headers.append(name, std::move(value), sensitive);
  }
  return *this;
}

RequestBuilder& RequestBuilder::headers(const HeaderMap& headers) {
  if (state_) state_->headers.merge_replacing(headers);
  return *this;
}

RequestBuilder& RequestBuilder::body(std::string body) {
  if (state_) state_->body = std::move(body);
  return *this;
}

RequestBuilder& RequestBuilder::json(std::string text) {
  if (state_) {
    // A content type set earlier is kept, unlike in form(), which overrides it; call order matters
    // here.
    if (!state_->headers.contains("content-type")) state_->headers.insert("content-type", "application/json");
    state_->body = std::move(text);
  }
  return *this;
}

RequestBuilder& RequestBuilder::form(const std::vector<std::pair<std::string, std::string>>& pairs) {
  if (!state_) return *this;
  std::string body;
  for (const auto& [name, value] : pairs) {
    // The separator depends on the body and not on an index: even a pair with an empty name leaves
    // "=" behind, so the next pair still gets its "&". Pairs (a, 1) and (b, 2) give a=1&b=2.
    if (!body.empty()) body.push_back('&');
    url::append_form_urlencoded(body, name);
    body.push_back('=');
    url::append_form_urlencoded(body, value);
  }
  state_->headers.insert("content-type", "application/x-www-form-urlencoded");
  state_->body = std::move(body);
  return *this;
}

RequestBuilder& RequestBuilder::multipart(std::shared_ptr<const MultipartForm> form) {
  if (state_) {
    // The form takes the place of any bytes set before, and sharing it avoids copying its parts
    // into the request.
    state_->body.clear();
    state_->form = std::move(form);
  }
  return *this;
}

// Moves the state out, so a builder is good for one build().
Result<Request> RequestBuilder::build() { return std::move(state_); }

Result<void> Response::error_for_status() const {
  // Only 400 to 599 become errors; a 304 or an unfollowed redirect counts as success.
  if (status >= 400 && status <= 599) return std::unexpected(Error::status(status, reason, url));
  return {};
}

// Empty when the header is absent; otherwise the view points into this response's headers and must
// not outlive them.
std::string_view Response::content_type() const { return headers.get("content-type").value_or(""); }

}  // namespace kvt::http
