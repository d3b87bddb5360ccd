/*
 * Turns models or a single field into a Python dict by running the shared writers over a
 * PyDictSink, whose finish() yields either the dict or the failure.
 */
#include "yaml_schemas/model_writers.hpp"

#include "yaml_schemas/model_writing.hpp"
#include "yaml_schemas/py_dict_sink.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> models_to_py_dict(const Models& models) {
  PyDictSink sink;
  writing::write_models(sink, models);
  return std::move(sink).finish();
}

py::Result<py::Ref> field_to_py_dict(const Field& field) {
  PyDictSink sink;
  writing::write_field_like(sink, field);
  return std::move(sink).finish();
}

}  // namespace kvt::yaml_schemas
