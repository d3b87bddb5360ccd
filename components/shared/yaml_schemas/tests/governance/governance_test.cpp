/*
 * Checks the relationship and governance sections of a manifest by reading YAML into one record
 * that holds them all and comparing the JSON written from it. The tables run through check(),
 * which calls round() for each row; round() returns either the JSON or the error text with its
 * position, and for accepted input it also writes YAML and reads that back. Tests that need
 * another read setting, a state built in code or a very deep input call the reader or writer
 * themselves. The last test covers the step that turns opted-out approvals into null inside a
 * finished JSON value.
 */
#include <gtest/gtest.h>

#include "json/writer.hpp"
#include "records/io.hpp"
#include "yaml_schemas/governance/approval_opt_out.hpp"
#include "yaml_schemas/governance/approval_schema.hpp"
#include "yaml_schemas/governance/documentation_schema.hpp"
#include "yaml_schemas/governance/metadata_schema.hpp"
#include "yaml_schemas/governance/policies_schema.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"

// The manifest sections of relationships and governance, read from YAML in both manifest settings
// and written as the manifest's JSON value, through a record that holds them as the manifest does.
namespace test_sections {

using namespace kvt::yaml_schemas;

struct Sections {
  // A plain vector cannot tell a missing section from an empty one, so `relates-to: []` is written
  // as `{}`. The same holds for `policies`.
  std::vector<DataProductRelationshipType> relates_to;
  std::optional<DataProductMetadata> metadata;
  // The optional around the vector keeps absent and empty apart: `documentation: []` is written
  // back as an empty list, while `documentation: ~` leaves the key out.
  std::optional<std::vector<Documentation>> documentation;
  std::optional<AccessInstructions> access_instructions;
  std::vector<Policy> policies;
  std::optional<ApprovalConfig> approval;
  std::optional<AccessControlConfig> access_control;
};

}  // namespace test_sections

// Describes Sections to the record reader and writer. It stands at global scope because a
// specialization must be declared in a namespace that encloses the template's own, and it must
// come before the first use of Schema<Sections> below.
template <>
struct kvt::records::RecordOf<test_sections::Sections> {
  using T = test_sections::Sections;
  static constexpr std::string_view name = "Sections";
  // With unknown keys refused, a misspelt section name in a row gives an error instead of quietly
  // reading as an empty record.
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Each entry ties a key to a member and says when the key may be left out on writing. The keys
  // are spelled as in the manifest, so `relates-to` has a hyphen where the others use underscores.
  static constexpr auto fields = std::tuple{
      field<&T::relates_to>("relates-to").defaulted().skip_if_empty(),
      field<&T::metadata>("metadata").optional().skip_if_absent(),
      field<&T::documentation>("documentation").optional().skip_if_absent(),
      field<&T::access_instructions>("access_instructions").optional().skip_if_absent(),
      field<&T::policies>("policies").defaulted().skip_if_empty(),
      field<&T::approval>("approval").optional().skip_if_absent(),
      field<&T::access_control>("access_control").optional().skip_if_absent(),
  };
};

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using test_sections::Sections;

std::string json_of(const Sections& s) {
  std::string out;
  {
    // The block ends the writer's life before `out` is returned.
    json::TextWriter w(out);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a string.
    EXPECT_TRUE(records::Schema<Sections>::write(w, s));
  }
  return out;
}

// The JSON written for a YAML text, or the plain reader's failure.
std::string round(const std::string& yaml_text) {
  auto v = records::read_yaml<Sections>(yaml_text, yaml::ReadOptions::manifest());
  // The prefix lets a single expected text per row stand for either outcome. Refused input leaves
  // here, so only accepted input goes through the second read.
  if (!v) return "error: " + v.error().text();
  std::string first = json_of(*v);
  // What is written reads back to the same value.
  auto again = records::read_yaml<Sections>(*records::to_yaml(*v), yaml::ReadOptions::manifest());
  EXPECT_TRUE(again) << *records::to_yaml(*v);
  // EXPECT does not stop the function, so the second result must be tested before it is
  // dereferenced.
  if (again) {
    // Comparing the JSON texts checks the whole record without needing an equality operator on
    // Sections.
    EXPECT_EQ(json_of(*again), first);
  }
  return first;
}

