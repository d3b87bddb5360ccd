#pragma once
// The Python class DataModel of kvt.core.yaml_schemas and the conversions the output and port
// classes use for their `models` lists.
#include <vector>

#include "python_binding/class.hpp"
#include "yaml_schemas/models/data_model.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataModel> : kvt::py::Declared<kvt::yaml_schemas::DataModel> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataModel>;

namespace kvt::yaml_schemas {


// A Python mapping as a JSON object: str keys, values by their Python kind (see the source).
py::Result<json::Object> py_mapping_to_json_object(PyObject* obj);

}  // namespace kvt::yaml_schemas
