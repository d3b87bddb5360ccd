#pragma once
// ApiClientError: the platform client's one error type. Its display text is what Python users
// read; its debug form names the variant and fields but never a response body or a token.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "http/error.hpp"
#include "kvt_client_auth/token_provider/token.hpp"
#include "kw_api_types/shared/graphql.hpp"
#include "result/failure.hpp"

namespace kvt::kw_api_types {

namespace api_error {
struct Request { http::Error source; };
struct GraphqlErrors { std::vector<GraphqlError> errors; };
struct MissingResponseData {};
struct TokenProvider { kvt_client_auth::ProviderError source; };
struct Unauthorized { http::Error source; };
}  // namespace api_error

struct ApiClientError
    : std::variant<api_error::Request, api_error::GraphqlErrors, api_error::MissingResponseData,
                   api_error::TokenProvider, api_error::Unauthorized> {
  using variant::variant;

  [[nodiscard]] std::string display() const;
  [[nodiscard]] std::string debug() const;
  // The display text of the wrapped error, for whoever walks the cause chain; none for the two
  // variants without one.
  [[nodiscard]] std::optional<std::string> cause() const;
  // A Ctrl-C ended the operation: the Python exception is already set.
  [[nodiscard]] bool is_interrupted() const;
};

// At the Python boundary: the built-in Exception carrying the display text.
[[nodiscard]] result::Failure to_failure(const ApiClientError& error);

}  // namespace kvt::kw_api_types
