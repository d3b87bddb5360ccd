#include "driver_config/databricks/auth.hpp"

#include <gtest/gtest.h>

namespace kvt::driver_config {
namespace {

// The ids only: the shapes and messages are covered from Python, which cannot hand over a float.
TEST(DatabricksAuth, NumericIdsAreWrittenAsAJsonWriterPrintsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"12345", "12345"}, {"-7", "-7"}, {"18446744073709551615", "18446744073709551615"},
      {"1.5", "1.5"},     {"2.0", "2.0"}, {"1e300", "1e300"},
  };
  for (const auto& [number, text] : cases) {
    auto value = json::parse(std::string(R"({"client_id":)") + number + R"(,"client_secret":"s"})");
    ASSERT_TRUE(value.has_value());
    auto auth = read_databricks_auth(*value);
    ASSERT_TRUE(auth.has_value()) << number << ": " << auth.error().display();
    EXPECT_EQ(std::get<ClientIdentity>(*auth).client_id, text) << number;
  }
}

TEST(DatabricksAuth, RefusesAValueThatIsNotAnObject) {
  auto auth = read_databricks_auth(json::Value(json::Array{}));
  ASSERT_FALSE(auth.has_value());
  EXPECT_EQ(auth.error().display(), "invalid type: sequence, expected a Databricks auth configuration");
}

}  // namespace
}  // namespace kvt::driver_config
