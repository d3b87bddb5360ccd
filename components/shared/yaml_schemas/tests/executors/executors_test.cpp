/*
 * Reads executors, named executors and orchestration settings from YAML and compares the YAML
 * written back, or the error, with the expected text. The same text is read directly and from
 * buffered content, and the two can differ: a direct read still sees a scalar's source text and
 * takes it as a string where one is wanted, while buffered content has already typed it as a
 * number, null or boolean. Tables and a row helper hold these pairs, and separate tests cover key
 * paths, JSON output and oversized input.
 */
#include <gtest/gtest.h>

#include "reading_regimes.hpp"
#include "yaml_schemas/executors/executor.hpp"
#include "yaml_schemas/executors/named_executor.hpp"
#include "json/writer.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using regimes::check_rows;
using regimes::outcome;
using regimes::Regime;

// Field names are listed in declaration order, which is also the order in which fields are
// written, so adding or moving a field changes this text.
constexpr std::string_view kExecutorKeys =
    "unknown field `services`, expected one of `config`, `driver`, `sensor`, `service`, `secrets`";

TEST(Executor, Reading) {
  // A row has the input, the direct outcome and, where it differs, the buffered one. An empty
  // value and ~ are not the same to a direct read: secrets with nothing after it is an empty list,
  // but secrets: ~ is refused. Empty secrets and an empty config are left out when written, while
  // an empty sensor map and an empty service text are kept. A repeated key is refused even when
  // another key stands between the two.
  check_rows<Executor>({
      {"driver: k8s", "driver: k8s\n"},
      {"driver:", "driver: ''\n", "invalid type: unit value, expected a string"},
      {"driver: 1.0", "driver: '1.0'\n", "invalid type: floating point `1.0`, expected a string"},
      {"driver: null", "driver: 'null'\n", "invalid type: unit value, expected a string"},
      {"", "missing field `driver`", "invalid type: Option value, expected struct Executor"},
      {"{}", "missing field `driver`"},
      {"services: x\ndriver: a", kExecutorKeys},
      {"Driver: a", "unknown field `Driver`, expected one of `config`, `driver`, `sensor`, `service`, `secrets`"},
      {"~", "invalid type: unit value, expected struct Executor"},
      {"[a]", "invalid type: sequence, expected struct Executor",
       "invalid type: string \"a\", expected a map"},  // the buffered sequence form: config first
      {"''", "invalid type: string \"\", expected struct Executor"},
      {"driver: a\ndriver: b", "duplicate field `driver`"},
      {"driver: a\nsensor: ~\ndriver: b", "duplicate field `driver`"},
      {"driver: [a]", "invalid type: sequence, expected a string"},
      {"driver: a\nsensor:", "driver: a\n"},
      {"driver: a\nsensor: ~", "driver: a\n"},
      {"driver: a\nsensor: {}", "driver: a\nsensor: {}\n"},
      {"driver: a\nsensor: x", "invalid type: string \"x\", expected struct SensorConfiguration"},
      {"driver: a\nsecrets: [b, a]", "driver: a\nsecrets:\n- b\n- a\n"},
      {"driver: a\nsecrets:", "driver: a\n", "invalid type: unit value, expected a sequence"},
      {"driver: a\nsecrets: []\nconfig: {}", "driver: a\n"},
      {"secrets: ~\ndriver: a", "invalid type: unit value, expected a sequence"},
      {"secrets: x\ndriver: a", "invalid type: string \"x\", expected a sequence"},
      {"secrets: {a: 1}\ndriver: a", "invalid type: map, expected a sequence"},
      {"driver: a\nservice: ''", "driver: a\nservice: ''\n"},
      {"driver: a\nservice:", "driver: a\n"},
      {"driver: a\nservice: 5", "driver: a\nservice: '5'\n", "invalid type: integer `5`, expected a string"},
      {"driver: a\nconfig: [1]", "invalid type: sequence, expected a map"},
      {"driver: a\nconfig: ~", "invalid type: unit value, expected a map"},
      // Keys in any order are written in declaration order.
      {"secrets: [s]\nservice: v\nsensor: {simple: {when: any}}\ndriver: d\nconfig: {k: 1, j: [x]}",
       "config:\n  k: 1\n  j:\n  - x\ndriver: d\nsensor:\n  simple:\n    startup: true\n    when: any\nservice: v\n"
       "secrets:\n- s\n"},
  });
}

