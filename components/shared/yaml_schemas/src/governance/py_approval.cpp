#include "yaml_schemas/governance/py_approval.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "yaml_schemas/governance/py_converters.hpp"

namespace kvt::records {

using yaml_schemas::AccessControlConfig;
using yaml_schemas::ApprovalConfig;

// None selects the default of every setting but the service.
template <>
struct PyClassOf<ApprovalConfig> {
  using T = ApprovalConfig;
  static constexpr std::string_view name = "ApprovalConfig";
  static constexpr std::string_view doc = "Approval workflow configuration";
};

template <>
struct PyClassOf<AccessControlConfig> {
  using T = AccessControlConfig;
  static constexpr std::string_view name = "AccessControlConfig";
  static constexpr std::string_view doc = "Access control configuration";
  static constexpr auto params = std::tuple{
      param<&T::service>("service"),
      param<&T::resource_type>("resource_type").none_is_default(),
      param<&T::required_permission>("required_permission").none_is_default(),
      param<&T::additional_permissions>("additional_permissions").none_is_default(),
      param<&T::config, yaml_schemas::OpaqueConfigObject>("config").none_is_default(),
  };
  static constexpr auto properties = std::tuple{
      property<&T::service>("service").documented("Reference to InfraProfileService name for access control driver"),
      property<&T::resource_type>("resource_type")
          .documented("Type of resource for access control (e.g., 'output_port', 'data_product')"),
      property<&T::required_permission>("required_permission")
          .documented("Primary permission required to access this resource"),
      property<&T::additional_permissions>("additional_permissions")
          .documented("Additional permissions to verify (all must be present)"),
      property<&T::config, yaml_schemas::OpaqueConfigObject>("config")
          .documented("Additional configuration for the InfraProfileService"),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<yaml_schemas::ApprovalConfig>;
template struct Declared<yaml_schemas::AccessControlConfig>;

}  // namespace kvt::python_binding

namespace kvt::yaml_schemas {

namespace {

template <class T>
py::Result<std::optional<T>> extract_optional(PyObject* obj, std::string_view argument) {
  if (obj == Py_None) return std::optional<T>{};
  auto v = py::Convert<T>::extract(obj);
  if (!v) return py::fail(py::argument_error(argument, std::move(v.error())));
  return std::optional<T>(std::move(*v));
}

}  // namespace

py::Result<std::optional<ApprovalConfig>> extract_optional_approval_config(PyObject* obj) {
  return extract_optional<ApprovalConfig>(obj, "approval");
}

py::Result<std::optional<AccessControlConfig>> extract_optional_access_control_config(PyObject* obj) {
  return extract_optional<AccessControlConfig>(obj, "access_control");
}

py::Result<py::Ref> into_py_approval_config(const std::optional<ApprovalConfig>& value) {
  if (!value) return py::Ref::borrow(Py_None);
  return py::Convert<ApprovalConfig>::to_python(*value);
}

py::Result<py::Ref> access_control_config_into_py(const AccessControlConfig& value) {
  return py::Convert<AccessControlConfig>::to_python(value);
}

}  // namespace kvt::yaml_schemas
