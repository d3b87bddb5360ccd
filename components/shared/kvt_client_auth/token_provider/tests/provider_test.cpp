/*
 * Checks how a TokenProvider caches, retries and shares tokens, first with scripted fetches and
 * then through middleware against a fake server. In the scripted tests a fetch is numbered as it
 * starts and its number comes back in the `x-n` header, which tells a cached token from a new one.
 * The clock is a single global that no test sets back, so expiries are best given relative to it.
 * The last tests send real requests to see which headers arrive, including after a redirect.
 */
#include "kvt_client_auth/token_provider/provider.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "fake_server.hpp"

namespace kvt::kvt_client_auth {
namespace {

// A clock the test moves by hand.
Timestamp g_now{1'700'000'000, 500};
// Reads the global on each call, so moving g_now also moves time for providers that already exist.
Timestamp test_clock() { return g_now; }

// A provider whose fetches are counted and answer with the scripted expiry (or an error).
struct Counting {
  // Counts fetches as they start, so failed ones are included.
  int calls = 0;
  std::optional<Timestamp> expiry = NEVER_EXPIRES;  // none: the fetch fails

  // The provider's closure holds `this`, so the Counting object must stay in place and outlive the
  // provider and its copies.
  TokenProvider provider() {
    return TokenProvider::make(
        [this]() -> PendingFetch {
          // The number and the expiry are copied when the fetch starts. The returned closure no
          // longer touches the object, so a later change to `expiry` affects only later fetches.
          int n = ++calls;
          auto expires = expiry;
          return [n, expires](http::Runtime&) -> Result<TokenRef> {
            if (!expires) return std::unexpected(ProviderError{"fetch " + std::to_string(n) + " failed", {}, false});
            auto headers = insert_header_value({}, "x-n", std::to_string(n)).value();
            return std::make_shared<const ProviderToken>(ProviderToken{std::move(headers), *expires});
          };
        },
        test_clock);
  }
};

TEST(TokenProvider, CachesUntilExpiryInclusive) {
  http::Runtime rt;
  Counting c;
  c.expiry = g_now;  // expires exactly now
  TokenProvider p = c.provider();
  EXPECT_EQ(p.get_headers(rt).value()->headers.get("x-n"), "1");  // the placeholder always fetches
  EXPECT_EQ(p.get_headers(rt).value()->headers.get("x-n"), "1");  // equal to now: still valid
  EXPECT_EQ(c.calls, 1);
  // The clock goes from 500 to 501 ns while the expiry stays at 500. A token is therefore stale
  // only once the clock is strictly past its expiry.
  g_now.nanos += 1;  // one nanosecond later
  EXPECT_EQ(p.get_headers(rt).value()->headers.get("x-n"), "2");
  EXPECT_EQ(c.calls, 2);
}

TEST(TokenProvider, AFailedFetchKeepsThePreviousTokenAndIsRetried) {
  http::Runtime rt;
  Counting c;
  c.expiry = Timestamp{g_now.seconds - 1, 0};  // already expired when stored
  TokenProvider p = c.provider();
  auto first = p.get_headers(rt).value();
  EXPECT_EQ(first->headers.get("x-n"), "1");  // the request that fetched it uses it
  // Token 1 is already stale, so from here each call has to fetch. While fetches fail, the caller
  // gets the error and not the old token.
  c.expiry.reset();
  auto failed = p.get_headers(rt);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "fetch 2 failed");
  EXPECT_FALSE(p.get_headers(rt));
  EXPECT_EQ(c.calls, 3);  // no caching of failures
  // Fetches 2 and 3 failed, so the next success carries number 4.
  c.expiry = NEVER_EXPIRES;
  EXPECT_EQ(p.get_headers(rt).value()->headers.get("x-n"), "4");
  // Copies share one cache.
  TokenProvider copy = p;
  EXPECT_EQ(copy.get_headers(rt).value()->headers.get("x-n"), "4");
  EXPECT_EQ(c.calls, 4);
}

TEST(TokenProvider, ConcurrentCallersEachFetchWithoutHoldingTheLock) {
  std::latch both_fetching(2);
  // A plain int is enough: the increments happen under the mutex, and the final read comes after
  // both joins.
  int starts = 0;
  TokenProvider p = TokenProvider::make([&]() -> PendingFetch {
    ++starts;  // under the provider's mutex
    // Neither fetch can finish until the other has begun, so no token is cached when the second
    // caller looks. If the lock were held during a fetch, the second thread would never reach the
    // latch and the test would hang instead of failing.
    return [&both_fetching](http::Runtime&) -> Result<TokenRef> {
      // Both fetches run at the same time: the lock covers only their start.
      both_fetching.arrive_and_wait();
      return std::make_shared<const ProviderToken>(ProviderToken{{}, NEVER_EXPIRES});
    };
  });
  // Each thread uses a Runtime of its own; only the provider is shared.
  auto call = [&] {
    http::Runtime rt;
    EXPECT_TRUE(p.get_headers(rt));
  };
  std::thread a(call), b(call);
  a.join();
  b.join();
  EXPECT_EQ(starts, 2);
}

TEST(TokenProvider, FixedHeaderProviders) {
  http::Runtime rt;
  auto s = static_token_provider("tok");
  ASSERT_TRUE(s);
  auto st = s->get_headers(rt).value();
  EXPECT_EQ(st->headers.get("x-korvanta-token"), "tok");
  EXPECT_EQ(st->expires_at, NEVER_EXPIRES);

  auto empty = static_token_provider("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_headers(rt).value()->headers.get("x-korvanta-token"), "");

  // The token holds UTF-8 bytes above 0x7F, which must reach the header unchanged.
  auto b = bearer_token_provider("gr\xc3\xbc\xc3\x9f");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->get_headers(rt).value()->headers.get("authorization"), "Bearer gr\xc3\xbc\xc3\x9f");

  // Line feed, carriage return and DEL are refused when the provider is built, so the error shows
  // up before any request.
  for (const char* bad : {"a\nb", "a\rb", "a\x7f"}) {
    EXPECT_FALSE(static_token_provider(bad)) << bad;
    EXPECT_FALSE(bearer_token_provider(bad)) << bad;
  }
  EXPECT_EQ(insert_header_value({}, "x", "\n").error().text, "failed to parse header value");
  EXPECT_EQ(bearer_header({}, "\n").error().text, "failed to parse header value");

  TokenProvider a = anonymous_provider();
  auto first = a.get_headers(rt).value();
  EXPECT_TRUE(first->headers.empty());
  EXPECT_EQ(first->expires_at, NEVER_EXPIRES);
  // Compares addresses, not contents. `first` still holds the token, so a newly fetched one
  // couldn't reuse its address.
  EXPECT_EQ(a.get_headers(rt).value().get(), first.get());  // fetched once, then cached
}

TEST(TokenProvider, AsMiddlewareReplacesTheRequestsHeaders) {
  auto& server = http::testing::FakeServer::shared();
  http::Runtime rt;
  auto client = http::Client::build({}).value();
  auto bearer = bearer_token_provider("from-provider").value();
  http::MiddlewareClient with(client, {provider_middleware(bearer)});
  // The request spells the header with a capital and the lookups elsewhere use lower case, so
  // replacing it depends on matching names without regard to case. `x-keep` shows that other
  // headers survive.
  auto request = http::RequestBuilder("GET", server.url("/echo")).header("Authorization", "Bearer old").header("x-keep", "1").build();
  auto answer = with.send(rt, std::move(*request));
  ASSERT_TRUE(answer) << answer.error().display();
  EXPECT_NE(answer->body.find(R"(["Authorization", "Bearer from-provider"])"), std::string::npos);
  EXPECT_EQ(answer->body.find("Bearer old"), std::string::npos);
  EXPECT_NE(answer->body.find(R"(["x-keep", "1"])"), std::string::npos);

  // Clears the request just echoed, so the empty list at the end speaks for the failing provider
  // alone.
  server.reset();
  Counting failing;
  failing.expiry.reset();
  http::MiddlewareClient broken(client, {provider_middleware(failing.provider())});
  auto refused = broken.send(rt, http::RequestBuilder("GET", server.url("/echo")).build().value());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "fetch 1 failed");
  EXPECT_TRUE(server.requests().empty());  // nothing was sent
}

// The HTTP client knows no product header by name: the data-plane token stays with its origin on a
// redirect because the provider marks it sensitive.
TEST(TokenProvider, StaticTokenStaysWithItsOriginOnARedirect) {
  auto& first = http::testing::FakeServer::shared();
  // A second server is a different origin from the first. Being static, it is built once and lives
  // until the program ends.
  static http::testing::FakeServer second;
  http::Runtime rt;
  http::MiddlewareClient with(http::Client::build({}).value(), {provider_middleware(*static_token_provider("tok-1"))});
  // ASSERT_TRUE returns only from this lambda; after a failure the test itself carries on with its
  // next step.
  auto send = [&](const std::string& url) {
    auto answer = with.send(rt, http::RequestBuilder("GET", url).header("x-plain", "kept").build().value());
    ASSERT_TRUE(answer) << answer.error().display();
  };

  first.reset();
  send(first.url("/redirect?to=/echo"));
  auto same = first.requests();
  // One send gives two requests: entry 0 is the redirect and entry 1 the follow-up to the same
  // origin, which still carries the token.
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[1].header("x-korvanta-token"), "tok-1");

  second.reset();
  send(first.url("/redirect?status=307&to=" + second.url("/echo")));
  auto seen = second.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].header("x-korvanta-token"));
  // The plain header crosses over, so the token's absence isn't due to all headers being dropped.
  EXPECT_EQ(seen[0].header("x-plain"), "kept");
}

}  // namespace
}  // namespace kvt::kvt_client_auth
