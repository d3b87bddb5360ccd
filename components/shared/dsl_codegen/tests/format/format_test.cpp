/*
 * Holds the formatter to stored layouts and to itself. Text goes through format_module, which
 * yields the laid-out module or an empty result for text it refuses; the first tests compare that
 * with fixed strings. The later tests build statement trees and pass them to format_blocks, which
 * must give the same text as printing those trees plainly and formatting the print. They sit in
 * the formatter's own namespace and share the helpers that build calls, print blocks and supply
 * sample models.
 */
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "dsl_codegen/format/format_module.hpp"

namespace {

using kvt::dsl_codegen::format::format_module;

// One layout rule and a module that shows it; the description is printed when the case fails.
struct Case {
  const char* what;
  const char* source;
  const char* formatted;  // as the pinned black release formats the source
};

// The line break before each closing delimiter belongs to the text, so sources and results both
// end in one newline. The comparison is exact, and a changed space or blank line fails the case.
const Case kCases[] = {
    {"an assigned chain of several calls explodes inside optional parentheses",
     R"py(orders_model = semantic_model("orders").description("The orders").schema({"id": int64(), "name": string(), "created": timestamp(DurationUnit.Milliseconds, "UTC")}).sampling(SamplingMethod.Head, 100)
)py",
     R"py(orders_model = (
    semantic_model("orders")
    .description("The orders")
    .schema(
        {
            "id": int64(),
            "name": string(),
            "created": timestamp(DurationUnit.Milliseconds, "UTC"),
        }
    )
    .sampling(SamplingMethod.Head, 100)
)
)py"},
    {"a single method call splits at its own arguments",
     R"py(x = semantic_model("orders").description("The orders is a very long description that goes on and on and on")
)py",
     R"py(x = semantic_model("orders").description(
    "The orders is a very long description that goes on and on and on"
)
)py"},
    {"an earlier trailer is split when the first line would not fit",
     R"py(x = aaaa.bbbb("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx").cccc("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")
)py",
     R"py(x = aaaa.bbbb(
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
).cccc("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")
)py"},
    {"a long import puts one name per line",
     R"py(from kvt.spec import data_product, semantic_model, aggregate_input, source_aligned_input, scheduled_trigger, output

spec = data_product("x")
)py",
     R"py(from kvt.spec import (
    data_product,
    semantic_model,
    aggregate_input,
    source_aligned_input,
    scheduled_trigger,
    output,
)

spec = data_product("x")
)py"},
    {"wide characters count two columns",
     R"py(x = f("日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日")
)py",
     R"py(x = f(
    "日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日日"
)
)py"},
    {"arguments that do not fit go one per line with a trailing comma",
     R"py(x = f(DurationUnit.Milliseconds, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy")
)py",
     R"py(x = f(
    DurationUnit.Milliseconds,
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
)
)py"},
    {"a display split off explodes one item per line",
     R"py(x = f({"id": int64(), "name": string(), "created": timestamp(DurationUnit.Milliseconds, "UTC")}, 1)
)py",
     R"py(x = f(
    {
        "id": int64(),
        "name": string(),
        "created": timestamp(DurationUnit.Milliseconds, "UTC"),
    },
    1,
)
)py"},
    {"a magic trailing comma keeps brackets open",
     R"py(x = f(a, b,)
)py",
     R"py(x = f(
    a,
    b,
)
)py"},
    {"literals take their normal forms",
     R"py(x = f('a', 'it\'s', 1E5, 0XAB, 1e+05, .5)
)py",
     R"py(x = f("a", "it's", 1e5, 0xAB, 1e05, 0.5)
)py"},
    {"blank lines are kept up to two, and imports are set off",
     R"py(from a import b
x = 1



y = 2
)py",
     R"py(from a import b

x = 1


y = 2
)py"},
    {"redundant parentheses around a value are dropped",
     R"py(x = ((f(1)))
)py",
     R"py(x = f(1)
)py"},
};

