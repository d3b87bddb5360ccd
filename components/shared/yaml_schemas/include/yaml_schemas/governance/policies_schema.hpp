/*
 * Declares the policy records and their resource-kind enum for reading and writing. A Policy's
 * table leads to lists of principals and resources, and each resource leads on to the enum's token
 * table.
 */
#pragma once
// Access policies declared for the record framework: every record refuses keys it does not know;
// resource kinds are read in camelCase or upper snake case and written in camelCase.
#include "records/enums.hpp"
#include "records/record.hpp"
#include "yaml_schemas/governance/policies.hpp"

template <>
struct kvt::records::EnumOf<kvt::yaml_schemas::PolicyResourceTypes> {
  static constexpr std::string_view name = "PolicyResourceTypes";
  // Tokens stand in the order of the enumerators DataProduct, Outputs, Owner; a changed order here
  // or in the enum would give kinds the wrong text.
  static constexpr std::array<std::string_view, 3> tokens{"dataProduct", "outputs", "owner"};
  // The number is an index into tokens: "DATA_PRODUCT" carries 0, so it reads as DataProduct and
  // is written back as "dataProduct". Reordering tokens means renumbering these too.
  static constexpr std::array<EnumAlias, 3> aliases{{{"DATA_PRODUCT", 0}, {"OUTPUTS", 1}, {"OWNER", 2}}};
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::PolicyPrincipal> {
  using T = yaml_schemas::PolicyPrincipal;
  static constexpr std::string_view name = "PolicyPrincipal";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field<&T::user>("user").required()};
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::PolicyResource> {
  using T = yaml_schemas::PolicyResource;
  static constexpr std::string_view name = "PolicyResource";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{field<&T::kind>("kind").required()};
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::Policy> {
  using T = yaml_schemas::Policy;
  static constexpr std::string_view name = "Policy";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Only the description may be left out; a policy without its principals or resources key is
  // refused rather than read as having empty lists.
  static constexpr auto fields = std::tuple{
      field<&T::description>("description").optional().skip_if_absent(),
      field<&T::name>("name").required(),
      field<&T::principals>("principals").required(),
      field<&T::resources>("resources").required(),
  };
};
