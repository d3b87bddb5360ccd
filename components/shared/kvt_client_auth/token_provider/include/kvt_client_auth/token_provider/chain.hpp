#pragma once
// A chain of providers asked in order; the first that delivers a token wins, and a member's
// failure is dropped silently (a pending Ctrl-C is not a failure: it ends the chain at once).
// Every chain ends with the anonymous provider. An anonymous answer is kept for one minute only,
// so that credentials that appear later are found.
#include <chrono>
#include <vector>

#include "kvt_client_auth/token_provider/provider.hpp"

namespace kvt::kvt_client_auth {

inline constexpr std::chrono::seconds kAnonymousFallbackLifetime{60};

// Takes the members over; fails when a member's state has another holder.
[[nodiscard]] Result<TokenProvider> make_token_provider_chain(std::vector<TokenProvider> providers,
                                                              Clock clock = wall_clock_now);

}  // namespace kvt::kvt_client_auth
