#pragma once
// The governance services of an output and of each port: which infra-profile service runs the
// approval workflow and which one enforces access control, with their settings. Carried from the
// manifest to Python and back; nothing here approves a request or checks a permission.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::yaml_schemas {

// The service text by which an output or a port opts out of approval: the manifest writer turns
// such an `approval` into null once the whole manifest is written.
inline constexpr std::string_view kApprovalOptOutServiceCode = "##null##";

struct ApprovalConfig {
  std::string service;
  bool auto_approve = false;
  bool require_justification = true;
  std::vector<std::string> approval_groups;
  std::optional<std::uint32_t> timeout_hours;
  friend bool operator==(const ApprovalConfig&, const ApprovalConfig&) = default;
};

inline std::string default_resource_type() { return "output_port"; }
inline std::string default_required_permission() { return "can_query"; }

struct AccessControlConfig {
  std::string service;
  std::string resource_type = default_resource_type();
  std::string required_permission = default_required_permission();
  std::vector<std::string> additional_permissions;
  OpaqueConfig config;
  friend bool operator==(const AccessControlConfig&, const AccessControlConfig&) = default;
};

}  // namespace kvt::yaml_schemas
