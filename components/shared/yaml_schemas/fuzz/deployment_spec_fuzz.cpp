// Reads arbitrary bytes as a deployment spec, in the plain and the path-tracking setting. Both
// settings read one grammar, so they must agree; a failure must say what failed; a spec read must
// write back to text that reads again and writes the same text (the spec has no equality of its
// own: its written form stands for it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/io.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

namespace {

using namespace kvt;
using yaml_schemas::versions::v20260702::deployment_spec::DeploymentSpec;

// The written form of a spec; a spec that cannot be written is a bug.
std::string written(const DeploymentSpec& spec) {
  auto text = records::to_yaml(spec);
  if (!text) std::abort();
  return *text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto plain = yaml_schemas::versions::v20260702::deployment_spec::read_deployment_spec_text(text);
  auto tracked = records::read_yaml<DeploymentSpec>(text, yaml::ReadOptions::key_path());
  if (plain.has_value() != tracked.has_value()) std::abort();
  if (!plain) {
    if (plain.error().text().empty() || tracked.error().tracked_text().empty()) std::abort();
    return 0;
  }
  const std::string form = written(*plain);
  if (written(*tracked) != form) std::abort();
  auto again = yaml_schemas::versions::v20260702::deployment_spec::read_deployment_spec_text(form);
  if (!again || written(*again) != form) std::abort();
  return 0;
}
