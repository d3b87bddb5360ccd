#pragma once
// Elements of `relates-to` and `semantic-tags` lists read from Python values.
#include "yaml_schemas/py_read_error.hpp"
#include "yaml_schemas/relationships.hpp"
#include "yaml_schemas/semantic_tags.hpp"

namespace kvt::yaml_schemas {

PyReadResult<AttributeRelationshipType> attribute_relationship_from_py(PyObject* obj);
PyReadResult<ModelRelationshipType> model_relationship_from_py(PyObject* obj);
PyReadResult<SemanticTag> semantic_tag_from_py(PyObject* obj);

}  // namespace kvt::yaml_schemas
