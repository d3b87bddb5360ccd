/*
 * Takes models, a data model and a reference through the general read_yaml and to_yaml calls and
 * compares the results as exact text.
 */
#include <gtest/gtest.h>

#include "records/io.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

using namespace kvt;

namespace {

// The framework's entry points reach the model readers and writers through their codecs.
TEST(ModelSchemas, ReadAndWriteThroughTheFramework) {
  // The keys already stand in the order and layout the writer gives them, so the output has to
  // match the source byte for byte.
  const char* text =
      "api-version: v1\nmodels:\n- attributes:\n    id:\n      data-type: string\n  name: orders\n"
      "  sampling:\n    limit: 5\n    method: head\n";
  auto models = records::read_yaml<yaml_schemas::Models>(text);
  ASSERT_TRUE(models) << models.error().text();
  auto written = records::to_yaml(*models);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, text);

  auto dm = records::read_yaml<yaml_schemas::DataModel>("url: orders\nmetadata: {a: [1, -2, 1.5, x, ~]}\n");
  ASSERT_TRUE(dm) << dm.error().text();
  auto dm_text = records::to_yaml(*dm);
  ASSERT_TRUE(dm_text);
  // The flow list comes back as a block list, and ~ as null.
  EXPECT_EQ(*dm_text, "url: orders\nmetadata:\n  a:\n  - 1\n  - -2\n  - 1.5\n  - x\n  - null\n");

  auto bad = records::read_yaml<yaml_schemas::DataModelReference>("Orders");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), R"(doesn't match pattern "^[a-z][a-z0-9_-]*$")");
}

}  // namespace
