#pragma once
// The Python side of ServiceReference: its class, and its reading from Python values (a str).
#include "result/try.hpp"
#include <string>

#include "python_binding/class.hpp"
#include "records/py_schema.hpp"
#include "yaml_schemas/common/service_reference.hpp"

namespace kvt::yaml_schemas {

// A new Python ServiceReference holding `name`.
py::Result<py::Ref> wrap_service_reference(std::string name);
// A copy of the name of a ServiceReference object; any other object (a str too): "'{type}' object
// cannot be converted to 'ServiceReference'" (the caller adds its argument prefix).
py::Result<std::string> extract_service_reference(PyObject* obj);

}  // namespace kvt::yaml_schemas

template <>
struct kvt::records::PyCodec<kvt::records::Schema<kvt::yaml_schemas::ServiceReference>> {
  static PyRead<yaml_schemas::ServiceReference> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(name, PySchema<std::string>::from_py(obj));
    return yaml_schemas::ServiceReference{std::move(name)};
  }
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ServiceReference> : kvt::py::Declared<kvt::yaml_schemas::ServiceReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ServiceReference>;