TEST(Executor, Sensors) {
  // Builds a whole executor around the sensor text, so that a row states just what follows
  // "sensor:" in the written form. The buffered outcome is given only where it differs and is
  // compared as it stands.
  auto row = [](std::string_view sensor, std::string_view direct, std::string_view buffered = {}) {
    std::string text = "driver: d\nsensor:\n" + std::string(sensor);
    std::string expect(direct);
    // Errors are recognised by their first word and compared whole. An expected error starting
    // with any other word would get the YAML prefix and the row would fail, so a new kind of
    // message needs its first word added here.
    if (!direct.starts_with("invalid") && !direct.starts_with("missing") && !direct.starts_with("unknown") &&
        !direct.starts_with("duplicate"))
      expect = "driver: d\nsensor:" + expect;
    EXPECT_EQ(outcome<Executor>(text, Regime::direct), expect) << text;
    if (!buffered.empty()) expect = std::string(buffered);
    EXPECT_EQ(outcome<Executor>(text, Regime::buffered), expect) << text;
  };
  // A startup that is not given counts as true and is written out, so the text read back is longer
  // than the input.
  row("  simple: {when: any}", "\n  simple:\n    startup: true\n    when: any\n");
  // The unknown key note is skipped here, whereas an unknown key of the executor itself is an
  // error.
  row("  simple: {when: all, startup: false, note: x}", "\n  simple:\n    startup: false\n    when: all\n");
  row("  simple: {when: 'any', startup: TRUE}", "\n  simple:\n    startup: true\n    when: any\n");
  row("  simple: {when: any, startup: False}", "\n  simple:\n    startup: false\n    when: any\n");
  // A direct read accepts the member as a YAML tag, with nothing or ~ after it, and writes it back
  // as a plain word. Buffered content refuses the tag, whatever follows it.
  row("  simple: {when: !all }", "\n  simple:\n    startup: true\n    when: all\n",
      "untagged and internally tagged enums do not support enum input");
  row("  simple: {when: !any ~}", "\n  simple:\n    startup: true\n    when: any\n",
      "untagged and internally tagged enums do not support enum input");
  row("  simple: {when: !any x}", "invalid type: string \"x\", expected unit",
      "untagged and internally tagged enums do not support enum input");
  // A quoted empty text is still a string, so it does not count as the empty value a tag may
  // carry.
  row("  simple: {when: !all ''}", "invalid type: string \"\", expected unit",
      "untagged and internally tagged enums do not support enum input");
  row("  simple: {when: !bogus }", "unknown variant `bogus`, expected `all` or `any`",
      "untagged and internally tagged enums do not support enum input");
  // For buffered content the single key of a map names the member, so the complaint is about a; a
  // direct read wants a tag there and never looks at the key.
  row("  simple: {when: {a: 1}}", "invalid type: map, expected a YAML tag starting with '!'",
      "unknown variant `a`, expected `all` or `any`");
  row("  simple: {when: [a]}", "invalid type: sequence, expected a YAML tag starting with '!'",
      "invalid type: sequence, expected string or map");
  row("  simple: {when: ALL}", "unknown variant `ALL`, expected `all` or `any`");
  // A direct read takes ~ as the member's name, character for character; in buffered content it is
  // already null.
  row("  simple: {when: ~}", "unknown variant `~`, expected `all` or `any`",
      "invalid type: unit value, expected string or map");
  row("  simple: {when: }", "unknown variant ``, expected `all` or `any`",
      "invalid type: unit value, expected string or map");
  // Spellings such as TRUE and False are booleans, but yes is plain text, and a quoted 'true'
  // stays a string.
  row("  simple: {when: any, startup: yes}", "invalid type: string \"yes\", expected a boolean");
  row("  simple: {when: any, startup: 'true'}", "invalid type: string \"true\", expected a boolean");
  row("  simple: {when: any, startup: 1}", "invalid type: integer `1`, expected a boolean");
  row("  simple: {when: any, startup: ~}", "invalid type: unit value, expected a boolean");
  row("  simple: {when: any, startup: }", "invalid type: unit value, expected a boolean");
  row("  simple: {startup: true}", "missing field `when`");
  row("  simple: {when: any, when: all}", "duplicate field `when`");
  // The buffered form lets a list fill the fields in order; startup comes first, so "x" is
  // measured against a boolean.
  row("  simple: [x]", "invalid type: sequence, expected struct SimpleSensorConfiguration",
      "invalid type: string \"x\", expected a boolean");
  row("  expression: {}", "missing field `when`");
  row("  expression: {delay: 5}", "missing field `when`");
  // The unknown delay is skipped and does not come back in the written form.
  row("  expression: {when: 'a > 1', delay: 5}", "\n  expression:\n    when: a > 1\n");
  row("  expression: {when: 12}", "\n  expression:\n    when: '12'\n", "invalid type: integer `12`, expected a string");
  row("  expression: {when: [x]}", "invalid type: sequence, expected a string");
  // A sensor kind without a value counts as absent, which leaves an empty sensor map; the expected
  // text begins with the space that follows "sensor:".
  row("  expression:", " {}\n");
  row("  expression: ~\n  simple: ~", " {}\n");
  row("  expression: 5", "invalid type: integer `5`, expected struct ExpressionSensorConfiguration");
  // Unknown keys are skipped together with their values, so even a repeated one passes.
  row("  other: [1, {a: b}]\n  other: 2", " {}\n");
  // The expression is written first although simple was read first, since the written order is
  // fixed.
  row("  simple: {when: all}\n  expression: {when: x}",
      "\n  expression:\n    when: x\n  simple:\n    startup: true\n    when: all\n");
  // A known key may not appear twice, even when both values are null and would leave nothing
  // behind.
  row("  simple: ~\n  simple: ~", "duplicate field `simple`");
}

