// Reads arbitrary bytes as a declared models document and as a list of relations, in the plain and
// the path-tracking setting, and checks that each reads back unchanged from what it writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../tests/test_records.hpp"
#include "round_trip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kvt::records::fuzzing::round_trip;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  round_trip<test_records::Models>(text, size % 2 == 0);
  round_trip<std::vector<test_records::Relation>>(text, false);
  return 0;
}
