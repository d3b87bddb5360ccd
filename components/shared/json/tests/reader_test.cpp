/*
 * Pins down what the JSON reader accepts, the values it builds and the exact message and position
 * of its failures. Most tests go through parse, which builds a whole tree; others drive a
 * TextReader directly to skip values, rewind after a failure or stop through an interrupt check.
 * Keeping and skipping are tested apart because they differ in nesting limit and in some messages.
 * The interrupt tests share a global counter, which is reset before it is used again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/json.hpp"

using namespace kvt::json;

namespace {

// Gives "accepted" on success, so that a wrongly accepted input shows up as a text mismatch
// instead of reading an error that is not there.
std::string parse_error(std::string_view text) {
  auto v = parse(text);
  if (v) return "accepted";
  return v.error().display();
}

struct SyntaxCase {
  std::string text;
  std::string error;
};

// Messages and positions: a syntax error counts the byte it looked at as read; columns count bytes.
TEST(TextReader, SyntaxErrorsCarryTheirPosition) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.a", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ea", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\uD800", "EOF while parsing a string at line 1 column 7"},
      {std::string("\"a\x01\""), "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"\n\n  x", "expected value at line 3 column 3"},
      {"[\n1,\n]", "trailing comma at line 3 column 1"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xe6\x97\"", "invalid unicode code point at line 1 column 2"},
      {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << "input: " << c.text;
}

// Short texts are held in the value with the bytes after them zero, which equality compares: texts
// read from a document, with more text right behind them, equal the same texts made by hand.
TEST(TextReader, ShortTextsEqualTheSameTextsMadeByHand) {
  // Seventeen letters give the lengths 0 to 17, so the loop covers the empty text and both short
  // and longer ones.
  const std::string letters = "abcdefghijklmnopq";
  for (std::size_t n = 0; n <= letters.size(); ++n) {
    const std::string text = letters.substr(0, n);
    // The same text serves as the key and as the first array element. Both are followed at once by
    // a quote and further bytes, which would spoil the comparison if they were copied along with a
    // short text.
    auto v = parse(R"({")" + text + R"(":[")" + text + R"(","zzzzzzzzzzzzzzzzzzzz"]})");
    ASSERT_TRUE(v.has_value()) << n;
    const Member& member = *v->as_object()->begin();
    EXPECT_EQ(member.key, String(text)) << n;
    EXPECT_EQ((*member.value.as_array())[0], Value(text)) << n;
  }
}

// A reader whose value failed deep inside reads the next value with its full nesting budget.
TEST(TextReader, AFailedValueLeavesTheNestingBudgetWhole) {
  const std::string broken = std::string(100, '[') + "x";
  // 127 levels is the deepest nesting parse accepts, so this value would fail if even one of the
  // 100 levels opened by the broken text were still counted.
  const std::string deep = std::string(127, '[') + std::string(127, ']');
  const std::string text = broken + " " + deep;
  TextReader r(text);
  EXPECT_FALSE(r.parse_value());
  // The broken text is 101 bytes long and a space follows it, so index 102 is the first bracket of
  // the deep value.
  r.rewind(broken.size() + 1);
  EXPECT_TRUE(r.parse_value());
}

TEST(TextReader, NumbersKeepTheirKind) {
  // 18446744073709551615 is the largest unsigned 64-bit integer, and one more turns into a double.
  // -0 is a double too, since an integer would lose the sign. 1e-400 is too small for a double and
  // reads as zero, whereas 1e400 is an error.
  auto v = parse("[0, 18446744073709551615, -9223372036854775808, 18446744073709551616, -0, 1.5, 1e2, 1e-400]");
  ASSERT_TRUE(v) << v.error().display();
  const Array& a = *v->as_array();
  EXPECT_EQ(*a[0].as_u64(), 0u);
  EXPECT_EQ(*a[1].as_u64(), 18446744073709551615u);
  EXPECT_EQ(*a[2].as_i64(), INT64_MIN);
  EXPECT_EQ(*a[3].as_f64(), 18446744073709551616.0);
  ASSERT_NE(a[4].as_f64(), nullptr);
  EXPECT_TRUE(std::signbit(*a[4].as_f64()));
  EXPECT_EQ(*a[5].as_f64(), 1.5);
  EXPECT_EQ(*a[6].as_f64(), 100.0);
  EXPECT_EQ(*a[7].as_f64(), 0.0);
}

TEST(TextReader, StringsResolveEscapes) {
  auto v = parse(R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC\uD834\uDD1E", "plain €"])");
  ASSERT_TRUE(v) << v.error().display();
  const Array& a = *v->as_array();
  EXPECT_EQ(*a[0].as_string(), "a\"b\\c/d\b\f\n\r\t");
  EXPECT_EQ(*a[1].as_string(), "é€𝄞");
  EXPECT_EQ(*a[2].as_string(), "plain €");
}

TEST(TextReader, ObjectsKeepOrderAndTheLastOfRepeatedKeys) {
  auto v = parse(R"({"b": 1, "a": 2, "b": 3})");
  ASSERT_TRUE(v);
  const Object& o = *v->as_object();
  ASSERT_EQ(o.size(), 2u);
  // The repeated key keeps its first place but takes the last value: b stays at index 0 and now
  // holds 3.
  EXPECT_EQ(o[0].key, "b");
  EXPECT_EQ(*o[0].value.as_u64(), 3u);
  EXPECT_EQ(o[1].key, "a");

  // The buffered form keeps repeated keys as separate members, so all three are still there.
  auto buffered = parse_buffered(R"({"b": 1, "a": 2, "b": 3})");
  ASSERT_TRUE(buffered);
  EXPECT_EQ(buffered->as_object()->size(), 3u);
}

TEST(TextReader, LargeObjectsStayLinearAndFindTheirKeys) {
  std::string text = "{";
  for (int i = 0; i < 5000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  // Repeats a key from far back in the object. The size must stay 5000, and the lookup must give
  // the new text instead of the number 42.
  text += ",\"k42\":\"again\"}";
  auto v = parse(text);
  ASSERT_TRUE(v);
  const Object& o = *v->as_object();
  EXPECT_EQ(o.size(), 5000u);
  EXPECT_EQ(*o.find("k42")->as_string(), "again");
  EXPECT_EQ(*o.find("k4999")->as_u64(), 4999u);
  EXPECT_EQ(o.find("k5000"), nullptr);
}

TEST(TextReader, NestingIsLimitedWhereValuesAreKept) {
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(ok));
  std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse_error(deep), "recursion limit exceeded at line 1 column 128");
  // The limit has to stop the read at the 128th bracket, long before 100000 levels could use up
  // the stack.
  EXPECT_EQ(parse_error(std::string(100000, '[')), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 50000; ++i) objects += "{\"a\":";
  // One opening {"a": takes 5 bytes, so the 128th brace is at column 127 * 5 + 1 = 636.
  EXPECT_EQ(parse_error(objects), "recursion limit exceeded at line 1 column 636");
}

// Skipping keeps no values and has no depth limit: 100000 levels pass here, where parse stops at
// 128. An unclosed list is still reported, at the end of the text.
TEST(TextReader, SkippingNeedsNoStack) {
  std::string closed = std::string(100000, '[') + std::string(100000, ']');
  TextReader r(closed);
  EXPECT_TRUE(r.skip_value());
  EXPECT_TRUE(r.end());

  std::string unclosed(100000, '[');
  TextReader open(unclosed);
  auto s = open.skip_value();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().display(), "EOF while parsing a list at line 1 column 100000");
}

TEST(TextReader, SkippingChecksWellFormedness) {
  // Skipping words some errors differently from parse: "[1,]" gives "expected value" here and
  // "trailing comma" there, at the same column.
  const SyntaxCase cases[] = {
      {"[1,]", "expected value at line 1 column 4"},
      {"{\"a\":1,}", "key must be a string at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":-}", "invalid number at line 1 column 7"},
      {"\"\\uDC00\"", "accepted"},  // a skipped string may hold any escape
      {"[true, {\"x\": [null, 1.5e3, \"s\"]}]", "accepted"},
  };
  for (const auto& c : cases) {
    TextReader r(c.text);
    auto s = r.skip_value();
    EXPECT_EQ(s ? std::string("accepted") : s.error().display(), c.error) << c.text;
  }
}

TEST(TextReader, TrustedTextSkipsTheUtf8Check) {
  // Text from a Python str is valid UTF-8 already; multi-byte characters pass either way.
  auto v = parse("\"Größe/€\"", Utf8::trusted);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v->as_string(), "Größe/€");
}

}  // namespace

namespace {

// Counts the calls of the interrupt check. It is a global because the lambdas passed to the reader
// capture nothing.
int g_checks_asked = 0;

}  // namespace

// The reader asks the interrupt check as it advances through a large text; a stop fails the read
// with "interrupted", also when the read is tried again from an earlier place, and a reader without
// a check (programs that install none) never stops.
TEST(TextReader, InterruptCheckStopsALongRead) {
  std::string text = "[";
  // Two million "0," pairs with the brackets and the last zero make 4,000,003 bytes, a little
  // under 4 MiB, enough for at least three checks at about one per MiB.
  for (int i = 0; i < 2'000'000; ++i) text += "0,";
  text += "0]";
  g_checks_asked = 0;
  // The check answers true on its second call, so the read gets past the first one and stops in
  // the middle of the array.
  TextReader stopped(text, Utf8::validate, [] { return ++g_checks_asked == 2; });
  auto v = stopped.parse_value();
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().code(), ErrorCode::Interrupted);
  EXPECT_EQ(v.error().message(), "interrupted");
  EXPECT_TRUE(stopped.interrupted());
  EXPECT_EQ(g_checks_asked, 2);
  stopped.rewind(0);  // a reading tried again stops at once
  // Once interrupted, the reader stays at the end of its text even after rewind(0), so a second
  // attempt has nothing to read and fails with the same code.
  EXPECT_EQ(stopped.index(), stopped.text().size());
  auto again = stopped.parse_value();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code(), ErrorCode::Interrupted);

  g_checks_asked = 0;
  // The counter is positive after the increment, so this check counts its calls but does not stop
  // the read.
  TextReader going_on(text, Utf8::validate, [] { return ++g_checks_asked < 0; });
  auto whole = going_on.parse_value();
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->as_array()->size(), 2'000'001u);
  EXPECT_GE(g_checks_asked, 3);  // about once per MiB

  TextReader unchecked(text, Utf8::validate, nullptr);
  EXPECT_TRUE(unchecked.parse_value());
}
