#pragma once
// The model records read from Python values: the declarations of model_schemas.hpp through the
// Python codecs, with the Python forms of their special grammars (a model name: a str, then the
// model-name check; a field's metadata: a mapping of str).
#include "result/try.hpp"
#include <string>
#include <utility>

#include "records/py_enums.hpp"
#include "records/py_record.hpp"
#include "records/py_schema.hpp"
#include "records/py_unions.hpp"
#include "yaml_schemas/common/py_limit.hpp"
#include "yaml_schemas/data_types/data_type_bridge.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/relationships/py_semantic_tags_schema.hpp"

namespace kvt::records {

template <>
struct PyCodec<Schema<yaml_schemas::DataModelReference>> {
  static PyRead<yaml_schemas::DataModelReference> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(t, py_text(obj));
    auto name = yaml_schemas::check_model_name(std::string(t));
    if (!name) return fail(PyReadError::message(name.error().text()));
    return std::move(*name);
  }
};

template <>
struct PyCodec<Schema<yaml_schemas::FieldMetaData>> {
  static PyRead<yaml_schemas::FieldMetaData> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(entries, PySchema<yaml_schemas::OrderedMap<std::string>>::from_py(obj));
    return yaml_schemas::FieldMetaData{std::move(entries)};
  }
};

}  // namespace kvt::records
