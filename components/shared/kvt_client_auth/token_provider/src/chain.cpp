/*
 * Wraps the member list in one outer provider whose fetch walks the members from front to back.
 * Each member keeps its own cache, and the outer cache holds the token the last completed walk
 * returned, so the members are asked again only once that token has expired.
 */
#include "kvt_client_auth/token_provider/chain.hpp"

#include "tracing/tracing.hpp"

namespace kvt::kvt_client_auth {

namespace {
constexpr std::string_view kTarget = "kvt_client_auth::token_provider";
}

Result<TokenProvider> make_token_provider_chain(std::vector<TokenProvider> providers, Clock clock) {
  providers.push_back(anonymous_provider());
  // Returned bare, the anonymous provider keeps its NEVER_EXPIRES token instead of the one-minute
  // limit.
  if (providers.size() == 1) return std::move(providers.front());
  for (const TokenProvider& p : providers) {
    // The count is 1 when the vector holds the only handle; a copy kept by the caller makes it 2.
    if (p.holders() != 1) {
      return std::unexpected(ProviderError{"Holding onto multiple copies of a TokenProvider in a chain could cause deadlocks", {}, false});
    }
  }
  auto members = std::make_shared<const std::vector<TokenProvider>>(std::move(providers));
  return TokenProvider::make(
      [members, clock]() -> PendingFetch {
        return [members, clock](http::Runtime& rt) -> Result<TokenRef> {
          tracing::event(tracing::Level::trace, kTarget, "Trying chained");
          const std::size_t last = members->size() - 1;
          for (std::size_t i = 0; i < members->size(); ++i) {
            auto token = (*members)[i].get_headers(rt);
            if (token) {
              if (i != last) return token;
              // The anonymous fallback is kept briefly, then the real members are asked again.
              Timestamp until = add_seconds(clock(), static_cast<std::uint64_t>(kAnonymousFallbackLifetime.count()));
              // Rebuilt because the delivered token is const and never expires.
              return std::make_shared<const ProviderToken>(ProviderToken{(*token)->headers, until});
            }
            if (token.error().interrupted) return token;
          }
          return std::unexpected(ProviderError{"exhausted chain of TokenProviders", {}, false});
        };
      },
      clock);
}

}  // namespace kvt::kvt_client_auth
