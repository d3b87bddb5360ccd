// Personal-access-token creation against the fake platform: the mutation's document is checked by
// graphql-core against a small schema.
#include <gtest/gtest.h>

#include "fake_server.hpp"
#include "kvt_cli_shared/gql/add_personal_access_token.hpp"
#include "kvt_cli_shared/personal_access_token/personal_access_token.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "temp_home.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_cli_shared {
namespace {

using kvt_client_auth::testing::ScopedEnv;
using kvt_client_auth::testing::TempDir;
using http::testing::FakeServer;


// The clock for spans in these tests: "1h" becomes 11:00Z on the same day and "30d" becomes
// 2026-05-31T10:00:00Z.
Timestamp fixed_now() { return kvt_client_auth::parse_rfc3339("2026-05-01T10:00:00Z").value(); }
// Answers a zero offset for whatever it is asked, which keeps the expected span results
// independent of the zone of the machine running the tests.
std::int64_t utc(std::int64_t) { return 0; }
const ExpiryOptions kOptions{&fixed_now, &utc};

// Gives each test a temporary home, a fixed environment and an emptied fake server. The order of
// the members matters: env takes its path from home, so home must be declared first.
class Tokens : public ::testing::Test {
 protected:
  TempDir home;
  ScopedEnv env{{"KVT_CLI_HOME", home.path()}, {"KVT_TOKEN", "cli-token"}, {"KVT_CLIENT_ID", std::nullopt},
                {"KVT_JUPYTER_AUTH_URL", std::nullopt}, {"KVT_FALLBACK", std::nullopt}};

