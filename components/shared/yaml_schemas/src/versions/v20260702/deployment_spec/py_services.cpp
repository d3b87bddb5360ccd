// InfraService and DataProductService (read-only records) and the tagged union DeploymentService
// with its variant classes DeploymentService_InfraService and DeploymentService_DataProductService.
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

#include "records/python_class.hpp"
#include "records/python_union.hpp"

namespace kvt::records {

using py::deployment_spec::DataProductService;
using py::deployment_spec::InfraService;

template <>
struct PyClassOf<InfraService> {
  using T = InfraService;
  static constexpr std::string_view name = "InfraService";
  static constexpr auto params = std::tuple{param<&T::driver>("driver"), param<&T::environment>("environment"),
                                            param<&T::infra_service>("infra_service"), param<&T::name>("name")};
  static constexpr auto properties = std::tuple{
      property<&T::driver>("driver").read_only(),
      property<&T::environment>("environment")
          .read_only()
          .documented("Environment (mesh) of the infra service. Optional on the wire: when\n"
                      "omitted, the service inherits the deploying data product's own effective\n"
                      "environment. Deserializes to an empty string when absent; the\n"
                      "`environment()` accessor maps empty to `None`."),
      property<&T::infra_service>("infra_service").read_only(),
      property<&T::name>("name").read_only(),
  };
};

template <>
struct PyClassOf<DataProductService> {
  using T = DataProductService;
  static constexpr std::string_view name = "DataProductService";
  static constexpr auto params = std::tuple{param<&T::data_product_name>("data_product_name"),
                                            param<&T::environment>("environment"), param<&T::output_port>("output_port")};
  static constexpr auto properties = std::tuple{
      property<&T::data_product_name>("data_product_name").read_only(),
      property<&T::environment>("environment")
          .read_only()
          .documented("Environment (mesh) of the referenced upstream. Optional on the wire:\n"
                      "when omitted, the service inherits the deploying data product's own\n"
                      "effective environment. Deserializes to an empty string when absent; the\n"
                      "`environment()` accessor maps empty to `None`."),
      property<&T::output_port>("output_port").read_only(),
  };
};

template <>
struct PyUnionOf<py::deployment_spec::DeploymentService> {
  static constexpr std::string_view name = "DeploymentService";
  static constexpr auto variants = std::tuple{tuple_class<0>("InfraService"), tuple_class<1>("DataProductService")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

using deployment_spec::DataProductService;
using deployment_spec::DeploymentService;
using deployment_spec::InfraService;

ClassDef& Binding<InfraService>::def() { return records::PyClass<InfraService>::def(); }
ClassDef& Binding<DataProductService>::def() { return records::PyClass<DataProductService>::def(); }

ClassDef& Binding<DeploymentService>::def() { return records::PyUnion<DeploymentService>::def(); }
ClassDef& Binding<DeploymentService>::variant_def(const DeploymentService& value) {
  return records::PyUnion<DeploymentService>::variant_def(value);
}

}  // namespace kvt::python_binding