TEST(Executor, KeyPathsOfFailures) {
  EXPECT_EQ(outcome<Executor>("driver: d\nsensor:\n  simple:\n    when: ANY\n", Regime::key_path),
            "sensor.simple.when: unknown variant `ANY`, expected `all` or `any`");
  // The tag adds a step of its own to the path, so a bad value after !any is placed at when.any
  // and not at when.
  EXPECT_EQ(outcome<Executor>("driver: d\nsensor:\n  simple:\n    when: !any x\n", Regime::key_path),
            "sensor.simple.when.any: invalid type: string \"x\", expected unit");
  EXPECT_EQ(outcome<Executor>("driver: d\nsecrets: [a, [b]]\n", Regime::key_path),
            "secrets[1]: invalid type: sequence, expected a string");
  // For an unknown field the path ends in the offending key itself, not in the map that holds it.
  EXPECT_EQ(outcome<Executor>("driver: d\nDriver: e\n", Regime::key_path),
            "Driver: unknown field `Driver`, expected one of `config`, `driver`, `sensor`, `service`, `secrets`");
  auto placed = records::read_yaml<Executor>("driver: d\nsensor:\n  simple:\n    startup: no\n    when: all\n");
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error().text(), "sensor.simple.startup: invalid type: string \"no\", expected a boolean at line 4 column 14");
}

TEST(Executor, WrittenAsJson) {
  auto e = records::read_yaml<Executor>("driver: d\nconfig: {b: 1, a: -2}\nsecrets: [s]\nsensor: {}\n");
  ASSERT_TRUE(e) << e.error().text();
  json::ValueBuilder sink;
  ASSERT_TRUE(records::Schema<Executor>::write(sink, *e));
  // Taking the value empties the builder, and v has to outlive the pointer o, which points into
  // it.
  json::Value v = std::move(sink).take();
  const json::Object* o = v.as_object();
  ASSERT_NE(o, nullptr);
  std::vector<std::string> keys;
  for (const auto& [k, value] : *o) keys.push_back(k);
  // Keys come in declaration order, not in the order read, where driver was first and secrets
  // preceded sensor. The absent service has no key, while the empty sensor still has one.
  EXPECT_EQ(keys, (std::vector<std::string>{"config", "driver", "sensor", "secrets"}));
}

