// The infra-profile query against the fake platform: its document is checked by graphql-core.
#include "kw_api_types/gql_api_client/infra_profiles.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_server.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kw_api_types {
namespace {

using http::testing::FakeServer;

const bool kNoProxies = [] {
  for (const char* n : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(n);
  return true;
}();

GqlApiClient client_for(std::string_view path) {
  return GqlApiClient::make(kvt_client_auth::bearer_token_provider("tok").value(),
                            External{"http", "platform.test", FakeServer::shared().url(path), false})
      .value();
}

void can(std::string body) {
  http::Runtime rt;
  auto c = http::Client::build({}).value();
  http::RequestBuilder b("POST", FakeServer::shared().url("/_canned"));
  b.body(std::move(body));
  (void)rt.send(c, b.build().value());
}

std::expected<InfraProfileMap, ApiClientError> query(std::string_view path, std::optional<std::string> name = {},
                                                     std::optional<std::string> domain = {}) {
  http::Runtime rt;
  return query_infra_profiles(rt, client_for(path), name, domain);
}

TEST(InfraProfiles, QueryTextAndBody) {
  EXPECT_EQ(kGetInfraProfileQuery.size(), 304u);
  EXPECT_EQ(std::count(kGetInfraProfileQuery.begin(), kGetInfraProfileQuery.end(), '\n'), 19);
  std::string body = infra_profiles_request_body(std::nullopt, "d\"");
  EXPECT_TRUE(body.starts_with(R"({"variables":{"name":null,"domain":"d\""},"query":"query GetInfraProfile()")) << body;
  EXPECT_TRUE(body.ends_with(R"(}\n","operationName":"GetInfraProfile"})")) << body;
}

TEST(InfraProfiles, AgainstTheSchema) {
  auto& server = FakeServer::shared();
  server.reset();
  auto all = query("/graphql").value();
  ASSERT_EQ(all.size(), 2u);
  const auto& small = all.at("sales").at("small");
  EXPECT_EQ(small.description, "Small");
  EXPECT_EQ(small.domain, "sales");
  EXPECT_EQ(small.services.at("spark").driver, "kvt:spark:1");
  EXPECT_EQ(small.services.at("spark").attributes.at("cores"), "2");
  // No domain: filed under "root"; null services: none.
  EXPECT_EQ(all.at("root").at("small").domain, "root");
  EXPECT_TRUE(all.at("root").at("small").services.empty());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("authorization"), "Bearer tok");
  EXPECT_TRUE(seen[0].body.starts_with(R"({"variables":{"name":null,"domain":null},)"));
  // Filters reach the server.
  EXPECT_EQ(query("/graphql", "small", "sales").value().size(), 1u);
}

TEST(InfraProfiles, AnswerShapes) {
  tracing::RecordingSink sink;
  can(R"({"data":{"infraProfiles":[null,
        {"metadata":{"name":"p","domain":"d"},"spec":{"description":"x","services":[
          null,
          {"name":null,"driver":"lost"},
          {"name":"s","driver":null,"attributes":[{"key":"k","value":"1"},null,{"key":"k","value":"2"}]},
          {"name":"s2"}]}},
        [{"name":"q2","domain":"d"},{"description":"y","services":null}],
        {"metadata":{"name":"p","domain":"d"},"spec":{"description":"later","services":[]}}]}})");
  auto r = query("/graphql?mode=canned").value();
  // A later profile with the same domain and name replaces the earlier one.
  EXPECT_EQ(r.at("d").at("p").description, "later");
  EXPECT_EQ(r.at("d").size(), 2u);
  EXPECT_EQ(r.at("d").at("q2").description, "y");  // an array in place of an object
  ASSERT_EQ(sink.events_with("Missing service name in infra-profile p for " + FakeServer::shared().url("/graphql?mode=canned")).size(), 1u);
  EXPECT_EQ(sink.events_with("Missing service name in infra-profile p for " + FakeServer::shared().url("/graphql?mode=canned"))[0].level,
            tracing::Level::warn);

  can(R"({"data":{"infraProfiles":[{"metadata":{"name":"p","domain":"d"},"spec":{"description":"x","services":[
          {"name":"s","driver":null,"attributes":[{"key":"k","value":"1"},null,{"key":"k","value":"2"}]}]}}]}})");
  auto services = query("/graphql?mode=canned").value().at("d").at("p").services;
  EXPECT_EQ(services.at("s").driver, "");
  EXPECT_EQ(services.at("s").attributes.at("k"), "2");  // a later duplicate key wins

  struct Case {
    std::string_view answer;
    std::string_view text;  // prefix of the error's display text; empty: an empty map
  };
  const Case cases[] = {
      {R"({"data":{"infraProfiles":[]}})", ""},
      {R"({"errors":[],"data":{"infraProfiles":[]}})", ""},
      {R"({"data":null})", "GraphQL operation didn't return a response."},
      {R"({})", "GraphQL operation didn't return a response."},
      {R"({"errors":[{"message":"no"}]})", "GraphQL operation returned errors: "},
      {R"({"data":{"infraProfiles":[{"metadata":{"name":"p"}}]}})", "Request Error: error decoding response body"},
      {R"({"data":{"infraProfiles":null}})", "Request Error: error decoding response body"},
      {R"(not json)", "Request Error: error decoding response body"},
  };
  for (const auto& c : cases) {
    can(std::string(c.answer));
    auto q = query("/graphql?mode=canned");
    if (c.text.empty()) {
      ASSERT_TRUE(q) << c.answer << ": " << q.error().display();
      EXPECT_TRUE(q->empty());
    } else {
      ASSERT_FALSE(q) << c.answer;
      EXPECT_TRUE(q.error().display().starts_with(c.text)) << c.answer << ": " << q.error().display();
    }
  }
  // Error statuses: the body is not read, even when it holds valid GraphQL errors.
  can(R"({"errors":[{"message":"no"}]})");
  EXPECT_TRUE(query("/graphql?mode=canned&status=500").error().display().starts_with("Request Error: HTTP status server error (500"));
  EXPECT_TRUE(query("/graphql?mode=401").error().display().starts_with("Unauthorized: HTTP status client error (401"));
}

}  // namespace
}  // namespace kvt::kw_api_types
