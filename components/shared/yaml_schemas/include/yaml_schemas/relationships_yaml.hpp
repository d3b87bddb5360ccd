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

// The readers of the buffered payloads; failures are bare messages.
std::expected<ReferenceModelRelationship, std::string> read_reference_model_relationship(const yaml::Content& node);
std::expected<ReferenceAttributeRelationship, std::string> read_reference_attribute_relationship(const yaml::Content& node);
std::expected<GlossaryTermReference, std::string> read_glossary_term_reference(const yaml::Content& node);

}  // namespace kvt::yaml_schemas
