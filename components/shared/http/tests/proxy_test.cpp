/*
 * Checks how proxy settings are read from the environment and then turned into client
 * configuration. The two steps meet in ProxySettings, so the later tests fill it by hand and need
 * no variables. The environment belongs to the whole process, which is why the fixture clears it
 * around each test.
 */
#include "http/proxy.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvt::http {
namespace {

// Sets the six proxy variables for one case and restores a clean environment afterwards.
class ProxyEnv : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                           "HTTP_PROXY",  "no_proxy",    "NO_PROXY"};
  // Variables inherited from the shell would otherwise decide the outcome; they are removed, not
  // saved.
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (const char* n : kNames) unsetenv(n);
  }
};

TEST_F(ProxyEnv, LowerCaseWinsEvenWhenEmpty) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> env;
    // An empty optional means that no setting was found, which is also what a variable set to the
    // empty string must give.
    std::optional<std::string> https, http, no;
  };
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{{"HTTPS_PROXY", "proxy:3128"}}, "proxy:3128", {}, {}},
      {{{"https_proxy", ""}, {"HTTPS_PROXY", "proxy:3128"}}, {}, {}, {}},
      {{{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:2"}}, "a:1", {}, {}},
      {{{"HTTP_PROXY", "h:1"}, {"NO_PROXY", "localhost,.internal"}}, {}, "h:1", "localhost,.internal"},
      {{{"no_proxy", ""}, {"NO_PROXY", "x"}}, {}, {}, {}},
      {{{"https_proxy", "\xff\xfe"}, {"HTTPS_PROXY", "b:2"}}, "b:2", {}, {}},  // not UTF-8: absent
  };
  for (const auto& c : cases) {
    // Rows must not see each other's variables: https_proxy=a:1 from one row would otherwise still
    // be set in the next, which expects no HTTPS proxy.
    clear();
    for (const auto& [k, v] : c.env) setenv(k, v, 1);
    ProxySettings s = proxy_settings_from_env();
    EXPECT_EQ(s.https_proxy, c.https);
    EXPECT_EQ(s.http_proxy, c.http);
    EXPECT_EQ(s.no_proxy, c.no);
  }
}

TEST_F(ProxyEnv, ApplyAddsBothProxiesWithTheSameExceptions) {
  auto config = apply_proxy_settings({"proxy.test:3128", "http://other.test:8080", "localhost"}, ClientConfig{});
  ASSERT_TRUE(config);
  ASSERT_TRUE(config->https_proxy);
  EXPECT_EQ(config->https_proxy->url, "http://proxy.test:3128/");  // no scheme: plain HTTP
  EXPECT_EQ(config->https_proxy->no_proxy, "localhost");
  ASSERT_TRUE(config->http_proxy);
  EXPECT_EQ(config->http_proxy->url, "http://other.test:8080/");
  EXPECT_EQ(config->http_proxy->no_proxy, "localhost");

  // Exceptions are stored inside a proxy's own configuration, so without a proxy they create
  // nothing.
  auto only_no_proxy = apply_proxy_settings({{}, {}, "localhost"}, ClientConfig{});
  ASSERT_TRUE(only_no_proxy);
  EXPECT_FALSE(only_no_proxy->https_proxy);
  EXPECT_FALSE(only_no_proxy->http_proxy);
}

TEST_F(ProxyEnv, UnreadableValuesAreReported) {
  // The prefix tells which of the two settings failed, since the builder's text is the same for
  // both.
  EXPECT_EQ(apply_proxy_settings({"http://[bad", {}, {}}, ClientConfig{}).error().text, "Invalid HTTPS proxy: builder error");
  EXPECT_EQ(apply_proxy_settings({{}, "ftp://p.test", {}}, ClientConfig{}).error().text, "Invalid HTTP proxy: builder error");
}

}  // namespace
}  // namespace kvt::http
