/*
 * Implements the token cache, the provider around it and the providers with fixed headers. A
 * request goes from `handle` to `get_headers`, which answers from the cache or runs a fetch and
 * stores its token; the headers are then merged into the request before the next handler runs.
 * Fixed and anonymous providers take the same path, with a fetch that completes at once.
 */
#include "kvt_client_auth/token_provider/provider.hpp"

#include "result/try.hpp"

namespace kvt::kvt_client_auth {

namespace detail {

TokenCache::TokenCache(TokenRef initial) : current_(new Slot{std::move(initial)}) {}

// Must not overlap a load() or store(): neither the counter nor the mutex is consulted here.
TokenCache::~TokenCache() {
  delete current_.load();
  for (Slot* s : retired_) delete s;
}

TokenRef TokenCache::load() const {
  // Sequentially consistent on both sides: a writer that sees no reader after its exchange knows
  // every later reader loads the new slot.
  readers_.fetch_add(1, std::memory_order_seq_cst);
  // Copied while this reader is counted; afterwards the slot may be deleted, but the copy keeps
  // the token itself alive.
  TokenRef copy = current_.load(std::memory_order_seq_cst)->token;
  // Release order makes the copy complete before a writer that reads the resulting zero deletes
  // the slot.
  readers_.fetch_sub(1, std::memory_order_release);
  return copy;
}

void TokenCache::store(TokenRef token) {
  Slot* fresh = new Slot{std::move(token)};
  Slot* old = current_.exchange(fresh, std::memory_order_seq_cst);
  std::lock_guard lock(retired_mutex_);
  retired_.push_back(old);
  // If a reader is counted nothing is freed; the slots wait for a later store() or the destructor.
  if (readers_.load(std::memory_order_seq_cst) == 0) {
    for (Slot* s : retired_) delete s;
    retired_.clear();
  }
}

}  // namespace detail

struct TokenProvider::State {
  detail::TokenCache cache;
  std::mutex fetch_mutex;
  FetchFunction fetch;
  Clock clock;

  // The expired placeholder makes the first get_headers() fetch and spares load() a null check.
  State(FetchFunction f, Clock c)
      : cache(std::make_shared<const ProviderToken>(ProviderToken{{}, ALWAYS_EXPIRED})), fetch(std::move(f)), clock(c) {}
};

TokenProvider TokenProvider::make(FetchFunction fetch, Clock clock) {
  return TokenProvider(std::make_shared<State>(std::move(fetch), clock));
}

Result<TokenRef> TokenProvider::get_headers(http::Runtime& rt) const {
  TokenRef cached = state_->cache.load();
  // A token whose expiry equals now exactly is still valid.
  if (cached->expires_at >= state_->clock()) return cached;
  PendingFetch pending;
  {
    std::lock_guard lock(state_->fetch_mutex);
    pending = state_->fetch();
  }
  // A failure returns here, before the store, so the cache stays expired and the next call fetches
  // again.
  KVT_TRY_ASSIGN(token, pending(rt));
  // Stored whatever its expiry: a token that arrives already expired still goes to this caller,
  // and the next call fetches anew.
  state_->cache.store(token);
  return std::move(token);
}

http::SendResult TokenProvider::handle(http::Runtime& rt, http::Request request, const http::Next& next) const {
  auto token = get_headers(rt);
  if (!token) {
    return std::unexpected(http::SendError(http::MiddlewareError{token.error().text, token.error().debug(), token.error().interrupted}));
  }
  request.headers.merge_replacing((*token)->headers);
  return next.run(rt, std::move(request));
}

namespace {
class ProviderMiddleware final : public http::Middleware {
 public:
  explicit ProviderMiddleware(TokenProvider p) : provider_(std::move(p)) {}
  http::SendResult handle(http::Runtime& rt, http::Request request, const http::Next& next) const override {
    return provider_.handle(rt, std::move(request), next);
  }

 private:
  TokenProvider provider_;
};

// Takes the unchecked result so that a refused header value becomes nullopt in one place. The
// token is built once and each fetch hands out the same object.
std::optional<TokenProvider> fixed(Result<http::HeaderMap> headers) {
  if (!headers) return std::nullopt;
  auto token = std::make_shared<const ProviderToken>(ProviderToken{std::move(*headers), NEVER_EXPIRES});
  return TokenProvider::make([token]() -> PendingFetch { return ready(token); });
}
}  // namespace

std::shared_ptr<http::Middleware> provider_middleware(TokenProvider provider) {
  return std::make_shared<ProviderMiddleware>(std::move(provider));
}

PendingFetch ready(TokenRef token) {
  // The token is moved out, so the returned fetch may run only once; a second run would deliver a
  // null reference.
  return [token = std::move(token)](http::Runtime&) mutable -> Result<TokenRef> { return std::move(token); };
}

Result<http::HeaderMap> insert_header_value(http::HeaderMap map, std::string_view name, std::string_view value) {
  if (!http::valid_header_value(value)) return std::unexpected(ProviderError{"failed to parse header value", {}, false});
  // Token values are credentials: never shown, never sent to another origin.
  map.insert(name, std::string(value), true);
  return map;
}

Result<http::HeaderMap> bearer_header(http::HeaderMap map, std::string_view token) {
  std::string value = "Bearer ";
  value.append(token);
  return insert_header_value(std::move(map), "Authorization", value);
}

std::optional<TokenProvider> static_token_provider(std::string_view token) {
  return fixed(insert_header_value({}, "x-korvanta-token", token));
}

std::optional<TokenProvider> bearer_token_provider(std::string_view token) { return fixed(bearer_header({}, token)); }

TokenProvider anonymous_provider() {
  return TokenProvider::make([]() -> PendingFetch {
    return ready(std::make_shared<const ProviderToken>(ProviderToken{{}, NEVER_EXPIRES}));
  });
}

}  // namespace kvt::kvt_client_auth
