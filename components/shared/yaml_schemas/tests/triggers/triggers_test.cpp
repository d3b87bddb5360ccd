/*
 * Checks how triggers and their metadata are read from YAML, written back, copied with a new
 * target table and wrapped. The tables give a text, its direct outcome and, where it differs, the
 * outcome from buffered content. Buffered content has already settled scalar types, so a plain `5`
 * no longer passes for a string, and it lets a trigger be given as a sequence of its fields. The
 * remaining tests build or read single records to pin key order and precedence of the metadata
 * name.
 */
#include <gtest/gtest.h>

#include "reading_regimes.hpp"
#include "yaml_schemas/triggers/triggers.hpp"

namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;
using regimes::check_rows;
using regimes::outcome;
using regimes::Regime;

// Declared strings take the text of a plain scalar in direct reading, so `cronSchedule: 5` gives
// `'5'`. Extra metadata entries are held to their scalar type in both ways: `priority: 5` fails
// while `name: 5` passes directly. Keys are case-sensitive, which makes `Name` an extra entry but
// `CronSchedule` an unknown field.
TEST(ScheduledTrigger, Reading) {
  // Presence is tracked apart from the value, so two null `metadata` keys are still a duplicate,
  // although a single null leaves the field unset. In the buffered sequence form null has to fill
  // the place of absent metadata: `[x]` fails on its length, `[x, ~]` reads.
  check_rows<ScheduledTrigger>({
      {"cronSchedule: '0 * * * *'", "cronSchedule: 0 * * * *\n"},
      {"cronSchedule: 5", "cronSchedule: '5'\n", "invalid type: integer `5`, expected a string"},
      {"cronSchedule:", "cronSchedule: ''\n", "invalid type: unit value, expected a string"},
      {"cronSchedule: [x]", "invalid type: sequence, expected a string"},
      {"", "missing field `cronSchedule`", "invalid type: Option value, expected struct ScheduledTrigger"},
      {"~", "invalid type: unit value, expected struct ScheduledTrigger"},
      {"[x]", "invalid type: sequence, expected struct ScheduledTrigger",
       "invalid length 1, expected struct ScheduledTrigger with 2 elements"},
      {"[x, ~]", "invalid type: sequence, expected struct ScheduledTrigger", "cronSchedule: x\n"},
      {"cron: x", "unknown field `cron`, expected `cronSchedule` or `metadata`"},
      {"CronSchedule: x", "unknown field `CronSchedule`, expected `cronSchedule` or `metadata`"},
      {"cronSchedule: a\ncronSchedule: b", "duplicate field `cronSchedule`"},
      {"cronSchedule: a\nmetadata: ~\nmetadata: ~", "duplicate field `metadata`"},
      {"cronSchedule: a\nmetadata:", "cronSchedule: a\n"},
      {"cronSchedule: a\nmetadata: {}", "cronSchedule: a\nmetadata: {}\n"},
      {"cronSchedule: a\nmetadata: x", "invalid type: string \"x\", expected struct ScheduledTriggerMetadata"},
      {"cronSchedule: a\nmetadata: {name: n, owner: o}", "cronSchedule: a\nmetadata:\n  name: 'n'\n  owner: o\n"},
      // Extra entries keep their document order; a repeated one its first place and last value.
      {"cronSchedule: a\nmetadata: {z: '1', name: n, b: x, z: '2', Name: N}",
       "cronSchedule: a\nmetadata:\n  name: 'n'\n  z: '2'\n  b: x\n  Name: 'N'\n"},
      {"cronSchedule: a\nmetadata: {priority: 5}", "invalid type: integer `5`, expected a string"},
      {"cronSchedule: a\nmetadata: {priority: '5'}", "cronSchedule: a\nmetadata:\n  priority: '5'\n"},
      {"cronSchedule: a\nmetadata: {p: true}", "invalid type: boolean `true`, expected a string"},
      {"cronSchedule: a\nmetadata: {p: ~}", "invalid type: unit value, expected a string"},
      {"cronSchedule: a\nmetadata: {p: [x]}", "invalid type: sequence, expected a string"},
      {"cronSchedule: a\nmetadata: {name: 5}", "cronSchedule: a\nmetadata:\n  name: '5'\n",
       "invalid type: integer `5`, expected a string"},
      {"cronSchedule: a\nmetadata: {name: ~}", "cronSchedule: a\nmetadata: {}\n"},
      {"cronSchedule: a\nmetadata: {name: x, name: y}", "duplicate field `name`"},
      {"cronSchedule: a\nmetadata: {name: [x]}", "invalid type: sequence, expected a string"},
  });
  // The key-path setting puts the place of the failing value in front of the message, here the
  // name inside the metadata.
  EXPECT_EQ(outcome<ScheduledTrigger>("cronSchedule: a\nmetadata:\n  name: [x]\n", Regime::key_path),
            "metadata.name: invalid type: sequence, expected a string");
}

