/*
 * Reads manifest texts and compares the outcome, either compact JSON or an error message, with
 * exact strings. plain and tracked run the two document readers, and written turns a successful
 * result into JSON through manifest_to_json. The tables cover the top level, the treatment of null
 * and empty values by kind of field, and key paths. The last two tests use real files in a
 * temporary directory to check read_manifest and merge_models_file, including their messages for
 * files that are absent or malformed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "json/writer.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using namespace kvt::yaml_schemas::versions::v20260702::manifest;

constexpr std::string_view kBase = "domain: d\nname: n\nversion: 1.0.0\n";

// Keys come out in the writer's own order, not the document's, so manifests with reordered keys
// give the same text.
std::string written(const Manifest& m) {
  auto tree = manifest_to_json(m);
  EXPECT_TRUE(tree);
  std::string out;
  json::TextWriter w(out);
  w.value(*tree);
  return out;
}

// The plain reader's outcome as one text: the manifest written back, or the error's text.
std::string plain(std::string_view text) {
  auto m = read_manifest_document(text);
  return m ? written(*m) : m.error().text();
}

std::string tracked(std::string_view text) {
  auto m = read_manifest_document_tracked(text);
  // tracked_text differs from the text used by plain in carrying the key path of the failing
  // value.
  return m ? written(*m) : m.error().tracked_text();
}

std::string with_base(std::string_view extra) { return std::string(kBase) + std::string(extra); }

// The text is an owned string because with_base builds it at run time; the expectations are
// literals and can be views.
struct Row {
  std::string text;
  std::string_view expected;
};

// Required fields are checked in the order domain, name, version, and the first one absent is
// reported. A repeated known key fails even when its first value was null.
TEST(ManifestReading, TopLevel) {
  // An error found inside the first document wins over the presence of a second: the repeated
  // `version` is reported although `---` follows. `Name` with a capital is an unknown key and is
  // skipped, so it neither fills nor repeats `name`.
  const Row rows[] = {
      {std::string(kBase), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {"version: 1.0.0\nname: n\ndomain: d", R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {"", "missing field `domain`"},
      // The root of a document without nodes is placed where the stream ends.
      {"# only a comment\n", "missing field `domain` at line 2 column 1"},
      {"---\n", "missing field `domain` at line 2 column 1"},
      {"{}", "missing field `domain`"},
      {"domain: d", "missing field `name`"},
      {"domain: d\nname: n", "missing field `version`"},
      {"[]", "invalid type: sequence, expected struct Manifest"},
      {"~", "invalid type: unit value, expected struct Manifest"},
      {"'x'", "invalid type: string \"x\", expected struct Manifest"},
      {"7", "invalid type: integer `7`, expected struct Manifest"},
      // Unknown keys are skipped whatever they hold, also twice; known keys are never repeated.
      {with_base("access-instructions: {external: {default: x}}\nrpc_output: [1, {a: b}]\nrpc_output: 2\nName: x"),
       R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("name: n"), "duplicate field `name`"},
      {"description: ~\n" + with_base("description: x"), "duplicate field `description`"},
      {"? [a]\n: b\n" + std::string(kBase), "invalid type: sequence, expected field identifier at line 1 column 3"},
      {with_base("version: 1.0.0\n---\nname: x"), "duplicate field `version`"},
      {with_base("---\n{}"), "deserializing from YAML containing more than one document is not supported"},
      {with_base("description: 'a: b"), ""},  // a syntax error: libyaml's own text
  };
  for (const Row& r : rows) {
    // An empty expectation marks a row that merely has to fail; its message is not compared.
    if (r.expected.empty()) {
      EXPECT_FALSE(read_manifest_document(r.text)) << r.text;
      continue;
    }
    EXPECT_EQ(plain(r.text), r.expected) << r.text;
  }
}

// An empty value and an explicit null are not the same for lists: `executors:` reads as an empty
// list, `executors: ~` is an error. Optional strings take `~` as absent, while the required
// `domain: ~` becomes the string "~". Booleans accept neither an empty value nor null. Empty
// executors are left out when written, but an empty `documentation` list is kept.
TEST(ManifestReading, FieldKinds) {
  const Row rows[] = {
      {with_base("executors:"), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("executors: []\npolicies: []\nrelates-to:\nuser-functions: []"),
       R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("executors: ~"), "executors: invalid type: unit value, expected a sequence at line 4 column 12"},
      {with_base("documentation:"), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("documentation: []"), R"({"domain":"d","documentation":[],"name":"n","version":"1.0.0"})"},
      {with_base("description: ~"), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("description: ''"), R"({"description":"","domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("description: 12"), R"({"description":"12","domain":"d","name":"n","version":"1.0.0"})"},
      {"domain: ~\nname: 7\nversion: 1.0.0", R"({"domain":"~","name":"7","version":"1.0.0"})"},
      {"domain:\nname: n\nversion: 1.0.0", R"({"domain":"","name":"n","version":"1.0.0"})"},
      {with_base("name2: {a: b}\ndomain2: [x]"), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {"domain: [d]\nname: n\nversion: 1.0.0", "domain: invalid type: sequence, expected a string at line 1 column 9"},
      {with_base("provision-timeout-secs: 0x10"),
       R"({"domain":"d","name":"n","provision-timeout-secs":16,"version":"1.0.0"})"},
      {with_base("provision-timeout-secs: +0"), R"({"domain":"d","name":"n","provision-timeout-secs":0,"version":"1.0.0"})"},
      {with_base("provision-timeout-secs:"), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("provision-timeout-secs: -1"),
       "provision-timeout-secs: invalid type: integer `-1`, expected u64 at line 4 column 25"},
      {with_base("provision-timeout-secs: '30'"),
       "provision-timeout-secs: invalid type: string \"30\", expected u64 at line 4 column 25"},
      {with_base("defer-provisioning: true\nalways-reprovision-on-boot: False"),
       R"({"domain":"d","name":"n","defer-provisioning":true,"version":"1.0.0"})"},
      {with_base("defer-provisioning: ~"),
       "defer-provisioning: invalid type: unit value, expected a boolean at line 4 column 21"},
      {with_base("defer-provisioning:"),
       "defer-provisioning: invalid type: unit value, expected a boolean at line 4 column 20"},
      {with_base("defer-provisioning: yes"),
       "defer-provisioning: invalid type: string \"yes\", expected a boolean at line 4 column 21"},
      {"domain: d\nname: n\nversion: '1.0'", "doesn't match pattern \"^\\d+\\.\\d+\\.\\d+(?:-dev)?$\""},
      {"domain: d\nname: n\nversion: ''", "shorter than 1 characters"},
      {"domain: d\nname: n\nversion: 1.0.0-dev", R"({"domain":"d","name":"n","version":"1.0.0-dev"})"},
      {with_base("inputs:\noutput: ~\nexecutor:\nrpc-output: null"), R"({"domain":"d","name":"n","version":"1.0.0"})"},
      {with_base("inputs: {}"), R"({"domain":"d","inputs":{},"name":"n","version":"1.0.0"})"},
      {with_base("inputs:\n  sources:\n    a: {service: s, dataProduct: p}"),
       "inputs.sources.a: data did not match any variant of untagged enum Input at line 6 column 8"},
      {"anchor: &d {x: 1}\n" + with_base("description: *d"), "description: invalid type: map, expected a string at line 1 column 9"},
      {"anchor: &d dd\n" + with_base("description: *d"), R"({"description":"dd","domain":"d","name":"n","version":"1.0.0"})"},
  };
  for (const Row& r : rows) EXPECT_EQ(plain(r.text), r.expected) << r.text;
}

// The tracked reader shows the key path of the failing value in front of the plain text.
TEST(ManifestReading, TrackedPaths) {
  const Row rows[] = {
      {"domain: d\nname: n\nversion: '1.0'", "version: doesn't match pattern \"^\\d+\\.\\d+\\.\\d+(?:-dev)?$\""},
      {"domain: d\nname: n", "missing field `version`"},
      {"? [a]\n: b\n", "invalid type: sequence, expected field identifier at line 1 column 3"},
      {with_base("executors:\n  - {name: a, models: [m], executor: {driver: x}}\n  - {models: [m], executor: {driver: x}}"),
       "executors[1]: executors[1]: missing field `name` at line 6 column 5"},
      {with_base("executors: ~"), "executors: executors: invalid type: unit value, expected a sequence at line 4 column 12"},
  };
  for (const Row& r : rows) EXPECT_EQ(tracked(r.text), r.expected) << r.text;
}

TEST(ManifestReading, ReadsFromTheProjectDirectory) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("manifest_read_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The directory exists but holds no manifest yet, which gives the open error rather than a parse
  // error.
  auto m = read_manifest(dir.native());
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().text(), "Error opening file: " + (dir / "manifest.yaml").native());
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next read. The unclosed bracket makes it a syntax error.
  std::ofstream(dir / "manifest.yaml") << kBase << "description: [";
  m = read_manifest(dir.native());
  ASSERT_FALSE(m);
  // Only the start is compared, because the YAML parser's own wording follows the path.
  EXPECT_TRUE(m.error().text().starts_with("Unable to parse yaml in file: " + (dir / "manifest.yaml").native() + " "))
      << m.error().text();
  // Opening the stream again truncates the file, so the broken text is replaced and not extended.
  std::ofstream(dir / "manifest.yaml") << kBase;
  m = read_manifest(dir.native());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "n");
  EXPECT_EQ(m->version.text(), "1.0.0");
  // Fields absent from the text stay unset, or empty for the executors list, instead of receiving
  // visible defaults.
  EXPECT_TRUE(m->executors.empty() && !m->documentation && !m->defer_provisioning && !m->provision_timeout_secs);
  fs::remove_all(dir);
}

// The launch's models step: the file beside the manifest, read whole.
TEST(ManifestModelsFile, MergedFromTheProjectDirectory) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("manifest_models_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string models_path = (dir / "models.yaml").native();
  // Two manifests that differ in having their own models, since the merge treats a missing file
  // differently for each.
  auto without = read_manifest_document(kBase);
  auto with = read_manifest_document(std::string(kBase) + "models: {api-version: v1, models: [{name: m, attributes: {}}]}");
  // Both results are dereferenced throughout the test, so it stops here if either failed to read.
  ASSERT_TRUE(without && with);

  // A manifest without models depends on the file, so its absence is an error.
  auto r = merge_models_file(*without, dir.native());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "Error opening file: " + models_path);
  // With its own models the manifest needs no file, and the merge leaves those models in place.
  r = merge_models_file(*with, dir.native());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->models->models.at(0).name.name, "m");

  // The version v2 differs from the inline v1, so the check below can tell that the models came
  // from the file.
  std::ofstream(dir / "models.yaml") << "api-version: v2\nmodels: [{name: f, attributes: {}}]\n";
  r = merge_models_file(*without, dir.native());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->models->api_version, "v2");

  // The file is valid YAML but lacks a required key; the message joins the path and the reader's
  // error with a space.
  std::ofstream(dir / "models.yaml") << "models: []\n";
  r = merge_models_file(*without, dir.native());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "Unable to parse yaml in file: " + models_path + " missing field `api-version`");

  // Text that is not UTF-8 cannot be read, also when the manifest declares its own models.
  std::ofstream(dir / "models.yaml") << "api-version: \xff\n";
  // The byte 0xff cannot occur in UTF-8. Both manifests fail, so the file is read before it
  // matters whether the manifest has models: a missing file is tolerated for the second one, an
  // unreadable one is not. The message is the same as for a file that cannot be opened.
  for (const Manifest& m : {*without, *with}) {
    r = merge_models_file(m, dir.native());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "Error opening file: " + models_path);
  }
  fs::remove_all(dir);
}

}  // namespace
