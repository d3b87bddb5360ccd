/*
 * Checks how a response's content type is reduced to JSON, plain text or unsupported, what stands
 * in for an unusable header, and how a refusal is worded. The rows fix a loose but case-sensitive
 * match: "applicationjson" and "text/plainly" are accepted, while "Application/JSON" and a leading
 * space are not.
 */
#include "dp_api_client/content_type.hpp"

#include <gtest/gtest.h>

namespace kvt::dp_api_client {
namespace {

TEST(ContentType, Classification) {
  using K = ContentType::Kind;
  const struct {
    std::string_view media_type;
    K kind;
  } rows[] = {
      {"application/json", K::Json},
      {"application/json; charset=utf-8", K::Json},
      {"application/problem+json", K::Json},
      {"application/vnd.api+json;v=2", K::Json},
      {"applicationjson", K::Json},
      {"application/xml", K::Unsupported},
      {"Application/JSON", K::Unsupported},
      {"application", K::Unsupported},
      {"text/json", K::Unsupported},
      {" application/json", K::Unsupported},
      {"text/plain", K::Text},
      {"text/plain; charset=iso-8859-1", K::Text},
      {"text/plainly", K::Text},
      {"text/html", K::Unsupported},
      {"Text/plain", K::Unsupported},
      {"", K::Unsupported},
  };
  for (const auto& row : rows) {
    const ContentType got = ContentType::from(row.media_type);
    EXPECT_EQ(got.kind, row.kind) << row.media_type;
    // The original text is kept just for unsupported types. A refusal of a known kind therefore
    // uses its bare name: "text/plain; charset=utf-8" is reported as `text/plain`, while
    // "text/html; charset=utf-8" keeps its parameter.
    EXPECT_EQ(got.value, row.kind == K::Unsupported ? row.media_type : "") << row.media_type;
  }
}

TEST(ContentType, HeaderValuesWithOtherBytesCountAsOctetStream) {
  const std::string plain = "application/json;\tcharset=utf-8";
  const std::string control = "application/json\x01";
  const std::string latin = "application/json; q=\xe9";
  // A tab is allowed inside the value. A control byte or a byte above ASCII discards the whole
  // value, even when its start reads as JSON, and a null pointer gives the same fallback.
  EXPECT_EQ(ContentType::of_header(&plain), plain);
  EXPECT_EQ(ContentType::of_header(&control), "application/octet-stream");
  EXPECT_EQ(ContentType::of_header(&latin), "application/octet-stream");
  EXPECT_EQ(ContentType::of_header(nullptr), "application/octet-stream");
}

TEST(ContentType, RefusalMessages) {
  EXPECT_EQ(refusal_message(ContentType::from("text/plain; charset=utf-8"), "models::Status"),
            "Received `text/plain` content type response that cannot be converted to `models::Status`");
  EXPECT_EQ(refusal_message(ContentType::from("application/octet-stream"), "models::Output"),
            "Received `application/octet-stream` content type response that cannot be converted to `models::Output`");
  EXPECT_EQ(refusal_message(ContentType::from("text/html; charset=utf-8"), "Vec&lt;models::Event&gt;"),
            "Received `text/html; charset=utf-8` content type response that cannot be converted to "
            "`Vec&lt;models::Event&gt;`");
}

}  // namespace
}  // namespace kvt::dp_api_client
