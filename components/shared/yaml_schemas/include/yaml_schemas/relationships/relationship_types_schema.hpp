#pragma once
// The `relates-to` element unions and the glossary-term record, declared for the record
// framework. An element is a mapping tagged by `relationship-type` (or a sequence whose first
// item is the kind); the rest of it is buffered and read as the kind's target.
#include "result/try.hpp"
#include "records/record.hpp"
#include "records/unions.hpp"
#include "yaml_schemas/relationships/references_schema.hpp"
#include "yaml_schemas/relationships/relationship_types.hpp"

namespace kvt::records {

template <>
struct RecordOf<yaml_schemas::GlossaryTermReference> {
  using T = yaml_schemas::GlossaryTermReference;
  static constexpr std::string_view name = "GlossaryTermReference";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::name>("name").required().documented("Data product name (format: \"{dp_name}-{env}\")"),
      field<&T::term_id>("term-id").required(),
      // Also absent when a sequence form ends after term-id.
      field<&T::term_value>("term-value").defaulted().documented("Optional enumerated value"),
  };
};

template <>
struct UnionOf<yaml_schemas::ModelRelationshipType> {
  static constexpr std::string_view name = "ModelRelationshipType";
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "relationship-type";
  static constexpr auto variants = std::tuple{variant<0>("Reference"), variant<1>("Derived"), variant<2>("GlossaryTerm")};
};

template <>
struct UnionOf<yaml_schemas::AttributeRelationshipType> {
  static constexpr std::string_view name = "AttributeRelationshipType";
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "relationship-type";
  static constexpr auto variants = std::tuple{variant<0>("Reference"), variant<1>("Derived"), variant<2>("GlossaryTerm")};
};

template <>
struct UnionOf<yaml_schemas::DataProductRelationshipType> {
  static constexpr std::string_view name = "DataProductRelationshipType";
  static constexpr Tagging tagging = Tagging::internal;
  static constexpr std::string_view tag = "relationship-type";
  static constexpr auto variants = std::tuple{variant<0>("GlossaryTerm")};
};

// A relationship read from YAML: a failure in its buffered target is placed at the element, where
// the reader of the list reports it (position, and the element's index in the key path).
template <class T>
struct RelationshipElementCodec : UnionCodec<T> {
  static yaml::Result<T> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(ev, c.peek());
    yaml::Mark mark = (ev)->mark;
    auto r = UnionCodec<T>::read(c);
    if (!r) c.place(r.error(), mark);
    return r;
  }
};

template <>
struct Schema<yaml_schemas::ModelRelationshipType> : RelationshipElementCodec<yaml_schemas::ModelRelationshipType> {};
template <>
struct Schema<yaml_schemas::AttributeRelationshipType>
    : RelationshipElementCodec<yaml_schemas::AttributeRelationshipType> {};
template <>
struct Schema<yaml_schemas::DataProductRelationshipType>
    : RelationshipElementCodec<yaml_schemas::DataProductRelationshipType> {};

}  // namespace kvt::records
