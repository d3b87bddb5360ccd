#pragma once
// Semantic tags read from Python values: a tag key is a str that is refused when empty.
#include <string>

#include "records/py_record.hpp"
#include "records/py_schema.hpp"
#include "yaml_schemas/relationships/semantic_tags_schema.hpp"

template <>
struct kvt::records::PyCodec<kvt::yaml_schemas::SemanticTagKeyCodec> {
  static PyRead<std::string> from_py(PyObject* obj) {
    auto v = PySchema<std::string>::from_py(obj);
    if (!v) return v;
    if (v->empty()) return fail(PyReadError::message(yaml_schemas::kEmptySemanticTagKey));
    return v;
  }
};