// One table row: the YAML to read, and the exact JSON or the `error: ` text that round() should
// return. The pointers own nothing and refer to string literals.
struct Case {
  const char* yaml;
  const char* expected;
};

void check(std::initializer_list<Case> cases) {
  // A failing row does not stop the ones after it, and printing its YAML shows which one failed.
  for (const Case& c : cases) EXPECT_EQ(round(c.yaml), c.expected) << c.yaml;
}

TEST(Sections, DataProductRelatesTo) {
  // The list form fills the fields by position, with `term-value` as the fourth; when it is not
  // given, the key is left out. Columns count from 1: in the last row the value `Reference` starts
  // at column 34, and the error points there rather than at the start of the entry.
  check({
      {"relates-to: [{relationship-type: GlossaryTerm, name: g, term-id: T-1}]",
       R"({"relates-to":[{"relationship-type":"GlossaryTerm","name":"g","term-id":"T-1"}]})"},
      {"relates-to: [[GlossaryTerm, g, T-1, gold]]",
       R"({"relates-to":[{"relationship-type":"GlossaryTerm","name":"g","term-id":"T-1","term-value":"gold"}]})"},
      {"relates-to: []", "{}"},
      {"relates-to: [{relationship-type: Reference, model: {name: a}}]",
       "error: relates-to[0].relationship-type: unknown variant `Reference`, expected `GlossaryTerm` at line 1 column "
       "34"},
  });
}

TEST(Sections, Metadata) {
  // Free-form keys share the map with the declared `links` field, and the two follow different
  // rules: a repeated `a` takes the last value, but a repeated `links` is an error. A link without
  // a label is written with `"label":null` instead of dropping the key, and an unknown key in a
  // link, such as `extra`, is ignored. A null `links` disappears, while an empty list stays. The
  // category may also be given as a YAML tag, as in `!App`.
  check({
      {"metadata: {team: a, n: 7, links: [{url: u, category: BI}]}",
       R"({"metadata":{"team":"a","n":7,"links":[{"url":"u","category":"BI","label":null}]}})"},
      // Every kind of the YAML core schema; keys by their text; a repeated key keeps its place.
      {"metadata: {a: ~, b: true, c: -3, d: 1.5, e: '7', f: [1, x], g: {x: y}, 1: z, a: 2, h: .inf, i: .nan}",
       R"({"metadata":{"a":2,"b":true,"c":-3,"d":1.5,"e":"7","f":[1,"x"],"g":{"x":"y"},"1":"z","h":null,"i":null}})"},
      {"metadata: {links: []}", R"({"metadata":{"links":[]}})"},
      {"metadata: {links: ~, x: 1}", R"({"metadata":{"x":1}})"},
      {"metadata: {}", R"({"metadata":{}})"},
      {"metadata: ~", "{}"},
      {"metadata: {links: [{url: 8080, category: !App , label: l, extra: [1]}]}",
       R"({"metadata":{"links":[{"url":"8080","category":"App","label":"l"}]}})"},
      {"metadata: {links: [{label: l}]}", "error: metadata.links[0]: missing field `url` at line 1 column 20"},
      {"metadata: {links: [{url: u, category: bi}]}",
       "error: metadata.links[0].category: unknown variant `bi`, expected `BI` or `App` at line 1 column 39"},
      {"metadata: {links: [{url: u, category: {BI: ~}}]}",
       "error: metadata.links[0].category: invalid type: map, expected a YAML tag starting with '!' at line 1 column 39"},
      {"metadata: {links: x}", "error: metadata.links: invalid type: string \"x\", expected a sequence at line 1 column 19"},
      {"metadata: {links: [], links: []}", "error: metadata: duplicate field `links` at line 1 column 11"},
      {"metadata: {a: !tag x}",
       "error: metadata.a: untagged and internally tagged enums do not support enum input at line 1 column 15"},
      {"metadata: [a]", "error: metadata: invalid type: sequence, expected struct DataProductMetadata at line 1 column 11"},
      // Keys of nested maps must read as text.
      {"metadata: {a: {1: x}}", "error: metadata: invalid type: integer `1`, expected a string at line 1 column 11"},
  });
}

