// Reads arbitrary bytes as a free-form configuration map, in the plain and the path-tracking
// setting, and checks that it reads back unchanged from what it writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "round_trip.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kvt::records::fuzzing::round_trip<kvt::yaml_schemas::OpaqueConfig>(text, size % 2 == 1);
  return 0;
}