TEST(NamedExecutor, Reading) {
  // Required fields are reported in the order name, models, executor, so a text lacking several
  // names the first. An executor with nothing after it is read directly as an empty map and then
  // lacks its driver, whereas ~ is refused as a null. Repeated models are kept, and an empty
  // models list is written out, unlike an executor's empty secrets. A buffered list with one
  // element fills name and then fails on its length.
  check_rows<NamedExecutor>({
      {"name: a\nmodels: [m]\nexecutor: {driver: d}", "name: a\nmodels:\n- m\nexecutor:\n  driver: d\n"},
      {"name: a\nmodels: [m]", "missing field `executor`"},
      {"name: a\nmodels: [m]\nexecutor:", "missing field `driver`", "invalid type: unit value, expected struct Executor"},
      {"name: a\nmodels: [m]\nexecutor: ~", "invalid type: unit value, expected struct Executor"},
      {"executor: {driver: d}", "missing field `name`"},
      {"name: a\nexecutor: {driver: d}", "missing field `models`"},
      {"", "missing field `name`", "invalid type: Option value, expected struct NamedExecutor"},
      {"- x", "invalid type: sequence, expected struct NamedExecutor", "invalid length 1, expected struct NamedExecutor with 3 elements"},
      {"5", "invalid type: integer `5`, expected struct NamedExecutor"},
      {"name: a\nmodels: []\nexecutor: {driver: d}", "name: a\nmodels: []\nexecutor:\n  driver: d\n"},
      {"name: a\nmodels:\nexecutor: {driver: d}", "name: a\nmodels: []\nexecutor:\n  driver: d\n",
       "invalid type: unit value, expected a sequence"},
      {"name: a\nmodels: ~\nexecutor: {driver: d}", "invalid type: unit value, expected a sequence"},
      {"name: a\nmodels: m\nexecutor: {driver: d}", "invalid type: string \"m\", expected a sequence"},
      {"name: a\nmodels: [m, m, [x]]\nexecutor: {driver: d}", "invalid type: sequence, expected a string"},
      {"name: a\nmodels: [m, m]\nexecutor: {driver: d}", "name: a\nmodels:\n- m\n- m\nexecutor:\n  driver: d\n"},
      {"name: 5\nmodels: []\nexecutor: {driver: d}", "name: '5'\nmodels: []\nexecutor:\n  driver: d\n",
       "invalid type: integer `5`, expected a string"},
      {"name:\nmodels: []\nexecutor: {driver: d}", "name: ''\nmodels: []\nexecutor:\n  driver: d\n",
       "invalid type: unit value, expected a string"},
      {"model: [m]", "unknown field `model`, expected one of `name`, `models`, `executor`"},
      {"description: x", "unknown field `description`, expected one of `name`, `models`, `executor`"},
      {"name: a\nname: b", "duplicate field `name`"},
      {"name: a\nmodels: []\nexecutor: {driver: d, x: 1}",
       "unknown field `x`, expected one of `config`, `driver`, `sensor`, `service`, `secrets`"},
  });
}

