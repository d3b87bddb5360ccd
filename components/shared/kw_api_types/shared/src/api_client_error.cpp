#include "kw_api_types/shared/api_client_error.hpp"

#include <cstring>

#include "decode/bounded_quote.hpp"
#include "http/status.hpp"

namespace kvt::kw_api_types {

std::string IoError::text() const {
  if (!os_code) return description;
  return description + " (os error " + std::to_string(*os_code) + ")";
}

IoError IoError::from_errno(int code) {
  char buf[256];
  const char* text = strerror_r(code, buf, sizeof buf);
  return IoError{code, text};
}

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
}  // namespace

std::string ApiClientError::display() const {
  return std::visit(
      Overloaded{
          [](const api_error::Request& e) { return "Request Error: " + e.source.display(); },
          [](const api_error::InvalidToken&) { return std::string("Token includes invalid characters."); },
          // The errors are the server's words: quoted up to the bound that holds for every answer.
          [](const api_error::GraphqlErrors& e) {
            std::string listed;
            append_debug(listed, e.errors);
            std::string out = "GraphQL operation returned errors: ";
            decode::append_bounded(out, listed);
            return out;
          },
          [](const api_error::MissingResponseData&) { return std::string("GraphQL operation didn't return a response."); },
          [](const api_error::TokenFileError& e) { return "Unable to retrieve token from file: " + e.source.text(); },
          [](const api_error::AuthenticationFailed& e) { return "Authentication failed: " + e.source.display(); },
          [](const api_error::TokenProvider& e) { return "Token retrieval failed: " + e.source.text; },
          [](const api_error::Unauthorized& e) { return "Unauthorized: " + e.source.display(); },
          [](const api_error::InvalidMcpSession&) { return std::string("Invalid mcp session"); },
          [](const api_error::ResponseStatus& e) {
            return http::status_text(e.status) + " from " + e.url + ": " + decode::bounded(e.body);
          },
      },
      static_cast<const variant&>(*this));
}

std::string ApiClientError::debug() const {
  return std::visit(
      Overloaded{
          [](const api_error::Request& e) { return "Request(" + e.source.debug() + ")"; },
          [](const api_error::InvalidToken&) { return std::string("InvalidToken"); },
          [](const api_error::GraphqlErrors& e) {
            std::string out = "GraphqlErrors(";
            append_debug(out, e.errors);
            return out + ")";
          },
          [](const api_error::MissingResponseData&) { return std::string("MissingResponseData"); },
          [](const api_error::TokenFileError& e) { return "TokenFileError { source: \"" + e.source.text() + "\" }"; },
          [](const api_error::AuthenticationFailed& e) { return "AuthenticationFailed { source: " + e.source.debug() + " }"; },
          [](const api_error::TokenProvider& e) { return "TokenProvider { source: " + e.source.debug() + " }"; },
          [](const api_error::Unauthorized& e) { return "Unauthorized { source: " + e.source.debug() + " }"; },
          [](const api_error::InvalidMcpSession&) { return std::string("InvalidMcpSession"); },
          // The body is the server's answer: it may hold anything, so only its size is shown.
          [](const api_error::ResponseStatus& e) {
            return "ResponseStatus { status: " + std::to_string(e.status) + ", url: \"" + e.url +
                   "\", body: <" + std::to_string(e.body.size()) + " bytes> }";
          },
      },
      static_cast<const variant&>(*this));
}

std::optional<std::string> ApiClientError::cause() const {
  if (const auto* e = std::get_if<api_error::Request>(this)) return e->source.display();
  if (const auto* e = std::get_if<api_error::AuthenticationFailed>(this)) return e->source.display();
  if (const auto* e = std::get_if<api_error::Unauthorized>(this)) return e->source.display();
  if (const auto* e = std::get_if<api_error::TokenFileError>(this)) return e->source.text();
  if (const auto* e = std::get_if<api_error::TokenProvider>(this)) return e->source.text;
  return std::nullopt;
}

bool ApiClientError::is_interrupted() const {
  if (const auto* e = std::get_if<api_error::Request>(this)) return e->source.is_interrupted();
  if (const auto* e = std::get_if<api_error::TokenProvider>(this)) return e->source.interrupted;
  return false;
}

result::Failure to_failure(const ApiClientError& error) { return result::Failure::exception(error.display()); }

}  // namespace kvt::kw_api_types
