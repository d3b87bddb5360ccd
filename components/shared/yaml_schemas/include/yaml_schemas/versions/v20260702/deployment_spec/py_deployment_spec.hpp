#pragma once
// Python classes of the deployment spec in kvt.core.yaml_schemas: DeploymentSpec, its
// services (InfraService, DataProductService and the tagged union DeploymentService), resources
// and node scheduling. The resource and node-scheduling classes have constructors only: their
// content shows through DeploymentSpec.to_dict and to_yaml.
#include "python_binding/module_contents.hpp"
#include "python_binding/union.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"

namespace kvt::python_binding {

namespace deployment_spec = yaml_schemas::versions::v20260702::deployment_spec;

template <>
struct Binding<deployment_spec::DeploymentSpec> : Declared<deployment_spec::DeploymentSpec> {};
extern template struct Declared<deployment_spec::DeploymentSpec>;
template <>
struct Binding<deployment_spec::DeploymentSpecNodeScheduling> : Declared<deployment_spec::DeploymentSpecNodeScheduling> {};
extern template struct Declared<deployment_spec::DeploymentSpecNodeScheduling>;
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingAffinity> : Declared<deployment_spec::DeploymentSpecNodeSchedulingAffinity> {};
extern template struct Declared<deployment_spec::DeploymentSpecNodeSchedulingAffinity>;
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity> : Declared<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity> {};
extern template struct Declared<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinity>;
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> : Declared<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem> {};
extern template struct Declared<deployment_spec::DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem>;
template <>
struct Binding<deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem> : Declared<deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem> {};
extern template struct Declared<deployment_spec::DeploymentSpecNodeSchedulingTolerationsItem>;
template <>
struct Binding<deployment_spec::DeploymentSpecResources> : Declared<deployment_spec::DeploymentSpecResources> {};
extern template struct Declared<deployment_spec::DeploymentSpecResources>;
template <>
struct Binding<deployment_spec::DeploymentSpecResourcesCpu> : Declared<deployment_spec::DeploymentSpecResourcesCpu> {};
extern template struct Declared<deployment_spec::DeploymentSpecResourcesCpu>;
template <>
struct Binding<deployment_spec::DeploymentSpecResourcesMemory> : Declared<deployment_spec::DeploymentSpecResourcesMemory> {};
extern template struct Declared<deployment_spec::DeploymentSpecResourcesMemory>;
template <>
struct Binding<deployment_spec::DeploymentSpecContainerResources> : Declared<deployment_spec::DeploymentSpecContainerResources> {};
extern template struct Declared<deployment_spec::DeploymentSpecContainerResources>;
template <>
struct Binding<deployment_spec::DeploymentSpecContainerResourceSpec> : Declared<deployment_spec::DeploymentSpecContainerResourceSpec> {};
extern template struct Declared<deployment_spec::DeploymentSpecContainerResourceSpec>;
template <>
struct Binding<deployment_spec::InfraService> : Declared<deployment_spec::InfraService> {};
extern template struct Declared<deployment_spec::InfraService>;
template <>
struct Binding<deployment_spec::DataProductService> : Declared<deployment_spec::DataProductService> {};
extern template struct Declared<deployment_spec::DataProductService>;

template <>
struct Binding<deployment_spec::DeploymentService> : DeclaredUnion<deployment_spec::DeploymentService> {};
extern template struct DeclaredUnion<deployment_spec::DeploymentService>;

}  // namespace kvt::python_binding

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

// The fourteen classes of the deployment spec, in the module's order.
using DeploymentSpecClasses =
    py::Classes<DeploymentSpec, DeploymentSpecNodeScheduling, DeploymentSpecNodeSchedulingAffinity,
                DeploymentSpecNodeSchedulingAffinityNodeAffinity,
                DeploymentSpecNodeSchedulingAffinityNodeAffinityMatchExpressionsItem,
                DeploymentSpecNodeSchedulingTolerationsItem, DeploymentSpecResources, DeploymentSpecResourcesCpu,
                DeploymentSpecResourcesMemory, DeploymentSpecContainerResources,
                DeploymentSpecContainerResourceSpec, DeploymentService, InfraService, DataProductService>;

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec
