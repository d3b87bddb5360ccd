/*
 * Checks how a manifest record is turned back into text and how a separate models text is merged
 * into it. Manifests are read from YAML, converted to a JSON tree, and printed either as JSON or
 * through the YAML emitter; reading that output again must give the same content. Other tests look
 * into the tree for approvals replaced by null, and follow the merge through its kept, filled and
 * failing outcomes. Validation is not run here, so inputs need only be readable.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/writer.hpp"
#include "yaml/emitter.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas::versions::v20260702::manifest;

// Serializing a value lets tests compare whole subtrees, including key order, with a single
// string.
std::string json_text(const json::Value& v) {
  std::string out;
  json::TextWriter w(out);
  w.value(v);
  return out;
}

// Every section of a manifest written in the record's order, whatever the order in the file; what
// is written reads back into an equal record.
TEST(ManifestWrite, KeyOrderAndRoundTrip) {
  // The keys run roughly backwards from the expected order, so a writer that merely preserved
  // input order would fail. Having both executor and executors is acceptable because reading does
  // not apply the rule against it.
  const std::string text =
      "version: 1.0.0\n"
      "always-reprovision-on-boot: true\n"
      "defer-provisioning: true\n"
      "provision-timeout-secs: 0\n"
      "user-functions: [{name: f, source: s.py}]\n"
      "relates-to: [{relationship-type: GlossaryTerm, name: t, term-id: i}]\n"
      "rpc-output: {ports: {p: {service: s}}}\n"
      "policies: []\n"
      "output: {ports: {p: {service: s}}}\n"
      "name: n\n"
      "models: {api-version: v1, models: []}\n"
      "documentation: []\n"
      "metadata: {}\n"
      "inputs: {}\n"
      "orchestration: {}\n"
      "executors: [{name: e, models: [], executor: {driver: d}}]\n"
      "executor: {driver: d}\n"
      "domain: dom\n"
      "description: x\n"
      "access_instructions: {}\n";
  auto m = read_manifest_document(text);
  ASSERT_TRUE(m) << m.error().text();
  auto tree = manifest_to_json(*m);
  ASSERT_TRUE(tree);
  std::vector<std::string> keys;
  for (const json::Member& member : *tree->as_object()) keys.push_back(member.key);
  // The empty policies list is the one input key left out of the tree. Other empty sections such
  // as documentation and inputs are kept, and so is the zero timeout.
  EXPECT_EQ(keys, (std::vector<std::string>{"access_instructions", "description", "domain", "executor", "executors",
                                            "orchestration", "inputs", "metadata", "documentation", "models", "name",
                                            "output", "rpc-output", "relates-to", "user-functions", "defer-provisioning",
                                            "always-reprovision-on-boot", "provision-timeout-secs", "version"}));
  EXPECT_EQ(json_text((*tree->as_object()->find("executors"))),
            R"([{"name":"e","models":[],"executor":{"driver":"d"}}])");
  // Written as JSON text, the tree is also YAML that reads back into the same record.
  auto again = read_manifest_document(json_text(*tree));
  ASSERT_TRUE(again) << again.error().text();
  // Equality holds although policies was not written, so a missing list must read back equal to an
  // empty one.
  EXPECT_TRUE(*again == *m);
}

// The fatal ASSERT macros work only in functions returning void, hence EXPECT in this helper. The
// emitter is fed from the same JSON tree, and its text is taken with finish once the value has
// been written.
std::string yaml_of(const Manifest& m) {
  auto tree = manifest_to_json(m);
  EXPECT_TRUE(tree);
  yaml::Emitter out;
  EXPECT_TRUE(json::write_value(out, *tree));
  auto text = out.finish();
  EXPECT_TRUE(text);
  return *text;
}

// Texts that would read back as something else are quoted, multi-line text is a literal block
// (with no "..." line after a keep-chomped one), floats keep their value; the YAML written reads
// back into an equal record.
TEST(ManifestWrite, YamlReadsBackUnchanged) {
  // The first member is a YAML scalar pasted into the source manifest, the second a fragment that
  // must occur in the output.
  struct Case {
    std::string_view description, written;
  };
  // Unquoted, 12 would read back as a number and ~ as null. A single final newline needs just the
  // | header, whereas two need |+ to survive. That last fragment runs on into the domain key to
  // prove that exactly one blank line is kept.
  const Case cases[] = {
      {"'true'", "description: 'true'\n"},
      {"'12'", "description: '12'\n"},
      {"'~'", "description: '~'\n"},
      {"''", "description: ''\n"},
      {"\"a\\nb\\n\"", "description: |\n  a\n  b\n"},
      {"plain words", "description: plain words\n"},
      {"'ünï'", "description: ünï\n"},
      {"\"a\\nb\\Lc\"", "description: \"a\\nb\\Lc\"\n"},  // U+2028: a line break to some readers only
      {"\"a\\n\\n\"", "description: |+\n  a\n\ndomain: d\n"},
  };
  for (const Case& c : cases) {
    // The config holds numbers that are easily damaged in writing: both infinities, NaN, a
    // fraction, and 18446744073709551615, the largest unsigned 64-bit value, which does not fit a
    // signed one.
    std::string text = "domain: d\nname: n\nversion: 1.0.0\ndescription: " + std::string(c.description) +
                       "\nexecutor: {driver: x, config: {a: .inf, b: -.inf, c: 0.1, d: .nan, e: 18446744073709551615}}\n";
    auto m = read_manifest_document(text);
    ASSERT_TRUE(m) << m.error().text();
    std::string written = yaml_of(*m);
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
    EXPECT_FALSE(written.ends_with("\n...\n")) << written;
    auto again = read_manifest_document(written);
    ASSERT_TRUE(again) << written << again.error().text();
    EXPECT_EQ(again->description, m->description);
    // Comparing serialized text avoids floating-point equality, under which NaN differs from
    // itself.
    EXPECT_EQ(json_text(*manifest_to_json(*again)), json_text(*manifest_to_json(*m))) << written;
  }
}

// Only the exact marker text turns an approval into null. A leading space (port b) or a different
// word (port c) leaves the service string as it was, and access_control keeps even the exact
// marker.
TEST(ManifestWrite, OptedOutApprovalsOnlyAtTheOutputAndItsPorts) {
  auto m = read_manifest_document(
      "domain: d\nname: n\nversion: 1.0.0\n"
      "output:\n"
      "  approval: {service: '##null##'}\n"
      "  access_control: {service: '##null##'}\n"
      "  ports:\n"
      "    a: {service: s, approval: {service: '##null##'}}\n"
      "    b: {service: s, approval: {service: ' ##null##'}}\n"
      "    c: {service: s, approval: {service: 'Null'}}\n");
  ASSERT_TRUE(m) << m.error().text();
  auto tree = manifest_to_json(*m);
  ASSERT_TRUE(tree);
  const json::Object& output = *tree->as_object()->find("output")->as_object();
  EXPECT_TRUE(output.find("approval")->is_null());
  EXPECT_EQ(json_text(*output.find("access_control")->as_object()->find("service")), R"("##null##")");
  const json::Object& ports = *output.find("ports")->as_object();
  EXPECT_TRUE(ports.find("a")->as_object()->find("approval")->is_null());
  EXPECT_EQ(json_text(*ports.find("b")->as_object()->find("approval")->as_object()->find("service")), R"(" ##null##")");
  EXPECT_EQ(json_text(*ports.find("c")->as_object()->find("approval")->as_object()->find("service")), R"("Null")");
}

TEST(ManifestModelsMerge, TheManifestsOwnModelsWin) {
  const std::string base = "domain: d\nname: n\nversion: 1.0.0\n";
  auto own = read_manifest_document(base + "models: {api-version: v1, models: [{name: mine, attributes: {}}]}");
  ASSERT_TRUE(own);
  // The unclosed bracket makes this text invalid YAML, so success shows it is not parsed when the
  // manifest already lists models.
  auto kept = fill_manifest_models(*own, "not: [yaml");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->models->models.at(0).name.name, "mine");

  // An empty list counts as having no models. The whole section is then replaced, which is why the
  // API version changes from v1 to v2 along with the list.
  auto empty_list = read_manifest_document(base + "models: {api-version: v1, models: []}");
  ASSERT_TRUE(empty_list);
  auto filled = fill_manifest_models(*empty_list, "api-version: v2\nmodels: [{name: other, attributes: {}}]\n");
  ASSERT_TRUE(filled) << filled.error().text();
  EXPECT_EQ(filled->models->api_version, "v2");
  EXPECT_EQ(filled->models->models.at(0).name.name, "other");
  EXPECT_EQ(filled->name, "n");

  auto none = read_manifest_document(base);
  ASSERT_TRUE(none);
  struct Case {
    std::string_view text, error;
  };
  // With no models section the supplied text has to be parsed, and its failures reach the caller.
  // Empty and comment-only texts give the same error. The position in the last message is relative
  // to the supplied text, where extra starts the third line.
  const Case cases[] = {
      {"", "EOF while parsing a value"},
      {"# nothing\n", "EOF while parsing a value"},
      {"api-version: v1\nmodels: []\n---\n{}", "deserializing from YAML containing more than one document is not supported"},
      {"models: []", "missing field `api-version`"},
      {"api-version: v1", "missing field `models`"},
      {"api-version: v1\nmodels: []\nmodels: []", "duplicate field `models`"},
      {"api-version: v1\nmodels: []\nextra: 1", "unknown field `extra`, expected `api-version` or `models` at line 3 column 1"},
  };
  for (const Case& c : cases) {
    auto r = fill_manifest_models(*none, c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().text(), c.error) << c.text;
  }
}

}  // namespace