// A null `config` is an error, while a null `metadata` means none. An empty config is left out
// when written, as the rows starting with `{}` show. Metadata keys follow the scalar rule too: key
// `5` reads directly as `'5'` but is refused as an integer from buffered content.
TEST(DataTrigger, Reading) {
  // Too few and too many positional values fail with different messages: three values report the
  // struct and its 4 elements, five report a sequence length. A sequence for metadata is refused
  // even inside a positional trigger, so `[n]` cannot stand for `{name: n}`.
  check_rows<DataTrigger>({
      {"kind: data-changed\nservice: s", "kind: data-changed\nservice: s\n"},
      {"service: s\nkind: data-changed\nmetadata: {name: n, k: v}\nconfig: {target-table: t, x: [1]}",
       "config:\n  target-table: t\n  x:\n  - 1\nkind: data-changed\nmetadata:\n  name: 'n'\n  k: v\nservice: s\n"},
      {"kind: data_changed\nservice: s", "unknown variant `data_changed`, expected `data-changed`"},
      {"kind: 5\nservice: s", "unknown variant `5`, expected `data-changed`", "invalid type: integer `5`, expected string or map"},
      {"service: s", "missing field `kind`"},
      {"kind: data-changed", "missing field `service`"},
      {"config: ~\nkind: data-changed\nservice: s", "invalid type: unit value, expected a map"},
      {"kind: data-changed\nservice: 5", "kind: data-changed\nservice: '5'\n", "invalid type: integer `5`, expected a string"},
      {"kind: data-changed\nservice: s\nmetadata: {name: 5}", "kind: data-changed\nmetadata:\n  name: '5'\nservice: s\n",
       "invalid type: integer `5`, expected a string"},
      {"kind: data-changed\nservice: s\nmetadata: {5: x}", "kind: data-changed\nmetadata:\n  '5': x\nservice: s\n",
       "invalid type: integer `5`, expected a string"},
      {"kind: data-changed\nservice: s\nmetadata: ~", "kind: data-changed\nservice: s\n"},
      {"kind: data-changed\nservice: s\nmetadata: 1", "invalid type: integer `1`, expected struct DataTriggerMetadata"},
      // Metadata has no positional form: its keys are free.
      {"kind: data-changed\nservice: s\nmetadata: [n]", "invalid type: sequence, expected struct DataTriggerMetadata"},
      {"kind: data-changed\nservice: s\nmetadata: []", "invalid type: sequence, expected struct DataTriggerMetadata"},
      {"kind: data-changed\nservice: s\nextra: 1",
       "unknown field `extra`, expected one of `config`, `kind`, `metadata`, `service`"},
      {"kind: data-changed\nkind: data-changed\nservice: s", "duplicate field `kind`"},
      {"x", "invalid type: string \"x\", expected struct DataTrigger"},
      // The sequence form: exactly the four values in declaration order.
      {"[{a: 1}, data-changed, ~, s]", "invalid type: sequence, expected struct DataTrigger",
       "config:\n  a: 1\nkind: data-changed\nservice: s\n"},
      {"[{}, data-changed, {name: n}, s]", "invalid type: sequence, expected struct DataTrigger",
       "kind: data-changed\nmetadata:\n  name: 'n'\nservice: s\n"},
      {"[{}, data-changed, [n], s]", "invalid type: sequence, expected struct DataTrigger",
       "invalid type: sequence, expected struct DataTriggerMetadata"},
      {"[{}, data-changed, ~]", "invalid type: sequence, expected struct DataTrigger",
       "invalid length 3, expected struct DataTrigger with 4 elements"},
      {"[{}, data-changed, ~, s, x]", "invalid type: sequence, expected struct DataTrigger",
       "invalid length 5, expected 4 elements in sequence"},
  });
}

