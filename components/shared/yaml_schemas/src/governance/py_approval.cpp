/*
 * Exposes the approval and access control settings to Python. ApprovalConfig adds only its name
 * and docstring, while AccessControlConfig spells out its constructor parameters and its
 * documented properties. Both lists name the same five members, so a new setting has to be added
 * to each to be accepted by the constructor and visible as an attribute.
 */
#include "yaml_schemas/governance/py_approval.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/governance/approval_schema.hpp"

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
  // The order here is the order of positional arguments in Python. `service` alone lacks
  // none_is_default, so None does not stand for a default there.
  static constexpr auto params = std::tuple{
      param<&T::service>("service"),
      param<&T::resource_type>("resource_type").none_is_default(),
      param<&T::required_permission>("required_permission").none_is_default(),
      param<&T::additional_permissions>("additional_permissions").none_is_default(),
      param<&T::config, yaml_schemas::OpaqueConfigObject>("config").none_is_default(),
  };
  // `config` goes through OpaqueConfigObject here as in the constructor, so that both treat the
  // Python value by the same conversion. Changing one alone would let them differ.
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

// The instantiations follow the specializations, whose names, parameters and properties they turn
// into bindings.
template struct Declared<yaml_schemas::ApprovalConfig>;
template struct Declared<yaml_schemas::AccessControlConfig>;

}  // namespace kvt::python_binding

