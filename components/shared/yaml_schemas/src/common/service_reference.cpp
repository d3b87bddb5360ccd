/*
 * Declares ServiceReference as a Python class and converts between its Python object and the bare
 * service name. Both helpers go through the binding instantiated at the end.
 */
#include "yaml_schemas/common/py_service_reference.hpp"

#include "result/try.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> wrap_service_reference(std::string name) { return py::wrap(ServiceReference{std::move(name)}); }

py::Result<std::string> extract_service_reference(PyObject* obj) {
  KVT_TRY_ASSIGN(v, py::Convert<ServiceReference>::extract(obj));
  // A member is not moved implicitly on return; without std::move the string would be copied.
  return std::move(v.name);
}

}  // namespace kvt::yaml_schemas

namespace kvt::records {

using yaml_schemas::ServiceReference;

template <>
struct PyClassOf<ServiceReference> {
  static constexpr std::string_view name = "ServiceReference";
  static constexpr std::string_view doc = "A reference to an infra profile service";
  // The parameter is called value but the attribute is name: ServiceReference(value="db").name is
  // "db".
  static constexpr auto params = std::tuple{param<&ServiceReference::name>("value")};
  static constexpr auto properties = std::tuple{property<&ServiceReference::name>("name")};
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::yaml_schemas::ServiceReference>;
