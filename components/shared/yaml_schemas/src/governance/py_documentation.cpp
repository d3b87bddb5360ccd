#include "yaml_schemas/governance/py_documentation.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::records {

using yaml_schemas::AccessInstructions;
using yaml_schemas::Documentation;
using yaml_schemas::ExternalAccessInstructions;

template <>
struct PyClassOf<Documentation> {
  static constexpr std::string_view name = "Documentation";
};

// No properties: the content shows only in the manifest's written forms.
template <>
struct PyClassOf<ExternalAccessInstructions> {
  using T = ExternalAccessInstructions;
  static constexpr std::string_view name = "ExternalAccessInstructions";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Instructions for accessing this data product's outputs from outside the mesh";
  static constexpr auto params = std::tuple{param<&T::default_text>("default"), param<&T::extra>("extra")};
};

template <>
struct PyClassOf<AccessInstructions> {
  static constexpr std::string_view name = "AccessInstructions";
  static constexpr auto properties = none;
  static constexpr std::string_view doc = "Instructions for how to access this data product";
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<yaml_schemas::Documentation>;
template struct Declared<yaml_schemas::ExternalAccessInstructions>;
template struct Declared<yaml_schemas::AccessInstructions>;

}  // namespace kvt::python_binding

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
