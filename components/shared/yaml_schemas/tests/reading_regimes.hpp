#pragma once
// Reads a text as a record in the three ways a manifest reads it (directly, with key paths, and
// from buffered content) and shows the outcome as one text: the written YAML of the value read, or
// the error's bare message (the tracked path in front, in the key-path setting).
#include <string>
#include <string_view>

#include "records/io.hpp"
#include "yaml/error.hpp"

namespace kvt::regimes {

enum class Regime { direct, key_path, buffered };

template <class T>
std::string written(const T& value) {
  auto text = records::to_yaml(value);
  return text ? *text : "<write failed: " + text.error().text() + ">";
}

template <class T>
std::string outcome(std::string_view text, Regime regime) {
  if (regime == Regime::buffered) {
    auto content = records::read_yaml<yaml::Content>(text);
    if (!content) return content.error().message_text();
    auto v = records::Schema<T>::read_buffered(*content);
    return v ? written(*v) : v.error().message_text();
  }
  auto v = records::read_yaml<T>(text, regime == Regime::key_path ? yaml::ReadOptions::key_path()
                                                                   : yaml::ReadOptions::manifest());
  if (v) return written(*v);
  if (regime == Regime::direct) return v.error().message_text();
  return yaml::format_key_path(v.error().key_path()) + ": " + v.error().message_text();
}

// One row of a reading table: the direct outcome, and the buffered one where it differs ("" when
// the same).
struct Row {
  std::string_view text;
  std::string_view direct;
  std::string_view buffered = {};
};

template <class T>
void check_rows(std::initializer_list<Row> rows) {
  for (const Row& r : rows) {
    EXPECT_EQ(outcome<T>(r.text, Regime::direct), r.direct) << "direct: " << r.text;
    std::string_view buffered = r.buffered.empty() ? r.direct : r.buffered;
    EXPECT_EQ(outcome<T>(r.text, Regime::buffered), buffered) << "buffered: " << r.text;
  }
}

}  // namespace kvt::regimes
