#include "dp_api_client/models/uuid.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kvt::dp_api_client::models {
namespace {

using testing::Case;

TEST(Uuid, ReadsTheFourStandardFormsInEitherCase) {
  constexpr std::string_view want = "\"67e55044-10b1-426f-9247-bb680e5fe0c8\"";
  testing::expect_table<Uuid>([](std::string_view t) { return json::from_text<Uuid>(t); },
                              {
                                  {R"("67e55044-10b1-426f-9247-bb680e5fe0c8")", want},
                                  {R"("67E55044-10B1-426F-9247-BB680E5FE0C8")", want},
                                  {R"("67e5504410b1426f9247bb680e5fe0c8")", want},
                                  {R"("{67e55044-10b1-426f-9247-bb680e5fe0c8}")", want},
                                  {R"("urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0c8")", want},
                              });
}

TEST(Uuid, RefusesOtherTextsWithTheReason) {
  testing::expect_table<Uuid>(
      [](std::string_view t) { return json::from_text<Uuid>(t); },
      {
          {R"("67e55044-10b1-426f-9247-bb680e5fe0cz")",
           "error: UUID parsing failed: invalid character: expected a hexadecimal digit, found `z` at 36 at line 1 "
           "column 38"},
          {R"("67e55044x10b1-426f-9247-bb680e5fe0c8")",
           "error: UUID parsing failed: invalid character: expected `-`, found `x` at 9 at line 1 column 38"},
          {R"("67e5")",
           "error: UUID parsing failed: invalid length: expected 32 hexadecimal digits, or 36, 38 or 45 characters "
           "for the hyphenated, braced or URN form, found 4 at line 1 column 6"},
          {R"x("(67e55044-10b1-426f-9247-bb680e5fe0c8)")x",
           "error: UUID parsing failed: invalid character: expected `{`, found `(` at 1 at line 1 column 40"},
          {R"("urn:uuix:67e55044-10b1-426f-9247-bb680e5fe0c8")",
           "error: UUID parsing failed: invalid prefix: expected `urn:uuid:` before a hyphenated UUID at line 1 "
           "column 47"},
          {"7", "error: invalid type: integer `7`, expected a formatted UUID string at line 1 column 1"},
          {"null", "error: invalid type: null, expected a formatted UUID string at line 1 column 4"},
      });
}

TEST(Uuid, NonAsciiBytesAreNamedNotCopied) {
  auto got = Uuid::parse("67e55044-10b1-426f-9247-bb680e5fe0\xc3\xa9");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, "invalid character: expected a hexadecimal digit, found a non-printable or non-ASCII byte at 35");
}

}  // namespace
}  // namespace kvt::dp_api_client::models
