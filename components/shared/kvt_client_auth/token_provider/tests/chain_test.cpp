/*
 * Checks the chain with scripted members and a clock the tests move by hand, then the provider
 * list built from environment variables. The chain tests read the members' fetch counters to tell
 * a cached answer from a new walk. The list tests change the variables of the whole process, so
 * they clear them around each case and must not run in parallel threads.
 */
#include "kvt_client_auth/token_provider/chain.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kvt_client_auth/token_provider/env_providers.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_client_auth {
namespace {

// One test moves this forward and does not set it back, so expected expiries are computed from
// g_now and not from the starting value.
Timestamp g_now{1'700'000'000, 0};
Timestamp test_clock() { return g_now; }

// A member that fails until `ok` is set, counting its fetches.
struct Member {
  std::string name;
  bool ok = false;
  bool interrupt = false;
  int calls = 0;

  // The lambdas keep `this`, so the Member must stay in place and outlive each provider made from
  // it.
  TokenProvider provider() {
    return TokenProvider::make(
        [this]() -> PendingFetch {
          // Counted when a fetch starts, so failed and interrupted fetches count as well.
          ++calls;
          return [this](http::Runtime&) -> Result<TokenRef> {
            if (interrupt) return std::unexpected(ProviderError{"operation interrupted", {}, true});
            if (!ok) return std::unexpected(ProviderError{name + " failed", {}, false});
            auto h = insert_header_value({}, "x-member", name).value();
            return std::make_shared<const ProviderToken>(ProviderToken{std::move(h), Timestamp{g_now.seconds + 3600, 0}});
          };
        },
        test_clock);
  }
};

// The members, moved into a list (an initializer list would keep copies alive).
template <class... P>
std::vector<TokenProvider> members(P&&... p) {
  // Moving each handle in leaves its count at 1, which the chain's ownership check demands.
  std::vector<TokenProvider> out;
  (out.push_back(std::move(p)), ...);
  return out;
}

TEST(Chain, EmptyListIsTheAnonymousProviderItself) {
  http::Runtime rt;
  auto p = make_token_provider_chain({}, test_clock).value();
  auto token = p.get_headers(rt).value();
  EXPECT_TRUE(token->headers.empty());
  EXPECT_EQ(token->expires_at, NEVER_EXPIRES);  // not the chain's short-lived fallback
}

TEST(Chain, FirstMemberThatDeliversWinsAndFailuresAreSilent) {
  tracing::RecordingSink sink;
  http::Runtime rt;
  // `a` keeps the default ok = false and fails, while `b` can deliver from the start.
  Member a{"a"}, b{"b", true};
  auto chain = make_token_provider_chain(members(a.provider(), b.provider()), test_clock).value();
  auto token = chain.get_headers(rt).value();
  EXPECT_EQ(token->headers.get("x-member"), "b");
  EXPECT_EQ(token->expires_at, (Timestamp{g_now.seconds + 3600, 0}));
  // One event for each walk, not for each member: two members were asked, yet one event is
  // expected.
  EXPECT_EQ(sink.events_with("Trying chained").size(), 1u);
  EXPECT_EQ(sink.everything().find("a failed"), std::string::npos);
  // Served from the chain's cache until the member's expiry.
  EXPECT_TRUE(chain.get_headers(rt));
  // One fetch from each member. Had the chain walked again, `a` would have been asked a second
  // time and `b` served from its own cache, making 3.
  EXPECT_EQ(a.calls + b.calls, 2);
}

TEST(Chain, AnonymousFallbackExpiresSoThatCredentialsAreFoundLater) {
  http::Runtime rt;
  Member a{"a"};
  auto chain = make_token_provider_chain(members(a.provider()), test_clock).value();
  auto fallback = chain.get_headers(rt).value();
  EXPECT_TRUE(fallback->headers.empty());
  // The literal 60 pins kAnonymousFallbackLifetime, so changing that constant must fail here.
  EXPECT_EQ(fallback->expires_at, (Timestamp{g_now.seconds + 60, 0}));
  EXPECT_TRUE(chain.get_headers(rt).value()->headers.empty());
  EXPECT_EQ(a.calls, 1);  // within the minute: cached

  a.ok = true;  // credentials appear
  // 61 and not 60, because a token is still valid at the exact second of its expiry and the
  // fallback would be served once more.
  g_now.seconds += 61;
  EXPECT_EQ(chain.get_headers(rt).value()->headers.get("x-member"), "a");
}

TEST(Chain, AnInterruptEndsTheChain) {
  http::Runtime rt;
  Member a{"a"}, b{"b", true};
  // `b` could deliver, so a failing chain shows that the interrupt itself stopped the walk and not
  // that the members ran out.
  a.interrupt = true;
  auto chain = make_token_provider_chain(members(a.provider(), b.provider()), test_clock).value();
  auto token = chain.get_headers(rt);
  ASSERT_FALSE(token);
  EXPECT_TRUE(token.error().interrupted);
  EXPECT_EQ(b.calls, 0);
}

TEST(Chain, MembersMustBeOwnedByTheChainAlone) {
  Member a{"a"};
  TokenProvider kept = a.provider();
  // The braced list copies `kept`, so the state has more than one holder when the chain checks it.
  auto chain = make_token_provider_chain({kept}, test_clock);
  ASSERT_FALSE(chain);
  EXPECT_EQ(chain.error().text, "Holding onto multiple copies of a TokenProvider in a chain could cause deadlocks");
}

// The environment's provider list, with the variables of each case set and then cleared.
class EnvList : public ::testing::Test {
 protected:
  // A variable that token_providers_from_env reads has to be listed here, or a value from the
  // surrounding shell changes the list sizes below.
  static constexpr const char* kNames[] = {"KVT_CLIENT_ID", "KVT_CLIENT_SECRET", "KVT_TOKEN_URL",
                                           "KVT_JUPYTER_AUTH_URL", "KVT_TOKEN"};
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (const char* n : kNames) unsetenv(n);
  }
  // Uses a header name of its own, so that a test can tell this provider from the static tokens.
  static TokenProvider token_file() {
    return TokenProvider::make([]() -> PendingFetch {
      return ready(std::make_shared<const ProviderToken>(
          ProviderToken{insert_header_value({}, "x-from", "token-file").value(), NEVER_EXPIRES}));
    });
  }
  // Gives nullopt both when the fetch fails and when the header is absent, so it cannot tell the
  // two apart.
  static std::optional<std::string> first_value(const TokenProvider& p, std::string_view name) {
    http::Runtime rt;
    auto t = p.get_headers(rt);
    if (!t) return std::nullopt;
    auto v = (*t)->headers.get(name);
    return v ? std::optional<std::string>(*v) : std::nullopt;
  }
};

TEST_F(EnvList, NothingSetGivesTheTokenFileAlone) {
  auto list = token_providers_from_env(std::nullopt, token_file());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(first_value(list[0], "x-from"), "token-file");
}

TEST_F(EnvList, StaticTokensInOrderAndUnusableOnesSkipped) {
  setenv("KVT_TOKEN", "env-token", 1);
  // The environment's token must come before the configured one, and the token file stays last:
  // three entries.
  auto list = token_providers_from_env("pat-token", token_file());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(first_value(list[0], "x-korvanta-token"), "env-token");
  EXPECT_EQ(first_value(list[1], "x-korvanta-token"), "pat-token");
  EXPECT_EQ(first_value(list[2], "x-from"), "token-file");

  setenv("KVT_TOKEN", "", 1);
  auto empty = token_providers_from_env(std::nullopt, token_file());
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(first_value(empty[0], "x-korvanta-token"), "");

  // Both static values contain a line break and are refused, which leaves the token file alone.
  setenv("KVT_TOKEN", "a\nb", 1);
  EXPECT_EQ(token_providers_from_env("c\rd", token_file()).size(), 1u);
}

TEST_F(EnvList, ClientCredentialsNeedAllThreeVariables) {
  setenv("KVT_CLIENT_ID", "id", 1);
  setenv("KVT_CLIENT_SECRET", "", 1);
  // The URL is still unset, so the other two variables add nothing.
  EXPECT_EQ(token_providers_from_env(std::nullopt, token_file()).size(), 1u);
  setenv("KVT_TOKEN_URL", "http://127.0.0.1:1/token", 1);
  setenv("KVT_JUPYTER_AUTH_URL", "", 1);
  // Client credentials, sidecar and token file. The entries are only counted, not asked for
  // headers, so no request is sent.
  EXPECT_EQ(token_providers_from_env(std::nullopt, token_file()).size(), 3u);
}

}  // namespace
}  // namespace kvt::kvt_client_auth
