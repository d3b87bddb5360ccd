#include "yaml_schemas/executors/py_executor.hpp"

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
  static constexpr auto params = std::tuple{param<&T::startup>("startup"), param<&T::when>("when")};
};

template <>
struct PyClassOf<ExpressionSensorConfiguration> {
  using T = ExpressionSensorConfiguration;
  static constexpr std::string_view name = "ExpressionSensorConfiguration";
  static constexpr auto properties = none;
  static constexpr auto params = std::tuple{param<&T::when>("when")};
};

template <>
struct PyClassOf<SensorConfiguration> {
  using T = SensorConfiguration;
  static constexpr std::string_view name = "SensorConfiguration";
  static constexpr auto properties = none;
  // Both required; None is accepted for each (an empty sensor block is a value of its own).
  static constexpr auto params = std::tuple{param<&T::expression>("expression"), param<&T::simple>("simple")};
};

template <>
struct PyClassOf<Executor> {
  using T = Executor;
  static constexpr std::string_view name = "Executor";
  static constexpr auto properties = none;
  static constexpr bool signature_declared = true;
  static constexpr auto params = std::tuple{
      param<&T::config>("config"),
      param<&T::driver>("driver"),
      param<&T::sensor>("sensor").default_none(),
      param<&T::service>("service").default_none(),
      // Left out: the empty list; given, a sequence of ServiceReference (None is no sequence).
      param<&T::secrets>("secrets").defaults_to("..."),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

using yaml_schemas::SimpleSensorConfigurationWhen;

ClassDef& Binding<yaml_schemas::SimpleSensorConfiguration>::def() {
  return records::PyClass<yaml_schemas::SimpleSensorConfiguration>::def();
}
ClassDef& Binding<yaml_schemas::ExpressionSensorConfiguration>::def() {
  return records::PyClass<yaml_schemas::ExpressionSensorConfiguration>::def();
}
ClassDef& Binding<yaml_schemas::SensorConfiguration>::def() {
  return records::PyClass<yaml_schemas::SensorConfiguration>::def();
}
ClassDef& Binding<yaml_schemas::Executor>::def() { return records::PyClass<yaml_schemas::Executor>::def(); }

}  // namespace kvt::python_binding

template <>
struct kvt::records::PyEnumOf<kvt::yaml_schemas::SimpleSensorConfigurationWhen> {
  static constexpr std::string_view doc = "`all` to wait for all sensors. `any` to run on any sensors";
  static constexpr py::EnumCompare compare = py::EnumCompare::identity;
};

kvt::py::ClassDef& kvt::py::Binding<kvt::yaml_schemas::SimpleSensorConfigurationWhen>::def() {
  return records::PyEnum<yaml_schemas::SimpleSensorConfigurationWhen>::def();
}
