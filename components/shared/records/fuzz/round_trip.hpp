#pragma once
// The property every declared record's fuzz target checks: whatever reads must write back to text
// that reads again to an equal value. A crash, a hang or a round trip that changes the value is a
// bug.
#include <cstdlib>
#include <string_view>

#include "records/io.hpp"

namespace kvt::records::fuzzing {

template <class T>
void round_trip(std::string_view text, bool tracked) {
  auto value = read_yaml<T>(text, yaml::ReadOptions{tracked, false});
  if (!value) {
    (void)(tracked ? value.error().tracked_text() : value.error().text());
    return;
  }
  auto written = to_yaml(*value);
  if (!written) std::abort();
  auto again = read_yaml<T>(*written);
  if (!again || !(*again == *value)) std::abort();
}

}  // namespace kvt::records::fuzzing
