/*
 * Checks how full names are parsed, shown, refused and copied. One table drives the accepted texts
 * through every accessor, and a short list covers the refused ones.
 */
#include <gtest/gtest.h>

#include "kvt_core/data_product/full_name.hpp"

namespace kvt::kvt_core {
namespace {

// No environment means the text has no separator; an empty one means that nothing follows it. Two
// texts can differ only in this respect.
struct Case {
  const char* text;
  const char* full_name;
  std::optional<std::string_view> environment;
  const char* display;
};

TEST(FullName, ParsesAndDisplays) {
  const Case cases[] = {
      {"orders//prod", "orders//prod", "prod", "orders-prod"},
      {"orders", "orders", std::nullopt, "orders"},
      {"", "", std::nullopt, ""},
      {"//", "//", "", "-"},
      {"orders//", "orders//", "", "orders-"},
      {"//prod", "//prod", "prod", "-prod"},
      {"a///b", "a///b", "/b", "a-/b"},
      {"caf\xC3\xA9//t\xC3\xA9st", "caf\xC3\xA9//t\xC3\xA9st", "t\xC3\xA9st", "caf\xC3\xA9-t\xC3\xA9st"},
  };
  for (const Case& c : cases) {
    auto name = DataProductFullName::parse(c.text);
    // Stops the test here on a refusal, because the lines below dereference the result.
    ASSERT_TRUE(name) << c.text;
    EXPECT_EQ(name->full_name(), c.full_name);
    EXPECT_EQ(name->environment(), c.environment) << c.text;
    EXPECT_EQ(name->display(), c.display);
  }
}

TEST(FullName, RefusesMoreThanOneSeparator) {
  // In //// the separators sit at 0 and 2, side by side without overlap, so the text counts as
  // having two.
  for (const char* text : {"a////b", "a//b//c", "////"}) {
    auto name = DataProductFullName::parse(text);
    ASSERT_FALSE(name) << text;
    EXPECT_EQ(to_failure(name.error()),
              result::Failure::exception("Invalid full name, should contain at most one `//` separator instance"));
  }
}

TEST(FullName, CopiesShareTheText) {
  auto name = DataProductFullName::parse("orders//prod");
  ASSERT_TRUE(name);
  DataProductFullName copy = *name;
  // Comparing addresses shows that the copy refers to the same string object; equal text alone
  // would not prove it.
  EXPECT_EQ(&copy.full_name(), &name->full_name());
  // A name joined from parts has its own string, so this equality must rest on content and not on
  // the shared pointer.
  EXPECT_EQ(DataProductFullName::from_parts("orders", "prod"), *name);
}

}  // namespace
}  // namespace kvt::kvt_core
