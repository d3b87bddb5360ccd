#pragma once
// The `relates-to` entries of fields, attributes and models: a relationship kind (Reference,
// Derived, GlossaryTerm) and its target, a reference selector or a glossary term.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "stable_hash/siphash.hpp"

namespace kvt::yaml_schemas {

// An attribute named by its path segments, never joined.
struct AttributePath {
  std::vector<std::string> values;
  friend bool operator==(const AttributePath&, const AttributePath&) = default;
};

struct ModelModelReference {
  std::string name;
  friend bool operator==(const ModelModelReference&, const ModelModelReference&) = default;
};

struct DataProductModelReference {
  std::string name;
  std::string output;
  friend bool operator==(const DataProductModelReference&, const DataProductModelReference&) = default;
};

struct ModelAttributeReference {
  AttributePath attribute;
  std::string name;
  friend bool operator==(const ModelAttributeReference&, const ModelAttributeReference&) = default;
};

struct DataProductAttributeReference {
  AttributePath attribute;
  std::string name;
  std::string output;
  friend bool operator==(const DataProductAttributeReference&, const DataProductAttributeReference&) = default;
};

// Selectors: the variant order (DataProduct, Model) is the order of the file's variant indices.
struct ReferenceModelRelationship {
  std::variant<DataProductModelReference, ModelModelReference> target;
  friend bool operator==(const ReferenceModelRelationship&, const ReferenceModelRelationship&) = default;
};

struct ReferenceAttributeRelationship {
  std::variant<DataProductAttributeReference, ModelAttributeReference> target;
  friend bool operator==(const ReferenceAttributeRelationship&, const ReferenceAttributeRelationship&) = default;
};

struct GlossaryTermReference {
  std::string name;
  std::string term_id;
  std::optional<std::string> term_value;
  friend bool operator==(const GlossaryTermReference&, const GlossaryTermReference&) = default;
};

// The kinds of a relationship, in the order of their variant names.
enum class RelationshipKind : std::uint8_t { Reference, Derived, GlossaryTerm };

// One relationship: Reference and Derived hold a selector, GlossaryTerm a glossary term.
template <class Selector>
struct RelationshipType {
  RelationshipKind kind = RelationshipKind::Reference;
  std::variant<Selector, GlossaryTermReference> target;
  friend bool operator==(const RelationshipType&, const RelationshipType&) = default;
};

// An element of the `relates-to` list of a model.
struct ModelRelationshipType : RelationshipType<ReferenceModelRelationship> {};
// An element of the `relates-to` list of a field or an attribute.
struct AttributeRelationshipType : RelationshipType<ReferenceAttributeRelationship> {};

// The variant names as written under `relationship-type`.
const char* relationship_kind_name(RelationshipKind kind);

void write_hash_input(hash::SipHasher& h, const AttributeRelationshipType& r);

}  // namespace kvt::yaml_schemas
