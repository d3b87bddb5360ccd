#include "yaml_schemas/governance/py_approval.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/governance/py_converters.hpp"

namespace kvt::py {

using yaml_schemas::AccessControlConfig;
using yaml_schemas::ApprovalConfig;
using yaml_schemas::NoneGives;
using yaml_schemas::value_initialised;

ClassDef& Binding<ApprovalConfig>::def() {
  using T = ApprovalConfig;
  using Groups = std::vector<std::string>;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("ApprovalConfig");
    d.doc = "Approval workflow configuration";
    d.text_signature = "(service, auto_approve, require_justification, approval_groups, timeout_hours)";
    d.constructor = &constructor<
        T, &records::construct<T, records::param<&T::service>,
                               records::param<&T::auto_approve, NoneGives<bool, &value_initialised<bool>>>,
                               records::param<&T::require_justification, NoneGives<bool, &yaml_schemas::true_value>>,
                               records::param<&T::approval_groups, NoneGives<Groups, &value_initialised<Groups>>>,
                               records::param<&T::timeout_hours>>>;
    d.properties = {
        records::property<&T::service>("service", "Reference to InfraProfileService name for approval driver"),
        records::property<&T::auto_approve>("auto_approve", "Auto-approve requests without manual intervention"),
        records::property<&T::require_justification>("require_justification", "Require user to provide justification"),
        records::property<&T::approval_groups>("approval_groups", "Groups that can approve (optional)"),
        records::property<&T::timeout_hours>("timeout_hours", "Timeout in hours for pending requests"),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<AccessControlConfig>::def() {
  using T = AccessControlConfig;
  using Permissions = std::vector<std::string>;
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<T>("AccessControlConfig");
    d.doc = "Access control configuration";
    d.text_signature = "(service, resource_type, required_permission, additional_permissions, config)";
    d.constructor = &constructor<
        T, &records::construct<
               T, records::param<&T::service>,
               records::param<&T::resource_type, NoneGives<std::string, &yaml_schemas::default_resource_type>>,
               records::param<&T::required_permission,
                              NoneGives<std::string, &yaml_schemas::default_required_permission>>,
               records::param<&T::additional_permissions, NoneGives<Permissions, &value_initialised<Permissions>>>,
               records::param<&T::config, yaml_schemas::OptionalOpaqueConfigObject>>>;
    d.properties = {
        records::property<&T::service>("service", "Reference to InfraProfileService name for access control driver"),
        records::property<&T::resource_type>(
            "resource_type", "Type of resource for access control (e.g., 'output_port', 'data_product')"),
        records::property<&T::required_permission>("required_permission",
                                                   "Primary permission required to access this resource"),
        records::property<&T::additional_permissions>("additional_permissions",
                                                      "Additional permissions to verify (all must be present)"),
        records::property<&T::config, yaml_schemas::OpaqueConfigObject>(
            "config", "Additional configuration for the InfraProfileService"),
    };
    return d;
  }());
  return def;
}

}  // namespace kvt::py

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
