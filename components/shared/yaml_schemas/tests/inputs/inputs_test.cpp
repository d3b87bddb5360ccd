/*
 * Checks how an inputs section in YAML is read and written back as JSON, or refused with an exact
 * message. Tables pair a source text with one expected string, so success and failure share the
 * same comparison. The section's own fields go through check_direct and single entries through
 * input(), which wraps them under sources. The last test reads the section itself because it needs
 * the error object, not only its text.
 */
#include <gtest/gtest.h>

#include "section_reading.hpp"
#include "yaml_schemas/inputs/inputs_schema.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using section_reading::check_direct;

// When neither shape of an entry fits, the reason found inside each shape is dropped, so very
// different mistakes in the tests below give this one text.
constexpr std::string_view kNoInput = "data did not match any variant of untagged enum Input";

// The body lands on the same line as its key, so it has to be flow style or empty. The result is
// the JSON of the whole section, or the error text.
std::string input(std::string_view body) {
  std::string text = "sources:\n  i: ";
  text += body;
  text += "\n";
  return section_reading::direct<ManifestInputs>(text);
}

TEST(ManifestInputs, SectionReadAndWritten) {
  // A key with nothing after it counts as left out, while a written null is refused for triggers
  // and sources. The repeated b keeps its first place but takes the last value, t.
  check_direct<ManifestInputs>({
      {"{}", "{}"},
      {"", "{}"},
      {"triggers:", "{}"},
      {"sources:", "{}"},
      {"expectations: {}", R"({"expectations":{}})"},
      {"expectations:", "{}"},
      {"triggers: [{cronSchedule: '0 * * * *'}]", R"({"triggers":[{"cronSchedule":"0 * * * *"}]})"},
      {"sources:\n  b: {service: s}\n  a: {dataProduct: d, output: o}\n  b: {service: t}",
       R"({"sources":{"b":{"service":"t"},"a":{"dataProduct":"d","output":"o"}}})"},
      {"triggers: null", "invalid type: unit value, expected a sequence"},
      {"sources: null", "invalid type: unit value, expected a map"},
      {"[]", "invalid type: sequence, expected struct ManifestInputs"},
      {"sourcez: {}", "unknown field `sourcez`, expected one of `expectations`, `sources`, `triggers`"},
      {"sources: {}\nsources: {}", "duplicate field `sources`"},
      {"expectations: {models: []}", "unknown field `models`, expected `model` or `validation`"},
      {"triggers: [{}]", "missing field `cronSchedule`"},
  });
}

TEST(Input, VariantFollowsFromTheKeys) {
  struct Case {
    std::string_view body;
    std::string_view written;
  };
  // Positions and integer keys follow the order dataProduct, expects, output, version: [d, ~, o,
  // ~] fills 0 and 2, as {0: d, 2: o} does. The version must be text, so '2' passes and 2 does
  // not. Nothing after triggers is refused here, unlike the empty triggers of the section itself.
  const Case cases[] = {
      {"{dataProduct: d, output: o}", R"({"sources":{"i":{"dataProduct":"d","output":"o"}}})"},
      {"{output: o, version: '2', dataProduct: d}", R"({"sources":{"i":{"dataProduct":"d","output":"o","version":"2"}}})"},
      {"{dataProduct: d, output: o, version: null}", R"({"sources":{"i":{"dataProduct":"d","output":"o"}}})"},
      {"{dataProduct: d, output: o, expects: {model: [{mine: a, upstream: b}]}}",
       R"({"sources":{"i":{"dataProduct":"d","expects":{"model":[{"mine":"a","upstream":"b"}]},"output":"o"}}})"},
      {"{dataProduct: d, output: o, expects: {model: [[a, b]]}}",
       R"({"sources":{"i":{"dataProduct":"d","expects":{"model":[{"mine":"a","upstream":"b"}]},"output":"o"}}})"},
      {"[d, ~, o, ~]", R"({"sources":{"i":{"dataProduct":"d","output":"o"}}})"},
      {"{service: s}", R"({"sources":{"i":{"service":"s"}}})"},
      {"{service: s, config: {}}", R"({"sources":{"i":{"service":"s"}}})"},
      {"{service: s, config: {b: 1, a: [x]}}", R"({"sources":{"i":{"config":{"b":1,"a":["x"]},"service":"s"}}})"},
      {"{service: s, expects: {model: [{model: orders, source: '2024'}]}}",
       R"({"sources":{"i":{"expects":{"model":[{"model":"orders","source":"2024"}]},"service":"s"}}})"},
      {"{service: s, triggers: [{kind: data-changed, service: w, config: {target-table: t}}]}",
       R"({"sources":{"i":{"service":"s","triggers":[{"config":{"target-table":"t"},"kind":"data-changed","service":"w"}]}}})"},
      {"{0: d, 2: o}", R"({"sources":{"i":{"dataProduct":"d","output":"o"}}})"},
      // Neither variant fits: only the union's text.
      {"{dataProduct: d, output: o, service: s}", kNoInput},
      {"{}", kNoInput},
      {"", kNoInput},
      {"{dataProduct: d, output: o, version: 2}", kNoInput},
      {"{dataProduct: 5, output: o}", kNoInput},
      {"{service: s, triggers: }", kNoInput},
      {"{service: s, config: }", kNoInput},
      {"{service: s, triggers: [{kind: other, service: w}]}", kNoInput},
      {"{service: s, triggers: [{kind: data-changed, service: w, metadata: [n]}]}", kNoInput},
      {"{service: s, expects: {model: [{model: orders, source: 2024}]}}", kNoInput},
      {"{service: s, expects: {model: }}", kNoInput},
      {"{dataProduct: d, output: o, expects: {model: [[a]]}}", kNoInput},
      {"{dataProduct: d, output: o, expects: {validation: [{name: 5}]}}", kNoInput},
      {"{dataProduct: d, output: o, extra: 1}", kNoInput},
  };
  for (const Case& c : cases) EXPECT_EQ(input(c.body), c.written) << c.body;
}

TEST(Input, FailureCarriesThePathOfTheEntry) {
  // The entry ok is valid, so the path has to single out the second one. It stops at sources.bad
  // and does not go down to version, because the failure belongs to the entry as a whole.
  auto v = records::read_yaml<ManifestInputs>("sources:\n  ok: {service: s}\n  bad:\n    version: 2\n",
                                              yaml::ReadOptions::key_path());
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().message_text(), kNoInput);
  EXPECT_EQ(yaml::format_key_path(v.error().key_path()), "sources.bad");
}

}  // namespace
