#pragma once
// The manifest's access policies: who (principals, each a user) may reach which resources of the
// data product. The platform seeds its authorisation tuples from them at deployment; nothing here
// evaluates a policy.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvt::yaml_schemas {

enum class PolicyResourceTypes : std::uint8_t { DataProduct, Outputs, Owner };

struct PolicyPrincipal {
  std::string user;
  friend bool operator==(const PolicyPrincipal&, const PolicyPrincipal&) = default;
};

struct PolicyResource {
  PolicyResourceTypes kind = PolicyResourceTypes::DataProduct;
  friend bool operator==(const PolicyResource&, const PolicyResource&) = default;
};

struct Policy {
  std::optional<std::string> description;
  std::string name;
  std::vector<PolicyPrincipal> principals;
  std::vector<PolicyResource> resources;
  friend bool operator==(const Policy&, const Policy&) = default;
};

}  // namespace kvt::yaml_schemas
