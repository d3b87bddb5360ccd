#pragma once
// Tables of JSON fixtures: each case reads a text and expects either the value (written back as
// compact JSON, optional fields left out when empty) or the exact error text users would see.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/json.hpp"

namespace kvt::dp_api_client::testing {

struct Case {
  std::string_view input;
  // "error: <display text>", or the value as JSON (any spacing).
  std::string_view expected;
};

inline std::string normalised(std::string_view json_text) {
  auto v = json::parse(json_text);
  if (!v) return "<bad expectation: " + v.error().display() + ">";
  return json::to_text(*v);
}

// Checks one outcome of a reader against a case.
template <class T>
void expect_case(const json::Result<T>& got, const Case& c) {
  constexpr std::string_view error_prefix = "error: ";
  if (c.expected.starts_with(error_prefix)) {
    if (got) {
      ADD_FAILURE() << "input: " << c.input << "\nread: " << json::to_text(*got) << "\nexpected " << c.expected;
      return;
    }
    EXPECT_EQ(got.error().display(), c.expected.substr(error_prefix.size())) << "input: " << c.input;
    return;
  }
  if (!got) {
    ADD_FAILURE() << "input: " << c.input << "\nfailed: " << got.error().display();
    return;
  }
  EXPECT_EQ(json::to_text(*got), normalised(c.expected)) << "input: " << c.input;
}

// Each case read straight from its text.
template <class T, class Read>
void expect_table(Read&& read, std::initializer_list<Case> cases) {
  for (const Case& c : cases) expect_case<T>(read(c.input), c);
}

// Each case read from its text as kept (buffered) content, the way event payloads are read.
template <class T>
void expect_buffered(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    auto tree = json::parse_buffered(c.input);
    if (!tree) {
      ADD_FAILURE() << "fixture is not JSON: " << c.input;
      continue;
    }
    expect_case<T>(json::from_buffered<T>(*tree), c);
  }
}

}  // namespace kvt::dp_api_client::testing
