// DeploymentSpec's Python class, the registration of the deployment classes and the private reader
// hook.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

#include "python_binding/function.hpp"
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
  static constexpr auto properties = std::tuple{
      property<&T::environment>("environment")
          .documented("Environment (mesh) the data product deploys into. Optional on the wire:\n"
                      "when a deployment-spec omits it, the server stamps its own mesh identity\n"
                      "before computing the deployed full name and route. Deserializes to an\n"
                      "empty string when absent; the `environment()` accessor maps empty to\n"
                      "`None`. Skipped on serialization when empty so an omitted value stays\n"
                      "omitted on round-trip."),
      property<&T::infra_profile>("infra_profile"),
      property<&T::node_scheduling>("node_scheduling"),
      property<&T::resources>("resources"),
      property<&T::services>("services"),
      property<&T::infra_profile_domain>("infra_profile_domain"),
      property<&T::params>("params").documented(
          "Caller-supplied parameters forwarded to the running data product as\n"
          "the `KVT_PARAMS` env var. Stored as a JSON-encoded string (the same\n"
          "shape ultimately written to the pod env) so that nothing on the other\n"
          "side of the Python boundary has to carry a free-form JSON value or a\n"
          "typed map of such values: every consumer sees plain text and parses it\n"
          "only where it needs the entries.\n"
          "\n"
          "Set via `kvt launch --parameters` / `--parameters-file`; never\n"
          "written into the on-disk `deployment-spec.yaml` by the CLI.\n"
          "Producers must guarantee this is a JSON object at the top level when\n"
          "non-empty (the CLI enforces it via `parse_parameters`); consumers\n"
          "should treat any other shape as a bug."),
      property<&T::versioned>("versioned").documented(
          "Opt into coexisting versioned deployment. When `Some(true)`,\n"
          "deploying a new `manifest.version` of this data product runs it\n"
          "side-by-side with existing versions instead of replacing them; the\n"
          "version is appended to the deployed `full_name` (and therefore to the\n"
          "route, base URL, and all identity-keyed resources). Absent / `Some(false)`\n"
          "preserves the historical overwrite-on-redeploy behavior. The CLI\n"
          "`--versioned` flag overrides this field at launch time."),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {to_dict_method<DeploymentSpec>(d), to_yaml_method<DeploymentSpec>(d)};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<deployment_spec::DeploymentSpec>::def() { return records::PyClass<deployment_spec::DeploymentSpec>::def(); }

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