TEST(Sections, DocumentationAndAccessInstructions) {
  // Documentation turns an unquoted 5 into text, but entries under `external` must already be
  // text, so `port: 8080` fails and `port: '8080'` passes. Free-form entries may repeat, with the
  // last value in the first place: `port` ends as 9 ahead of `Region`. The declared `default` may
  // not repeat, even when its first value is null. Names are case-sensitive, so `Default` is a
  // separate entry.
  check({
      {"documentation: [{source: 5}, {source: '', other: [1]}]",
       R"({"documentation":[{"source":"5"},{"source":""}]})"},
      {"documentation: []", R"({"documentation":[]})"},
      {"documentation: ~", "{}"},
      {"documentation: [docs]",
       "error: documentation[0]: invalid type: string \"docs\", expected struct Documentation at line 1 column 17"},
      {"documentation: [{x: 1}]", "error: documentation[0]: missing field `source` at line 1 column 17"},
      {"documentation: [{source: a, source: ~}]",
       "error: documentation[0]: duplicate field `source` at line 1 column 17"},
      {"access_instructions: {}", R"({"access_instructions":{}})"},
      {"access_instructions: {external: ~}", R"({"access_instructions":{}})"},
      {"access_instructions: {external: {}}", R"({"access_instructions":{"external":{}}})"},
      {"access_instructions: {external: {default: ~, port: '8080', Region: eu, port: '9'}}",
       R"({"access_instructions":{"external":{"port":"9","Region":"eu"}}})"},
      {"access_instructions: {external: {default: d, Default: e}}",
       R"({"access_instructions":{"external":{"default":"d","Default":"e"}}})"},
      {"access_instructions: {external: {port: 8080}}",
       "error: access_instructions.external: invalid type: integer `8080`, expected a string at line 1 column 33"},
      {"access_instructions: {external: {port: }}",
       "error: access_instructions.external: invalid type: unit value, expected a string at line 1 column 33"},
      {"access_instructions: {external: {default: ~, default: a}}",
       "error: access_instructions.external: duplicate field `default` at line 1 column 33"},
  });
}

TEST(Sections, Policies) {
  // A resource kind is accepted in two spellings and written in one: `DATA_PRODUCT` and
  // `dataProduct` both come out as `dataProduct`, but `DataProduct` is refused. Duplicate and
  // unknown keys are reported ahead of missing ones: `{name: p, name: p}` lacks two fields too,
  // yet the duplicate is named. An unknown key is located at the key, column 13 in the `principal`
  // row, and a missing field at the start of its map, column 12.
  check({
      {"policies: [{name: p, principals: [{user: u}], resources: [{kind: DATA_PRODUCT}, {kind: OUTPUTS}, {kind: owner}]}]",
       R"({"policies":[{"name":"p","principals":[{"user":"u"}],"resources":[{"kind":"dataProduct"},{"kind":"outputs"},{"kind":"owner"}]}]})"},
      {"policies: [{name: p, principals: [{user: u}, {user: u}], resources: [{kind: dataProduct}, {kind: outputs}, "
       "{kind: OWNER}, {kind: !OUTPUTS }]}]",
       R"({"policies":[{"name":"p","principals":[{"user":"u"},{"user":"u"}],"resources":[{"kind":"dataProduct"},)"
       R"({"kind":"outputs"},{"kind":"owner"},{"kind":"outputs"}]}]})"},
      {"policies: [{description: ~, name: 7, principals: [], resources: []}]",
       R"({"policies":[{"name":"7","principals":[],"resources":[]}]})"},
      {"policies: [{description: d, name: p, principals: [], resources: []}]",
       R"({"policies":[{"description":"d","name":"p","principals":[],"resources":[]}]})"},
      {"policies: []", "{}"},
      {"policies: [{name: p, principals: [], resources: [{kind: DataProduct}]}]",
       "error: policies[0].resources[0].kind: unknown variant `DataProduct`, expected one of `DATA_PRODUCT`, "
       "`dataProduct`, `OUTPUTS`, `outputs`, `OWNER`, `owner` at line 1 column 57"},
      {"policies: [{principals: []}]", "error: policies[0]: missing field `name` at line 1 column 12"},
      {"policies: [{name: p, principals: [{user: u, group: g}], resources: []}]",
       "error: policies[0].principals[0]: unknown field `group`, expected `user` at line 1 column 45"},
      {"policies: [{name: p, name: p}]", "error: policies[0]: duplicate field `name` at line 1 column 12"},
      {"policies: [{principal: x}]",
       "error: policies[0]: unknown field `principal`, expected one of `description`, `name`, `principals`, "
       "`resources` at line 1 column 13"},
      {"policies: [{name: p, principals: [], resources: [{}]}]",
       "error: policies[0].resources[0]: missing field `kind` at line 1 column 50"},
  });
}

