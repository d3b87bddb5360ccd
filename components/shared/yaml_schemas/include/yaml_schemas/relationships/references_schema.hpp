#pragma once
// The reference records and selectors, declared for the record framework. A relationship entry is
// buffered before its target is read, so these are read from buffered content (Python values
// included): records in map or sequence form, keys by text, bytes or position; selectors as a
// one-entry map from `data-product` or `model` to the record.
#include "records/record.hpp"
#include "records/unions.hpp"
#include "yaml_schemas/relationships/references.hpp"

namespace kvt::records {

// A path is written and read as the sequence of its segments.
template <>
struct Schema<yaml_schemas::AttributePath> {
  using Segments = Schema<std::vector<std::string>>;
  static yaml::Result<yaml_schemas::AttributePath> read(yaml::Cursor& c) { return wrap(Segments::read(c)); }
  static yaml::Result<yaml_schemas::AttributePath> read_buffered(const yaml::Content& c) {
    return wrap(Segments::read_buffered(c));
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::AttributePath& v) {
    return Segments::write(s, v.values);
  }

 private:
  static yaml::Result<yaml_schemas::AttributePath> wrap(yaml::Result<std::vector<std::string>> v) {
    if (!v) return yaml::fail(std::move(v.error()));
    return yaml_schemas::AttributePath{std::move(*v)};
  }
};

template <>
struct RecordOf<yaml_schemas::ModelModelReference> {
  using T = yaml_schemas::ModelModelReference;
  static constexpr std::string_view name = "ModelModelReference";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::name>("name").required()};
};

template <>
struct RecordOf<yaml_schemas::DataProductModelReference> {
  using T = yaml_schemas::DataProductModelReference;
  static constexpr std::string_view name = "DataProductModelReference";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::name>("name").required(), field<&T::output>("output").required()};
};

template <>
struct RecordOf<yaml_schemas::ModelAttributeReference> {
  using T = yaml_schemas::ModelAttributeReference;
  static constexpr std::string_view name = "ModelAttributeReference";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields =
      std::tuple{field<&T::attribute>("attribute").required(), field<&T::name>("name").required()};
};

template <>
struct RecordOf<yaml_schemas::DataProductAttributeReference> {
  using T = yaml_schemas::DataProductAttributeReference;
  static constexpr std::string_view name = "DataProductAttributeReference";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{field<&T::attribute>("attribute").required(),
                                            field<&T::name>("name").required(), field<&T::output>("output").required()};
};

template <>
struct UnionOf<yaml_schemas::ReferenceModelRelationship> {
  static constexpr std::string_view name = "ReferenceModelRelationship";
  static constexpr Tagging tagging = Tagging::external;
  static constexpr auto variants = std::tuple{variant<0>("data-product"), variant<1>("model")};
};

template <>
struct UnionOf<yaml_schemas::ReferenceAttributeRelationship> {
  static constexpr std::string_view name = "ReferenceAttributeRelationship";
  static constexpr Tagging tagging = Tagging::external;
  static constexpr auto variants = std::tuple{variant<0>("data-product"), variant<1>("model")};
};

}  // namespace kvt::records
