#pragma once
// Reading a text as a record the ways a manifest does (directly, or from buffered content as
// inside an untagged union) and showing the outcome as one text: the JSON written for the value
// read, or the error's bare message. What is written must read back into an equal value.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/writer.hpp"
#include "records/io.hpp"

namespace kvt::section_reading {

template <class T>
std::string json_of(const T& value) {
  std::string out;
  {
    json::TextWriter w(out);
    EXPECT_TRUE(records::Schema<T>::write(w, value));
  }
  return out;
}

template <class T>
void expect_reads_back(const T& value) {
  auto text = records::to_yaml(value);
  ASSERT_TRUE(text);
  auto again = records::read_yaml<T>(*text, yaml::ReadOptions::manifest());
  ASSERT_TRUE(again) << *text << "\n" << again.error().text();
  EXPECT_TRUE(*again == value) << *text;
}

template <class T>
std::string direct(std::string_view text) {
  auto v = records::read_yaml<T>(text, yaml::ReadOptions::manifest());
  if (!v) return v.error().message_text();
  expect_reads_back(*v);
  return json_of(*v);
}

template <class T>
std::string buffered(std::string_view text) {
  auto content = records::read_yaml<yaml::Content>(text);
  if (!content) return content.error().message_text();
  auto v = records::Schema<T>::read_buffered(*content);
  if (!v) return v.error().message_text();
  return json_of(*v);
}

struct Row {
  std::string_view text;
  std::string_view expected;
};

template <class T>
void check_direct(std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(direct<T>(r.text), r.expected) << r.text;
}

template <class T>
void check_buffered(std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(buffered<T>(r.text), r.expected) << r.text;
}

}  // namespace kvt::section_reading
