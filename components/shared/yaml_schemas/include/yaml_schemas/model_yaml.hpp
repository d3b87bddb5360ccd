#pragma once
// Reading fields, attributes, models and the models document from YAML, in every reading setting
// (the plain manifest reader, the key-path reader and the models-file reader differ only in how
// the yaml::Cursor decorates failures). Each reader reads exactly one node.
#include <string_view>
#include <vector>

#include "yaml/cursor.hpp"
#include "yaml_schemas/field.hpp"
#include "yaml_schemas/model.hpp"

namespace kvt::yaml_schemas {

yaml::Result<Field> read_field_yaml(yaml::Cursor& c);
// A sequence of fields (an empty plain value gives none).
yaml::Result<std::vector<Field>> read_field_list_yaml(yaml::Cursor& c);
yaml::Result<Attribute> read_attribute_yaml(yaml::Cursor& c);
yaml::Result<FieldConstraints> read_field_constraints_yaml(yaml::Cursor& c);
yaml::Result<Sampling> read_sampling_yaml(yaml::Cursor& c);
yaml::Result<ModelMetadata> read_model_metadata_yaml(yaml::Cursor& c);
// Any scalar's text, then the model-name check.
yaml::Result<DataModelReference> read_model_name_yaml(yaml::Cursor& c);
yaml::Result<DataModelVisibility> read_visibility_yaml(yaml::Cursor& c);
yaml::Result<Model> read_model_yaml(yaml::Cursor& c);
yaml::Result<Models> read_models_document(yaml::Cursor& c);

// A whole models text (models.yaml): exactly one document; no document at all is "EOF while
// parsing a value". `track_path` selects the key-path setting.
yaml::Result<Models> read_models_text(std::string_view text, bool track_path = false);

}  // namespace kvt::yaml_schemas
