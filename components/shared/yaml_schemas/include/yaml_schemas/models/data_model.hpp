#pragma once
// One entry of the `models` list of a manifest's output and of its ports: an output model's name,
// its visibility, free-form metadata and a dependency expression on other models.
#include <optional>
#include <string>
#include <vector>

#include "json/value.hpp"
#include "yaml/cursor.hpp"
#include "yaml_schemas/models/model.hpp"

namespace kvt::yaml_schemas {

struct DataModel {
  DataModelReference url;
  std::optional<DataModelVisibility> visibility;
  std::optional<json::Object> metadata;  // members in the order read, each key once
  std::optional<std::string> when;       // carried as written; nothing here evaluates it
  friend bool operator==(const DataModel&, const DataModel&) = default;
};

// One data-model node (manifest settings).
yaml::Result<DataModel> read_data_model_yaml(yaml::Cursor& c);

// The free-form `metadata` of an output model: null, or a mapping whose keys are kept as written
// at every depth and whose scalars are typed by the core schema.
yaml::Result<std::optional<json::Object>> read_output_model_metadata(yaml::Cursor& c);

// Adds the member `models` (an array of data-model objects, in list order) to `into`.
void data_model_to_json(json::Object& into, const std::vector<DataModel>& models);
// Adds the member `models` holding the document's object to `into`.
void models_to_json(json::Object& into, const Models& models);
// A field as a JSON object (for the data-type writers).
json::Value field_to_json(const Field& field);

}  // namespace kvt::yaml_schemas
