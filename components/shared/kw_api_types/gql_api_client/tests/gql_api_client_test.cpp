// The GraphQL client against the fake platform, which validates every query with graphql-core.
#include "kw_api_types/gql_api_client/gql_api_client.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_server.hpp"
#include "gql_testing.hpp"
#include "kw_api_types/shared/graphql.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kw_api_types {
namespace {

using http::testing::FakeServer;

// The client reads the proxy variables once per process: none for these tests.
const bool kNoProxies = [] {
  for (const char* n : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(n);
  return true;
}();

const std::string kPing = graphql_request_body("query Ping { ping }", "Ping", "");

GqlApiClient external(const std::string& graphql_url, kvt_client_auth::TokenProvider provider) {
  return GqlApiClient::make(std::move(provider), External{"http", "platform.test", graphql_url, false}).value();
}

kvt_client_auth::TokenProvider bearer(std::string_view token) { return kvt_client_auth::bearer_token_provider(token).value(); }

TEST(GqlApiClient, InClusterRequestsGoThroughTheGateway) {
  auto& server = FakeServer::shared();
  server.reset();
  auto endpoint = endpoint_for_domain("Platform.Test", http::SocketAddress{"127.0.0.1", server.port(), false}, false);
  auto client = GqlApiClient::make(bearer("tok"), endpoint).value();
  EXPECT_EQ(client.http_client.config().resolve_overrides.size(), 2u);
  http::Runtime rt;
  auto data = post_graphql(rt, client, "Ping", kPing);
  ASSERT_TRUE(data) << data.error().display();
  EXPECT_EQ(json::to_text(*data), R"({"ping":"pong"})");
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("host"), "api.platform.test");  // the URL keeps the letters; the Host header is normalised
  EXPECT_EQ(seen[0].header("authorization"), "Bearer tok");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");

  auto outside = external(server.url("/graphql"), bearer("tok"));
  EXPECT_TRUE(outside.http_client.config().resolve_overrides.empty());
}

TEST(GqlApiClient, VariablesReachTheServer) {
  auto& server = FakeServer::shared();
  auto client = external(server.url("/graphql"), bearer("tok"));
  http::Runtime rt;
  auto data = post_graphql(rt, client, "GetInfraProfile",
                           graphql_request_body("query GetInfraProfile($name: String!) { infraProfile(name: $name) { name services } }",
                                                "GetInfraProfile", R"({"name":"small"})"));
  ASSERT_TRUE(data) << data.error().display();
  EXPECT_EQ(json::to_text(*data), R"({"infraProfile":{"name":"small","services":["spark","trino"]}})");
}

TEST(GqlApiClient, OutcomesMapToApiClientErrors) {
  auto& server = FakeServer::shared();
  struct Case {
    std::string mode;
    std::string text;
  };
  const Case cases[] = {
      {"errors",
       "GraphQL operation returned errors: [Error { message: \"bad \\\"thing\\\"\\n\", locations: Some([Location { line: 1, "
       "column: 2 }]), path: Some([Key(\"infraProfile\"), Index(0)]), extensions: Some({\"code\": String(\"E1\"), \"n\": "
       "Number(1), \"ok\": Bool(true), \"none\": Null, \"list\": Array [Number(1.5), String(\"x\")], \"obj\": Object "
       "{\"a\": Object {}}}) }, Error { message: \"second\", locations: None, path: None, extensions: None }]"},
      {"nodata", "GraphQL operation didn't return a response."},
      {"nulldata", "GraphQL operation didn't return a response."},
      {"401", "Unauthorized: HTTP status client error (401 Unauthorized) for url (" + server.url("/graphql?mode=401") + ")"},
      {"500", "Request Error: HTTP status server error (500 Internal Server Error) for url (" + server.url("/graphql?mode=500") + ")"},
  };
  http::Runtime rt;
  for (const auto& c : cases) {
    auto data = post_graphql(rt, external(server.url("/graphql?mode=" + c.mode), bearer("tok")), "Ping", kPing);
    ASSERT_FALSE(data) << c.mode;
    EXPECT_EQ(data.error().display(), c.text) << c.mode;
  }
  // An empty errors list is no error.
  EXPECT_TRUE(post_graphql(rt, external(server.url("/graphql?mode=emptyerrors"), bearer("tok")), "Ping", kPing));
  // A query the schema refuses is answered 400.
  auto invalid = post_graphql(rt, external(server.url("/graphql"), bearer("tok")), "Ping",
                              graphql_request_body("query Ping { nope }", "Ping", ""));
  ASSERT_FALSE(invalid);
  EXPECT_TRUE(std::holds_alternative<api_error::Request>(invalid.error()));
  // A body that is no GraphQL answer.
  auto html = post_graphql(rt, external(server.url("/answer?type=text/html&body=%3Chtml%3E"), bearer("tok")), "Ping", kPing);
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().display(), "Request Error: error decoding response body");
}

TEST(GqlApiClient, PlatformOperationsNeverSendTheFallbackHeader) {
  auto& server = FakeServer::shared();
  server.reset();
  setenv("KVT_FALLBACK", "blue", 1);
  http::Runtime rt;
  auto data = post_graphql(rt, external(server.url("/graphql"), bearer("tok")), "Ping", kPing);
  unsetenv("KVT_FALLBACK");
  ASSERT_TRUE(data) << data.error().display();
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_FALSE(server.requests()[0].header("fallback"));
}

TEST(GqlApiClient, ProviderFailureSendsNothing) {
  auto& server = FakeServer::shared();
  server.reset();
  auto failing = kvt_client_auth::TokenProvider::make([]() -> kvt_client_auth::PendingFetch {
    return [](http::Runtime&) -> kvt_client_auth::Result<kvt_client_auth::TokenRef> {
      return std::unexpected(kvt_client_auth::ProviderError{"exhausted chain of TokenProviders", {}, false});
    };
  });
  http::Runtime rt;
  auto data = post_graphql(rt, external(server.url("/graphql"), failing), "Ping", kPing);
  ASSERT_FALSE(data);
  EXPECT_EQ(data.error().display(), "Token retrieval failed: exhausted chain of TokenProviders");
  EXPECT_TRUE(server.requests().empty());
}

TEST(GqlApiClient, OneTracedSpanPerRequestAndNoSecrets) {
  auto& server = FakeServer::shared();
  tracing::RecordingSink sink;
  http::Runtime rt;
  ASSERT_TRUE(post_graphql(rt, external(server.url("/graphql"), bearer("SECRET-TOKEN")), "GetInfraProfile", kPing));
  auto spans = sink.spans();
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].field("otel.name")->value, "GetInfraProfile");
  EXPECT_EQ(*spans[0].attribute("http.response.status.code"), "200");
  EXPECT_EQ(sink.everything().find("SECRET-TOKEN"), std::string::npos);
}

TEST(GqlApiClient, SequentialRequestsShareOneConnection) {
  FakeServer server;
  auto client = external(server.url("/graphql"), bearer("tok"));
  for (int i = 0; i < 100; ++i) {
    http::Runtime rt;  // one runtime per call, as each Python call builds its own
    ASSERT_TRUE(post_graphql(rt, client, "Ping", kPing));
  }
  EXPECT_EQ(server.connections(), 2);  // the requests' connection and the one asking for the count
}

}  // namespace
}  // namespace kvt::kw_api_types
