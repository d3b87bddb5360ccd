#pragma once
// Metadata and links declared for the record framework. The metadata mapping collects every key
// but `links` as a pair, in file order; a link skips keys it does not know.
#include "records/enums.hpp"
#include "records/record.hpp"
#include "yaml_schemas/governance/metadata.hpp"

template <>
struct kvt::records::EnumOf<kvt::yaml_schemas::MetadataLinkCategory> {
  static constexpr std::string_view name = "MetadataLinkCategory";
  static constexpr std::array<std::string_view, 2> tokens{"BI", "App"};
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::MetadataLink> {
  using T = yaml_schemas::MetadataLink;
  static constexpr std::string_view name = "MetadataLink";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::url>("url").required().read_only(),
      field<&T::category>("category").required().read_only(),
      // Written as null when absent: a link always has its three entries.
      field<&T::label>("label").optional().always_written().read_only(),
  };
};

template <>
struct kvt::records::RecordOf<kvt::yaml_schemas::DataProductMetadata> {
  using T = yaml_schemas::DataProductMetadata;
  static constexpr std::string_view name = "DataProductMetadata";
  static constexpr UnknownKeys unknown = UnknownKeys::collect;
  static constexpr auto fields = std::tuple{
      flatten<&T::pairs>(),
      field<&T::links>("links").optional().skip_if_absent(),
  };
};
