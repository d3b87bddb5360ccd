/*
 * Checks the text written for strings, doubles and whole values, and that written doubles read
 * back unchanged. Small helpers call the low-level append functions, while the later tests go
 * through parse and to_string. The last test sends one series of calls to both the text writer and
 * the tree builder, which must agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "json/json.hpp"

using namespace kvt::json;

namespace {

std::string escaped(std::string_view s) {
  std::string out;
  append_escaped(out, s);
  return out;
}

std::string f64(double d) {
  std::string out;
  append_f64(out, d);
  return out;
}

TEST(Writer, EscapesOnlyWhatJsonRequires) {
  EXPECT_EQ(escaped("plain"), "\"plain\"");
  EXPECT_EQ(escaped("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(escaped("\b\t\n\f\r"), R"("\b\t\n\f\r")");
  // The length is given because the text begins with a NUL byte, at which a plain C string would
  // end.
  EXPECT_EQ(escaped(std::string_view("\x00\x01\x1f", 3)), R"("\u0000\u0001\u001f")");
  EXPECT_EQ(escaped("/\x7f"), "\"/\x7f\"");
  EXPECT_EQ(escaped("Größe/€"), "\"Größe/€\"");
}

TEST(Writer, FloatsAreShortestAndLaidOutAsTheReferenceWriterDoes) {
  // The layout changes with size: 1e15 is written out in full and 1e16 with an exponent, while
  // 0.00001 is written out and 0.000001 becomes 1e-6. Whole numbers keep ".0", and infinity and
  // NaN, which JSON cannot express, become null.
  const std::pair<double, std::string_view> cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {100.0, "100.0"},
      {123456789.0, "123456789.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {1.2345e20, "1.2345e20"},
      {0.001, "0.001"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e300, "1e300"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(f64(value), text) << value;
}

TEST(Writer, FloatsReadBackExactly) {
  // The fixed seed makes a failure repeatable. Random bit patterns reach all sizes of double,
  // including subnormal ones.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Infinities and NaN are written as null and cannot be read back as numbers.
    if (!std::isfinite(d)) continue;
    auto back = parse(f64(d));
    ASSERT_TRUE(back) << f64(d);
    ASSERT_NE(back->as_f64(), nullptr) << f64(d);
    EXPECT_EQ(*back->as_f64(), d) << f64(d);
  }
}

TEST(Writer, CompactTextOfValues) {
  auto v = parse(R"( { "b" : [ 1 , -2 , 3.5 , true , null ] , "a" : { } , "c" : "x\ny" } )");
  ASSERT_TRUE(v);
  EXPECT_EQ(to_string(*v), R"({"b":[1,-2,3.5,true,null],"a":{},"c":"x\ny"})");
}

TEST(Writer, ValueBuilderMatchesTextWriter) {
  // The parameter is generic, so the same calls drive both sinks, with a key before each map
  // value.
  auto emit = [](auto& sink) {
    sink.begin_map();
    sink.key("list");
    sink.begin_seq();
    sink.u64(1);
    sink.begin_map();
    sink.key("deep");
    sink.begin_seq();
    sink.end_seq();
    sink.end_map();
    sink.str("s");
    sink.end_seq();
    sink.key("n");
    sink.i64(-5);
    sink.key("f");
    sink.f64(0.5);
    sink.key("z");
    sink.null();
    sink.end_map();
  };
  std::string text;
  TextWriter tw(text);
  emit(tw);
  // The text is compared only after the flush.
  tw.flush();
  ValueBuilder vb;
  emit(vb);
  Value built = std::move(vb).take();
  EXPECT_EQ(text, R"({"list":[1,{"deep":[]},"s"],"n":-5,"f":0.5,"z":null})");
  EXPECT_EQ(to_string(built), text);
}

}  // namespace
