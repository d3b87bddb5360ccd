/*
 * Declares how the documentation records map to keys, one field table per struct.
 * AccessInstructions holds an optional ExternalAccessInstructions, so reading the outer record
 * leads into the inner one, where the policy for unknown keys changes from skipping to collecting.
 */
#pragma once
// Documentation and access instructions declared for the record framework. Unknown keys are
// skipped, but for ExternalAccessInstructions, which collects them as its named texts.
#include "records/record.hpp"
#include "yaml_schemas/governance/documentation.hpp"

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::Documentation> {
  using T = yaml_schemas::Documentation;
  static constexpr std::string_view name = "Documentation";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::source>("source").required().read_only()};
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::ExternalAccessInstructions> {
  using T = yaml_schemas::ExternalAccessInstructions;
  static constexpr std::string_view name = "ExternalAccessInstructions";
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  // The declared key "default" goes to default_text and the flattened map takes the rest:
  // {default: a, partner: b} gives default_text a and extra {partner: b}. Collecting needs the
  // flatten entry as its destination.
  static constexpr auto fields = std::tuple{
      field<&T::default_text>("default").optional().skip_if_absent(),
      flatten<&T::extra>(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::AccessInstructions> {
  using T = yaml_schemas::AccessInstructions;
  static constexpr std::string_view name = "AccessInstructions";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::external>("external").optional().skip_if_absent()};
};
