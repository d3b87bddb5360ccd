#pragma once
// Reading `relates-to` elements and semantic tags from YAML: an element is buffered around its
// `relationship-type` tag and the rest is read from the buffered content.
#include "yaml/content.hpp"
#include "yaml/cursor.hpp"
#include "yaml_schemas/relationships.hpp"
#include "yaml_schemas/semantic_tags.hpp"

namespace kvt::yaml_schemas {

yaml::Result<AttributeRelationshipType> read_attribute_relationship_yaml(yaml::Cursor& c);
yaml::Result<ModelRelationshipType> read_model_relationship_yaml(yaml::Cursor& c);
yaml::Result<SemanticTag> read_semantic_tag_yaml(yaml::Cursor& c);

// A relationship from its `relationship-type` tag and the buffered rest of the element (shared by
// the YAML and the Python readers); failures are bare messages.
std::expected<AttributeRelationshipType, std::string> attribute_relationship_from_parts(std::string_view tag,
                                                                                        const yaml::Content& rest);
std::expected<ModelRelationshipType, std::string> model_relationship_from_parts(std::string_view tag,
                                                                                const yaml::Content& rest);

}  // namespace kvt::yaml_schemas
