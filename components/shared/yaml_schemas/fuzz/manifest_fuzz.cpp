// libFuzzer target for the manifest readers: any text either reads as a manifest or fails with an
// error value, in both settings alike; a manifest that reads is checked, written, and its written
// form reads again. A crash, a hang, a sanitizer report or an abort below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/writer.hpp"
#include "records/io.hpp"
#include "yaml/emitter.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace {

using namespace kvt::yaml_schemas::versions::v20260702::manifest;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto plain = read_manifest_document(text);
  auto tracked = read_manifest_document_tracked(text);
  check(plain.has_value() == tracked.has_value());
  if (!plain) {
    check(plain.error().text() == tracked.error().text());
    (void)tracked.error().tracked_text();
    return 0;
  }
  (void)plain->validate();
  auto tree = manifest_to_json(*plain);
  check(tree.has_value());
  kvt::yaml::Emitter out;
  check(kvt::records::OutputModelMetadataCodec::write_value(out, *tree));
  auto yaml_text = out.finish();
  check(yaml_text.has_value());
  auto again = read_manifest_document(*yaml_text);
  check(again.has_value());
  (void)fill_manifest_models(std::move(*again), "api-version: v1\nmodels: []\n");
  return 0;
}
