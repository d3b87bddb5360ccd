// DeploymentSpec: constructor (parameters in their own order, without `params`), read/write
// properties in field order, to_dict and to_yaml; the registration of the deployment classes.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

#include "records/python_class.hpp"

namespace kvt::py {

using deployment_spec::DeploymentSpec;

namespace {

constexpr const char* kEnvironmentDoc =
    "Environment (mesh) the data product deploys into. Optional on the wire:\n"
    "when a deployment-spec omits it, the server stamps its own mesh identity\n"
    "before computing the deployed full name and route. Deserializes to an\n"
    "empty string when absent; the `environment()` accessor maps empty to\n"
    "`None`. Skipped on serialization when empty so an omitted value stays\n"
    "omitted on round-trip.";

constexpr const char* kParamsDoc =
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
    "should treat any other shape as a bug.";

constexpr const char* kVersionedDoc =
    "Opt into coexisting versioned deployment. When `Some(true)`,\n"
    "deploying a new `manifest.version` of this data product runs it\n"
    "side-by-side with existing versions instead of replacing them; the\n"
    "version is appended to the deployed `full_name` (and therefore to the\n"
    "route, base URL, and all identity-keyed resources). Absent / `Some(false)`\n"
    "preserves the historical overwrite-on-redeploy behavior. The CLI\n"
    "`--versioned` flag overrides this field at launch time.";

}  // namespace

ClassDef& Binding<DeploymentSpec>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = DeploymentSpec;
    ClassDef d = class_def<T>("DeploymentSpec");
    d.text_signature =
        "(infra_profile, environment, resources, node_scheduling, services, infra_profile_domain, versioned=None)";
    d.doc = "Korvanta Deployment Spec";
    d.constructor = &constructor<
        T, &records::construct<T, records::param<&T::infra_profile>, records::param<&T::environment>,
                               records::param<&T::resources>, records::param<&T::node_scheduling>,
                               records::param<&T::services>, records::param<&T::infra_profile_domain>,
                               records::param<&T::versioned>>>;
    d.properties = {
        records::property<&T::environment>("environment", kEnvironmentDoc),
        records::property<&T::infra_profile>("infra_profile"),
        records::property<&T::node_scheduling>("node_scheduling"),
        records::property<&T::resources>("resources"),
        records::property<&T::services>("services"),
        records::property<&T::infra_profile_domain>("infra_profile_domain"),
        records::property<&T::params>("params", kParamsDoc),
        records::property<&T::versioned>("versioned", kVersionedDoc),
    };
    d.methods = {records::to_dict_method<T>(d), records::to_yaml_method<T>(d)};
    return d;
  }());
  return def;
}

}  // namespace kvt::py

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

namespace {

py::Result<py::Ref> read_deployment_spec_py(const py::Args& args) {
  auto dir = py::extract_str_view(args[0]);
  if (!dir) return py::fail(py::argument_error(args.name(0), std::move(dir.error())));
  auto spec = read_deployment_spec(*dir);
  if (!spec) return py::fail(py::value_error(spec.error().text()));
  return py::wrap(std::move(*spec));
}

}  // namespace

PyMethodDef& read_deployment_spec_def() {
  return py::function_def<"_read_deployment_spec", "(project_dir)", &read_deployment_spec_py>();
}

py::Status register_deployment_spec_classes(PyObject* module) {
  if (auto s = py::register_class<DeploymentSpec>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecNodeScheduling>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecNodeSchedulingAffinity>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecNodeSchedulingAffinityNodeAffinity>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem>(module); !s)
    return s;
  if (auto s = py::register_class<DeploymentSpecNodeSchedulingTolerationsItem>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecResources>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecResourcesCpu>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecResourcesMemory>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecContainerResources>(module); !s) return s;
  if (auto s = py::register_class<DeploymentSpecContainerResourceSpec>(module); !s) return s;
  if (auto s = py::register_class<DeploymentService>(module); !s) return s;
  if (auto s = py::register_class<InfraService>(module); !s) return s;
  return py::register_class<DataProductService>(module);
}

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
