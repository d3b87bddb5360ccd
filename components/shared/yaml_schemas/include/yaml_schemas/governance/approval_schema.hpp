/*
 * Maps the two governance structs to their mapping keys through compile-time field tables. Each
 * entry ties a member pointer to a key and states what happens when the key is absent and when the
 * value is written, so reading and writing follow the same table.
 */
#pragma once
// Approval and access-control settings declared for the record framework: snake_case keys, other
// keys refused, absent settings defaulted (and the defaults written back), empty lists and maps
// left out when written.
#include "records/record.hpp"
#include "yaml_schemas/governance/approval.hpp"

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::ApprovalConfig> {
  using T = yaml_schemas::ApprovalConfig;
  static constexpr std::string_view name = "ApprovalConfig";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // A mapping with only `service` reads as auto_approve false, require_justification true, no
  // groups and no timeout. It is written back with three keys, since both flags are always written
  // while the empty group list and the absent timeout are left out.
  static constexpr auto fields = std::tuple{
      field<&T::service>("service").required().documented("Reference to InfraProfileService name for approval driver"),
      field<&T::auto_approve>("auto_approve").defaulted().always_written().none_is_default().documented("Auto-approve requests without manual intervention"),
      field<&T::require_justification>("require_justification").defaulted().always_written().none_is_default().documented("Require user to provide justification"),
      field<&T::approval_groups>("approval_groups").defaulted().skip_if_empty().none_is_default().documented("Groups that can approve (optional)"),
      field<&T::timeout_hours>("timeout_hours").optional().skip_if_absent().documented("Timeout in hours for pending requests"),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::AccessControlConfig> {
  using T = yaml_schemas::AccessControlConfig;
  static constexpr std::string_view name = "AccessControlConfig";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // With only `service` given, the written form also gains resource_type "output_port" and
  // required_permission "can_query".
  static constexpr auto fields = std::tuple{
      field<&T::service>("service").required(),
      field<&T::resource_type>("resource_type").defaulted().always_written(),
      field<&T::required_permission>("required_permission").defaulted().always_written(),
      field<&T::additional_permissions>("additional_permissions").defaulted().skip_if_empty(),
      field<&T::config>("config").defaulted().skip_if_empty(),
  };
};
