/*
 * Checks the address built for a data product from an endpoint and a name. A flag chooses between
 * a "dp." host with the name as first path segment and a shared "kvt." host with "/dp/" before it.
 * Names are escaped into a single segment, and the two that escaping cannot neutralise are
 * refused.
 */
#include "dp_api_client/data_product_api_url.hpp"

#include <gtest/gtest.h>

#include "url/url.hpp"

namespace kvt::dp_api_client {
namespace {

using kw_api_types::EndpointContext;
using kw_api_types::External;
using kw_api_types::InCluster;

EndpointContext external(bool single_domain) {
  return External{.scheme = "https", .domain = "example.com", .graphql_url = "https://api.example.com/graphql",
                  .single_domain = single_domain};
}

EndpointContext in_cluster(bool single_domain) {
  // The gateway's IP and port are not expected in the address: the rows want plain http on the
  // domain's own host name, without 8080.
  return InCluster{.domain = "corp.internal",
                   .graphql_url = "http://api.corp.internal/graphql",
                   .resolve_overrides = {},
                   .gateway = {.ip = "10.0.0.5", .port = 8080, .ipv6 = false},
                   .single_domain = single_domain};
}

TEST(DataProductApiUrl, FourLayouts) {
  const struct {
    EndpointContext endpoint;
    std::string_view url;
  } rows[] = {
      {external(false), "https://dp.example.com/sales-orders_v2"},
      {external(true), "https://kvt.example.com/dp/sales-orders_v2"},
      {in_cluster(false), "http://dp.corp.internal/sales-orders_v2"},
      {in_cluster(true), "http://kvt.corp.internal/dp/sales-orders_v2"},
  };
  for (const auto& row : rows) EXPECT_EQ(data_product_api_url(row.endpoint, "sales-orders_v2"), std::string(row.url));
}

// The address is followed by "/api" and an endpoint path, and the request carries the caller's
// token: whatever the name holds, the request must reach that name's API on the data-plane host.
TEST(DataProductApiUrl, NamesCannotRetargetTheAuthenticatedRequest) {
  // The percent sign is itself escaped, so "%2e%2e" becomes "%252e%252e" and decodes once to the
  // original name, not to "..".
  const struct {
    std::string_view name;
    std::string_view segment;
  } rows[] = {
      {"a/b", "a%2Fb"},
      {"sales//orders", "sales%2F%2Forders"},
      {"x?admin=1", "x%3Fadmin%3D1"},
      {"x#", "x%23"},
      {"../admin", "..%2Fadmin"},
      {"%2e%2e", "%252e%252e"},
      {"@evil.example/", "%40evil.example%2F"},
      {"a\\..\\b", "a%5C..%5Cb"},
  };
  for (bool single_domain : {false, true}) {
    const EndpointContext endpoint = external(single_domain);
    const std::string prefix = single_domain ? "/dp/" : "/";
    for (const auto& row : rows) {
      auto address = data_product_api_url(endpoint, row.name);
      ASSERT_TRUE(address) << row.name;
      // The suffix is added before parsing because that exposes a leaked delimiter: with a raw
      // "x?admin=1", "/api/v1/status" would land in the query and the path would end at "x".
      auto parsed = url::Url::parse(*address + "/api/v1/status");
      ASSERT_TRUE(parsed) << *address;
      EXPECT_EQ(parsed->host(), single_domain ? "kvt.example.com" : "dp.example.com") << row.name;
      EXPECT_EQ(parsed->path(), prefix + std::string(row.segment) + "/api/v1/status") << row.name;
      EXPECT_FALSE(parsed->query().has_value()) << row.name;
      EXPECT_FALSE(parsed->fragment().has_value()) << row.name;
    }
  }
}

TEST(DataProductApiUrl, DotNamesAreRefused) {
  // Dots need no percent-encoding, and URL parsers resolve a segment of "." or ".." away, so these
  // fail outright. "../admin" is accepted because its escaped slash keeps it one ordinary segment.
  for (std::string_view name : {".", ".."}) {
    auto address = data_product_api_url(external(false), name);
    ASSERT_FALSE(address) << name;
    EXPECT_EQ(address.error().text, "invalid data product name \"" + std::string(name) +
                                   "\": \".\" and \"..\" cannot name a data product in its address");
  }
}

}  // namespace
}  // namespace kvt::dp_api_client
