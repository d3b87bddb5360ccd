/*
 * Appends YAML fragments to a minimal manifest, reads the text into a record, validates it and
 * compares the outcome with exact display text. One table covers the rules tying executors,
 * orchestration and output models together, the other covers the names and models of RPC output.
 * Small builders produce the repeated YAML blocks, so a row shows just the part under test.
 * Several rows break more than one rule, so their expected text also fixes the order in which
 * validation reports failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace {

using namespace kvt::yaml_schemas::versions::v20260702::manifest;

// A manifest of the base keys and `extra`, checked; "ok" or the failure's display text.
std::string check(std::string_view extra) {
  // These three keys pass validation on their own, so a failure comes from the fragment. It is
  // appended at column zero and must therefore begin with a top-level key.
  std::string text = "domain: d\nname: n\nversion: 1.0.0\n";
  text += extra;
  auto m = read_manifest_document(text);
  // The prefix keeps a read failure apart from a validation failure; no row expects it, so a
  // fragment that stops being readable shows up as a mismatch.
  if (!m) return "read: " + m.error().text();
  auto ok = m->validate();
  return ok ? "ok" : ok.error().text();
}

constexpr std::string_view kExecutor = "{driver: spark}";

// Names are single-quoted so an empty one still yields a string, while models go in raw as a YAML
// flow list. The pair x and [a] gives "- {name: 'x', models: [a], executor: {driver: spark}}".
std::string executors(std::initializer_list<std::pair<std::string_view, std::string_view>> named) {
  std::string out = "executors:\n";
  for (const auto& [name, models] : named) {
    out += "  - {name: '";
    out += name;
    out += "', models: ";
    out += models;
    out += ", executor: ";
    out += kExecutor;
    out += "}\n";
  }
  return out;
}

// Models a and b sit on the output itself and c only under port p, which lets rows test both
// places a model can be declared.
constexpr std::string_view kOutput = "output:\n  models: [{url: a}, {url: b}]\n  ports: {p: {service: s, models: [{url: c}]}}\n";

struct Row {
  std::string extra;
  std::string expected;
};

TEST(ManifestValidate, ExecutorsOrchestrationAndOwnership) {
  const std::string orchestration_rule =
      "Field orchestration shouldn't be present: `orchestration` requires the multi-compute `executors` block; with a "
      "single `executor`, scheduler settings (max_parallelism, failure_mode, promise_verification_timeout_secs) go in "
      "the executor's `config`";
  // The orchestration rule comes before the range check: max-parallelism 0 beside a single
  // executor reports the missing executors block, and an empty executors list counts as missing.
  // An empty name is reported before its undeclared model a. Names are case-sensitive, so of x, X
  // and x only the second x is a duplicate. Listing a twice under x counts as two claims, which is
  // why the message names x on both sides.
  const Row rows[] = {
      {"", "ok"},
      {"executor: {driver: spark}\n" + std::string(kOutput), "ok"},
      {"orchestration: {max-parallelism: 0}\nexecutor: {driver: spark}\n", orchestration_rule},
      {"orchestration: {}\nexecutors: []\n", orchestration_rule},
      {"orchestration: {max-parallelism: 0}\n" + std::string(kOutput) + executors({{"x", "[a]"}}),
       "Required field orchestration.max-parallelism has an invalid value, found: ``0` would run nothing; use at "
       "least 1, or omit the key for sequential execution`"},
      {"orchestration: {max-parallelism: 1}\n" + std::string(kOutput) + executors({{"x", "[a]"}}), "ok"},
      {"orchestration: {}\n" + std::string(kOutput) + executors({{"x", "[a]"}}), "ok"},
      {"executor: {driver: spark}\n" + std::string(kOutput) + executors({{"x", "[a]"}}),
       "Field executor shouldn't be present: manifest declares both `executor` and `executors`; the legacy single "
       "executor and the multi-compute executors block are mutually exclusive"},
      {executors({{"", "[a]"}}), "Required field executors[].name is missing"},
      {executors({{"x", "[]"}}), "Field executors[].models has an bad value `x: `every executor must own at least one model`"},
      {executors({{"x", "[a]"}}),
       "Required field executors.x.models has an invalid value, found: ``a` is not declared as an output model of this "
       "data product`"},
      {std::string(kOutput) + executors({{"x", "[a]"}, {"X", "[b]"}, {"x", "[c]"}}),
       "Field executors[].name is duplicated with value: x"},
      {std::string(kOutput) + executors({{"x", "[a, a]"}}),
       "Field executors[].models has an bad value `a: `output model `a` is claimed by both executor `x` and executor "
       "`x`; each model must be owned by exactly one executor`"},
      {std::string(kOutput) + executors({{"x", "[a, c]"}, {"y", "[b, c]"}}),
       "Field executors[].models has an bad value `c: `output model `c` is claimed by both executor `x` and executor "
       "`y`; each model must be owned by exactly one executor`"},
      // A model no executor owns is fine; a port's model counts as an output model.
      {std::string(kOutput) + executors({{"x", "[c]"}}), "ok"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the streamed fragment identifies the
  // row.
  for (const Row& r : rows) EXPECT_EQ(check(r.extra), r.expected) << r.extra;
}

TEST(ManifestValidate, RpcOutput) {
  const std::string models = "models:\n  api-version: v1\n  models:\n    - {name: req, attributes: {}}\n    - {name: res, attributes: {}}\n";
  // The four-space indent places the entry beneath a functions key indented by two, so calls can
  // be concatenated to declare several functions. Quoting allows empty names and names with
  // spaces.
  auto fn = [](std::string_view key, std::string_view req, std::string_view res) {
    std::string out = "    '";
    out += key;
    out += "': {request-model: '";
    out += req;
    out += "', response-model: '";
    out += res;
    out += "'}\n";
    return out;
  };
  // These straddle the limit: 52 plus the 10 and 2 reserved characters makes exactly 64, while 53
  // would make 65.
  const std::string name52(52, 'f');
  const std::string name53(53, 'f');
  // Port-1_x shows that letters, digits, hyphen and underscore are accepted in port names; a
  // space, a dot, a non-ASCII letter or an empty name is refused, and the message quotes the
  // offending key. When neither model of a function is declared, the request model is the one
  // reported.
  const Row rows[] = {
      {"rpc-output: {}\n", "ok"},
      {"rpc-output: {ports: {}, functions: {}}\n", "ok"},
      {"rpc-output:\n  ports: {Port-1_x: {service: s}}\n", "ok"},
      {"rpc-output:\n  ports: {a: {service: s}, 'b c': {service: s}}\n",
       "Required field rpc-output.ports has an invalid value, found: `b c`"},
      {"rpc-output:\n  ports: {'a.b': {service: s}}\n", "Required field rpc-output.ports has an invalid value, found: `a.b`"},
      {"rpc-output:\n  ports: {'é': {service: s}}\n", "Required field rpc-output.ports has an invalid value, found: `é`"},
      {"rpc-output:\n  ports: {'': {service: s}}\n", "Required field rpc-output.ports has an invalid value, found: ``"},
      {models + "rpc-output:\n  functions:\n" + fn(name52, "req", "res"), "ok"},
      {models + "rpc-output:\n  functions:\n" + fn(name53, "req", "res"),
       "Required field rpc-output.functions." + name53 + " has an invalid value, found: `function name `" + name53 +
           "` is 53 chars, max 52 (MCP wire format reserves 10 chars for the dp+port hash suffix plus 2 for the "
           "separator, capping the total at 64)`"},
      {models + "rpc-output:\n  functions:\n" + fn("a b", "req", "res"),
       "Required field rpc-output.functions has an invalid value, found: `a b`"},
      // Every function's names are checked before any function's models are looked up.
      {"rpc-output:\n  functions:\n" + fn("f", "nope", "res") + fn("g", "", "res"),
       "Required field rpc-output.functions.g.request-model has an invalid value, found: `(empty)`"},
      {"rpc-output:\n  functions:\n" + fn("f", "req", ""),
       "Required field rpc-output.functions.f.response-model has an invalid value, found: `(empty)`"},
      {"rpc-output:\n  functions:\n" + fn("f", "req", "res"),
       "Required field rpc-output.functions.f.request-model has an invalid value, found: `req`"},
      {models + "rpc-output:\n  functions:\n" + fn("f", "req", "res") + fn("g", "req", "other"),
       "Required field rpc-output.functions.g.response-model has an invalid value, found: `other`"},
      // Output models are not declared models.
      {std::string(kOutput) + "rpc-output:\n  functions:\n" + fn("f", "a", "b"),
       "Required field rpc-output.functions.f.request-model has an invalid value, found: `a`"},
  };
  for (const Row& r : rows) EXPECT_EQ(check(r.extra), r.expected) << r.extra;
}

}  // namespace
