// Client credentials and the sidecar against the fake platform server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_server.hpp"
#include "kvt_client_auth/token_provider/client_credentials.hpp"
#include "kvt_client_auth/token_provider/sidecar.hpp"
#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "tracing/recording_sink.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {
namespace {

using http::testing::FakeServer;

// The sign-in client reads the proxy variables once per process: none for these tests.
const bool kNoProxies = [] {
  // This initializer runs during static initialization, before any test starts, so the variables
  // are gone before the first use of the client. Both spellings are listed because environment
  // names are case-sensitive on POSIX systems.
  for (const char* n : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(n);
  return true;
}();

// Lets arbitrary text travel as one query value: without the encoding, a `&` or `=` in it would
// split the query. For example, "cl:ient" becomes "cl%3Aient".
std::string encoded(std::string_view text) {
  std::string out;
  url::append_form_urlencoded(out, text);
  return out;
}

// A URL of the fake server that answers with `body`.
std::string answering(std::string_view body, int status = 200) {
  return FakeServer::shared().url("/answer?status=" + std::to_string(status) + "&body=" + encoded(body));
}

// Each call gets its own Runtime, which is gone when the result is read; the token can be kept
// because TokenRef shares ownership of it.
Result<TokenRef> fetch_once(const TokenProvider& p) {
  http::Runtime rt;
  return p.get_headers(rt);
}

// The secret comes before the id, the reverse of the "id:secret" order in the `expect` parameter.
// Both are strings, so swapping them still compiles.
TokenProvider credentials(const std::string& url, std::string secret = "s3cret", std::string id = "client") {
  return client_credentials_provider(url, std::move(secret), std::move(id), {{"grant_type", "client_credentials"}});
}

TEST(ClientCredentials, SendsTheGrantAndUsesTheToken) {
  auto& server = FakeServer::shared();
  // The server is shared between tests, so requests recorded earlier would spoil the count of one
  // below.
  server.reset();
  // The server checks the method, the form body and the Basic credentials (exactly, unencoded).
  std::string url = server.url("/token?access_token=at-1&token_type=MAC&expires_in=3600&expect=" + encoded("cl:ient:s\xc3\xa9:cr"));
  // The clock is read on both sides of the fetch because the instant the provider adds 3600
  // seconds to isn't known. Cutting the expiry to whole milliseconds can't lower its seconds, so
  // both bounds hold.
  Timestamp before = wall_clock_now();
  auto token = fetch_once(credentials(url, "s\xc3\xa9:cr", "cl:ient"));
  Timestamp after = wall_clock_now();
  ASSERT_TRUE(token) << token.error().text << " " << server.log();
  // The answer's token_type is MAC, yet the scheme is Bearer: the header doesn't follow the
  // answered type.
  EXPECT_EQ((*token)->headers.get("authorization"), "Bearer at-1");
  EXPECT_EQ((*token)->headers.size(), 1u);
  EXPECT_GE((*token)->expires_at.seconds, before.seconds + 3600);
  EXPECT_LE((*token)->expires_at.seconds, after.seconds + 3600);
  EXPECT_EQ((*token)->expires_at.nanos % 1'000'000, 0);  // whole milliseconds
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, "grant_type=client_credentials");
}

TEST(ClientCredentials, Lifetimes) {
  auto& server = FakeServer::shared();
  // Absent: 30 seconds.
  Timestamp before = wall_clock_now();
  // The upper bound is 31 because the clock is read only before the fetch, which may cross into
  // the next second: a start at 100.9 and an answer at 101.1 give an expiry in second 131.
  auto thirty = fetch_once(credentials(server.url("/token"))).value();
  EXPECT_GE(thirty->expires_at.seconds, before.seconds + 30);
  EXPECT_LE(thirty->expires_at.seconds, before.seconds + 31);

  // The largest value never expires.
  auto never = fetch_once(credentials(server.url("/token?expires_in=18446744073709551615"))).value();
  // The lifetime is 2^64 - 1, the largest unsigned 64-bit number. Adding it to the current time
  // must not wrap round into a past expiry.
  EXPECT_EQ(never->expires_at, NEVER_EXPIRES);

  // Zero: used once, fetched again next time; each fetch is a complete grant.
  server.reset();
  // Both calls have to go through this one provider: the cache belongs to it, so a second provider
  // would fetch anyway and prove nothing.
  TokenProvider zero = credentials(server.url("/token?expires_in=0"));
  http::Runtime rt;
  EXPECT_TRUE(zero.get_headers(rt));
  EXPECT_TRUE(zero.get_headers(rt));
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].body, "grant_type=client_credentials");  // no refresh token sent back
}

