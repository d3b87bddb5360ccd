#pragma once
// Python classes of the deployment specification in kvt.core.yaml_schemas: DeploymentSpec, its
// services (InfraService, DataProductService and the tagged union DeploymentService), resources
// and node scheduling. The resource and node-scheduling classes have constructors only: their
// content shows through DeploymentSpec.to_dict and to_yaml.
#include "python_binding/module_contents.hpp"
#include "python_binding/union.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

namespace kvt::python_binding {

namespace deployment_spec = yaml_schemas::versions::v20260702::deployment_spec;

#define KVT_DEPLOYMENT_SPEC_CLASS(T)      \
  template <>                             \
  struct Binding<deployment_spec::T> {    \
    static ClassDef& def();               \
  };

KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpec)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecNodeScheduling)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecNodeSchedulingAffinity)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecNodeSchedulingAffinityNodeAffinity)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecNodeSchedulingTolerationsItem)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecResources)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecResourcesCpu)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecResourcesMemory)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecContainerResources)
KVT_DEPLOYMENT_SPEC_CLASS(DeploymentSpecContainerResourceSpec)
KVT_DEPLOYMENT_SPEC_CLASS(InfraService)
KVT_DEPLOYMENT_SPEC_CLASS(DataProductService)

#undef KVT_DEPLOYMENT_SPEC_CLASS

template <>
struct Binding<deployment_spec::DeploymentService> {
  static ClassDef& def();
  static ClassDef& variant_def(const deployment_spec::DeploymentService& value);
};

}  // namespace kvt::python_binding

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

// The fourteen classes of the deployment specification, in the module's order.
using DeploymentSpecClasses =
    py::Classes<DeploymentSpec, DeploymentSpecNodeScheduling, DeploymentSpecNodeSchedulingAffinity,
                DeploymentSpecNodeSchedulingAffinityNodeAffinity,
                DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem,
                DeploymentSpecNodeSchedulingTolerationsItem, DeploymentSpecResources, DeploymentSpecResourcesCpu,
                DeploymentSpecResourcesMemory, DeploymentSpecContainerResources,
                DeploymentSpecContainerResourceSpec, DeploymentService, InfraService, DataProductService>;

// The private `_read_deployment_spec(project_dir)`: the launch's reader, reachable from Python for
// tests and benchmarks; a failure raises ValueError with the reader's text.
PyMethodDef& read_deployment_spec_def();

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
