#pragma once
// Elements of `relates-to` and `semantic-tags` lists read from Python values.
#include "records/py_read.hpp"
#include "yaml_schemas/relationships.hpp"
#include "yaml_schemas/semantic_tags.hpp"

namespace kvt::yaml_schemas {

records::PyRead<AttributeRelationshipType> attribute_relationship_from_py(PyObject* obj);
records::PyRead<ModelRelationshipType> model_relationship_from_py(PyObject* obj);
records::PyRead<SemanticTag> semantic_tag_from_py(PyObject* obj);

}  // namespace kvt::yaml_schemas
