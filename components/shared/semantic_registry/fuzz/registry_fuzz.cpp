// libFuzzer target for the nested registry reader and the flat writer: records, aliases, tagged
// roles, enumerations and positional forms on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "semantic_registry/flat.hpp"
#include "semantic_registry/json_forms.hpp"

using namespace kvt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto registry = semantic_registry::SemanticRegistry::deserialize(text);
  // The streamed reading (each model read directly where it can) accepts and refuses exactly what
  // the whole reading does, with the same message at the same place.
  auto streamed = semantic_registry::nested_json_to_flat_json(text);
  if (!registry) {
    if (registry.error().message().empty()) std::abort();
    if (streamed || streamed.error() != registry.error()) std::abort();
    return 0;
  }
  // A registry that was read writes a flat payload that is valid JSON, and its own nested text
  // reads back to the same flat payload.
  std::string flat;
  semantic_registry::write_flat_json(flat, semantic_registry::FlatRegistry::from_nested(*registry));
  if (!json::parse(flat)) std::abort();
  if (!streamed || *streamed != flat) std::abort();
  auto again = semantic_registry::nested_json_to_flat_json(json::to_text(*registry));
  if (!again || *again != flat) std::abort();
  return 0;
}
