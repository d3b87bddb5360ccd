#pragma once
// The targets of `Reference` and `Derived` relationships: a model or an attribute, of this data
// product or reached through another data product's output. Each selector is a union of two
// records, in the order data-product, model (the order of their positions).
#include <string>
#include <variant>
#include <vector>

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

struct ReferenceModelRelationship : std::variant<DataProductModelReference, ModelModelReference> {
  using variant::variant;
};

struct ReferenceAttributeRelationship : std::variant<DataProductAttributeReference, ModelAttributeReference> {
  using variant::variant;
};

}  // namespace kvt::yaml_schemas
