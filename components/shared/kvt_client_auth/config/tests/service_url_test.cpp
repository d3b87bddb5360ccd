// The sibling service URLs and the API URL of a configured URL.
#include <gtest/gtest.h>

#include "kvt_client_auth/config/service_url.hpp"

namespace kvt::kvt_client_auth {
namespace {

TEST(ServiceUrl, Derivations) {
  struct Case {
    std::string_view api_url, service, result;
  };
  const Case cases[] = {
      {"http://api.localhost", "auth", "http://auth.localhost"},
      {"http://api.localhost/", "auth", "http://auth.localhost/"},
      {"https://API.Example.com:8443/graphql", "auth", "https://auth.example.com:8443/graphql"},
      {"http://localhost:8000/api/graphql", "auth", "http://localhost:8000/auth/graphql"},
      {"http://localhost:8000/api/", "app", "http://localhost:8000/app"},
      {"http://localhost:8000/api", "auth", "http://localhost:8000/auth"},
      {"https://example.com/api//", "auth", "https://example.com/auth"},
      // An /api path wins over an api host label, as the path is the API's own place.
      {"http://api.x.org/api/v1", "app", "http://api.x.org/app/v1"},
      // An /api segment deeper in the path.
      {"https://platform.example.org/tenant/api/graphql", "auth", "https://platform.example.org/tenant/auth/graphql"},
      {"http://127.0.0.1:9/api/s1", "auth", "http://127.0.0.1:9/auth/s1"},
  };
  for (const auto& c : cases) {
    auto r = service_url(c.api_url, c.service);
    ASSERT_TRUE(r) << c.api_url << ": " << r.error().text();
    EXPECT_EQ(*r, c.result) << c.api_url;
  }
}

// Only an `api` host label or path segment is renamed: anything else could send client secrets
// and refresh tokens to another host.
TEST(ServiceUrl, RefusesUrlsWithoutAnApiPlace) {
  for (std::string_view bad : {"https://capital.example.org/graphql", "http://localhost:8000/apis",
                               "https://rapid.api-example.com/", "http://myapi.example.com", "not a url",
                               "localhost:8000", "mailto:api@example.com", "http://example.com/x?api=1"}) {
    auto r = service_url(bad, "auth");
    ASSERT_FALSE(r) << bad << " -> " << *r;
    EXPECT_EQ(r.error().text(), "Unable to derive the auth service URL from the configured URL " + std::string(bad) +
                                    ": it has neither an `api.` host nor an `/api` path segment");
  }
}

TEST(ToApiUrl, Table) {
  struct Case {
    std::string_view url, result;
  };
  const Case cases[] = {
      {"http://localhost:8000", "http://api.localhost:8000"},
      {"http://localhost:8000/api/", "http://localhost:8000/api"},
      {"http://LOCALHOST:8000/api/x/", "http://localhost:8000/api/x"},
      {"https://example.com/", "https://api.example.com"},
      {"https://api.example.com/", "https://api.example.com/"},  // unchanged, as given
      {"HTTPS://api.example.com", "HTTPS://api.example.com"},
  };
  for (const auto& c : cases) {
    auto r = to_api_url(c.url);
    ASSERT_TRUE(r) << c.url << ": " << r.error().text();
    EXPECT_EQ(*r, c.result) << c.url;
  }
  EXPECT_EQ(to_api_url("nope").error().text(), "Failed to parse configured korvanta URL: relative URL without a base");
  EXPECT_EQ(to_api_url("mailto:x@y").error().text(), "Failed to modify the host in configured korvanta URL: mailto:x@y");
  EXPECT_EQ(to_api_url("http://10.0.0.1:8000").error().text(),
            "Failed to modify the host in configured korvanta URL: http://10.0.0.1:8000");
}

}  // namespace
}  // namespace kvt::kvt_client_auth
