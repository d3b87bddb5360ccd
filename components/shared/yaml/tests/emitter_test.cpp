#include <gtest/gtest.h>

#include <limits>

#include "yaml/emitter.hpp"

namespace {

using namespace kvt::yaml;

std::string scalar_doc(std::string_view text) {
  Emitter e;
  e.begin_map(1);
  e.key("k");
  e.str(text);
  e.end_map();
  auto r = e.finish();
  return r ? *r : "<error " + r.error().text() + ">";
}

TEST(Emitter, QuotesTextThatWouldReadAsSomethingElse) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  const Case cases[] = {
      {"", "k: ''\n"},           {"~", "k: '~'\n"},        {"null", "k: 'null'\n"},     {"True", "k: 'True'\n"},
      {"12", "k: '12'\n"},       {"-3", "k: '-3'\n"},      {"0x1f", "k: '0x1f'\n"},     {"1.5", "k: '1.5'\n"},
      {".inf", "k: '.inf'\n"},   {"012", "k: '012'\n"},    {"1e400", "k: '1e400'\n"},   {"yes", "k: 'yes'\n"},
      {"0x100000000000000000000000000000000", "k: '0x100000000000000000000000000000000'\n"},
      {"-0b2", "k: -0b2\n"},    {"1_000", "k: '1_000'\n"}, {"1e", "k: 1e\n"},          {".5E+7", "k: '.5E+7'\n"},
      {"plain text", "k: plain text\n"},                   {"élan ✓", "k: élan ✓\n"},
      {"a: b", "k: 'a: b'\n"},   {"- x", "k: '- x'\n"},    {"line\nbreak", "k: |-\n  line\n  break\n"},
      // U+2028 and U+2029 end a line for some readers only: escaped in double quotes, with or
      // without a line break beside them.
      {"a\nb\u2028c", "k: \"a\\nb\\Lc\"\n"}, {"x\u2029y", "k: \"x\\Py\"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(scalar_doc(c.text), c.written) << c.text;
}

// Texts that YAML 1.1 readers resolve to booleans, numbers, dates, or the merge and value keys are
// quoted; their near misses, which every reader takes for text, stay plain.
TEST(Emitter, QuotesWhatYaml11ReadersResolveAndNothingNearIt) {
  const std::string_view quoted[] = {
      "y", "N", "yes", "No", "ON", "off", "Off", "=", "<<", "1_000", "-1_0", "+_", "0b1_0", "0o17", "0x_F", "1_0e5",
      "1_000.5", "1.", "._5", "-.5", "12:30", "12:55", "-1:20", "1:20:55", "190:20:30.15", "0:30.5", "2024-01-01",
      "2001-12-14t21:59:43.10-05:00", "2001-12-14 21:59:43.10 -5", "2001-1-2T3:04:05Z", "2024-13-45"};
  for (std::string_view text : quoted) {
    EXPECT_EQ(scalar_doc(text), "k: '" + std::string(text) + "'\n") << text;
  }
  const std::string_view plain[] = {
      "yES", "oN", "no way", "==", "<", "<<<", "_1", "1.0.0", "1.2.3-rc1", "v1_000", "0:30", "12:60", "12:3x",
      "2024-1-1", "2024-01-01x", "20240101T", "2001-12-14 21:59", "a=b", "1e"};
  for (std::string_view text : plain) {
    EXPECT_EQ(scalar_doc(text), "k: " + std::string(text) + "\n") << text;
  }
}

// A keep-chomped literal block keeps its empty lines up to the next key or the end of the text:
// no "..." line follows, wherever the block is.
TEST(Emitter, KeepChompedTextsLeaveTheDocumentEndImplicit) {
  EXPECT_EQ(scalar_doc("a\n\n"), "k: |+\n  a\n\n");
  Emitter e;
  e.begin_seq(2);
  e.str("a\n\n");
  e.str("b");
  e.end_seq();
  auto r = e.finish();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "- |+\n  a\n\n- b\n");
}

TEST(Emitter, BlockStyleWithFlowEmpties) {
  Emitter e;
  e.begin_map(3);
  e.key("list");
  e.begin_seq(2);
  e.u64(1);
  e.boolean(false);
  e.end_seq();
  e.key("empty");
  e.begin_map(0);
  e.end_map();
  e.key("none");
  e.begin_seq(0);
  e.end_seq();
  e.end_map();
  auto r = e.finish();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "list:\n- 1\n- false\nempty: {}\nnone: []\n");
}

TEST(Emitter, NoLineWidthLimit) {
  std::string long_text(500, 'x');
  long_text += " y";
  EXPECT_EQ(scalar_doc(long_text), "k: " + long_text + "\n");
}

TEST(Emitter, FloatsInShortestForm) {
  EXPECT_EQ(format_yaml_float(0.25), "0.25");
  EXPECT_EQ(format_yaml_float(1.0), "1.0");
  EXPECT_EQ(format_yaml_float(-0.0), "-0.0");
  EXPECT_EQ(format_yaml_float(1e20), "1e20");
  EXPECT_EQ(format_yaml_float(1e15), "1000000000000000.0");
  EXPECT_EQ(format_yaml_float(1e16), "1e16");
  EXPECT_EQ(format_yaml_float(1.5e-7), "1.5e-7");
  EXPECT_EQ(format_yaml_float(0.0001), "0.0001");
  EXPECT_EQ(format_yaml_float(123.456), "123.456");
  EXPECT_EQ(format_yaml_float(std::numeric_limits<double>::infinity()), ".inf");
  EXPECT_EQ(format_yaml_float(std::numeric_limits<double>::quiet_NaN()), ".nan");
}

int g_emitter_checks = 0;

// Writes a sequence of `items` zeros; true when every event went through.
bool write_zeros(Emitter& e, int items) {
  bool ok = e.begin_seq(static_cast<std::size_t>(items));
  for (int i = 0; ok && i < items; ++i) ok = e.u64(0);
  return ok && e.end_seq();
}

// The emitter asks the interrupt check every few thousand events; a stop fails the writing with
// "interrupted" (and every operation after it), and an emitter without a check never stops.
TEST(Emitter, StopEndsTheWritingWithItsOwnError) {
  g_emitter_checks = 0;
  Emitter stopped([] { return ++g_emitter_checks == 3; });
  EXPECT_FALSE(write_zeros(stopped, 100'000));
  EXPECT_EQ(g_emitter_checks, 3);
  EXPECT_EQ(stopped.error().kind(), Error::Kind::Interrupted);
  EXPECT_EQ(stopped.error().text(), "interrupted");
  EXPECT_FALSE(stopped.finish());

  Emitter unchecked(nullptr);
  EXPECT_TRUE(write_zeros(unchecked, 100'000));
  auto text = unchecked.finish();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 400'000u);  // "- 0\n" per item
}

}  // namespace
