#include "yaml_schemas/contracts/py_custom_contract.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/common/service_reference.hpp"
#include "yaml_schemas/governance/py_converters.hpp"
#include "yaml_schemas/models/py_model.hpp"
#include "yaml_schemas/relationships/py_newtype_variant.hpp"

namespace kvt::records {

using yaml_schemas::CustomPythonContract;
using yaml_schemas::DataQualityContract;

// The parameter orders differ from the file's key orders: `description` after `name`, and
// `source` before `services`.
template <>
struct PyClassOf<DataQualityContract> {
  using T = DataQualityContract;
  static constexpr std::string_view name = "DataQualityContract";
  static constexpr auto params = std::tuple{
      param<&T::compute_service>("compute_service"),
      param<&T::data_quality_tool>("data_quality_tool"),
      param<&T::model>("model"),
      param<&T::models>("models"),
      param<&T::name>("name"),
      param<&T::description>("description"),
      param<&T::services>("services"),
      param<&T::sources>("sources"),
  };
  static constexpr auto properties = std::tuple{
      property<&T::compute_service>("compute_service"),
      property<&T::data_quality_tool>("data_quality_tool"),
      property<&T::description>("description"),
      property<&T::model>("model"),
      property<&T::models>("models"),
      property<&T::name>("name"),
      property<&T::services>("services").documented("A list of references to secret driver services"),
      property<&T::sources>("sources"),
  };
};

// No properties: the contract shows only in the written manifest.
template <>
struct PyClassOf<CustomPythonContract> {
  using T = CustomPythonContract;
  static constexpr std::string_view name = "CustomPythonContract";
  static constexpr auto params = std::tuple{
      param<&T::compute_service>("compute_service"),
      param<&T::description>("description"),
      param<&T::model>("model"),
      param<&T::models>("models"),
      param<&T::name>("name"),
      param<&T::source>("source"),
      param<&T::services>("services"),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::ContractComputeDriver;
using yaml_schemas::ContractComputeService;
using yaml_schemas::CustomContract;
using yaml_schemas::CustomContractCompute;
using yaml_schemas::CustomPythonContract;
using yaml_schemas::DataQualityContract;
using yaml_schemas::OpaqueConfig;
using yaml_schemas::OpaqueConfigObject;
using yaml_schemas::ServiceReference;

ClassDef& Binding<DataQualityContract>::def() { return records::PyClass<DataQualityContract>::def(); }
ClassDef& Binding<CustomPythonContract>::def() { return records::PyClass<CustomPythonContract>::def(); }

namespace {

ClassDef& contract_python_variant();
ClassDef& contract_quality_variant();
ClassDef& compute_service_name_variant();
ClassDef& compute_driver_variant();
ClassDef& compute_service_variant();

ClassDef& contract_python_variant() {
  static ClassDef& d = *new ClassDef(
      newtype_variant_def<CustomContract, 0, &contract_python_variant>("CustomContract_CustomPythonContract"));
  return d;
}
ClassDef& contract_quality_variant() {
  static ClassDef& d = *new ClassDef(
      newtype_variant_def<CustomContract, 1, &contract_quality_variant>("CustomContract_DataQualityContract"));
  return d;
}
ClassDef& compute_service_name_variant() {
  static ClassDef& d = *new ClassDef(
      newtype_variant_def<CustomContractCompute, 0, &compute_service_name_variant>("CustomContractCompute_Variant0"));
  return d;
}

// The two compute variants with fields: a constructor over (config, X) and read-only properties.
template <class V, auto Member>
Result<CustomContractCompute> make_compute(OpaqueConfig config, typename MemberTraits<decltype(Member)>::Field other) {
  V v;
  v.config = std::move(config);
  v.*Member = std::move(other);
  return CustomContractCompute(std::move(v));
}

template <class V>
Result<Ref> get_config(const CustomContractCompute& value) {
  // Only an instance of the variant's own class reaches its properties.
  const V* v = std::get_if<V>(&value);
  if (v == nullptr) return fail(type_error("compute service holds another variant"));
  return OpaqueConfigObject::to_python(v->config);
}

template <class V, auto Member, class MemberConv>
Result<Ref> get_member(const CustomContractCompute& value) {
  const V* v = std::get_if<V>(&value);
  if (v == nullptr) return fail(type_error("compute service holds another variant"));
  return MemberConv::to_python(v->*Member);
}

template <class V, auto Member, class MemberConv, ClassDef& (*Self)()>
ClassDef compute_fields_def(const char* name, const char* member_name, const char* signature) {
  ClassDef d = variant_def<CustomContractCompute>(name, {"config", member_name});
  d.text_signature = signature;
  d.constructor = &typed_constructor<CustomContractCompute, &make_compute<V, Member>, Self>;
  d.properties.push_back(
      PyGetSetDef{"config", &getter<CustomContractCompute, &get_config<V>>, nullptr, nullptr, nullptr});
  d.properties.push_back(PyGetSetDef{member_name, &getter<CustomContractCompute, &get_member<V, Member, MemberConv>>,
                                     nullptr, nullptr, nullptr});
  return d;
}

ClassDef& compute_driver_variant() {
  static ClassDef& d = *new ClassDef(
      compute_fields_def<ContractComputeDriver, &ContractComputeDriver::driver, Convert<std::string>,
                         &compute_driver_variant>("CustomContractCompute_Variant1", "driver", "(config, driver)"));
  return d;
}
ClassDef& compute_service_variant() {
  static ClassDef& d = *new ClassDef(
      compute_fields_def<ContractComputeService, &ContractComputeService::service, Convert<ServiceReference>,
                         &compute_service_variant>("CustomContractCompute_Variant2", "service", "(config, service)"));
  return d;
}

}  // namespace

ClassDef& Binding<CustomContract>::def() {
  static ClassDef& d = *new ClassDef(union_base_def<CustomContract>(
      "CustomContract",
      {{"CustomPythonContract", &contract_python_variant}, {"DataQualityContract", &contract_quality_variant}}));
  return d;
}
ClassDef& Binding<CustomContract>::variant_def(const CustomContract& value) {
  return value.index() == 0 ? contract_python_variant() : contract_quality_variant();
}

ClassDef& Binding<CustomContractCompute>::def() {
  static ClassDef& d = *new ClassDef(union_base_def<CustomContractCompute>(
      "CustomContractCompute",
      {{"Variant0", &compute_service_name_variant}, {"Variant1", &compute_driver_variant}, {"Variant2", &compute_service_variant}}));
  return d;
}
ClassDef& Binding<CustomContractCompute>::variant_def(const CustomContractCompute& value) {
  switch (value.index()) {
    case 0: return compute_service_name_variant();
    case 1: return compute_driver_variant();
    default: return compute_service_variant();
  }
}

}  // namespace kvt::python_binding
