#include "driver_config/databricks/workspace_address.hpp"

#include <gtest/gtest.h>

namespace kvt::driver_config {
namespace {

TEST(WorkspaceAddress, KeepsSchemeHostAndAnOtherThanDefaultPort) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://adb-1.azuredatabricks.net/login?o=1#x", "https://adb-1.azuredatabricks.net"},
      {"https://adb-1.azuredatabricks.net:443/sso", "https://adb-1.azuredatabricks.net"},
      {"https://adb-1.azuredatabricks.net:8443/sso", "https://adb-1.azuredatabricks.net:8443"},
      {"http://h.test:80/", "http://h.test"},
      {"http://h.test:443/", "http://h.test:443"},
      {"HTTPS://User:Secret@ADB.Example.COM/", "https://adb.example.com"},
      {"https://[FD00::1]:9000/x", "https://[fd00::1]:9000"},
      {"https://10.0.0.1/x", "https://10.0.0.1"},
      {"https://0x0A.0.0.1/", "https://10.0.0.1"},
      {"  https://h.test/  ", "https://h.test"},
      // A scheme that is not special keeps its host's case and has no default port.
      {"custom://Host:443/p", "custom://Host:443"},
      // Not an absolute URL with a host: the text itself.
      {"adb-1.azuredatabricks.net", "adb-1.azuredatabricks.net"},
      {"https://", "https://"},
      {"https://h.test:99999/", "https://h.test:99999/"},
      {"mailto:someone@h.test", "mailto:someone@h.test"},
      {"file:///tmp/x", "file:///tmp/x"},
      {"", ""},
  };
  for (const auto& [login, expected] : cases) EXPECT_EQ(workspace_address(login), expected) << login;
}

json::Object parsed(const char* text) { return *json::parse(text)->as_object(); }

TEST(WorkspaceAddress, DerivedOnlyWhenWorkspaceUrlIsNotPresent) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"login_url":"https://H.test/a"})", R"({"login_url":"https://H.test/a","workspace_url":"https://h.test"})"},
      {R"({"workspace_url":null,"login_url":"https://h.test"})", R"({"workspace_url":null,"login_url":"https://h.test"})"},
      {R"({"workspace_url":"w","login_url":"https://h.test"})", R"({"workspace_url":"w","login_url":"https://h.test"})"},
      {R"({"login_url":5})", R"({"login_url":5})"},
      {R"({"login_url":null})", R"({"login_url":null})"},
      {R"({})", R"({})"},
  };
  for (const auto& [given, expected] : cases) {
    json::Object entries = parsed(given);
    derive_workspace_url(entries);
    EXPECT_EQ(json::to_string(json::Value(std::move(entries))), expected) << given;
  }
}

}  // namespace
}  // namespace kvt::driver_config