TEST(ClientCredentials, Failures) {
  auto& server = FakeServer::shared();
  struct Case {
    std::string url;
    std::string text;
  };
  // Kept in a variable because the expected error text quotes the whole URL.
  std::string unauthorized = server.url("/status/401");
  // The texts are compared exactly. A repeated `expires_in` is a decoding error, not a case of the
  // last one winning. The `\n` inside the raw string is a JSON escape, so that body decodes well
  // and fails only later, when the line feed reaches the header value.
  const Case cases[] = {
      {unauthorized, "HTTP status client error (401 Unauthorized) for url (" + unauthorized + ")"},
      {answering("not json"), "error decoding response body"},
      {answering(R"({"token_type":"bearer"})"), "error decoding response body"},
      {answering(R"({"access_token":"a","token_type":"bearer","expires_in":1,"expires_in":2})"), "error decoding response body"},
      {answering(R"({"access_token":"a\nb","token_type":"bearer"})"), "failed to parse header value"},
      {"/relative", "builder error"},
      {"http://127.0.0.1:1/token", "error sending request for url (http://127.0.0.1:1/token)"},
  };
  for (const auto& c : cases) {
    auto token = fetch_once(credentials(c.url));
    ASSERT_FALSE(token) << c.url;
    EXPECT_EQ(token.error().text, c.text) << c.url;
  }
  // The general text doesn't say which field was absent; only `cause` does. The loop has already
  // asserted that this same body fails, so error() can be read directly.
  auto missing = fetch_once(credentials(answering(R"({"token_type":"bearer"})")));
  EXPECT_NE(missing.error().cause.find("missing field `access_token`"), std::string::npos) << missing.error().cause;
}

TEST(Sidecar, AnswersAndExpiries) {
  struct Case {
    std::string body;
    Timestamp expires;
  };
  // Expiries are milliseconds since the epoch, split with the nanoseconds kept non-negative: -1500
  // is -2 s plus 500,000,000 ns, not -1 s minus half a second. The array form is positional, token
  // first. 253402207200000 is still converted, while one millisecond more turns into
  // NEVER_EXPIRES; a value too far in the past turns into ALWAYS_EXPIRED.
  const Case cases[] = {
      {R"({"access_token":"sc","expires_at":1700000000123,"extra":[1]})", {1700000000, 123'000'000}},
      {R"(["sc", 1700000000123])", {1700000000, 123'000'000}},
      {R"(  {"expires_at":-1500,"access_token":"sc"} )", {-2, 500'000'000}},
      {R"({"access_token":"sc","expires_at":253402207200000})", {253402207200, 0}},
      {R"({"access_token":"sc","expires_at":253402207200001})", NEVER_EXPIRES},
      {R"({"access_token":"sc","expires_at":-377705023201001})", ALWAYS_EXPIRED},
  };
  for (const auto& c : cases) {
    auto token = fetch_once(sidecar_provider(answering(c.body)));
    // The streamed operands are evaluated only when the assertion fails, so error() isn't touched
    // on a token that arrived.
    ASSERT_TRUE(token) << c.body << ": " << token.error().text << " / " << token.error().cause;
    EXPECT_EQ((*token)->headers.get("authorization"), "Bearer sc");
    EXPECT_EQ((*token)->expires_at, c.expires) << c.body;
  }
}

