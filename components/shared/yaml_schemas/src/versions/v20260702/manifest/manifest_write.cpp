// The one writer of a whole manifest: the declared record into an ordered value tree, then the
// approval opt-out rewrite, so that the dict, the YAML text and the JSON value agree.
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

#include "json/writer.hpp"
#include "yaml_schemas/governance/approval_opt_out.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest_schema.hpp"

namespace kvt::yaml_schemas::versions::v20260702::manifest {

result::Outcome<json::Value> manifest_to_json(const Manifest& manifest) {
  json::ValueBuilder builder;
  if (!records::Schema<Manifest>::write(builder, manifest)) {
    return result::fail(result::Failure::exception("serialization error: the value could not be built"));
  }
  json::Value tree = std::move(builder).take();
  null_opted_out_approvals(tree);
  return tree;
}

}  // namespace kvt::yaml_schemas::versions::v20260702::manifest
