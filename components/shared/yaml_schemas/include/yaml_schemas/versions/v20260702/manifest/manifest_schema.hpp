#pragma once
// The manifest declared for the record framework: every section is read by its own record's
// codec, in the manifest reader's setting; a key the manifest does not know is skipped whole.
#include "records/record.hpp"
#include "yaml_schemas/executors/named_executor.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"
#include "yaml_schemas/functions/user_function.hpp"
#include "yaml_schemas/governance/documentation_schema.hpp"
#include "yaml_schemas/governance/metadata_schema.hpp"
#include "yaml_schemas/governance/policies_schema.hpp"
#include "yaml_schemas/inputs/inputs_schema.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/outputs/output_schema.hpp"
#include "yaml_schemas/relationships/relationship_types_schema.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"

namespace kvt::records {

// The version: any scalar's text, then the version check, whose message is the whole error. The
// check runs after the node is read, so the plain reader places it at the manifest itself while
// the tracked path still ends at `version`.
template <>
struct Schema<yaml_schemas::ManifestVersion> {
  static yaml::Result<yaml_schemas::ManifestVersion> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(text, Schema<std::string>::read(c));
    return checked(text);
  }
  static yaml::Result<yaml_schemas::ManifestVersion> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(text, Schema<std::string>::read_buffered(c));
    return checked(text);
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::ManifestVersion& v) {
    return s.str(v.text());
  }

 private:
  static yaml::Result<yaml_schemas::ManifestVersion> checked(std::string_view text) {
    auto v = yaml_schemas::check_manifest_version(text);
    if (!v) return yaml::fail_message(v.error().text());
    return std::move(*v);
  }
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::manifest::Manifest> {
  using T = yaml_schemas::versions::v20260702::manifest::Manifest;
  static constexpr std::string_view name = "Manifest";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::access_instructions>("access_instructions"),
      field<&T::description>("description"),
      field<&T::domain>("domain").required(),
      field<&T::executor>("executor"),
      field<&T::executors>("executors").defaulted().skip_if_empty(),
      field<&T::orchestration>("orchestration"),
      field<&T::inputs>("inputs"),
      field<&T::metadata>("metadata"),
      field<&T::documentation>("documentation"),  // an empty list is written
      field<&T::models>("models"),
      field<&T::name>("name").required(),
      field<&T::output>("output"),
      field<&T::policies>("policies").defaulted().skip_if_empty(),
      field<&T::rpc_output>("rpc-output"),
      field<&T::relates_to>("relates-to").defaulted().skip_if_empty(),
      field<&T::user_functions>("user-functions").defaulted().skip_if_empty(),
      field<&T::defer_provisioning>("defer-provisioning").defaulted().skip_if_empty(),
      field<&T::always_reprovision_on_boot>("always-reprovision-on-boot").defaulted().skip_if_empty(),
      field<&T::provision_timeout_secs>("provision-timeout-secs"),
      field<&T::version>("version").required(),
  };
};

}  // namespace kvt::records
