#pragma once
// The `services` entries of a deployment spec: a service of the infra profile, or an
// output of another data product. No key names the kind; an entry's keys alone decide it.
#include <string>
#include <variant>

#include "records/unions.hpp"

namespace kvt::yaml_schemas::versions::v20260702::deployment_spec {

// An empty `environment` stands for "not given": the service then inherits the deploying data
// product's environment where the deployment is carried out.
struct InfraService {
  std::string driver;
  std::string environment;
  std::string infra_service;
  std::string name;
};

struct DataProductService {
  std::string data_product_name;
  std::string environment;
  std::string output_port;
};

struct DeploymentService : std::variant<InfraService, DataProductService> {
  using variant::variant;
};

}  // namespace kvt::yaml_schemas::versions::v20260702::deployment_spec

namespace kvt::records {

// Entries are read from buffered content, where only quoted or non-scalar-looking texts are text:
// a plain number, boolean or null fails the variant, as does an unknown or repeated key.
template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::InfraService> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::InfraService;
  static constexpr std::string_view name = "InfraService";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::driver>("driver").required().read_only(),
      field<&T::environment>("environment").defaulted().skip_if_empty().read_only()
          .documented("Environment (mesh) of the infra service. Optional on the wire: when\n"
                      "omitted, the service inherits the deploying data product's own effective\n"
                      "environment. Deserializes to an empty string when absent; the\n"
                      "`environment()` accessor maps empty to `None`."),
      field<&T::infra_service>("infraService").required().read_only(),
      field<&T::name>("name").required().read_only(),
  };
};

template <>
struct RecordOf<yaml_schemas::versions::v20260702::deployment_spec::DataProductService> {
  using T = yaml_schemas::versions::v20260702::deployment_spec::DataProductService;
  static constexpr std::string_view name = "DataProductService";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field<&T::data_product_name>("dataProductName").required().read_only(),
      field<&T::environment>("environment").defaulted().skip_if_empty().read_only()
          .documented("Environment (mesh) of the referenced upstream. Optional on the wire:\n"
                      "when omitted, the service inherits the deploying data product's own\n"
                      "effective environment. Deserializes to an empty string when absent; the\n"
                      "`environment()` accessor maps empty to `None`."),
      field<&T::output_port>("output").required().py_name("output_port").read_only(),
  };
};

template <>
struct UnionOf<yaml_schemas::versions::v20260702::deployment_spec::DeploymentService> {
  static constexpr std::string_view name = "DeploymentService";
  static constexpr Tagging tagging = Tagging::untagged;
  static constexpr auto variants = std::tuple{variant<0>("InfraService"), variant<1>("DataProductService")};
};

}  // namespace kvt::records
