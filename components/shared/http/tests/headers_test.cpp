/*
 * Checks header storage, the rule for header values and the request builder, all in memory with no
 * server. Header names match whatever their case, and a builder keeps quiet about bad input until
 * build() returns either the request or an error.
 */
#include "http/headers.hpp"

#include <gtest/gtest.h>

#include "http/request.hpp"

namespace kvt::http {
namespace {

TEST(HeaderMap, NamesIgnoreCaseAndInsertReplacesEveryValue) {
  HeaderMap m;
  m.append("Accept", "a");
  m.append("accept", "b");
  m.append("X-Other", "c");
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m.get("ACCEPT"), "a");
  // Size counts entries, not distinct names: insert drops both Accept entries and adds one, so 3
  // becomes 2.
  m.insert("aCcept", "z");
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m.get("accept"), "z");

  HeaderMap provider;
  provider.append("Authorization", "Bearer 1");
  provider.append("x-other", "d");
  m.merge_replacing(provider);
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m.get("x-other"), "d");
}

TEST(HeaderMap, ValueRule) {
  EXPECT_TRUE(valid_header_value(""));
  EXPECT_TRUE(valid_header_value("a\tb c"));
  EXPECT_TRUE(valid_header_value("gr\xc3\xbc\xc3\x9f"));
  EXPECT_FALSE(valid_header_value("a\nb"));
  EXPECT_FALSE(valid_header_value("a\rb"));
  EXPECT_FALSE(valid_header_value("a\x7f"));
  // The explicit length keeps the NUL inside the view; a plain literal would end at it and test
  // only "a".
  EXPECT_FALSE(valid_header_value(std::string_view("a\0b", 3)));
}

TEST(RequestBuilder, ReportsTheFirstFailureWhenBuilt) {
  auto relative = RequestBuilder("GET", "/graphql").build();
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().display(), "builder error");
  EXPECT_EQ(relative.error().cause(), "relative URL without a base");


  auto header = RequestBuilder("GET", "http://h.test/").header("x", "a\nb").build();
  ASSERT_FALSE(header);
  EXPECT_EQ(header.error().display(), "builder error");

  auto form = RequestBuilder("POST", "http://h.test/").form({{"grant_type", "client_credentials"}, {"a b", "c&d"}}).build();
  ASSERT_TRUE(form);
  // The ampersand within a value is escaped so that it can't pass for the separator between pairs.
  EXPECT_EQ(form->body, "grant_type=client_credentials&a+b=c%26d");
  EXPECT_EQ(form->headers.get("content-type"), "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace kvt::http
