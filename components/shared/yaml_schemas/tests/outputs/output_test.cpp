/*
 * Checks how manifest outputs and promises are read from YAML and written as JSON, with each table
 * row holding a source and either the JSON or the exact error text. The last test goes one step
 * further: it writes an output into a JSON manifest, lets null_opted_out_approvals change that
 * value in place, and only then turns it into text.
 */
#include <gtest/gtest.h>

#include "json/writer.hpp"
#include "section_reading.hpp"
#include "yaml_schemas/governance/approval_opt_out.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using section_reading::check_direct;

// The key that was found is part of the message, so this fits only a source with the field port.
constexpr std::string_view kOutputKeys =
    "unknown field `port`, expected one of `models`, `ports`, `promises`, `approval`, `access_control`";

TEST(ManifestOutput, ReadAndWritten) {
  // Ports keep the order of the source, and the repeated a keeps its place with the later service
  // z, but the fields inside a port are written in a fixed order. A service is taken as its plain
  // text, so 5 becomes "5" and null becomes "null". Nothing after ports or models counts as left
  // out, while a written null is refused there, though approval accepts ~. A port with nothing
  // after it fails on its missing service, whereas a null port is refused as not being a struct.
  check_direct<ManifestOutput>({
      {"{}", "{}"},
      {"", "{}"},
      {"ports:", "{}"},
      {"models:", "{}"},
      {"ports: {b: {service: y}, a: {service: x}, c: {service: z}}",
       R"({"ports":{"b":{"service":"y"},"a":{"service":"x"},"c":{"service":"z"}}})"},
      {"ports:\n  a: {service: x}\n  b: {service: y}\n  a: {service: z}",
       R"({"ports":{"a":{"service":"z"},"b":{"service":"y"}}})"},
      {"ports: {p: {service: }}", R"({"ports":{"p":{"service":""}}})"},
      {"ports: {p: {service: 5}}", R"({"ports":{"p":{"service":"5"}}})"},
      {"ports: {7: {service: null}}", R"({"ports":{"7":{"service":"null"}}})"},
      {"ports: {p: {access_control: {service: ac}, approval: {service: ap}, service: s, promises: {}, "
       "models: [{url: orders}], config: {k: v}}}",
       R"({"ports":{"p":{"config":{"k":"v"},"models":[{"url":"orders"}],"promises":{},"service":"s",)"
       R"("approval":{"service":"ap","auto_approve":false,"require_justification":true},)"
       R"("access_control":{"service":"ac","resource_type":"output_port","required_permission":"can_query"}}}})"},
      {"access_control: {service: ac}\napproval: {service: ap}\npromises: {model: [orders]}\nmodels: [{url: m}]",
       R"({"models":[{"url":"m"}],"promises":{"model":["orders"]},"approval":{"service":"ap","auto_approve":false,)"
       R"("require_justification":true},"access_control":{"service":"ac","resource_type":"output_port",)"
       R"("required_permission":"can_query"}})"},
      {"approval: ~", "{}"},
      {"promises:", "{}"},
      {"[]", "invalid type: sequence, expected struct ManifestOutput"},
      {"~", "invalid type: unit value, expected struct ManifestOutput"},
      {"port: {}", kOutputKeys},
      {"ports: {p: {access-control: {}, service: s}}",
       "unknown field `access-control`, expected one of `config`, `models`, `promises`, `service`, `approval`, "
       "`access_control`"},
      {"ports: {p: {Service: s}}",
       "unknown field `Service`, expected one of `config`, `models`, `promises`, `service`, `approval`, "
       "`access_control`"},
      {"ports: {p: }", "missing field `service`"},
      {"ports: {p: {}}", "missing field `service`"},
      {"ports: {p: null}", "invalid type: unit value, expected struct Output"},
      {"ports: {p: [s]}", "invalid type: sequence, expected struct Output"},
      {"ports: null", "invalid type: unit value, expected a map"},
      {"ports: [a]", "invalid type: sequence, expected a map"},
      {"models: null", "invalid type: unit value, expected a sequence"},
      {"ports: {p: {service: [s]}}", "invalid type: sequence, expected a string"},
      {"promises: null\npromises: {}", "duplicate field `promises`"},
      {"ports: {p: {service: s, config: [1]}}", "invalid type: sequence, expected a map"},
      {"ports: {p: {service: s, approval: {service: a, x: 1}}}",
       "unknown field `x`, expected one of `service`, `auto_approve`, `require_justification`, `approval_groups`, "
       "`timeout_hours`"},
  });
}

TEST(Promises, ReadAndWritten) {
  // Both lists keep their order, and model entries obey the same pattern as a data model's url. An
  // empty first model still uses up the key, so the second one is a duplicate. A quoted empty text
  // is a string and is refused.
  check_direct<Promises>({
      {"{}", "{}"},
      {"model: [orders]", R"({"model":["orders"]})"},
      {"model:", "{}"},
      {"model: [b, a]\nvalidation: [{name: y}, {name: x}]", R"({"model":["b","a"],"validation":[{"name":"y"},{"name":"x"}]})"},
      {"model: null", "invalid type: unit value, expected a sequence"},
      {"model: orders", "invalid type: string \"orders\", expected a sequence"},
      {"models: []", "unknown field `models`, expected `model` or `validation`"},
      {"model:\nmodel: [a]", "duplicate field `model`"},
      {"[x]", "invalid type: sequence, expected struct Promises"},
      {"''", "invalid type: string \"\", expected struct Promises"},
      {"model: [Orders]", "doesn't match pattern \"^[a-z][a-z0-9_-]*$\""},
      {"model: ['']", "shorter than 1 characters"},
  });
}

// The manifest writer's last step rewrites approvals that name the opt-out service, at the output
// and at each port of its map.
TEST(ManifestOutput, OptedOutApprovalsWrittenAsNull) {
  auto output = records::read_yaml<ManifestOutput>(
      "approval: {service: '##null##'}\nports:\n  a: {service: s, approval: {service: '##null##'}}\n"
      "  b: {service: s, approval: {service: keep}}\n",
      yaml::ReadOptions::manifest());
  ASSERT_TRUE(output);
  json::ValueBuilder b;
  // The opt-out step works on a whole manifest, so the output is nested under its key in a map of
  // one entry. The chain stops at the first write that fails, so take() is reached only with a
  // complete value.
  ASSERT_TRUE(b.begin_map(1) && b.key("output") && records::Schema<ManifestOutput>::write(b, *output) && b.end_map());
  json::Value manifest = std::move(b).take();
  null_opted_out_approvals(manifest);
  std::string text;
  {
    // The inner scope ends the writer's life before text is compared, as nothing here flushes it
    // by hand.
    json::TextWriter w(text);
    w.value(manifest);
  }
  // The opted-out approvals stay as keys holding null instead of disappearing. Port b keeps its
  // approval, with auto_approve and require_justification filled in although the source leaves
  // them out.
  EXPECT_EQ(text, R"({"output":{"ports":{"a":{"service":"s","approval":null},"b":{"service":"s","approval":)"
                  R"({"service":"keep","auto_approve":false,"require_justification":true}}},"approval":null}})");
}

}  // namespace
