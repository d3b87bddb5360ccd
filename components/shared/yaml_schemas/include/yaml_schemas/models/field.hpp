#pragma once
// Fields and attributes: one typed value of a data product's data. A Field is an element of a
// nested data type (struct members, list and map element types) with an optional name; an
// Attribute is a column of a model, named by its key in the model's `attributes` map.
#include <optional>
#include <string>
#include <vector>

#include "box/optional_box.hpp"
#include "stable_hash/siphash.hpp"
#include "yaml_schemas/data_types/data_type.hpp"
#include "yaml_schemas/ordered_map.hpp"
#include "yaml_schemas/relationships/relationship_types.hpp"
#include "yaml_schemas/relationships/semantic_tags.hpp"

namespace kvt::yaml_schemas {

// Bounds are kept as the text written; nothing here compares values with them.
struct FieldConstraints {
  std::optional<std::string> max;
  std::optional<std::string> min;
  bool nullable = true;
  friend bool operator==(const FieldConstraints&, const FieldConstraints&) = default;
};

// Free text pairs under `metadata`, in the order their keys first appeared.
struct FieldMetaData {
  OrderedMap<std::string> entries;
  friend bool operator==(const FieldMetaData&, const FieldMetaData&) = default;
};

// Constraints, metadata and semantic tags are rarely given and large when they are: they are kept
// on the heap, so that a model's many attributes stay small.
struct Field {
  OptionalBox<FieldConstraints> constraints;
  DataType data_type{PrimitiveType::String};
  std::optional<std::string> description;
  OptionalBox<FieldMetaData> metadata;
  std::optional<std::string> name;
  std::vector<AttributeRelationshipType> relates_to;
  OptionalBox<std::vector<SemanticTag>> semantic_tags;
  friend bool operator==(const Field&, const Field&) = default;
};

struct Attribute {
  OptionalBox<FieldConstraints> constraints;
  DataType data_type{PrimitiveType::String};
  std::optional<std::string> description;
  OptionalBox<FieldMetaData> metadata;
  std::vector<AttributeRelationshipType> relates_to;
  OptionalBox<std::vector<SemanticTag>> semantic_tags;
  friend bool operator==(const Attribute&, const Attribute&) = default;
};

inline DataType::DataType(PrimitiveType p) : primitive_(p) {}
inline DataType::DataType(ComplexType c) : complex_(std::move(c)) {}

// The bytes a field contributes to the hash of a data type that holds it: its members in
// declaration order (an optional as 0, or 1 and its value; a list as its length and items).
void write_hash_input(stable_hash::SipHasher& h, const Field& field);

}  // namespace kvt::yaml_schemas
