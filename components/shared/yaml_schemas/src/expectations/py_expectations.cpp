/*
 * Exposes four expectation and verification records to Python, each through a PyClassOf
 * specialization and a Declared instantiation at the end. The two aggregate classes show no
 * properties, and SourceModelVerification alone adds a method, which goes through a free function
 * to the record's own member.
 */
#include "yaml_schemas/expectations/py_expectations.hpp"
#include "yaml_schemas/expectations/expectations_schema.hpp"
#include "python_binding/function.hpp"

#include "records/declared_binding.hpp"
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
  // Python code cannot read the contents back through attributes. SourceExpectations has no such
  // line and keeps what the shared records code gives it.
  static constexpr auto properties = none;
};

template <>
struct PyClassOf<SourceExpectations> {
  using T = SourceExpectations;
  static constexpr std::string_view name = "SourceExpectations";
};

template <>
struct PyClassOf<AggregateModelVerification> {
  using T = AggregateModelVerification;
  static constexpr std::string_view name = "AggregateModelVerification";
  static constexpr auto properties = none;
};

// Returns py::Result, so the outcome reaches Python through the binding's usual path. The text is
// taken by value and moved on, which avoids a second copy.
py::Result<SourceModelVerification> clone_with_new_source(const SourceModelVerification& self, std::string source) {
  return self.clone_with_new_source(std::move(source));
}

template <>
struct PyClassOf<SourceModelVerification> {
  using T = SourceModelVerification;
  static constexpr std::string_view name = "SourceModelVerification";
  static std::vector<PyMethodDef> methods(py::ClassDef& d) {
    // The argument has no default, so callers must give `source`, by position or by that keyword.
    return {py::typed_method<T, "clone_with_new_source", &clone_with_new_source>(d, nullptr, py::arg("source"))};
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<yaml_schemas::AggregateExpectations>;
template struct Declared<yaml_schemas::SourceExpectations>;
template struct Declared<yaml_schemas::AggregateModelVerification>;
template struct Declared<yaml_schemas::SourceModelVerification>;

}  // namespace kvt::python_binding
