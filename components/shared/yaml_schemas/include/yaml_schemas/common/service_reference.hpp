#pragma once
// ServiceReference: the name of a service of the data product's infra profile, where the manifest
// refers to one as a typed reference. Any text, unchecked. Written as the name itself.
#include "result/try.hpp"
#include <string>

#include "python_binding/class.hpp"
#include "records/schema.hpp"

namespace kvt::yaml_schemas {

struct ServiceReference {
  std::string name;
  friend bool operator==(const ServiceReference&, const ServiceReference&) = default;
};

// A new Python ServiceReference holding `name`.
py::Result<py::Ref> wrap_service_reference(std::string name);
// A copy of the name of a ServiceReference object; any other object (a str too): "'{type}' object
// cannot be converted to 'ServiceReference'" (the caller adds its argument prefix).
py::Result<std::string> extract_service_reference(PyObject* obj);

}  // namespace kvt::yaml_schemas

namespace kvt::records {

template <>
struct Schema<yaml_schemas::ServiceReference> {
  static yaml::Result<yaml_schemas::ServiceReference> read(yaml::Cursor& c) {
    KVT_TRY_ASSIGN(name, Schema<std::string>::read(c));
    return yaml_schemas::ServiceReference{std::move(name)};
  }
  static yaml::Result<yaml_schemas::ServiceReference> read_buffered(const yaml::Content& c) {
    KVT_TRY_ASSIGN(name, Schema<std::string>::read_buffered(c));
    return yaml_schemas::ServiceReference{std::move(name)};
  }
  static PyRead<yaml_schemas::ServiceReference> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(name, Schema<std::string>::from_py(obj));
    return yaml_schemas::ServiceReference{std::move(name)};
  }
  template <class Sink>
  static bool write(Sink& s, const yaml_schemas::ServiceReference& v) {
    return s.str(v.name);
  }
};

}  // namespace kvt::records

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ServiceReference> : kvt::py::Declared<kvt::yaml_schemas::ServiceReference> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::ServiceReference>;
