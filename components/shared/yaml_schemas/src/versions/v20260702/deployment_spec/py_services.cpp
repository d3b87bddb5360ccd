// InfraService and DataProductService (read-only records) and the tagged union DeploymentService
// with its variant classes DeploymentService_InfraService and DeploymentService_DataProductService.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/services.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_union.hpp"

namespace kvt::records {

using py::deployment_spec::DataProductService;
using py::deployment_spec::InfraService;

// Does not set `properties` to none, unlike the resource and node-scheduling classes, so the
// fields stay readable from Python.
template <>
struct PyClassOf<InfraService> {
  using T = InfraService;
  static constexpr std::string_view name = "InfraService";
};

template <>
struct PyClassOf<DataProductService> {
  using T = DataProductService;
  static constexpr std::string_view name = "DataProductService";
};

template <>
struct PyUnionOf<py::deployment_spec::DeploymentService> {
  static constexpr std::string_view name = "DeploymentService";
  // The index selects the alternative of DeploymentService and the label completes the variant's
  // class name: index 0 with "InfraService" gives DeploymentService_InfraService. Reordering the
  // alternatives without changing the indices here would attach the labels to the wrong payloads.
  static constexpr auto variants = std::tuple{tuple_class<0>("InfraService"), tuple_class<1>("DataProductService")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

using deployment_spec::DataProductService;
using deployment_spec::DeploymentService;
using deployment_spec::InfraService;

template struct Declared<InfraService>;
template struct Declared<DataProductService>;

// The union is described by PyUnionOf rather than PyClassOf, hence the separate template.
template struct DeclaredUnion<DeploymentService>;

}  // namespace kvt::python_binding
