#include "yaml_schemas/functions/py_user_function.hpp"

#include "records/python_class.hpp"

namespace kvt::records {

using yaml_schemas::UserFunction;
using yaml_schemas::UserFunctionCompute;

template <>
struct PyClassOf<UserFunctionCompute> {
  using T = UserFunctionCompute;
  static constexpr std::string_view name = "UserFunctionCompute";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc = "Compute selection for a single [`UserFunction`].";
  static constexpr auto params = std::tuple{param<&T::driver>("driver"), param<&T::service>("service").default_none()};
  static constexpr auto properties = std::tuple{
      property<&T::driver>("driver").read_only().documented(
          "Fully-qualified compute driver scheme (e.g. `kvt:kubernetes/compute:1.0.0`)."),
      property<&T::service>("service").read_only().documented("Optional infra-profile service for the compute driver."),
  };
};

template <>
struct PyClassOf<UserFunction> {
  using T = UserFunction;
  static constexpr std::string_view name = "UserFunction";
  static constexpr bool signature_declared = true;
  static constexpr std::string_view doc =
      "A named lifecycle user-defined function.\n"
      "\n"
      "Each `user_function` is a top-level, individually-addressable entity that\n"
      "can declare its **own** compute, independent of the transform `executor`.\n"
      "Today this carries the provision function; before/after hooks come later.\n"
      "\n"
      "A function with no `compute` falls back to the transform executor.";
  static constexpr auto params = std::tuple{
      param<&T::name>("name"),
      param<&T::source>("source"),
      // Left out: the empty list; None is no list and is refused.
      param<&T::lifecycle>("lifecycle").defaults_to("..."),
      param<&T::compute>("compute").default_none(),
  };
  static constexpr auto properties = std::tuple{
      property<&T::name>("name").read_only().documented("Identifier for this function."),
      property<&T::source>("source").read_only().documented(
          "Entrypoint source path, relative to the data product root\n"
          "(e.g. `provision/__provision__.py`)."),
      property<&T::lifecycle>("lifecycle").read_only().documented(
          "Lifecycle phase tag(s) this function serves (e.g. `provision`,\n"
          "`before_provision`, `after_provision`). Stored as free-form strings for\n"
          "now; a typed phase enum is deferred to the kernel-dispatch change."),
      property<&T::compute>("compute").read_only().documented(
          "Independent compute for this function. When omitted, the function shares\n"
          "the transform `executor`."),
  };
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<yaml_schemas::UserFunctionCompute>::def() {
  return records::PyClass<yaml_schemas::UserFunctionCompute>::def();
}
ClassDef& Binding<yaml_schemas::UserFunction>::def() { return records::PyClass<yaml_schemas::UserFunction>::def(); }

}  // namespace kvt::python_binding
