/*
 * Reads contract items from YAML and checks which of the two kinds of the CustomContract union
 * each becomes, or that it fits neither. Nothing in an item names its kind, so a change to the
 * accepted keys or value types of one kind can move an item to the other. The helper wraps one
 * item in a promises document and returns JSON or the error, and the later tests read whole
 * documents to check error places and list order.
 */
#include <gtest/gtest.h>

#include "section_reading.hpp"
#include "yaml_schemas/expectations/expectations_schema.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"

// Contracts are read through the promises that hold them (a `validation` list read from the
// manifest) and, buffered, through expectations as inside an input.
namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using section_reading::Row;

constexpr std::string_view kNoContract = "data did not match any variant of untagged enum CustomContract";

// The item follows the dash on one line, so it has to be a scalar or a flow collection.
std::string contract(std::string_view item) {
  std::string text = "validation:\n  - ";
  text += item;
  text += "\n";
  return section_reading::direct<Promises>(text);
}

TEST(CustomContract, KindFollowsFromTheKeys) {
  struct Case {
    std::string_view item;
    std::string_view written;  // the promises' JSON, or the error
  };
  // A list fills the fields by position: in the eight-element row the null first element is left
  // out of the JSON and soda becomes dataQualityTool, while a ninth element is refused. An integer
  // key also stands for a position, so 0 gives computeService here and 1 gives driver inside it.
  // Empty models and an empty config are not written. The object forms of computeService need
  // either driver or service; giving both, or only config, fits neither kind.
  const Case cases[] = {
      {"{}", R"({"validation":[{}]})"},
      {"[spark-cluster, nightly check]", R"({"validation":[{"computeService":"spark-cluster","description":"nightly check"}]})"},
      {"{0: spark-cluster}", R"({"validation":[{"computeService":"spark-cluster"}]})"},
      {"{dataQualityTool: soda, sources: []}", R"({"validation":[{"dataQualityTool":"soda","sources":[]}]})"},
      {"[~, soda, d, orders, [a], n, [s], [x.yml]]",
       R"({"validation":[{"dataQualityTool":"soda","description":"d","model":"orders","models":["a"],"name":"n","services":["s"],"sources":["x.yml"]}]})"},
      {"{name: c1, source: checks.py, services: [vault], models: [a, b], model: orders, description: d}",
       R"({"validation":[{"description":"d","model":"orders","models":["a","b"],"name":"c1","services":["vault"],"source":"checks.py"}]})"},
      {"{model: orders}", R"({"validation":[{"model":"orders"}]})"},
      {"{models: []}", R"({"validation":[{}]})"},
      {"{name: '5'}", R"({"validation":[{"name":"5"}]})"},
      {"{computeService: ~}", R"({"validation":[{}]})"},
      {"{computeService: spark-cluster}", R"({"validation":[{"computeService":"spark-cluster"}]})"},
      {"{computeService: {driver: spark}}", R"({"validation":[{"computeService":{"driver":"spark"}}]})"},
      {"{computeService: {config: {a: 1}, driver: spark}}",
       R"({"validation":[{"computeService":{"config":{"a":1},"driver":"spark"}}]})"},
      {"{computeService: {service: s, config: {a: 1}}}",
       R"({"validation":[{"computeService":{"config":{"a":1},"service":"s"}}]})"},
      {"{computeService: {0: {}, 1: spark}}", R"({"validation":[{"computeService":{"driver":"spark"}}]})"},
      // Neither kind fits: only the union's text is reported.
      {"~", kNoContract},
      {"text", kNoContract},
      {"5", kNoContract},
      {"[~, soda, d, orders, [a], n, [s], [x.yml], extra]", kNoContract},
      {"[a, b, c, d, e, f, g, h]", kNoContract},
      {"{name: c1, dataQualityTool: soda}", kNoContract},
      {"{name: c1, source: checks.py, sources: [a]}", kNoContract},
      {"{model: Orders}", kNoContract},
      {"{models: ~}", kNoContract},
      {"{models: }", kNoContract},
      {"{name: 5}", kNoContract},
      {"{name: a, name: b}", kNoContract},
      {"{dataQualityTool: ~, sources: []}", kNoContract},
      {"{dataQualityTool: soda, sources: ~}", kNoContract},
      {"{computeService: {config: {a: 1}}}", kNoContract},
      {"{computeService: {driver: d, service: s}}", kNoContract},
      {"{computeService: 5}", kNoContract},
      {"{computeService: [{}, spark]}", kNoContract},
      {"{computeService: {config: ~, driver: spark}}", kNoContract},
      {"{7: x}", kNoContract},
      {"{owner: x}", kNoContract},
  };
  for (const Case& c : cases) EXPECT_EQ(contract(c.item), c.written) << c.item;
}

TEST(CustomContract, FailurePlacedAtTheItem) {
  // The path stops at the item and does not go on to name, because the failure belongs to the
  // union as a whole. The valid first item makes the index 1 instead of 0.
  auto v = records::read_yaml<Promises>("validation:\n  - {}\n  - {name: 5}\n", yaml::ReadOptions::key_path());
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().message_text(), kNoContract);
  EXPECT_EQ(yaml::format_key_path(v.error().key_path()), "validation[1]");
  auto plain = records::read_yaml<Promises>("validation:\n  - {}\n  - {name: 5}\n", yaml::ReadOptions::manifest());
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().text(), "validation[1]: " + std::string(kNoContract) + " at line 3 column 5");
}

TEST(CustomContract, ListKeepsItsOrder) {
  auto v = records::read_yaml<Promises>(
      "validation: [{name: a}, {dataQualityTool: t, sources: [s]}, {name: c}]\n", yaml::ReadOptions::manifest());
  ASSERT_TRUE(v);
  ASSERT_EQ(v->validation.size(), 3U);
  // The variant index tells the kinds apart: 0 for the items with only a name, 1 for the one with
  // dataQualityTool and sources.
  EXPECT_EQ(v->validation[0].index(), 0U);
  EXPECT_EQ(v->validation[1].index(), 1U);
  EXPECT_EQ(std::get<0>(v->validation[2]).name, "c");
}

}  // namespace
