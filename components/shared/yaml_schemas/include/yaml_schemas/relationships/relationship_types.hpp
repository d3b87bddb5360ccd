#pragma once
// The elements of `relates-to` lists: a relationship kind and its target. Reference and Derived
// hold a reference selector, GlossaryTerm a glossary term; the alternatives are in the order of
// the kinds (Reference, Derived, GlossaryTerm), so that index() names the kind.
#include <optional>
#include <string>
#include <variant>

#include "stable_hash/siphash.hpp"
#include "yaml_schemas/relationships/references.hpp"

namespace kvt::yaml_schemas {

struct GlossaryTermReference {
  std::string name;
  std::string term_id;
  std::optional<std::string> term_value;
  friend bool operator==(const GlossaryTermReference&, const GlossaryTermReference&) = default;
};

// An element of the `relates-to` list of a model.
struct ModelRelationshipType
    : std::variant<ReferenceModelRelationship, ReferenceModelRelationship, GlossaryTermReference> {
  using variant::variant;
};

// An element of the `relates-to` list of a field or an attribute.
struct AttributeRelationshipType
    : std::variant<ReferenceAttributeRelationship, ReferenceAttributeRelationship, GlossaryTermReference> {
  using variant::variant;
};

// An element of the manifest's own `relates-to` list: glossary terms only.
struct DataProductRelationshipType : std::variant<GlossaryTermReference> {
  using variant::variant;
};

void write_hash_input(stable_hash::SipHasher& h, const AttributeRelationshipType& r);

}  // namespace kvt::yaml_schemas
