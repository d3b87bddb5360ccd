/*
 * Describes two contract records and two unions to the Python binding templates as compile-time
 * tables, then instantiates the bindings from them. CustomContract selects between the two
 * records; CustomContractCompute selects among a bare service name, a driver with a configuration
 * and a service with a configuration. The specializations must stay ahead of the instantiations,
 * which read them.
 */
#include "yaml_schemas/contracts/py_custom_contract.hpp"
#include "yaml_schemas/common/py_service_reference.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/contracts/custom_contract_schema.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_union.hpp"
#include "yaml_schemas/common/service_reference.hpp"
#include "yaml_schemas/governance/py_converters.hpp"
#include "yaml_schemas/models/py_model.hpp"

namespace kvt::records {

using yaml_schemas::CustomPythonContract;
using yaml_schemas::DataQualityContract;

// The parameter orders differ from the file's key orders: `description` after `name`, and
// `source` before `services`.
template <>
struct PyClassOf<DataQualityContract> {
  using T = DataQualityContract;
  static constexpr std::string_view name = "DataQualityContract";
  // This is the parameter order Python sees, so moving an entry changes what a positional call
  // means. The compiler checks the member pointer but not the string beside it, so the two have to
  // be kept in step by hand.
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
};

// No properties: the contract shows only in the written manifest.
template <>
struct PyClassOf<CustomPythonContract> {
  using T = CustomPythonContract;
  static constexpr std::string_view name = "CustomPythonContract";
  static constexpr auto properties = none;
  // The order is separate from the one above: description is second here and sixth there, so the
  // two lists cannot be merged.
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

using yaml_schemas::ContractComputeDriver;
using yaml_schemas::ContractComputeService;
using yaml_schemas::CustomContract;
using yaml_schemas::CustomContractCompute;
using yaml_schemas::OpaqueConfigObject;

template <>
struct PyUnionOf<CustomContract> {
  static constexpr std::string_view name = "CustomContract";
  // The number is the position of the alternative within CustomContract, so it has to follow that
  // type's own order: 0 for the Python contract, 1 for the data quality contract.
  static constexpr auto variants =
      std::tuple{tuple_class<0>("CustomPythonContract"), tuple_class<1>("DataQualityContract")};
};

// A bare service name, then the two forms with a configuration (shown as its Python form).
template <>
struct PyUnionOf<CustomContractCompute> {
  static constexpr std::string_view name = "CustomContractCompute";
  // The bare name has no named members and is addressed by position. The other two are addressed
  // by their struct type, with each exposed member listed; the second template argument gives
  // config the type used on the Python side.
  static constexpr auto variants = std::tuple{
      tuple_class<0>("Variant0"),
      fields_class<ContractComputeDriver>("Variant1",
                                          member<&ContractComputeDriver::config, OpaqueConfigObject>("config"),
                                          member<&ContractComputeDriver::driver>("driver")),
      fields_class<ContractComputeService>("Variant2",
                                           member<&ContractComputeService::config, OpaqueConfigObject>("config"),
                                           member<&ContractComputeService::service>("service")),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::CustomContract;
using yaml_schemas::CustomContractCompute;
using yaml_schemas::CustomPythonContract;
using yaml_schemas::DataQualityContract;

// An explicit instantiation emits the binding's member definitions in this translation unit, where
// the tables above are visible.
template struct Declared<DataQualityContract>;
template struct Declared<CustomPythonContract>;

template struct DeclaredUnion<CustomContract>;

template struct DeclaredUnion<CustomContractCompute>;

}  // namespace kvt::python_binding
