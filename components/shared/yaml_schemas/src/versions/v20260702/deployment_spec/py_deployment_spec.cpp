// DeploymentSpec's Python class, the registration of the deployment classes and the private reader
// hook.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

#include "python_binding/function.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_methods.hpp"
#include "result/try.hpp"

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

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

namespace {

// The launch's reader fails with Exception; this hook raises the same text as ValueError.
py::Result<py::Ref> read_deployment_spec_py(std::string_view project_dir) {
  KVT_TRY_ASSIGN(spec, result::with_kind(result::Failure::Kind::value_error, read_deployment_spec(project_dir)));
  return py::wrap(std::move(spec));
}

}  // namespace

PyMethodDef& read_deployment_spec_def() {
  return py::function<"_read_deployment_spec", &read_deployment_spec_py>(py::arg("project_dir"));
}

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
