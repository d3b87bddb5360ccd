// libFuzzer target for the JSON text reader. Any input must end in a value or an error, never in a
// crash, a hang or a sanitizer report; what is accepted must read back from its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.hpp"

using namespace kvt::json;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto value = parse(text);
  if (value) {
    std::string written = to_string(*value);
    auto again = parse(written);
    check(again.has_value());
    check(*again == *value);
    check(to_string(*again) == written);
  } else {
    check(value.error().has_position());
    check(!value.error().display().empty());
  }

  auto buffered = parse_buffered(text);
  check(buffered.has_value() == value.has_value() || !value.has_value());

  // Skipping accepts everything parsing accepts (it has no depth or number-range limits).
  TextReader r(text);
  bool skipped = r.skip_value() && r.end();
  if (value) check(skipped);

  // Typed reads of a few shapes exercise the error paths of the codecs.
  (void)from_text<std::vector<std::string>>(text);
  (void)from_text<std::map<std::string, std::int32_t>>(text);
  (void)from_text<std::vector<std::pair<std::string, double>>>(text);
  if (buffered) {
    (void)from_buffered<std::vector<std::optional<std::uint8_t>>>(*buffered);
    (void)from_value<Object>(*buffered);
  }
  return 0;
}
