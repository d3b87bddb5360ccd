#pragma once
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kvt::python_binding {

// A string literal usable as a template argument, so that a trampoline knows its callable's name
// and signature without a closure.
template <size_t N>
struct FixedString {
  char data[N]{};
  constexpr FixedString(const char (&s)[N]) { std::copy_n(s, N, data); }
  [[nodiscard]] constexpr std::string_view view() const { return {data, N - 1}; }
  [[nodiscard]] constexpr const char* c_str() const { return data; }
};

}  // namespace kvt::python_binding
