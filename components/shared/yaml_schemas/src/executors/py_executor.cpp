/*
 * Describes the executor and sensor configuration records, and the enumeration for waiting on all
 * or any sensors, to the Python binding layer. Each record description gives a Python name and no
 * properties, so the binding gets no field to expose for reading. The explicit instantiations then
 * generate the bindings from these descriptions.
 */
#include "yaml_schemas/executors/py_executor.hpp"
#include "yaml_schemas/common/py_service_reference.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/executors/executor.hpp"

#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "records/python_enum.hpp"

namespace kvt::records {

using yaml_schemas::Executor;
using yaml_schemas::ExpressionSensorConfiguration;
using yaml_schemas::SensorConfiguration;
using yaml_schemas::SimpleSensorConfiguration;

// The four record classes have a constructor and nothing else.

template <>
struct PyClassOf<SimpleSensorConfiguration> {
  using T = SimpleSensorConfiguration;
  static constexpr std::string_view name = "SimpleSensorConfiguration";
  static constexpr auto properties = none;
};

template <>
struct PyClassOf<ExpressionSensorConfiguration> {
  using T = ExpressionSensorConfiguration;
  static constexpr std::string_view name = "ExpressionSensorConfiguration";
  static constexpr auto properties = none;
};

template <>
struct PyClassOf<SensorConfiguration> {
  using T = SensorConfiguration;
  static constexpr std::string_view name = "SensorConfiguration";
  static constexpr auto properties = none;
  // The constructor takes the record's fields, both required; None is accepted for each (an empty
  // sensor block is a value of its own).
};

template <>
struct PyClassOf<Executor> {
  using T = Executor;
  static constexpr std::string_view name = "Executor";
  static constexpr auto properties = none;
  // Set on this record alone; the three sensor records leave it out.
  static constexpr bool signature_declared = true;
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::SimpleSensorConfigurationWhen;

// Each instantiation reads the description above it, so a new record needs both a PyClassOf
// specialization and a line here, in that order.
template struct Declared<yaml_schemas::SimpleSensorConfiguration>;
template struct Declared<yaml_schemas::ExpressionSensorConfiguration>;
template struct Declared<yaml_schemas::SensorConfiguration>;
template struct Declared<yaml_schemas::Executor>;

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::SimpleSensorConfigurationWhen> {
  static constexpr std::string_view doc = "`all` to wait for all sensors. `any` to run on any sensors";
  // As with DurationUnit, members compare by identity, not by integer value as PrimitiveType's do.
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

// Comes after the specialization because one declared later than its first implicit instantiation
// makes the program ill-formed.
template struct kvt::py::Declared<kvt::yaml_schemas::SimpleSensorConfigurationWhen>;
