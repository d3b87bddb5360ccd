#pragma once
// A relation stated from Python between an attribute of this data product's model and an
// attribute reached through another data product. It has no file form.
#include <cstdint>
#include <optional>

#include "yaml_schemas/relationships/references.hpp"

namespace kvt::yaml_schemas {

enum class Predicate : std::uint8_t { SameAs, Derived, GlossaryTerm };

struct Relationship {
  std::optional<DataProductAttributeReference> data_product;
  std::optional<ModelAttributeReference> model;
  Predicate relationship_type = Predicate::SameAs;
};

}  // namespace kvt::yaml_schemas
