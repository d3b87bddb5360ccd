#pragma once
// The output section declared for the record framework: keys exactly as named (snake_case
// `access_control` included), unknown keys refused, absent lists and maps empty and left out when
// written empty, absent records left out. The approval opt-out is the manifest writer's last step
// (governance/approval_opt_out.hpp), not part of these tables.
#include "records/record.hpp"
#include "yaml_schemas/contracts/custom_contract_schema.hpp"
#include "yaml_schemas/governance/approval_schema.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/outputs/output.hpp"

namespace kvt::records {

template <>
struct RecordOf<yaml_schemas::Promises> {
  using T = yaml_schemas::Promises;
  static constexpr std::string_view name = "Promises";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::model>("model").defaulted().skip_if_empty(),
      field<&T::validation>("validation").defaulted().skip_if_empty(),
  };
};

template <>
struct RecordOf<yaml_schemas::Output> {
  using T = yaml_schemas::Output;
  static constexpr std::string_view name = "Output";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::models>("models").defaulted().skip_if_empty(),
      field<&T::promises>("promises"),
      field<&T::service>("service").required(),
      field<&T::approval>("approval"),
      field<&T::access_control>("access_control"),
  };
};

template <>
struct RecordOf<yaml_schemas::ManifestOutput> {
  using T = yaml_schemas::ManifestOutput;
  static constexpr std::string_view name = "ManifestOutput";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::models>("models").defaulted().skip_if_empty().read_only(),
      field<&T::ports>("ports").defaulted().skip_if_empty().read_only(),
      field<&T::promises>("promises").read_only(),
      field<&T::approval>("approval").read_only().documented("Default approval config for all ports"),
      field<&T::access_control>("access_control").read_only().documented("Default access control config (Phase 2)"),
  };
};

}  // namespace kvt::records
