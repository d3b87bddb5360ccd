#pragma once
// The inputs section declared for the record framework. The section itself is read from the node;
// each input is buffered whole and tried as an upstream output, then as a source-aligned input,
// and only the union's own failure ("... untagged enum Input") is reported.
#include "records/record.hpp"
#include "records/unions.hpp"
#include "yaml_schemas/expectations/expectations_schema.hpp"
#include "yaml_schemas/inputs/inputs.hpp"

namespace kvt::records {

template <>
struct RecordOf<yaml_schemas::AggregateInput> {
  using T = yaml_schemas::AggregateInput;
  static constexpr std::string_view name = "AggregateInput";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::data_product>("dataProduct").required(),
      field<&T::expects>("expects"),
      field<&T::output>("output").required(),
      field<&T::version>("version"),
  };
};

template <>
struct RecordOf<yaml_schemas::SourceAlignedInput> {
  using T = yaml_schemas::SourceAlignedInput;
  static constexpr std::string_view name = "SourceAlignedInput";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::config>("config").defaulted().skip_if_empty(),
      field<&T::expects>("expects"),
      field<&T::service>("service").required(),
      field<&T::triggers>("triggers").defaulted().skip_if_empty(),
  };
};

template <>
struct UnionOf<yaml_schemas::Input> {
  static constexpr std::string_view name = "Input";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{variant<0>("AggregateInput"), variant<1>("SourceAlignedInput")};
};

template <>
struct Schema<yaml_schemas::Input> : UntaggedAtNodeCodec<yaml_schemas::Input> {};

template <>
struct RecordOf<yaml_schemas::ManifestInputs> {
  using T = yaml_schemas::ManifestInputs;
  static constexpr std::string_view name = "ManifestInputs";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::expectations>("expectations").read_only(),
      field<&T::sources>("sources").defaulted().skip_if_empty().read_only().documented(
          "References to other Data Products or infra services needed as inputs for this Data Product"),
      field<&T::triggers>("triggers").defaulted().skip_if_empty().read_only(),
  };
};

}  // namespace kvt::records