TEST(FormatModule, LaysOutAsBlackDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto got = format_module(c.source);
    // Stops the test on a refusal, because the lines below dereference the result.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.formatted);
    // Formatting is stable: the result formats to itself.
    EXPECT_EQ(format_module(*got), *got);
  }
}

// A refusal is an empty result, not the text handed back unchanged, so a caller can tell it from a
// module that was already laid out.
TEST(FormatModule, RefusesTextItCannotRead) {
  // The last two entries hold two statements joined by a semicolon, and a decimal integer with a
  // leading zero, which Python 3 does not accept.
  const char* unreadable[] = {
      "class = f()\n",                 // a keyword as a name
      "x = f()  # note\n",             // comments are not generated
      "x = f(a=1, 2)\n",               // a positional argument after a keyword argument
      "x = f(\n",                      // an unclosed bracket
      "  x = 1\n",                     // an indented statement
      "x = __import__('os').system('true'); y = 1\n",
      "x = 0123\n",
  };
  for (const char* text : unreadable) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(format_module(text).has_value());
  }
}

// The nesting bound lies somewhere from 300 to below 2000 brackets inside the call; moving it
// outside that range breaks one half of this test.
TEST(FormatModule, DeepNestingWithinTheBoundIsLaidOut) {
  // The brackets alone take 600 columns, so the call has to be split and its argument moved to a
  // line of its own.
  std::string deep = "x = f(" + std::string(300, '[') + std::string(300, ']') + ")\n";
  auto got = format_module(deep);
  ASSERT_TRUE(got.has_value());
  // Twelve characters cover the start of the split: six for "x = f(", one line break, four spaces
  // of indent and the first bracket.
  EXPECT_EQ(got->substr(0, 12), "x = f(\n    [");
  // Nesting beyond the bound ends in the same empty result as unreadable text, so callers have one
  // kind of failure to handle.
  std::string too_deep = "x = f(" + std::string(2000, '[') + std::string(2000, ']') + ")\n";
  EXPECT_FALSE(format_module(too_deep).has_value());
}

}  // namespace