TEST(Sidecar, APastExpiryIsUsedOnceThenFetchedAgain) {
  auto& server = FakeServer::shared();
  server.reset();
  // The sink has to exist before the fetches, whose trace events are looked up below.
  tracing::RecordingSink sink;
  // 1000 milliseconds is one second after the epoch, so the token has long expired when it arrives
  // and the cache can't serve the second call.
  std::string url = answering(R"({"access_token":"sc","expires_at":1000})");
  TokenProvider p = sidecar_provider(url);
  http::Runtime rt;
  EXPECT_TRUE(p.get_headers(rt));
  EXPECT_TRUE(p.get_headers(rt));
  EXPECT_EQ(server.requests().size(), 2u);
  auto traces = sink.events_with("Trying sidecar proxy to " + url);
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].level, tracing::Level::trace);
  EXPECT_EQ(traces[0].target, "kvt_client_auth::token_provider");
}

TEST(Sidecar, Failures) {
  auto& server = FakeServer::shared();
  std::string missing = server.url("/status/404");
  // The expiry must be written as a plain integer: 1.5e12 is refused although it equals a whole
  // number, and so are digits in quotes. A third array element or text after the object also
  // spoils the answer.
  const std::pair<std::string, std::string> cases[] = {
      {missing, "HTTP status client error (404 Not Found) for url (" + missing + ")"},
      {answering(R"({"access_token":"sc","expires_at":1.5e12})"), "error decoding response body"},
      {answering(R"({"access_token":"sc","expires_at":"1700000000000"})"), "error decoding response body"},
      {answering(R"(["sc", 1, 2])"), "error decoding response body"},
      {answering(R"({"access_token":"sc","expires_at":1} x)"), "error decoding response body"},
      {"", "builder error"},
  };
  for (const auto& [url, text] : cases) {
    auto token = fetch_once(sidecar_provider(url));
    ASSERT_FALSE(token) << url;
    EXPECT_EQ(token.error().text, text) << url;
  }
  // The positional form needs both elements; the cause gives the length found.
  auto one = fetch_once(sidecar_provider(answering(R"(["sc"])")));
  EXPECT_NE(one.error().cause.find("invalid length 1, expected struct SidecarAccessToken with 2 elements"), std::string::npos)
      << one.error().cause;
}

TEST(SignInClient, NeverFollowsRedirects) {
  auto& server = FakeServer::shared();
  const auto& client = sign_in_http_client();
  ASSERT_TRUE(client);
  // `client` must stay a reference: the address of a copy would differ even if the function
  // returned the same object each time.
  EXPECT_EQ(&client, &sign_in_http_client());  // built once
  http::Runtime rt;
  // The redirect leads to a path that answers, so the 302 below shows that the client stopped at
  // the first response.
  auto answer = rt.send(*client, http::RequestBuilder("GET", server.url("/redirect?to=/echo")).build().value());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 302);
}

TEST(Secrets, NeverReachEventsOrErrorTexts) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  // The query of this URL holds both secrets, so an event that merely quoted the URL would fail
  // the test too.
  auto ok = fetch_once(credentials(server.url("/token?access_token=SECRET-ACCESS&expect=client:SECRET-CLIENT"), "SECRET-CLIENT"));
  ASSERT_TRUE(ok);
  auto refused = fetch_once(credentials(server.url("/status/401"), "SECRET-CLIENT"));
  ASSERT_FALSE(refused);
  auto side = fetch_once(sidecar_provider(server.url("/sidecar")));
  ASSERT_TRUE(side);
  auto bad = fetch_once(sidecar_provider(server.url("/sidecar?mode=bad")));
  ASSERT_FALSE(bad);
  // The asserts above make sure that both successes and both failures took place, so the search
  // covers real traffic. debug() is included because it can show more than the plain text.
  std::string seen = sink.everything() + refused.error().text + refused.error().debug() + bad.error().text + bad.error().debug();
  for (const char* secret : {"SECRET-ACCESS", "SECRET-CLIENT", "SIDECAR-SECRET"}) {
    EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace kvt::kvt_client_auth
