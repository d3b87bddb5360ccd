// DeploymentSpec's Python class and the registration of the deployment classes.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_methods.hpp"

namespace kvt::records {

using py::deployment_spec::DeploymentSpec;

// The constructor takes `resources` before `node_scheduling` and no `params` (set through its
// property only); the properties follow the field order.
template <>
struct PyClassOf<DeploymentSpec> {
  using T = DeploymentSpec;
  static constexpr std::string_view name = "DeploymentSpec";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc = "Korvanta Deployment Spec";
  static constexpr auto params = std::tuple{
      param<&T::infra_profile>("infra_profile"),
      param<&T::environment>("environment"),
      param<&T::resources>("resources"),
      param<&T::node_scheduling>("node_scheduling"),
      param<&T::services>("services"),
      param<&T::infra_profile_domain>("infra_profile_domain"),
      param<&T::versioned>("versioned").default_none(),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {to_dict_method<DeploymentSpec>(d), to_yaml_method<DeploymentSpec>(d)};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<deployment_spec::DeploymentSpec>;

}  // namespace kvt::python_binding
