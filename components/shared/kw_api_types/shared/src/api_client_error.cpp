/*
 * Turns the alternative held by an ApiClientError into display text, debug text, an optional cause
 * and a Python failure. display() and debug() visit with one lambda per alternative, so a new
 * alternative does not compile until both handle it. cause() and is_interrupted() probe with
 * get_if instead, so a new one silently gets "no cause" and "not interrupted" until it is added
 * there.
 */
#include "kw_api_types/shared/api_client_error.hpp"

#include "decode/bounded_quote.hpp"
#include "result/overloaded.hpp"

namespace kvt::kw_api_types {

std::string ApiClientError::display() const {
  return std::visit(
      result::Overloaded{
          [](const api_error::Request& e) { return "Request Error: " + e.source.display(); },
          // The errors are the server's words: quoted up to the bound that holds for every answer.
          [](const api_error::GraphqlErrors& e) {
            // append_debug has no limit of its own, so the list is rendered in full into a
            // separate string and reaches the message only through append_bounded.
            std::string listed;
            append_debug(listed, e.errors);
            std::string out = "GraphQL operation returned errors: ";
            decode::append_bounded(out, listed);
            return out;
          },
          [](const api_error::MissingResponseData&) { return std::string("GraphQL operation didn't return a response."); },
          [](const api_error::TokenProvider& e) { return "Token retrieval failed: " + e.source.text; },
          [](const api_error::Unauthorized& e) { return "Unauthorized: " + e.source.display(); },
      },
      static_cast<const variant&>(*this));
}

std::string ApiClientError::debug() const {
  return std::visit(
      result::Overloaded{
          [](const api_error::Request& e) { return "Request(" + e.source.debug() + ")"; },
          [](const api_error::GraphqlErrors& e) {
            std::string out = "GraphqlErrors(";
            append_debug(out, e.errors);
            return out + ")";
          },
          [](const api_error::MissingResponseData&) { return std::string("MissingResponseData"); },
          [](const api_error::TokenProvider& e) { return "TokenProvider { source: " + e.source.debug() + " }"; },
          [](const api_error::Unauthorized& e) { return "Unauthorized { source: " + e.source.debug() + " }"; },
      },
      static_cast<const variant&>(*this));
}

std::optional<std::string> ApiClientError::cause() const {
  if (const auto* e = std::get_if<api_error::Request>(this)) return e->source.display();
  if (const auto* e = std::get_if<api_error::Unauthorized>(this)) return e->source.display();
  if (const auto* e = std::get_if<api_error::TokenProvider>(this)) return e->source.text;
  return std::nullopt;
}

// Only Request and TokenProvider are asked. Unauthorized also wraps an http::Error but answers
// false without consulting it.
bool ApiClientError::is_interrupted() const {
  if (const auto* e = std::get_if<api_error::Request>(this)) return e->source.is_interrupted();
  if (const auto* e = std::get_if<api_error::TokenProvider>(this)) return e->source.interrupted;
  return false;
}

// is_interrupted() is not consulted here, so a caller that wants to keep the exception a Ctrl-C
// already set has to ask before calling this.
result::Failure to_failure(const ApiClientError& error) { return result::Failure::exception(error.display()); }

}  // namespace kvt::kw_api_types