TEST(DataTrigger, NewTargetTable) {
  // Two similar keys and a map as the old value show that the key is matched exactly and that the
  // old value may have any shape.
  auto t = records::read_yaml<DataTrigger>(
      "config: {target-table: {db: x}, target_table: y, after: 1}\nkind: data-changed\nservice: s\n");
  ASSERT_TRUE(t) << t.error().text();
  // The change is made on a copy. Both records are written out below so that a change leaking into
  // the original would be noticed.
  auto copy = with_target_table(*t, "new");
  ASSERT_TRUE(copy);
  // The new value takes the old one's place at the front, and `target_table` keeps its own value.
  // `'y'` is quoted because YAML 1.1 readers take a plain y as a boolean.
  EXPECT_EQ(regimes::written(*copy),
            "config:\n  target-table: new\n  target_table: 'y'\n  after: 1\nkind: data-changed\nservice: s\n");
  EXPECT_EQ(regimes::written(*t),
            "config:\n  target-table:\n    db: x\n  target_table: 'y'\n  after: 1\nkind: data-changed\nservice: s\n");
  // Without the exact key there is nothing to replace, and the result is empty rather than a
  // config with a new key. The spelling `targetTable` does not count.
  auto none = records::read_yaml<DataTrigger>("config: {targetTable: x}\nkind: data-changed\nservice: s\n");
  ASSERT_TRUE(none);
  EXPECT_FALSE(with_target_table(*none, "new"));
}

// A free-form entry never overwrites or repeats the declared `name` when written.
TEST(TriggerMetadata, DeclaredNameWinsOverAnExtraEntry) {
  // The record is filled by hand because reading would put a `name` key into the declared field
  // and not into the extra entries.
  ScheduledTriggerMetadata m;
  m.name = "declared";
  m.extra.insert_or_assign("owner", "o");
  m.extra.insert_or_assign("name", "extra");
  // Writing both names would give a text that the reader refuses with a duplicate field error.
  EXPECT_EQ(regimes::written(m), "name: declared\nowner: o\n");
  auto back = records::read_yaml<ScheduledTriggerMetadata>(regimes::written(m));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "declared");
  // Two extra entries went in and one comes back, so this record does not survive a round trip
  // unchanged.
  EXPECT_EQ(back->extra.size(), 1u);
  // With no declared name nothing collides: the entry is written, and reads back as the name.
  m.name.reset();
  // The entry now appears at its own place among the extras, after owner, and not in front where a
  // declared name goes.
  EXPECT_EQ(regimes::written(m), "owner: o\nname: extra\n");
}

// The wrappers add no key or level of their own: a list of them has the same text as a list of
// plain triggers.
TEST(Triggers, WrappersReadAndWriteAsTheirTrigger) {
  auto list = records::read_yaml<std::vector<GlobalTrigger>>("- cronSchedule: a\n- cronSchedule: b\n  metadata: {}\n");
  ASSERT_TRUE(list) << list.error().text();
  EXPECT_EQ(regimes::written(*list), "- cronSchedule: a\n- cronSchedule: b\n  metadata: {}\n");
  // The second item is an empty node. It is treated like a mapping without keys, so the error
  // names the missing field, and the path is the zero-based index alone. Key-path options are
  // needed for the error to carry that path.
  auto bad = records::read_yaml<std::vector<GlobalTrigger>>("- cronSchedule: a\n-\n", yaml::ReadOptions::key_path());
  ASSERT_FALSE(bad);
  EXPECT_EQ(yaml::format_key_path(bad.error().key_path()), "[1]");
  EXPECT_EQ(bad.error().message_text(), "missing field `cronSchedule`");
  // Flow style in the input is not kept; the value is written in block style.
  auto unique = records::read_yaml<std::vector<UniqueTrigger>>("- {kind: data-changed, service: s}\n");
  ASSERT_TRUE(unique);
  EXPECT_EQ(regimes::written(*unique), "- kind: data-changed\n  service: s\n");
}

}  // namespace
