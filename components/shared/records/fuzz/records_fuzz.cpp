// Reads arbitrary bytes as a declared models document and as a free-form configuration map, in the
// plain and the path-tracking setting; whatever reads must write back to text that reads again to
// an equal value. A crash, a hang or a round trip that changes the value is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/test_records.hpp"
#include "records/io.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace {

template <class T>
void round_trip(std::string_view text, bool tracked) {
  auto value = kvt::records::read_yaml<T>(text, kvt::yaml::ReadOptions{tracked, false});
  if (!value) {
    (void)(tracked ? value.error().tracked_text() : value.error().text());
    return;
  }
  auto written = kvt::records::to_yaml(*value);
  if (!written) std::abort();
  auto again = kvt::records::read_yaml<T>(*written);
  if (!again || !(*again == *value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  round_trip<test_records::Models>(text, size % 2 == 0);
  round_trip<kvt::yaml_schemas::OpaqueConfig>(text, size % 2 == 1);
  round_trip<std::vector<test_records::Relation>>(text, false);
  return 0;
}
