// A table in the manner of JSONTestSuite: y_ texts must be accepted, n_ texts refused, i_ texts are
// the implementation's choice (recorded here so that a change is noticed). Every case must end
// in a value or an error, never in a crash; the suite runs under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.hpp"

using namespace kvt::json;

namespace {

// Each row carries one of these two outcomes, and there is no third for "either will do", so even
// an i_ row pins the present choice and fails when it changes. With accept, parse must give a
// value and the skipping reader must also get through the whole text. With refuse, only parse is
// held to its outcome.
enum class Expect { accept, refuse };

// Rows own their strings instead of pointing at literals, because some texts are put together at
// run time and some hold zero bytes.
struct Case {
  // Used in failure messages alone. The y_, n_ or i_ prefix is not examined by the tests, so it
  // has to be kept in step with expect by hand.
  std::string name;
  // The exact bytes handed to the parser. A text with a zero byte needs the constructor that takes
  // a length: std::string("[\0]", 3) keeps all three bytes, while the plain literal would end at
  // the zero and leave just "[", which is a different case.
  std::string text;
  Expect expect;
};

// Joins n copies of a unit of several characters, which std::string's own count constructor can't
// do, as it repeats a single character. A count of zero or less gives an empty string. The five
// characters of [{"": taken 50000 times make 250000 bytes with 100000 containers opened and none
// closed.
std::string repeat(std::string_view unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

std::vector<Case> cases() {
  using enum Expect;
  // A C++ hex escape swallows every hex digit after it, so the row with byte 7f splits its literal
  // before the next "a"; joined, the compiler would read \x7fa. As for number range, 400 nines
  // come to about 1e400, above the largest double of about 1.8e308, and are refused, while the
  // 30-digit integer fits a double and is accepted.
  return {
      {"y_array_arraysWithSpaces", "[[]   ]", accept},
      {"y_array_empty", "[]", accept},
      {"y_array_empty-string", "[\"\"]", accept},
      {"y_array_false", "[false]", accept},
      {"y_array_heterogeneous", "[null, 1, \"1\", {}]", accept},
      {"y_array_null", "[null]", accept},
      {"y_array_with_leading_space", " [1]", accept},
      {"y_array_with_trailing_space", "[2] ", accept},
      {"y_array_with_several_null", "[1,null,null,null,2]", accept},
      {"y_number", "[123e65]", accept},
      {"y_number_0e+1", "[0e+1]", accept},
      {"y_number_0e1", "[0e1]", accept},
      {"y_number_after_space", "[ 4]", accept},
      {"y_number_double_close_to_zero", "[-0.000000000000000000000000000000000000000000000000000000000000000000000000000001]", accept},
      {"y_number_int_with_exp", "[20e1]", accept},
      {"y_number_minus_zero", "[-0]", accept},
      {"y_number_negative_int", "[-123]", accept},
      {"y_number_negative_one", "[-1]", accept},
      {"y_number_real_capital_e", "[1E22]", accept},
      {"y_number_real_capital_e_neg_exp", "[1E-2]", accept},
      {"y_number_real_capital_e_pos_exp", "[1E+2]", accept},
      {"y_number_real_fraction_exponent", "[123.456e78]", accept},
      {"y_number_simple_real", "[123.456789]", accept},
      {"y_object", "{\"asd\":\"sdf\", \"dfg\":\"fgh\"}", accept},
      {"y_object_basic", "{\"asd\":\"sdf\"}", accept},
      {"y_object_duplicated_key", "{\"a\":\"b\",\"a\":\"c\"}", accept},
      {"y_object_empty", "{}", accept},
      {"y_object_empty_key", "{\"\":0}", accept},
      {"y_object_escaped_null_in_key", "{\"foo\\u0000bar\": 42}", accept},
      {"y_object_extreme_numbers", "{ \"min\": -1.0e+28, \"max\": 1.0e+28 }", accept},
      {"y_object_long_strings", "{\"x\":[{\"id\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}], \"id\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}", accept},
      {"y_object_string_unicode", "{\"title\":\"\\u041f\\u043e\\u043b\\u0442\\u043e\\u0440\\u0430 \" }", accept},
      {"y_object_with_newlines", "{\n\"a\": \"b\"\n}", accept},
      {"y_string_1_2_3_bytes_UTF-8_sequences", "[\"\\u0060\\u012a\\u12AB\"]", accept},
      {"y_string_accepted_surrogate_pair", "[\"\\uD801\\udc37\"]", accept},
      {"y_string_allowed_escapes", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", accept},
      {"y_string_backslash_and_u_escaped_zero", "[\"\\\\u0000\"]", accept},
      {"y_string_escaped_noncharacter", "[\"\\uFFFF\"]", accept},
      {"y_string_nonCharacterInUTF-8_U+FFFF", "[\"\xef\xbf\xbf\"]", accept},
      {"y_string_unicode_U+10FFFE_nonchar", "[\"\\uDBFF\\uDFFE\"]", accept},
      {"y_string_utf8", "[\"\xe2\x82\xac\xf0\x9d\x84\x9e\"]", accept},
      {"y_string_with_del_character", "[\"a\x7f" "a\"]", accept},
      {"y_string_space", "\" \"", accept},
      {"y_structure_lonely_false", "false", accept},
      {"y_structure_lonely_int", "42", accept},
      {"y_structure_lonely_negative_real", "-0.1", accept},
      {"y_structure_lonely_null", "null", accept},
      {"y_structure_lonely_string", "\"asd\"", accept},
      {"y_structure_lonely_true", "true", accept},
      {"y_structure_whitespace_array", " [] ", accept},
      {"y_structure_trailing_newline", "[\"a\"]\n", accept},

      {"n_array_1_true_without_comma", "[1 true]", refuse},
      {"n_array_colon_instead_of_comma", "[\"\": 1]", refuse},
      {"n_array_comma_after_close", "[\"\"],", refuse},
      {"n_array_comma_and_number", "[,1]", refuse},
      {"n_array_double_comma", "[1,,2]", refuse},
      {"n_array_extra_close", "[\"x\"]]", refuse},
      {"n_array_extra_comma", "[\"\",]", refuse},
      {"n_array_incomplete", "[\"x\"", refuse},
      {"n_array_just_comma", "[,]", refuse},
      {"n_array_star_inside", "[*]", refuse},
      {"n_array_unclosed", "[\"\"", refuse},
      {"n_array_unclosed_with_new_lines", "[1,\n1\n,1", refuse},
      {"n_incomplete_false", "[fals]", refuse},
      {"n_incomplete_null", "[nul]", refuse},
      {"n_incomplete_true", "[tru]", refuse},
      {"n_number_++", "[++1234]", refuse},
      {"n_number_+1", "[+1]", refuse},
      {"n_number_-01", "[-01]", refuse},
      {"n_number_-1.0.", "[-1.0.]", refuse},
      {"n_number_.-1", "[.-1]", refuse},
      {"n_number_0.e1", "[0.e1]", refuse},
      {"n_number_1.0e", "[1.0e]", refuse},
      {"n_number_1.0e+", "[1.0e+]", refuse},
      {"n_number_2.e3", "[2.e3]", refuse},
      {"n_number_Inf", "[Inf]", refuse},
      {"n_number_NaN", "[NaN]", refuse},
      {"n_number_hex_1_digit", "[0x1]", refuse},
      {"n_number_infinity", "[Infinity]", refuse},
      {"n_number_minus_infinity", "[-Infinity]", refuse},
      {"n_number_neg_int_starting_with_zero", "[-012]", refuse},
      {"n_number_with_leading_zero", "[012]", refuse},
      {"n_number_real_without_fractional_part", "[1.]", refuse},
      {"n_object_bad_value", "[\"x\", truth]", refuse},
      {"n_object_comma_instead_of_colon", "{\"x\", null}", refuse},
      {"n_object_missing_colon", "{\"a\" b}", refuse},
      {"n_object_missing_key", "{:\"b\"}", refuse},
      {"n_object_missing_value", "{\"a\":", refuse},
      {"n_object_non_string_key", "{1:1}", refuse},
      {"n_object_single_quote", "{'a':0}", refuse},
      {"n_object_trailing_comma", "{\"id\":0,}", refuse},
      {"n_object_unquoted_key", "{a: \"b\"}", refuse},
      {"n_object_with_trailing_garbage", "{\"a\": true} \"x\"", refuse},
      {"n_single_space", " ", refuse},
      {"n_string_1_surrogate_then_escape", "[\"\\uD800\\\"]", refuse},
      {"n_string_escape_x", "[\"\\x00\"]", refuse},
      {"n_string_escaped_ctrl_char_tab", "[\"\\\t\"]", refuse},
      {"n_string_incomplete_escape", "[\"\\\"]", refuse},
      {"n_string_incomplete_escaped_character", "[\"\\u00A\"]", refuse},
      {"n_string_invalid_utf8_after_escape", "[\"\\\xe5\"]", refuse},
      {"n_string_single_quote", "['single quote']", refuse},
      {"n_string_unescaped_newline", "[\"new\nline\"]", refuse},
      {"n_string_unescaped_tab", "[\"\t\"]", refuse},
      {"n_string_invalid_utf8", "[\"\xff\"]", refuse},
      {"n_string_overlong_utf8", "[\"\xc0\xaf\"]", refuse},
      {"n_string_utf8_encoded_surrogate", "[\"\xed\xa0\x80\"]", refuse},
      {"n_string_truncated_utf8", "[\"\xe6\x97\"]", refuse},
      {"n_string_utf8_beyond_10FFFF", "[\"\xf4\x90\x80\x80\"]", refuse},
      {"n_string_lone_second_surrogate", "[\"\\uDFAA\"]", refuse},
      {"n_string_lone_first_surrogate", "[\"\\uD800\"]", refuse},
      {"n_string_two_first_surrogates", "[\"\\uD800\\uD800\"]", refuse},
      {"n_structure_100000_opening_arrays", std::string(100000, '['), refuse},
      {"n_structure_open_array_object", repeat("[{\"\":", 50000), refuse},
      {"n_structure_comma_instead_of_closing_brace", "{\"x\": true,", refuse},
      {"n_structure_double_array", "[][]", refuse},
      {"n_structure_lone-invalid-utf-8", "\xe5", refuse},
      {"n_structure_no_data", "", refuse},
      {"n_structure_null-byte-outside-string", std::string("[\0]", 3), refuse},
      {"n_structure_null-byte-inside-string", std::string("[\"a\0\"]", 6), refuse},
      {"n_structure_trailing_#", "{\"a\":\"b\"}#{}", refuse},
      {"n_structure_unclosed_array", "[1", refuse},
      {"n_structure_whitespace_formfeed", "[\f]", refuse},
      {"n_structure_UTF8_BOM_no_data", "\xef\xbb\xbf", refuse},
      {"n_structure_comment", "[1] // x", refuse},

      // Implementation-defined: huge exponents are out of range, tiny ones are zero, integers
      // beyond 64 bits become doubles, anything ill-formed in UTF-8 or UTF-16 is refused, nesting
      // stops at 128 levels, a byte-order mark is not whitespace.
      {"i_number_huge_exp", "[0.4e00669999999999999999999999999999999999999999999999999969999999006]", refuse},
      {"i_number_neg_int_huge_exp", "[-1e+9999]", refuse},
      {"i_number_pos_double_huge_exp", "[1.5e+9999]", refuse},
      {"i_number_real_neg_overflow", "[-123123e100000]", refuse},
      {"i_number_real_pos_overflow", "[123123e100000]", refuse},
      {"i_number_real_underflow", "[123e-10000000]", accept},
      {"i_number_too_big_neg_int", "[-123123123123123123123123123123]", accept},
      {"i_number_too_big_pos_int", "[100000000000000000000]", accept},
      {"i_number_very_big_negative_int", "[-237462374673276894279832749832423479823246327846]", accept},
      {"i_number_many_digits", "[" + std::string(400, '9') + "]", refuse},
      {"i_object_key_lone_2nd_surrogate", "{\"\\uDFAA\":0}", refuse},
      {"i_string_1st_surrogate_but_2nd_missing", "[\"\\uDADA\"]", refuse},
      {"i_string_incomplete_surrogate_pair", "[\"\\uDd1ea\"]", refuse},
      {"i_string_inverted_surrogates_U+1D11E", "[\"\\uDd1e\\uD834\"]", refuse},
      {"i_string_UTF-8_invalid_sequence", "[\"\xe6\x97\xa5\xd1\x88\xfa\"]", refuse},
      {"i_structure_500_nested_arrays", std::string(500, '[') + std::string(500, ']'), refuse},
      {"i_structure_UTF-8_BOM_empty_object", "\xef\xbb\xbf{}", refuse},
  };
}

// Runs two readers over every text, parse and then TextReader's skipping. The checks are of the
// EXPECT kind, so one bad row is reported by name and the remaining rows still run.
TEST(Conformance, TableOfDocuments) {
  for (const Case& c : cases()) {
    auto v = parse(c.text);
    if (c.expect == Expect::accept) {
      // The streamed message is evaluated only when the check fails, so error() is not called on a
      // result that holds a value.
      EXPECT_TRUE(v) << c.name << ": " << v.error().display();
    } else {
      EXPECT_FALSE(v) << c.name << " was accepted";
      // A failed EXPECT_FALSE does not leave the test, so a wrongly accepted text gets this far
      // with a value and no error to ask about.
      if (!v) {
        // Every refusal must say where it happened, even for the empty text of
        // n_structure_no_data.
        EXPECT_TRUE(v.error().has_position()) << c.name;
      }
    }
    // Skipping agrees with parsing on well-formedness wherever depth and number range allow.
    TextReader r(c.text);
    // Runs for refused texts too, so a crash or sanitizer report while skipping malformed input
    // still shows, though the result is not checked for them.
    auto skipped = r.skip_value();
    // Success of the skip alone is not enough, since more text could follow the value; end() is
    // asked only if skipping worked. For ["a"] followed by a newline the two together must still
    // come out true.
    bool skip_ok = skipped && r.end();
    // Nothing is asserted for refused rows, because a text such as [1.5e+9999] is well formed and
    // is refused by parse for its range.
    if (c.expect == Expect::accept) {
      EXPECT_TRUE(skip_ok) << c.name;
    }
  }
}

// Parses, writes and parses again, then compares the two values and not the texts, so spacing,
// escapes and number spelling may change on the way: [1E+2] may be written differently as long as
// it reads back equal.
TEST(Conformance, AcceptedDocumentsReadBackFromTheirOwnText) {
  for (const Case& c : cases()) {
    // Refused rows yield no value that could be written out.
    if (c.expect != Expect::accept) continue;
    auto v = parse(c.text);
    // ASSERT is needed here because the next statement dereferences v. It ends the whole test at
    // the first failure, so later rows go untried.
    ASSERT_TRUE(v) << c.name;
    // The written text is a temporary that is gone after this statement, so the comparison below
    // also relies on the parsed value not pointing into its input.
    auto again = parse(to_string(*v));
    // On failure the message shows the text that was written, which is what the second parse
    // refused, not the row's original text.
    ASSERT_TRUE(again) << c.name << ": " << to_string(*v);
    EXPECT_TRUE(*v == *again) << c.name;
  }
}

}  // namespace
