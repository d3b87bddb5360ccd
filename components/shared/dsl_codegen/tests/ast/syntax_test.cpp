/*
 * Pins the exact text that the syntax printer gives for string literals, float literals and whole
 * statements on one line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsl_codegen/ast/syntax.hpp"

namespace {

using namespace kvt::dsl_codegen::ast;

// Double quotes win a tie: the text with one quote of each kind needs one escape either way and
// stays double-quoted, while two double quotes and no single one switch the delimiter. Printable
// characters outside ASCII stay as they are, but the zero-width space is escaped.
TEST(StringLiteral, DoubleQuotedUnlessSingleQuotesNeedFewerEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", R"("plain")"},
      {"it's", R"("it's")"},
      {R"(say "hi")", R"('say "hi"')"},
      {R"(both ' and ")", R"("both ' and \"")"},
      {"back\\slash", R"("back\\slash")"},
      {"tab\there\nnl\r", R"("tab\there\nnl\r")"},
      {"\x7f", R"("\x7f")"},
      {"\u200b", R"("\u200b")"},
      {"\u00e9\u65e5\U0001F600", "\"\u00e9\u65e5\U0001F600\""},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(string_literal(text), want) << text;
  }
  // The explicit length of 5 keeps the zero byte and the x after it; a plain C string would end at
  // "nul".
  EXPECT_EQ(string_literal(std::string_view("nul\0x", 5)), R"("nul\x00x")");
}

// Exponents start at 1e16 and below 0.0001 and have at least two digits. Infinity is written as
// 1e309, which overflows a double when read back.
TEST(FloatLiteral, ShortestFormTheInterpreterWrites) {
  const std::pair<double, const char*> cases[] = {
      {1.5, "1.5"},       {3.0, "3.0"},         {0.1, "0.1"},
      {1e16, "1e+16"},    {1e15, "1000000000000000.0"},
      {1e-5, "1e-05"},    {0.0001, "0.0001"},   {-2.5e-7, "-2.5e-07"},
      {1.8446744073709552e19, "1.8446744073709552e+19"},
      {-0.0, "-0.0"},     {std::numeric_limits<double>::infinity(), "1e309"},
      {-std::numeric_limits<double>::infinity(), "-1e309"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(float_literal(value), want) << value;
  // Kept out of the table because NaN has no numeric literal and is written as a call.
  EXPECT_EQ(float_literal(std::nan("")), "float(\"nan\")");
}

TEST(PrintStatement, OneLineForms) {
  Keywords kw;
  kw.emplace_back("name", string_literal_expr("item"));
  kw.emplace_back("flag", bool_literal_expr(true));
  Expr chain = attribute_call_expr(call_expr(name_expr("a"), {int_literal_expr(-5)}), "b", {}, std::move(kw));
  chain = attribute_call_expr(std::move(chain), "c");
  EXPECT_EQ(print_statement(assign_stmt("x", std::move(chain))), R"(x = a(-5).b(name="item", flag=True).c())");

  std::vector<std::pair<std::string, Expr>> items;
  items.emplace_back("k", list_literal_expr({none_expr(), uint_literal_expr(18446744073709551615ULL)}));
  EXPECT_EQ(print_statement(assign_stmt("y", dict_literal_expr(std::move(items)))),
            R"(y = {"k": [None, 18446744073709551615]})");
  EXPECT_EQ(print_statement(import_from_stmt("kvt.spec", {"data_product", "semantic_model"})),
            "from kvt.spec import data_product, semantic_model");
}

}  // namespace
