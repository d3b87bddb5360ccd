#pragma once
// The steps the fetching providers share: send, refuse error statuses, decode the body.
#include "http/runtime.hpp"
#include "json/json.hpp"
#include "kvt_client_auth/token_provider/token.hpp"

namespace kvt::kvt_client_auth::detail {

// Sends and returns the answer's body; error statuses and transport failures become errors.
inline Result<std::string> send_for_body(http::Runtime& rt, const http::Client& client, http::RequestBuilder builder) {
  auto request = builder.build();
  if (!request) return std::unexpected(ProviderError::from(request.error()));
  auto answer = rt.send(client, std::move(*request));
  if (!answer) return std::unexpected(ProviderError::from(answer.error()));
  if (auto status = answer->error_for_status(); !status) return std::unexpected(ProviderError::from(status.error()));
  return std::move(answer->body);
}

template <class T>
Result<T> decode(const std::string& body) {
  auto value = json::from_text<T>(body);
  if (!value) {
    auto e = http::Error::decode(value.error().display());
    return std::unexpected(ProviderError{e.display(), value.error().display(), false});
  }
  return std::move(*value);
}

}  // namespace kvt::kvt_client_auth::detail
