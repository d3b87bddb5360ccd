#pragma once
// TokenProvider: a shared, cached source of request headers. Copies share one cache and one fetch
// function. A valid cached token is served without a lock or an allocation beyond the shared
// reference; when it has expired the fetch function is called under a mutex that covers only the
// start of the fetch, and the fetch itself runs unlocked. Concurrent callers that find the token
// expired each fetch (they are not merged); the cache ends with the last completed fetch.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "http/middleware.hpp"
#include "http/runtime.hpp"
#include "kvt_client_auth/token_provider/token.hpp"

namespace kvt::kvt_client_auth {

// A started fetch: runs on the caller's runtime and owns copies of whatever it needs.
using PendingFetch = std::move_only_function<Result<TokenRef>(http::Runtime&)>;
// The provider's fetch function: may keep state between calls; each call starts a new fetch.
using FetchFunction = std::move_only_function<PendingFetch()>;
using Clock = Timestamp (*)();

namespace detail {

// The cache: an atomically replaced reference, read without a lock. Readers announce themselves
// on a counter; replaced tokens are released once no reader can still be looking at them.
class TokenCache {
 public:
  explicit TokenCache(TokenRef initial);
  ~TokenCache();
  TokenCache(const TokenCache&) = delete;
  TokenCache& operator=(const TokenCache&) = delete;

  [[nodiscard]] TokenRef load() const;
  void store(TokenRef token);

 private:
  struct Slot {
    TokenRef token;
  };
  mutable std::atomic<std::uint32_t> readers_{0};
  std::atomic<Slot*> current_;
  std::mutex retired_mutex_;
  std::vector<Slot*> retired_;
};

}  // namespace detail

class TokenProvider {
 public:
  struct State;

  [[nodiscard]] static TokenProvider make(FetchFunction fetch, Clock clock = wall_clock_now);

  // The token valid now, fetching a new one when the cached one has expired.
  [[nodiscard]] Result<TokenRef> get_headers(http::Runtime& rt) const;

  // The provider used directly as middleware: its headers replace the request's under the same
  // names; when it fails the request is not sent.
  [[nodiscard]] http::SendResult handle(http::Runtime& rt, http::Request request, const http::Next& next) const;

  // How many handles share this provider's state (the chain's ownership check).
  [[nodiscard]] long holders() const { return state_.use_count(); }

 private:
  explicit TokenProvider(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// Sets `name` to `value` (replacing its values), or "failed to parse header value".
[[nodiscard]] Result<http::HeaderMap> insert_header_value(http::HeaderMap map, std::string_view name,
                                                          std::string_view value);
// `Authorization: Bearer <token>`.
[[nodiscard]] Result<http::HeaderMap> bearer_header(http::HeaderMap map, std::string_view token);

// `x-korvanta-token: <token>` for ever; none when the token is not a valid header value.
[[nodiscard]] std::optional<TokenProvider> static_token_provider(std::string_view token);
// `Authorization: Bearer <token>` for ever; none when that is not a valid header value.
[[nodiscard]] std::optional<TokenProvider> bearer_token_provider(std::string_view token);
// No headers, for ever.
[[nodiscard]] TokenProvider anonymous_provider();

// The provider as a middleware object of a middleware client.
[[nodiscard]] std::shared_ptr<http::Middleware> provider_middleware(TokenProvider provider);

// A fetch that completes at once with `token`.
[[nodiscard]] PendingFetch ready(TokenRef token);

}  // namespace kvt::kvt_client_auth
