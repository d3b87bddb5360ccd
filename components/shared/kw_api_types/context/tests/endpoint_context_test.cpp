/*
 * Checks how the environment becomes an in-cluster endpoint: defaults, single-domain mode, port
 * parsing and rejected gateway hosts. The fixture clears the variables around each test, so a case
 * sets just what it needs and then inspects the endpoint or the error.
 */
#include "kw_api_types/context/endpoint_context.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvt::kw_api_types {
namespace {

class EndpointEnv : public ::testing::Test {
 protected:
  // A variable set by a new test belongs in this list, otherwise its value leaks into the tests
  // that follow.
  static constexpr const char* kNames[] = {"KVT_ENVOY_SERVICE_HOST", "KVT_ENVOY_SERVICE_PORT_HTTP",
                                           "SINGLE_DOMAIN_ENABLED", "KVT_DOMAIN"};
  // Clearing before as well as after also removes values inherited from the shell that runs the
  // tests.
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (const char* n : kNames) unsetenv(n);
  }
};

TEST_F(EndpointEnv, OnlyTheGatewayHost) {
  setenv("KVT_ENVOY_SERVICE_HOST", "10.0.0.5", 1);
  auto ctx = endpoint_context_from_env().value();
  const auto& in = std::get<InCluster>(ctx);
  EXPECT_EQ(in.gateway.text(), "10.0.0.5:8080");
  EXPECT_EQ(in.domain, kDefaultDomain);
  EXPECT_FALSE(in.single_domain);
  // A fatal check, because the lines below index the list.
  ASSERT_EQ(in.resolve_overrides.size(), 2u);
  EXPECT_EQ(in.resolve_overrides[0].first, "api." + std::string(kDefaultDomain));
  EXPECT_EQ(in.resolve_overrides[1].first, "dp." + std::string(kDefaultDomain));
  EXPECT_EQ(in.resolve_overrides[1].second.text(), "10.0.0.5:8080");
  EXPECT_EQ(in.graphql_url, "http://api." + std::string(kDefaultDomain) + "/graphql");
}

TEST_F(EndpointEnv, SingleDomainAndDomainKeptAsWritten) {
  setenv("KVT_ENVOY_SERVICE_HOST", "fd00::1", 1);
  setenv("KVT_DOMAIN", "My.Domain", 1);
  // Near misses of "true": the comparison ignores neither case nor surrounding spaces.
  for (const char* off : {"TRUE", "1", " true", "true "}) {
    setenv("SINGLE_DOMAIN_ENABLED", off, 1);
    EXPECT_FALSE(endpoint_context_from_env()->single_domain()) << off;
  }
  setenv("SINGLE_DOMAIN_ENABLED", "true", 1);
  auto ctx = endpoint_context_from_env().value();
  const auto& in = std::get<InCluster>(ctx);
  EXPECT_TRUE(in.single_domain);
  EXPECT_EQ(in.graphql_url, "http://kvt.My.Domain/api/graphql");
  ASSERT_EQ(in.resolve_overrides.size(), 1u);
  EXPECT_EQ(in.resolve_overrides[0].first, "kvt.My.Domain");
  EXPECT_TRUE(in.gateway.ipv6);
  // The brackets come from text(); the variable itself must hold the bare address, as the
  // bracketed form is refused.
  EXPECT_EQ(in.gateway.text(), "[fd00::1]:8080");
}

TEST_F(EndpointEnv, Ports) {
  const std::pair<std::optional<std::string>, std::uint16_t> cases[] = {
      {std::nullopt, 8080}, {"+8081", 8081}, {"65535", 65535}, {"0", 0},   {"65536", 8080},
      {"-1", 8080},         {"8081 ", 8080}, {"+", 8080},      {"", 8080}, {"http", 8080},
  };
  for (const auto& [text, port] : cases) EXPECT_EQ(parse_gateway_port(text), port) << text.value_or("(absent)");
}

TEST_F(EndpointEnv, AnUnusableGatewayHostIsAnErrorNotACrash) {
  // The fixture has just cleared the host, so this covers the absent variable.
  EXPECT_FALSE(endpoint_context_from_env());
  for (const char* bad : {"[fd00::1]", "10.0.0.5:80", "gateway.local", "", "010.0.0.5"}) {
    setenv("KVT_ENVOY_SERVICE_HOST", bad, 1);
    auto ctx = endpoint_context_from_env();
    ASSERT_FALSE(ctx) << bad;
    // Each failure must name the variable, so that the message shows which setting to correct.
    EXPECT_NE(ctx.error().text.find("KVT_ENVOY_SERVICE_HOST"), std::string::npos);
  }
}

}  // namespace
}  // namespace kvt::kw_api_types
