// Name lookup by length and leading and trailing words: each name is found, every other text is
// not, also texts that share a name's length and its first and last eight bytes but differ inside.
#include "records_declare/name_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvt::records {
namespace {

constexpr std::array<std::string_view, 12> kNames = {
    "",          "a",           "ab",        "abc",        "name",       "data_type",         "description",
    "constraints", "x_long_enough_to_be_long", "x_long_eXough_to_be_long", "dup",      "dup",
};
constexpr NameTable<12> kTable(kNames, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});

TEST(NameTable, FindsEachNameAndNothingElse) {
  for (std::size_t i = 0; i + 1 < kNames.size(); ++i) {
    // From a copy, so that nothing depends on where the text lies.
    const std::string copy(kNames[i]);
    EXPECT_EQ(kTable.find(copy), static_cast<int>(i)) << copy;
  }
  // A repeated name gives the first.
  EXPECT_EQ(kTable.find(std::string("dup")), 10);
  const std::vector<std::string> strangers = {
      "b",  "aa", "acb", "abd", "nbme", "namf", "data_typf", "dbta_type", "desc_iption", "constraintz",
      "x_long_eYough_to_be_long",  // same length, head and tail as two names, differs inside
      "x_long_enough_to_be_lon",   std::string("ab\0", 3), "Name",
  };
  for (const std::string& s : strangers) EXPECT_EQ(kTable.find(s), -1) << s;
  // The table read at compile time agrees.
  static_assert(kTable.find("description") == 6 && kTable.find("descriptiom") == -1);
}

}  // namespace
}  // namespace kvt::records
