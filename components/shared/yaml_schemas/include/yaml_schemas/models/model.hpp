#pragma once
// Models: a named set of attributes with optional description, sampling, metadata and
// relationships; the models document of models.yaml; and the names that refer to models.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "yaml_schemas/models/field.hpp"
#include "yaml_schemas/ordered_map.hpp"
#include "yaml_schemas/relationships/relationship_types.hpp"
#include "yaml_schemas/models/sampling.hpp"
#include "yaml_schemas/common/constraint_error.hpp"

namespace kvt::yaml_schemas {

// A model name. Readers and the Python constructor check it (check_model_name) before making
// one; the Python `name` setter stores any text.
struct DataModelReference {
  std::string name;
  friend bool operator==(const DataModelReference&, const DataModelReference&) = default;
};

inline constexpr std::string_view kModelNamePattern = "^[a-z][a-z0-9_-]*$";

// Refuses the empty text, and a text that is not a lower-case ASCII letter followed by lower-case
// letters, digits, '_' or '-' (the pattern above).
std::expected<DataModelReference, ConstraintError> check_model_name(std::string text);

// Two optional flags of a model; both absent is still a present record.
struct ModelMetadata {
  std::optional<bool> document_collection;
  std::optional<bool> deprecated;
  friend bool operator==(const ModelMetadata&, const ModelMetadata&) = default;
};

enum class DataModelVisibility : std::uint8_t { Public, Private };

// The file tokens: "public", "private".
std::string_view visibility_token(DataModelVisibility visibility);
std::optional<DataModelVisibility> visibility_from_token(std::string_view token);

struct Model {
  OrderedMap<Attribute> attributes;
  std::optional<std::string> description;
  DataModelReference name;
  std::optional<Sampling> sampling;
  std::optional<ModelMetadata> metadata;
  std::vector<ModelRelationshipType> relates_to;
  friend bool operator==(const Model&, const Model&) = default;
};

// The models document: the content of models.yaml and of a manifest's `models` key.
struct Models {
  std::string api_version;
  std::vector<Model> models;
  friend bool operator==(const Models&, const Models&) = default;
};

}  // namespace kvt::yaml_schemas