namespace kvt::dsl_codegen::format {
namespace {

using namespace ast;

// Builds a call of a plain name; a method call on an existing chain goes through
// attribute_call_expr instead.
Expr call(std::string function, std::vector<Expr> args, Keywords keywords = {}) {
  return call_expr(name_expr(std::move(function)), std::move(args), std::move(keywords));
}

// The statements printed one per line, blocks joined by an empty line: the text the layout made
// from the trees must equal the formatter's layout of.
using Blocks = std::vector<std::span<const Statement>>;

// Every statement ends in a newline, so one more between blocks makes exactly one empty line.
std::string printed(const Blocks& blocks) {
  std::string text;
  for (std::span<const Statement> block : blocks) {
    // Skipped before the separator is added: imports, an empty block and a spec must print with
    // one empty line between them, not two.
    if (block.empty()) continue;
    if (!text.empty()) text += '\n';
    for (const Statement& s : block) text += print_statement(s) + "\n";
  }
  return text;
}

// Three assignments that stress different parts of the layout: a long method chain, a call that
// fits on its line, and a call holding unusual literals.
std::vector<Statement> model_statements() {
  std::vector<Statement> out;
  std::vector<std::pair<std::string, Expr>> schema;
  // Each entry prints 58 columns wide, so six of them cannot share a line and the dictionary has
  // to be opened up.
  for (int i = 0; i < 6; ++i)
    schema.emplace_back("attribute_" + std::to_string(i), call("timestamp", {attribute_expr(name_expr("DurationUnit"), "Milliseconds"), string_literal_expr("UTC")}));
  // Every step moves the chain into a new call around it, so the link added last is the outermost
  // node of the tree.
  Expr chain = call("semantic_model", {string_literal_expr("orders")});
  // One string mixes both quote characters, a backslash, wide characters and a newline, so
  // quoting, escaping and width measurement all have to agree between the two routes.
  chain = attribute_call_expr(std::move(chain), "description", {string_literal_expr("It's \"quoted\", \\ and 日本 wide\n")});
  chain = attribute_call_expr(std::move(chain), "schema", {dict_literal_expr(std::move(schema))});
  out.push_back(assign_stmt("orders_model", std::move(chain)));
  // Fits on one line: no comma is added, one pass is enough.
  out.push_back(assign_stmt("small_model", call("semantic_model", {string_literal_expr("small")})));
  std::vector<Expr> numbers;
  // Python has no literal for infinity or NaN, so what is printed for them must still be an
  // expression the formatter can read.
  for (double v : {-1.5, 1e20, 1e-7, 0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    numbers.push_back(float_literal_expr(v));
  numbers.push_back(int_literal_expr(-42));
  numbers.push_back(bool_literal_expr(true));
  numbers.push_back(none_expr());
  numbers.push_back(list_literal_expr({}));
  // The lambda runs at once and supplies the keywords, giving config([...], limit=-1, items={});
  // the empty list and empty dictionary check brackets with nothing to split.
  out.push_back(assign_stmt("values", call("config", {list_literal_expr(std::move(numbers))}, [] {
                                             Keywords k;
                                             k.emplace_back("limit", int_literal_expr(-1));
                                             k.emplace_back("items", dict_literal_expr({}));
                                             return k;
                                           }())));
  return out;
}

// Whoever changes a layout rule must keep both routes in step: this test compares them with each
// other, not with stored text.
TEST(FormatBlocks, LaysTreesOutAsTheFormatterLaysOutTheirPrintedText) {
  const std::vector<Statement> imports = {
      import_from_stmt("kvt.spec", {"data_product", "semantic_model", "aggregate_input", "source_aligned_input",
                                    "scheduled_trigger", "output"}),
      import_from_stmt("kvt.spec.data_types", {"timestamp"})};
  const std::vector<Statement> models = model_statements();
  Expr spec = call("data_product", {}, [] {
    Keywords k;
    k.emplace_back("name", string_literal_expr("x"));
    return k;
  }());
  // Each link adds 22 columns, 880 in total, and one more level of nesting around the call at the
  // root.
  for (int i = 0; i < 40; ++i) spec = attribute_call_expr(std::move(spec), "promise", {name_expr("orders_model")});
  const std::vector<Statement> spec_block = {assign_stmt("spec", std::move(spec))};
  // Stands for a module without models; format_blocks must skip it just as the plain print does.
  const std::vector<Statement> none;

  // The blocks are views, so the statement vectors above must outlive the cases.
  struct Case {
    const char* what;
    Blocks blocks;
  };
  const Case cases[] = {
      {"imports, models and a long chain", {imports, models, spec_block}},
      {"no models between imports and the chain", {imports, none, spec_block}},
      {"statements right after the imports", {imports, models}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto from_trees = format_blocks(c.blocks);
    auto from_text = format_module(printed(c.blocks));
    // Both routes must succeed before their texts are compared, since an empty result cannot be
    // dereferenced.
    ASSERT_TRUE(from_trees.has_value());
    ASSERT_TRUE(from_text.has_value());
    EXPECT_EQ(*from_trees, *from_text);
  }
}

// The trees can hold names that Python could not read back: a keyword as variable or attribute, a
// name with a space, a module path with an empty part. The tree route has to refuse them as the
// text route does.
TEST(FormatBlocks, RefusesWhatThePrintedTextWouldNotReadAs) {
  const std::vector<Statement> refused[] = {
      {assign_stmt("class", int_literal_expr(1))},
      {assign_stmt("x", call("f", {name_expr("two words")}))},
      {assign_stmt("x", attribute_call_expr(name_expr("a"), "import"))},
      {import_from_stmt("kvt..spec", {"x"})},
  };
  for (const auto& statements : refused) {
    SCOPED_TRACE(print_statement(statements.front()));
    // Makes a single block that views the loop's statements without copying them.
    const Blocks blocks = {statements};
    EXPECT_FALSE(format_blocks(blocks).has_value());
    EXPECT_FALSE(format_module(printed(blocks)).has_value());
  }
}

}  // namespace
}  // namespace kvt::dsl_codegen::format
