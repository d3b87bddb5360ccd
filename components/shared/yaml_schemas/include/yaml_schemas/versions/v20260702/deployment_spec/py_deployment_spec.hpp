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

template <>
struct Binding<deployment_spec::DeploymentSpec> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecNodeScheduling> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingAffinity> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecResources> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecResourcesCpu> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecResourcesMemory> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecContainerResources> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DeploymentSpecContainerResourceSpec> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::InfraService> {
  static ClassDef& def();
};
template <>
struct Binding<deployment_spec::DataProductService> {
  static ClassDef& def();
};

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
