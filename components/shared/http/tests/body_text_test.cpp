// An answer's body as text: the charset parameter found among others, each character set it names,
// and the byte-order mark that decides over it only when the caller asks for that.
#include "http/body_text.hpp"

#include <gtest/gtest.h>

namespace kvt::http {
namespace {

TEST(BodyText, CharsetParameter) {
  EXPECT_EQ(charset_of("text/plain; charset=ISO-8859-1"), "ISO-8859-1");
  EXPECT_EQ(charset_of("text/plain;format=flowed;\tCharSet=\"utf-16be\" ; x=y"), "utf-16be");
  EXPECT_EQ(charset_of("text/plain"), "");
  EXPECT_EQ(charset_of("text/charset=latin1"), "");  // not a parameter
  EXPECT_EQ(charset_of("text/plain; charset="), "");
}

struct Case {
  const char* what;
  std::string body;
  std::string content_type;
  std::string decides;  // the text with ByteOrderMark::decides
  std::string ignored;  // and with ByteOrderMark::ignored
};

TEST(BodyText, CharacterSetsAndByteOrderMarks) {
  const std::string cafe = "caf\xc3\xa9";
  const std::string bom_utf8 = "\xEF\xBB\xBF";  // also U+FEFF, when kept as a character
  const Case cases[] = {
      {"no charset: UTF-8", cafe, "text/plain", cafe, cafe},
      {"UTF-8, bad bytes replaced", "a\xff" "b\xE2\x82", "text/plain; charset=utf-8", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD",
       "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"Latin-1", "caf\xe9", "text/plain; charset=ISO-8859-1", cafe, cafe},
      {"US-ASCII's high bytes as Latin-1", "\xe9", "text/plain; charset=us-ascii", "\xc3\xa9", "\xc3\xa9"},
      {"windows-1252", "\x80\x93\x81", "text/plain; charset=windows-1252", "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81",
       "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81"},
      {"UTF-16LE with a pair", std::string("a\0\x3D\xD8\x00\xDE", 6), "text/plain; charset=utf-16le",
       "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
      {"UTF-16BE, lone surrogate and half a unit", std::string("\0a\xD8\x3D\0b\0", 7), "text/plain; charset=UTF-16BE",
       "a\xEF\xBF\xBD" "b\xEF\xBF\xBD", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"unknown charset: UTF-8", cafe, "text/plain; charset=klingon", cafe, cafe},
      {"UTF-8 mark over Latin-1", bom_utf8 + "id", "text/plain; charset=latin1", "id", "\xC3\xAF\xC2\xBB\xC2\xBFid"},
      {"UTF-8 mark, no charset", bom_utf8 + "id", "", "id", bom_utf8 + "id"},
      {"UTF-16LE mark over UTF-8", std::string("\xFF\xFEi\0d\0", 6), "text/plain; charset=utf-8", "id",
       std::string("\xEF\xBF\xBD\xEF\xBF\xBDi\0d\0", 10)},
      {"UTF-16BE mark", std::string("\xFE\xFF\0i", 4), "", "i", std::string("\xEF\xBF\xBD\xEF\xBF\xBD\0i", 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(body_text(c.body, c.content_type, ByteOrderMark::decides), c.decides) << c.what;
    EXPECT_EQ(body_text(c.body, c.content_type, ByteOrderMark::ignored), c.ignored) << c.what;
  }
}

}  // namespace
}  // namespace kvt::http
