#include <gtest/gtest.h>

#include <string>

#include "dsl_codegen/format/format_module.hpp"

namespace {

using kvt::dsl_codegen::format::format_module;

struct Case {
  const char* what;
  const char* source;
  const char* formatted;  // as the pinned black release formats the source
};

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
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.formatted);
    // Formatting is stable: the result formats to itself.
    EXPECT_EQ(format_module(*got), *got);
  }
}

TEST(FormatModule, RefusesTextItCannotRead) {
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

TEST(FormatModule, DeepNestingWithinTheBoundIsLaidOut) {
  std::string deep = "x = f(" + std::string(300, '[') + std::string(300, ']') + ")\n";
  auto got = format_module(deep);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->substr(0, 12), "x = f(\n    [");
  std::string too_deep = "x = f(" + std::string(2000, '[') + std::string(2000, ']') + ")\n";
  EXPECT_FALSE(format_module(too_deep).has_value());
}

}  // namespace
