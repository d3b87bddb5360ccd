#include "yaml_schemas/expectations/py_expectations.hpp"
#include "python_binding/function.hpp"

#include "records/python_class.hpp"
#include "result/try.hpp"
#include "yaml_schemas/contracts/py_custom_contract.hpp"
#include "yaml_schemas/models/py_model.hpp"

namespace kvt::records {

using yaml_schemas::AggregateExpectations;
using yaml_schemas::AggregateModelVerification;
using yaml_schemas::SourceExpectations;
using yaml_schemas::SourceModelVerification;

template <>
struct PyClassOf<AggregateExpectations> {
  using T = AggregateExpectations;
  static constexpr std::string_view name = "AggregateExpectations";
  static constexpr auto properties = none;
  static constexpr auto params = std::tuple{param<&T::model>("model"), param<&T::validation>("validation")};
};

template <>
struct PyClassOf<SourceExpectations> {
  using T = SourceExpectations;
  static constexpr std::string_view name = "SourceExpectations";
  static constexpr auto params = std::tuple{param<&T::model>("model"), param<&T::validation>("validation")};
  static constexpr auto properties =
      std::tuple{property<&T::model>("model").read_only(), property<&T::validation>("validation").read_only()};
};

template <>
struct PyClassOf<AggregateModelVerification> {
  using T = AggregateModelVerification;
  static constexpr std::string_view name = "AggregateModelVerification";
  static constexpr auto properties = none;
  static constexpr auto params = std::tuple{param<&T::mine>("mine"), param<&T::upstream>("upstream")};
};

py::Result<SourceModelVerification> clone_with_new_source(const SourceModelVerification& self, std::string source) {
  return self.clone_with_new_source(std::move(source));
}

template <>
struct PyClassOf<SourceModelVerification> {
  using T = SourceModelVerification;
  static constexpr std::string_view name = "SourceModelVerification";
  static constexpr auto params = std::tuple{param<&T::model>("model"), param<&T::source>("source")};
  static constexpr auto properties = std::tuple{
      property<&T::model>("model").read_only(),
      property<&T::source>("source").read_only().documented(
          "The location of the resource used to verify the model. It may be a table name, file path, URL or other "
          "resource identifier usable by the service driver."),
  };
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    return {py::typed_method<T, "clone_with_new_source", &clone_with_new_source>(d, nullptr, py::arg("source"))};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<yaml_schemas::AggregateExpectations>::def() {
  return records::PyClass<yaml_schemas::AggregateExpectations>::def();
}
ClassDef& Binding<yaml_schemas::SourceExpectations>::def() {
  return records::PyClass<yaml_schemas::SourceExpectations>::def();
}
ClassDef& Binding<yaml_schemas::AggregateModelVerification>::def() {
  return records::PyClass<yaml_schemas::AggregateModelVerification>::def();
}
ClassDef& Binding<yaml_schemas::SourceModelVerification>::def() {
  return records::PyClass<yaml_schemas::SourceModelVerification>::def();
}

}  // namespace kvt::python_binding
