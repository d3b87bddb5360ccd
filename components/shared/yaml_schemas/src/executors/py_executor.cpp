#include "yaml_schemas/executors/py_executor.hpp"

#include "records/python_class.hpp"

namespace kvt::py {

using yaml_schemas::Executor;
using yaml_schemas::ExpressionSensorConfiguration;
using yaml_schemas::SensorConfiguration;
using yaml_schemas::SimpleSensorConfiguration;
using yaml_schemas::SimpleSensorConfigurationWhen;
using records::construct;
using records::param;

ClassDef& Binding<SimpleSensorConfigurationWhen>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = enum_class_def<SimpleSensorConfigurationWhen>("SimpleSensorConfigurationWhen", {.identity = true});
    d.doc = "`all` to wait for all sensors. `any` to run on any sensors";
    return d;
  }());
  return def;
}

ClassDef& Binding<SimpleSensorConfiguration>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = SimpleSensorConfiguration;
    ClassDef d = class_def<T>("SimpleSensorConfiguration");
    d.text_signature = "(startup, when)";
    d.constructor = &constructor<T, &construct<T, param<&T::startup>, param<&T::when>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<ExpressionSensorConfiguration>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = ExpressionSensorConfiguration;
    ClassDef d = class_def<T>("ExpressionSensorConfiguration");
    d.text_signature = "(when)";
    d.constructor = &constructor<T, &construct<T, param<&T::when>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<SensorConfiguration>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = SensorConfiguration;
    ClassDef d = class_def<T>("SensorConfiguration");
    d.text_signature = "(expression, simple)";  // both required, None accepted for each
    d.constructor = &constructor<T, &construct<T, param<&T::expression>, param<&T::simple>>>;
    return d;
  }());
  return def;
}

ClassDef& Binding<Executor>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = Executor;
    ClassDef d = class_def<T>("Executor");
    // Left out, `secrets` is the empty list; given, it must be a sequence of ServiceReference.
    d.text_signature = "(config, driver, sensor=None, service=None, secrets=...)";
    d.constructor = &constructor<T, &construct<T, param<&T::config>, param<&T::driver>, param<&T::sensor>,
                                               param<&T::service>, param<&T::secrets>>>;
    return d;
  }());
  return def;
}

}  // namespace kvt::py