TEST(Sections, ApprovalAndAccessControl) {
  // Defaults are written out even when the input leaves them out, so `{service: approvals}` gains
  // `auto_approve` false and `require_justification` true. The timeout must fit 32 unsigned bits:
  // 4294967295 passes and 4294967296 is an invalid value, while -1 and 1.5 are invalid types. A
  // null timeout counts as absent, but a null `approval_groups` is refused and only an empty value
  // is accepted there. The text `##null##` is read and written like any other service name;
  // replacing it is a separate step, tested at the end.
  check({
      {"approval: {service: approvals}",
       R"({"approval":{"service":"approvals","auto_approve":false,"require_justification":true}})"},
      {"approval: {service: 7, approval_groups: , timeout_hours: 0, require_justification: false}",
       R"({"approval":{"service":"7","auto_approve":false,"require_justification":false,"timeout_hours":0}})"},
      {"approval: {service: s, approval_groups: [a, a], timeout_hours: ~}",
       R"({"approval":{"service":"s","auto_approve":false,"require_justification":true,"approval_groups":["a","a"]}})"},
      {"approval: {service: '##null##', timeout_hours: 4294967295}",
       R"({"approval":{"service":"##null##","auto_approve":false,"require_justification":true,"timeout_hours":4294967295}})"},
      {"approval: {service: s, timeout_hours: 4294967296}",
       "error: approval.timeout_hours: invalid value: integer `4294967296`, expected u32 at line 1 column 39"},
      {"approval: {service: s, timeout_hours: -1}",
       "error: approval.timeout_hours: invalid type: integer `-1`, expected u32 at line 1 column 39"},
      {"approval: {service: s, timeout_hours: 1.5}",
       "error: approval.timeout_hours: invalid type: floating point `1.5`, expected u32 at line 1 column 39"},
      {"approval: {service: s, timeout: 1}",
       "error: approval: unknown field `timeout`, expected one of `service`, `auto_approve`, "
       "`require_justification`, `approval_groups`, `timeout_hours` at line 1 column 24"},
      {"approval: {service: s, approval_groups: admins}",
       "error: approval.approval_groups: invalid type: string \"admins\", expected a sequence at line 1 column 41"},
      {"approval: {service: s, approval_groups: ~}",
       "error: approval.approval_groups: invalid type: unit value, expected a sequence at line 1 column 41"},
      {"approval: {service: s, auto_approve: yes}",
       "error: approval.auto_approve: invalid type: string \"yes\", expected a boolean at line 1 column 38"},
      {"approval: {auto_approve: true, auto_approve: true}",
       "error: approval: duplicate field `auto_approve` at line 1 column 11"},
      {"approval: {auto_approve: true}", "error: approval: missing field `service` at line 1 column 11"},
      {"access_control: {service: acl}",
       R"({"access_control":{"service":"acl","resource_type":"output_port","required_permission":"can_query"}})"},
      {"access_control: {service: acl, additional_permissions: [], config: {}}",
       R"({"access_control":{"service":"acl","resource_type":"output_port","required_permission":"can_query"}})"},
      {"access_control: {service: acl, additional_permissions: [x], config: {a: [1, {b: ~}]}}",
       R"({"access_control":{"service":"acl","resource_type":"output_port","required_permission":"can_query","additional_permissions":["x"],"config":{"a":[1,{"b":null}]}}})"},
      {"access_control: {service: acl, permissions: []}",
       "error: access_control: unknown field `permissions`, expected one of `service`, `resource_type`, "
       "`required_permission`, `additional_permissions`, `config` at line 1 column 32"},
      {"access_control: {service: acl, config: [a]}",
       "error: access_control.config: invalid type: sequence, expected a map at line 1 column 40"},
  });
}

TEST(Sections, DeepValuesAreBounded) {
  // The 200 opening brackets are matched by 200 closing ones, so the text is well formed and depth
  // alone makes it fail.
  std::string deep = "metadata: {a: " + std::string(200, '[') + std::string(200, ']') + "}";
  auto v = records::read_yaml<Sections>(deep, yaml::ReadOptions::manifest());
  // The error may only be read once the read is known to have failed, so this check has to stop
  // the test.
  ASSERT_FALSE(v);
  // Only the message is checked, so the test does not depend on the exact limit or on the reported
  // position.
  EXPECT_NE(v.error().text().find("recursion limit exceeded"), std::string::npos) << v.error().text();
}

TEST(Sections, KeyPathSettingNamesTheFailingNode) {
  auto v = records::read_yaml<Sections>("access_instructions:\n  external:\n    port: 8080\n",
                                        yaml::ReadOptions::key_path());
  ASSERT_FALSE(v);
  // The failure of an extra entry is reported at the `external` map as a whole.
  EXPECT_EQ(v.error().tracked_text(),
            "access_instructions.external: access_instructions.external: invalid type: integer `8080`, expected a "
            "string at line 3 column 5");
  auto rel = records::read_yaml<Sections>("relates-to:\n  - relationship-type: GlossaryTerm\n    name: 1\n    term-id: t\n",
                                          yaml::ReadOptions::key_path());
  ASSERT_FALSE(rel);
  // The buffered entry's failure is reported with the path of the element.
  EXPECT_EQ(rel.error().tracked_text(),
            "relates-to[0]: relates-to[0]: invalid type: integer `1`, expected a string at line 2 column 5");
}

// A declared field is never overwritten by a free-form entry of the same name.
TEST(Sections, DeclaredDefaultWinsOverAnExtraEntryNamedDefault) {
  // The record is built in code so that the declared field and the free-form map can both hold a
  // `default`.
  test_sections::Sections s;
  ExternalAccessInstructions external;
  external.default_text = "a";
  external.extra.insert_or_assign("default", "b");
  external.extra.insert_or_assign("x", "y");
  s.access_instructions = AccessInstructions{external};
  EXPECT_EQ(json_of(s), R"({"access_instructions":{"external":{"default":"a","x":"y"}}})");
  // Without a declared value the free-form `default` is no longer hidden, so the output changes
  // from `a` to `b`.
  external.default_text.reset();
  // Assigned again so that the cleared field reaches `s` before it is written.
  s.access_instructions = AccessInstructions{external};
  EXPECT_EQ(json_of(s), R"({"access_instructions":{"external":{"default":"b","x":"y"}}})");
}

TEST(Sections, OptedOutApprovalsBecomeNull) {
  // Builds the JSON of an approval through its real schema, so the defaulted members are present
  // just as in a written manifest.
  auto approval = [](const char* service) {
    json::ValueBuilder b;
    EXPECT_TRUE(records::Schema<ApprovalConfig>::write(b, ApprovalConfig{service}));
    return std::move(b).take();
  };
  json::Object port_out, port_in, output;
  port_out.push_back("approval", approval("##null##"));
  port_in.push_back("approval", approval("approvals"));
  output.push_back("approval", approval("##null##"));
  // The ports cover three cases: an opted-out approval, an ordinary one, and a plain text entry
  // that must pass through unchanged. The output's own approval is opted out as well, so both
  // levels are tested.
  output.push_back("ports", json::Array{json::Value(port_out), json::Value(port_in), json::Value("x")});
  json::Object root;
  root.push_back("output", json::Value(output));
  root.push_back("approval", approval("##null##"));  // not an output's: left as it is
  json::Value manifest(root);
  // Works in place on the finished JSON value. The whole approval object is replaced by null,
  // while its key stays where it was.
  null_opted_out_approvals(manifest);
  std::string text;
  {
    // The block ends the writer before `text` is compared.
    json::TextWriter w(text);
    w.value(manifest);
  }
  EXPECT_EQ(text,
            R"({"output":{"approval":null,"ports":[{"approval":null},{"approval":{"service":"approvals",)"
            R"("auto_approve":false,"require_justification":true}},"x"]},"approval":{"service":"##null##",)"
            R"("auto_approve":false,"require_justification":true}})");
}

}  // namespace