TEST(OrchestrationConfig, Reading) {
  // Keys are spelled with hyphens; the underscore form is an unknown field, not another spelling.
  constexpr std::string_view keys =
      "unknown field `max_parallelism`, expected one of `max-parallelism`, `failure-mode`, "
      "`promise-verification-timeout-secs`";
  // All fields are optional, and an empty value, ~ or null leaves a field out of the written form.
  // Zero is accepted for max-parallelism and written back, so it is not the same as leaving it
  // out. A negative number is refused in both regimes but worded differently: invalid type when
  // read directly, invalid value when buffered. A buffered list has to give all three elements,
  // with ~ for an absent one; [1] fails on its length although the missing fields are optional.
  check_rows<OrchestrationConfig>({
      {"{}", "{}\n"},
      {"", "{}\n", "invalid type: Option value, expected struct OrchestrationConfig"},
      {"max-parallelism: 0", "max-parallelism: 0\n"},
      {"max_parallelism: 2", keys},
      {"promise-verification-timeout-secs: 18446744073709551615\nmax-parallelism: 4\nfailure-mode: continue",
       "max-parallelism: 4\nfailure-mode: continue\npromise-verification-timeout-secs: 18446744073709551615\n"},
      {"max-parallelism: ~\nfailure-mode:\npromise-verification-timeout-secs: null", "{}\n"},
      {"failure-mode: fail-fast", "failure-mode: fail-fast\n"},
      {"failure-mode: 'continue'", "failure-mode: continue\n"},
      {"failure-mode: !fail-fast", "failure-mode: fail-fast\n",
       "untagged and internally tagged enums do not support enum input"},
      {"failure-mode: !fail-fast ~", "failure-mode: fail-fast\n",
       "untagged and internally tagged enums do not support enum input"},
      // A tagged member holds nothing: any other value is of the wrong type.
      {"failure-mode: !fail-fast now", "invalid type: string \"now\", expected unit",
       "untagged and internally tagged enums do not support enum input"},
      {"failure-mode: !continue 'x'", "invalid type: string \"x\", expected unit",
       "untagged and internally tagged enums do not support enum input"},
      {"failure-mode: !continue 5", "invalid type: integer `5`, expected unit",
       "untagged and internally tagged enums do not support enum input"},
      {"failure-mode: !continue [x]", "invalid type: sequence, expected unit",
       "untagged and internally tagged enums do not support enum input"},
      {"failure-mode: Continue", "unknown variant `Continue`, expected `continue` or `fail-fast`"},
      {"failure-mode: fail_fast", "unknown variant `fail_fast`, expected `continue` or `fail-fast`"},
      {"failure-mode: ''", "unknown variant ``, expected `continue` or `fail-fast`"},
      {"failure-mode: [x]", "invalid type: sequence, expected a YAML tag starting with '!'",
       "invalid type: sequence, expected string or map"},
      {"failure-mode: {x: 1}", "invalid type: map, expected a YAML tag starting with '!'",
       "unknown variant `x`, expected `continue` or `fail-fast`"},
      {"max-parallelism: -1", "invalid type: integer `-1`, expected u64",
       "invalid value: integer `-1`, expected u64"},
      {"max-parallelism: '5'", "invalid type: string \"5\", expected u64"},
      {"max-parallelism: 1.5", "invalid type: floating point `1.5`, expected u64"},
      {"max-parallelism: true", "invalid type: boolean `true`, expected u64"},
      {"max-parallelism: 1\nmax-parallelism: 2", "duplicate field `max-parallelism`"},
      {"[1]", "invalid type: sequence, expected struct OrchestrationConfig",
       "invalid length 1, expected struct OrchestrationConfig with 3 elements"},
      {"[1, fail-fast, ~]", "invalid type: sequence, expected struct OrchestrationConfig",
       "max-parallelism: 1\nfailure-mode: fail-fast\n"},
  });
}

}  // namespace

namespace {

// Deep or self-multiplying input ends in the reader's limits, in every regime, never in a crash.
TEST(Executor, HostileInputIsBounded) {
  // The 300 brackets are balanced, so the text is well formed and depth alone makes it fail.
  // Buffering has to obey the limit as well, since it walks the nested content before any field is
  // read.
  std::string deep = "driver: d\nconfig:\n  k: " + std::string(300, '[') + std::string(300, ']') + "\n";
  EXPECT_EQ(regimes::outcome<Executor>(deep, regimes::Regime::direct), "recursion limit exceeded");
  EXPECT_EQ(regimes::outcome<Executor>(deep, regimes::Regime::buffered), "recursion limit exceeded");
  // Each later line refers ten times to the line before it: a holds 10 scalars, b 100, and j would
  // hold 10 to the power of 10, from less than 500 bytes of text.
  std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'j'; ++c) {
    laughs += std::string(1, c) + ": &" + c + " [";
    // The first item has no comma before it. The cast is needed because c - 1 is an int, which
    // cannot be appended to a string.
    for (int i = 0; i < 10; ++i) laughs += std::string(i ? ", *" : "*") + static_cast<char>(c - 1);
    laughs += "]\n";
  }
  // Indents each line by two spaces so that the anchors and aliases become entries of config, a
  // map that takes arbitrary keys; at the top level they would be unknown fields of the executor.
  std::string bomb = "driver: d\nconfig:\n" + [&] {
    std::string indented;
    for (std::size_t start = 0; start < laughs.size();) {
      // Relies on each line ending in a newline. If find gave npos, end + 1 would wrap to 0 and
      // the loop would start over without end.
      std::size_t end = laughs.find('\n', start);
      indented += "  " + laughs.substr(start, end - start + 1);
      start = end + 1;
    }
    return indented;
  }();
  // The error comes from the count of repeated content, not from depth: the aliases nest only
  // about ten levels, far fewer than the 300 brackets above.
  EXPECT_EQ(regimes::outcome<Executor>(bomb, regimes::Regime::direct), "repetition limit exceeded");
  EXPECT_EQ(regimes::outcome<Executor>(bomb, regimes::Regime::buffered), "repetition limit exceeded");
}

}  // namespace
