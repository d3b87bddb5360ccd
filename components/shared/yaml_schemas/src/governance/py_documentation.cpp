#include "yaml_schemas/governance/py_documentation.hpp"

#include "records/python_class.hpp"

namespace kvt::py {

using yaml_schemas::AccessInstructions;
using yaml_schemas::Documentation;
using yaml_schemas::ExternalAccessInstructions;

ClassDef& Binding<Documentation>::def() {
  using T = Documentation;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("Documentation");
    d.text_signature = "(source)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::source>>>;
    d.properties = {records::readonly_property<&T::source>("source")};
    return d;
  }());
  return def;
}

ClassDef& Binding<ExternalAccessInstructions>::def() {
  using T = ExternalAccessInstructions;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("ExternalAccessInstructions");
    d.doc = "Instructions for accessing this data product's outputs from outside the mesh";
    d.text_signature = "(default, extra)";
    d.constructor =
        &constructor<T, &records::construct<T, records::param<&T::default_text>, records::param<&T::extra>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<AccessInstructions>::def() {
  using T = AccessInstructions;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("AccessInstructions");
    d.doc = "Instructions for how to access this data product";
    d.text_signature = "(external)";
    d.constructor = &constructor<T, &records::construct<T, records::param<&T::external>>>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py

namespace kvt::yaml_schemas {

py::Result<std::optional<std::vector<Documentation>>> extract_documentation_list(PyObject* obj) {
  auto v = py::Convert<std::optional<std::vector<Documentation>>>::extract(obj);
  if (!v) return py::fail(py::argument_error("documentation", std::move(v.error())));
  return v;
}

py::Result<std::optional<AccessInstructions>> extract_optional_access_instructions(PyObject* obj) {
  auto v = py::Convert<std::optional<AccessInstructions>>::extract(obj);
  if (!v) return py::fail(py::argument_error("access_instructions", std::move(v.error())));
  return v;
}

py::Result<py::Ref> into_py_documentation(const Documentation& value) {
  return py::Convert<Documentation>::to_python(value);
}

py::Result<py::Ref> into_py_access_instructions(const AccessInstructions& value) {
  return py::Convert<AccessInstructions>::to_python(value);
}

}  // namespace kvt::yaml_schemas
