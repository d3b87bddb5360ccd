// Reads arbitrary bytes as a manifest with the plain and the key-path reader. Both settings read
// one grammar, so they must agree on whether the text is a manifest and on the manifest read; a
// failure must say what failed; a manifest must write back, as JSON text and as YAML, to text that
// reads again to an equal manifest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/write_value.hpp"
#include "json/writer.hpp"
#include "yaml/emitter.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace {

using namespace kvt;
using yaml_schemas::versions::v20260702::manifest::Manifest;
namespace manifest = yaml_schemas::versions::v20260702::manifest;

void reads_back(std::string_view written, const Manifest& expected) {
  auto again = manifest::read_manifest_document(written);
  if (!again || !(*again == expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto plain = manifest::read_manifest_document(text);
  auto tracked = manifest::read_manifest_document_tracked(text);
  if (plain.has_value() != tracked.has_value()) std::abort();
  if (!plain) {
    if (plain.error().text().empty() || tracked.error().tracked_text().empty()) std::abort();
    return 0;
  }
  if (!(*plain == *tracked)) std::abort();

  auto tree = manifest::manifest_to_json(*plain);
  if (!tree) std::abort();
  std::string json_text;
  json::TextWriter writer(json_text);
  writer.value(*tree);
  writer.flush();
  reads_back(json_text, *plain);

  yaml::Emitter emitter;
  if (!json::write_value(emitter, *tree)) std::abort();
  auto yaml_text = emitter.finish();
  if (!yaml_text) std::abort();
  reads_back(*yaml_text, *plain);
  return 0;
}
