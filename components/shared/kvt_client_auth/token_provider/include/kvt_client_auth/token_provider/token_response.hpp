#pragma once
// The OAuth 2.0 token response (RFC 6749 section 5.1) of every grant the sign-in sends; members
// it does not name are skipped.
#include <cstdint>
#include <optional>
#include <string>

#include "records_declare/declare.hpp"

namespace kvt::kvt_client_auth {

struct TokenResponse {
  std::string access_token;
  std::string token_type;
  std::optional<std::uint64_t> expires_in;
  std::optional<std::string> refresh_token;
  std::optional<std::string> scope;
};

}  // namespace kvt::kvt_client_auth

template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::TokenResponse> {
  using T = kvt::kvt_client_auth::TokenResponse;
  static constexpr std::string_view name = "TokenResponse";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::access_token>("access_token").required(),
      field<&T::token_type>("token_type").required(),
      field<&T::expires_in>("expires_in").optional(),
      field<&T::refresh_token>("refresh_token").optional(),
      field<&T::scope>("scope").optional(),
  };
};
