// InfraService and DataProductService (read-only records) and the tagged union DeploymentService
// with its variant classes DeploymentService_InfraService and DeploymentService_DataProductService.
#include "records/python_class.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

namespace kvt::py {

using deployment_spec::DataProductService;
using deployment_spec::DeploymentService;
using deployment_spec::InfraService;

namespace {

constexpr const char* kInfraServiceEnvironmentDoc =
    "Environment (mesh) of the infra service. Optional on the wire: when\n"
    "omitted, the service inherits the deploying data product's own effective\n"
    "environment. Deserializes to an empty string when absent; the\n"
    "`environment()` accessor maps empty to `None`.";

constexpr const char* kDataProductServiceEnvironmentDoc =
    "Environment (mesh) of the referenced upstream. Optional on the wire:\n"
    "when omitted, the service inherits the deploying data product's own\n"
    "effective environment. Deserializes to an empty string when absent; the\n"
    "`environment()` accessor maps empty to `None`.";

Result<Ref> held_record(const DeploymentService& value) {
  return std::visit([](const auto& record) { return Convert<std::remove_cvref_t<decltype(record)>>::to_python(record); },
                    static_cast<const DeploymentService::variant&>(value));
}

template <class Record>
Result<DeploymentService> make_variant(const Args& args) {
  auto record = args.get<Record>(0);
  if (!record) return fail(std::move(record.error()));
  return DeploymentService(std::move(*record));
}

ClassDef tuple_variant_class_def(const char* name, newfunc constructor) {
  ClassDef d = py::variant_def<DeploymentService>(name, {"_0"});
  d.text_signature = "(_0)";
  d.constructor = constructor;
  add_tuple_variant_members<DeploymentService, &held_record>(d);
  return d;
}

ClassDef& infra_service_variant() {
  static ClassDef& def = *new ClassDef(tuple_variant_class_def(
      "DeploymentService_InfraService",
      &variant_constructor<DeploymentService, &infra_service_variant, &make_variant<InfraService>>));
  return def;
}

ClassDef& data_product_service_variant() {
  static ClassDef& def = *new ClassDef(tuple_variant_class_def(
      "DeploymentService_DataProductService",
      &variant_constructor<DeploymentService, &data_product_service_variant, &make_variant<DataProductService>>));
  return def;
}

}  // namespace

ClassDef& Binding<InfraService>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<InfraService>("InfraService");
    d.text_signature = "(driver, environment, infra_service, name)";
    d.constructor = &constructor<InfraService, &records::construct<InfraService, records::param<&InfraService::driver>,
                                                                   records::param<&InfraService::environment>,
                                                                   records::param<&InfraService::infra_service>,
                                                                   records::param<&InfraService::name>>>;
    d.properties = {
        readonly_member_property<&InfraService::driver>("driver"),
        readonly_member_property<&InfraService::environment>("environment", kInfraServiceEnvironmentDoc),
        readonly_member_property<&InfraService::infra_service>("infra_service"),
        readonly_member_property<&InfraService::name>("name"),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<DataProductService>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataProductService>("DataProductService");
    d.text_signature = "(data_product_name, environment, output_port)";
    d.constructor = &constructor<DataProductService,
                                 &records::construct<DataProductService, records::param<&DataProductService::data_product_name>,
                                                     records::param<&DataProductService::environment>,
                                                     records::param<&DataProductService::output_port>>>;
    d.properties = {
        readonly_member_property<&DataProductService::data_product_name>("data_product_name"),
        readonly_member_property<&DataProductService::environment>("environment", kDataProductServiceEnvironmentDoc),
        readonly_member_property<&DataProductService::output_port>("output_port"),
    };
    return d;
  }());
  return def;
}

ClassDef& Binding<DeploymentService>::def() {
  static ClassDef& def = *new ClassDef(union_base_def<DeploymentService>(
      "DeploymentService",
      {{"InfraService", &infra_service_variant}, {"DataProductService", &data_product_service_variant}}));
  return def;
}

ClassDef& Binding<DeploymentService>::variant_def(const DeploymentService& value) {
  return value.index() == 0 ? infra_service_variant() : data_product_service_variant();
}

}  // namespace kvt::py
