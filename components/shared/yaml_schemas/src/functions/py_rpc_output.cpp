#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::python_binding {

namespace {

// The port constructor takes None for an empty configuration; the `config` setter does not.
struct ConfigOrNone {
  static constexpr std::string_view catalogue_type = "opt[OpaqueConfig]";
  static Result<yaml_schemas::OpaqueConfig> extract(PyObject* obj) {
    if (obj == Py_None) return yaml_schemas::OpaqueConfig{};
    return Convert<yaml_schemas::OpaqueConfig>::extract(obj);
  }
};

}  // namespace

}  // namespace kvt::python_binding

namespace kvt::records {

using yaml_schemas::RpcFunction;
using yaml_schemas::RpcFunctionPromises;
using yaml_schemas::RpcOutput;
using yaml_schemas::RpcOutputPort;

// Every parameter is required (None must be given where it is wanted); every property reads a
// copy and replaces whole.

template <>
struct PyClassOf<RpcFunctionPromises> {
  using T = RpcFunctionPromises;
  static constexpr std::string_view name = "RpcFunctionPromises";
  static constexpr auto params = std::tuple{param<&T::contracts>("contracts")};
  static constexpr auto properties = std::tuple{property<&T::contracts>("contracts")};
};

template <>
struct PyClassOf<RpcFunction> {
  using T = RpcFunction;
  static constexpr std::string_view name = "RpcFunction";
  static constexpr auto params =
      std::tuple{param<&T::description>("description"), param<&T::request_model>("request_model"),
                 param<&T::response_model>("response_model"), param<&T::promises>("promises")};
  static constexpr auto properties =
      std::tuple{property<&T::description>("description"), property<&T::request_model>("request_model"),
                 property<&T::response_model>("response_model"), property<&T::promises>("promises")};
};

template <>
struct PyClassOf<RpcOutputPort> {
  using T = RpcOutputPort;
  static constexpr std::string_view name = "RpcOutputPort";
  static constexpr auto params = std::tuple{param<&T::config, py::ConfigOrNone>("config"), param<&T::service>("service")};
  static constexpr auto properties = std::tuple{property<&T::config>("config"), property<&T::service>("service")};
};

template <>
struct PyClassOf<RpcOutput> {
  using T = RpcOutput;
  static constexpr std::string_view name = "RpcOutput";
  static constexpr auto params = std::tuple{param<&T::ports>("ports"), param<&T::functions>("functions")};
  static constexpr auto properties = std::tuple{property<&T::ports>("ports"), property<&T::functions>("functions")};
};

}  // namespace kvt::records

namespace kvt::python_binding {

ClassDef& Binding<yaml_schemas::RpcFunctionPromises>::def() {
  return records::PyClass<yaml_schemas::RpcFunctionPromises>::def();
}
ClassDef& Binding<yaml_schemas::RpcFunction>::def() { return records::PyClass<yaml_schemas::RpcFunction>::def(); }
ClassDef& Binding<yaml_schemas::RpcOutputPort>::def() { return records::PyClass<yaml_schemas::RpcOutputPort>::def(); }
ClassDef& Binding<yaml_schemas::RpcOutput>::def() { return records::PyClass<yaml_schemas::RpcOutput>::def(); }

}  // namespace kvt::python_binding