  // The server is shared between tests, so its request log must be cleared before a test counts
  // requests.
  void SetUp() override { FakeServer::shared().reset(); }
  static kvt_client_auth::AuthenticatedClient client(std::string_view api = "/api") {
    return kvt_client_auth::authenticated_client_from_config(std::nullopt, FakeServer::shared().url(api)).value();
  }
  // Stores the body that the server returns to requests whose URL has mode=canned, until another
  // body replaces it. These posts do not show up in requests(), so they don't disturb the counts
  // that tests make.
  static void can(std::string body) {
    http::Runtime rt;
    auto c = http::Client::build({}).value();
    http::RequestBuilder b("POST", FakeServer::shared().url("/_canned"));
    b.body(std::move(body));
    (void)rt.send(c, b.build().value());
  }
  // Runs the whole creation path, from config to answers, with the fixed clock and zero offset.
  // The api argument is the base to which "/graphql" gets appended.
  result::Outcome<CreatedTokens> add(const AccessTokenConfig& config, std::string_view api = "/api") {
    http::Runtime rt;
    return add_personal_access_tokens(rt, client(api), config, kOptions);
  }
};

TEST_F(Tokens, OneTokenFromTheRequestFields) {
  // The sink must exist before the call, since the checks on traced events further down read what
  // it recorded.
  tracing::RecordingSink sink;
  // The config's fields are, in order: files, name, description and expires.
  auto created = add({std::nullopt, "n", std::nullopt, "2031-05-01T10:00:00+02:00"});
  ASSERT_TRUE(created) << created.error().text << FakeServer::shared().log();
  EXPECT_EQ(*created, (CreatedTokens{{"n", "pat-value-n"}}));
  auto seen = FakeServer::shared().requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/api/graphql");
  EXPECT_EQ(seen[0].header("x-korvanta-token"), "cli-token");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_FALSE(seen[0].header("fallback"));
  // Compares the complete body, with the +02:00 expiry already turned into its UTC form.
  EXPECT_EQ(seen[0].body, add_personal_access_token_body({std::nullopt, "2031-05-01T08:00:00Z", "n"}));
  EXPECT_TRUE(seen[0].body.starts_with(
      R"({"variables":{"input":{"description":null,"expires":"2031-05-01T08:00:00Z","name":"n"}},"query":"mutation AddPersonalAccessToken()"));
  // Pins the length of the mutation's text, so an edit that adds or drops even one character fails
  // here.
  EXPECT_EQ(kAddPersonalAccessTokenMutation.size(), 146u);
  // The new token's value is a secret and must not reach the trace output, although the response
  // and its text are both traced.
  EXPECT_EQ(sink.everything().find("pat-value-n"), std::string::npos);
  EXPECT_EQ(sink.events_with("response for kvt_cli_shared::gql::api_mutation::AddPersonalAccessToken").size(), 1u);
  EXPECT_EQ(sink.events_with("text for kvt_cli_shared::gql::api_mutation::AddPersonalAccessToken").size(), 1u);

  // A span from now, written in UTC.
  ASSERT_TRUE(add({std::nullopt, "s", "for CI", "30d"}));
  EXPECT_NE(FakeServer::shared().requests().back().body.find(R"("description":"for CI","expires":"2026-05-31T10:00:00Z")"),
            std::string::npos);
}

TEST_F(Tokens, RequestChecks) {
  struct Case {
    AccessTokenConfig config;
    std::string_view error;  // empty: no record, nothing sent
  };
  // The first case has no fields and no files, which is valid and yields an empty result. The next
  // three each break the pairing of name and expiry, the following two have an expiry that is
  // neither a timestamp with offset nor a span, and the last passes the field checks but names a
  // file that does not exist.
  const Case cases[] = {
      {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, ""},
      {{std::nullopt, "n", std::nullopt, std::nullopt}, "Invalid access token config. Please provide a name and expiration"},
      {{std::nullopt, std::nullopt, "d", std::nullopt}, "Invalid access token config. Please provide a name and expiration"},
      {{std::nullopt, std::nullopt, std::nullopt, "30d"}, "Invalid access token config. Please provide a name and expiration"},
      {{std::nullopt, "n", std::nullopt, "tomorrow"}, "Unable to parse expiration as timestamp or time span"},
      {{std::nullopt, "n", std::nullopt, "2031-01-01"}, "Unable to parse expiration as timestamp or time span"},
      {{std::vector<std::string>{"/nonexistent/tokens.yaml"}, std::nullopt, std::nullopt, std::nullopt},
       "Unable to read file /nonexistent/tokens.yaml"},
  };
  for (const auto& c : cases) {
    auto r = add(c.config);
    if (c.error.empty()) {
      EXPECT_EQ(r.value(), CreatedTokens{});
    } else {
      EXPECT_EQ(r.error().text, c.error);
    }
  }
  // Checked once after the loop, so it covers the cases together: refusal comes before any
  // request.
  EXPECT_TRUE(FakeServer::shared().requests().empty());
}

TEST_F(Tokens, TokenFiles) {
  // Mixes both accepted shapes in one file: the first document is a single mapping, the second a
  // sequence with one flow and one block item.
  std::string two_docs = home.write("two.yaml",
                                    "name: a\nexpires: 2031-01-01T00:00:00Z\n---\n"
                                    "- {name: b, expires: 30d, description: second}\n- name: c\n  expires: '2031-01-01T00:00:00.5Z'\n");
  // JSON goes through the same YAML reader. "never" is no valid span, yet it is accepted because
  // expiry texts from files are not parsed on this side.
  std::string json = home.write("one.json", R"({"name": "j", "expires": "never"})");
  auto created = add({std::vector<std::string>{two_docs, json}, "first", std::nullopt, "1h"});
  ASSERT_TRUE(created) << created.error().text;
  // The order is part of the contract: the token from the request's fields first, then file by
  // file, document by document and item by item.
  EXPECT_EQ(*created, (CreatedTokens{{"first", "pat-value-first"}, {"a", "pat-value-a"}, {"b", "pat-value-b"},
                                     {"c", "pat-value-c"}, {"j", "pat-value-j"}}));
  auto seen = FakeServer::shared().requests();
  ASSERT_EQ(seen.size(), 5u);
  // The expiry from the request's fields is resolved against the clock, 10:00 plus 1h, unlike the
  // span of record b, which is sent as written.
  EXPECT_NE(seen[0].body.find(R"("expires":"2026-05-01T11:00:00Z")"), std::string::npos);
  EXPECT_NE(seen[1].body.find(R"("expires":"2031-01-01T00:00:00+00:00")"), std::string::npos);  // an instant
  EXPECT_NE(seen[2].body.find(R"("description":"second","expires":"30d")"), std::string::npos);  // a text, unchanged
  // The timestamp was quoted in the file and is still read as an instant, hence the rewritten
  // fraction and offset instead of the original ".5Z".
  EXPECT_NE(seen[3].body.find(R"("expires":"2031-01-01T00:00:00.500+00:00")"), std::string::npos);

  struct Bad {
    std::string_view text, error;
  };
  // "~" is a document holding a null, so it is refused, unlike a text without documents. As a list
  // item, "~" reads as a record without fields and so reports the missing expiry. In that case the
  // item before it has already been appended to out. The unclosed bracket is caught while parsing
  // ahead, before any record is read.
  const Bad cases[] = {
      {"just a string\n", "Expected object or array of personal access tokens"},
      {"~\n", "Expected object or array of personal access tokens"},
      {"name: x\n", "missing field `expires`"},
      {"- name: x\n  expires: 1d\n- ~\n", "missing field `expires`"},
      {"- text\n", "invalid type: string \"text\", expected struct PersonalAccessTokenSpec"},
      {"name: [unclosed\n", "did not find expected"},
      {"expires: x\nname: y\nexpired: maybe\n", "invalid type"},
  };
  for (const auto& c : cases) {
    std::vector<PersonalAccessTokenSpec> out;
    auto r = parse_personal_access_tokens(c.text, out);
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().text.find(c.error), std::string::npos) << c.text << " -> " << r.error().text;
  }
  std::vector<PersonalAccessTokenSpec> none;
  EXPECT_TRUE(parse_personal_access_tokens("# nothing\n\n", none));
  EXPECT_TRUE(none.empty());
  // The byte 0xE9 followed by a newline is not valid UTF-8, so the file opens but its content is
  // refused with the message for unreadable files.
  home.write("latin1.yaml", "name: caf\xe9\nexpires: 1d\n");
  EXPECT_EQ(add({std::vector<std::string>{home / "latin1.yaml"}, std::nullopt, std::nullopt, std::nullopt}).error().text,
            "Unable to read file " + home / "latin1.yaml");
}

// Shows that creation stops at the first refused record. One direct request succeeds, then the
// canned answer is swapped for an error, and the file's record a is denied; b and c are not sent,
// leaving 1 + 1 = 2 requests.
TEST_F(Tokens, TheSecondOfThreeFails) {
  std::string file = home.write("three.yaml",
                                "- {name: a, expires: 1d}\n- {name: b, expires: 1d}\n- {name: c, expires: 1d}\n");
  can(R"({"data":{"addPersonalAccessToken":{"id":"1","name":"a","value":"v"}}})");
  // The canned answer serves every request: make the second one fail by answering errors then.
  http::Runtime rt;
  // The trailing "x=" absorbs the "/graphql" appended later: the URL becomes
  // /api?mode=canned&x=/graphql, which leaves the mode parameter intact.
  auto c = client("/api?mode=canned&x=");
  auto first = add_personal_access_token_request(rt, c, c.config.url + "/graphql", {std::nullopt, "1d", "a"});
  ASSERT_TRUE(first) << first.error().text;
  can(R"({"errors":[{"message":"denied"}]})");
  auto r = add({std::vector<std::string>{file}, std::nullopt, std::nullopt, std::nullopt}, "/api?mode=canned&x=");
  EXPECT_EQ(r.error().text, "<query>:0:0: denied");
  EXPECT_EQ(FakeServer::shared().requests().size(), 2u);  // the first request above and the first record
}

// Feeds raw answers to the request function and checks how each is read. Success shows as "ok:"
// plus the value, so values and error texts can share one column.
TEST_F(Tokens, MutationAnswers) {
  struct Case {
    std::string_view answer;
    int status;
    std::string_view result;  // "ok:<value or (none)>" or the error
  };
  // Errors win over data, even when usable data is present and the status is 500. Each error
  // prints as path:line:column, with path parts joined by "/", "<query>" for a missing path and
  // 0:0 for a missing location; several errors are joined by newlines. An unknown field such as
  // "extra" is ignored, but a repeated "id" is refused.
  const Case cases[] = {
      {R"({"data":{"addPersonalAccessToken":{"id":"1","name":"ci","value":null}}})", 200, "ok:(none)"},
      {R"({"data":{"addPersonalAccessToken":{"id":"1","name":"ci","value":"v","extra":1}},"extensions":{}})", 200, "ok:v"},
      {R"({"errors":[{"message":"denied"}]})", 200, "<query>:0:0: denied"},
      {R"({"errors":[{"message":"m1","path":["addPersonalAccessToken",0],"locations":[{"line":2,"column":3}]},)"
       R"({"message":"m2","path":["a"]}],"data":{"addPersonalAccessToken":{"id":"1","name":"n"}}})",
       500, "addPersonalAccessToken/0:2:3: m1\na:0:0: m2"},
      {R"({"data":null})", 200, "No graphql data was returned when there were no errors"},
      {R"({})", 200, "No graphql data was returned when there were no errors"},
      {R"({"data":{}})", 200, "missing field `addPersonalAccessToken`"},
      {R"({"data":{"addPersonalAccessToken":{"name":"n"}}})", 200, "missing field `id`"},
      {R"({"data":{"addPersonalAccessToken":{"id":"1","id":"2","name":"n"}}})", 200, "duplicate field `id`"},
      {R"(<html>)", 200, "expected value at line 1 column 1"},
  };
  http::Runtime rt;
  for (const auto& c : cases) {
    // Must come before the request, because the server holds one canned body at a time.
    can(std::string(c.answer));
    auto cl = client("/api?mode=canned&status=" + std::to_string(c.status) + "&x=");
    auto r = add_personal_access_token_request(rt, cl, cl.config.url + "/graphql", {std::nullopt, "1d", "n"});
    std::string got = r ? "ok:" + r->value.value_or("(none)") : r.error().text;
    // A prefix is enough here, since a parser's message may go on after the part that matters.
    EXPECT_TRUE(got.starts_with(c.result)) << c.answer << " -> " << got;
  }
  // A null value is refused by the creation.
  can(std::string(cases[0].answer));
  // The same null value that gave "ok:(none)" above becomes an error once the call goes through
  // add_personal_access_tokens.
  EXPECT_EQ(add({std::nullopt, "n", std::nullopt, "1d"}, "/api?mode=canned&x=").error().text, "No token value returned");
}

// Neither a number nor a list under "extensions" upsets the reading of errors or data. The key
// itself is still tracked, so giving it twice is an error.
TEST_F(Tokens, ExtensionsAreTakenUnreadWhateverTheyHold) {
  struct Case {
    std::string_view answer;
    std::string_view result;
  };
  const Case cases[] = {
      {R"({"errors":[{"message":"denied"}],"extensions":5})", "<query>:0:0: denied"},
      {R"({"extensions":[1],"data":{"addPersonalAccessToken":{"id":"1","name":"n","value":"v"}}})", "ok:v"},
      {R"({"data":{"addPersonalAccessToken":{"id":"1","name":"n","value":"v"}},"extensions":1,"extensions":2})",
       "duplicate field `extensions`"},
  };
  http::Runtime rt;
  for (const auto& c : cases) {
    can(std::string(c.answer));
    auto cl = client("/api?mode=canned&x=");
    auto r = add_personal_access_token_request(rt, cl, cl.config.url + "/graphql", {std::nullopt, "1d", "n"});
    std::string got = r ? "ok:" + r->value.value_or("(none)") : r.error().text;
    EXPECT_TRUE(got.starts_with(c.result)) << c.answer << " -> " << got;
  }
}

TEST_F(Tokens, FallbackHeader) {
  http::Runtime rt;
  // Built while KVT_FALLBACK has no value. The headers expected below therefore show that the
  // variable is looked up when a request is made, not when the client is created.
  auto c = client();
  struct Case {
    std::optional<std::string> value;
    std::optional<std::string> header;
  };
  // An empty value is still sent as an empty header, and a tab is allowed. A newline cannot stand
  // in a header value, so the header is left out while the request itself succeeds.
  for (const Case& k : {Case{"", ""}, Case{"blue\tgreen", "blue\tgreen"}, Case{"line\nfeed", std::nullopt}}) {
    ScopedEnv fallback{{"KVT_FALLBACK", k.value}};
    // Clears the log on each round, so that at(0) is the request of the current case.
    FakeServer::shared().reset();
    ASSERT_TRUE(add_personal_access_token_request(rt, c, c.config.url + "/graphql", {std::nullopt, "1d", "n"}));
    EXPECT_EQ(FakeServer::shared().requests().at(0).header("fallback"), k.header);
  }
}

TEST_F(Tokens, ProviderFailure) {
  // A URL that is not one: the client's own error text.
  http::Runtime rt;
  auto c = client();
  auto r = add_personal_access_token_request(rt, c, "not a url", {std::nullopt, "1d", "n"});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().text.starts_with("builder error")) << r.error().text;
  // A provider that fails.
  auto failing = kvt_client_auth::TokenProvider::make([]() -> kvt_client_auth::PendingFetch {
    // The provider works in two steps: the outer function hands back a pending fetch, and running
    // that fetch gives the failure.
    return [](http::Runtime&) -> kvt_client_auth::Result<kvt_client_auth::TokenRef> {
      return std::unexpected(kvt_client_auth::ProviderError{"no token here", {}, false});
    };
  });
  // Takes the config and HTTP client of the working client and swaps only the provider, so the
  // error can come from nothing but the token fetch. The provider's message is appended to a fixed
  // prefix.
  kvt_client_auth::AuthenticatedClient broken{c.config, failing, c.http_client};
  EXPECT_EQ(add_personal_access_token_request(rt, broken, c.config.url + "/graphql", {std::nullopt, "1d", "n"}).error().text,
            "Unable to get auth token no token here");
}

}  // namespace
}  // namespace kvt::kvt_cli_shared
