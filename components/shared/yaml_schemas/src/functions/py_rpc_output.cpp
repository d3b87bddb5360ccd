#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"

#include "records/declared_binding.hpp"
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
};

template <>
struct PyClassOf<RpcFunction> {
  using T = RpcFunction;
  static constexpr std::string_view name = "RpcFunction";
};

template <>
struct PyClassOf<RpcOutputPort> {
  using T = RpcOutputPort;
  static constexpr std::string_view name = "RpcOutputPort";
  static constexpr auto params = std::tuple{param<&T::config, py::ConfigOrNone>("config"), param<&T::service>("service")};
};

template <>
struct PyClassOf<RpcOutput> {
  using T = RpcOutput;
  static constexpr std::string_view name = "RpcOutput";
};

}  // namespace kvt::records

namespace kvt::python_binding {

template struct Declared<yaml_schemas::RpcFunctionPromises>;
template struct Declared<yaml_schemas::RpcFunction>;
template struct Declared<yaml_schemas::RpcOutputPort>;
template struct Declared<yaml_schemas::RpcOutput>;

}  // namespace kvt::python_binding
