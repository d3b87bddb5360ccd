#include "yaml_schemas/functions/py_rpc_output.hpp"

#include "records/python_class.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::py {

using yaml_schemas::OpaqueConfig;
using yaml_schemas::RpcFunction;
using yaml_schemas::RpcFunctionPromises;
using yaml_schemas::RpcOutput;
using yaml_schemas::RpcOutputPort;
using records::construct;
using records::param;
using records::property;

namespace {

// The port constructor takes None for an empty configuration; the `config` setter does not.
struct ConfigOrNone {
  static Result<OpaqueConfig> extract(PyObject* obj) {
    if (obj == Py_None) return OpaqueConfig{};
    return Convert<OpaqueConfig>::extract(obj);
  }
};

}  // namespace

ClassDef& Binding<RpcFunctionPromises>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = RpcFunctionPromises;
    ClassDef d = class_def<T>("RpcFunctionPromises");
    d.text_signature = "(contracts)";
    d.constructor = &constructor<T, &construct<T, param<&T::contracts>>>;
    d.properties = {property<&T::contracts>("contracts")};
    return d;
  }());
  return def;
}

ClassDef& Binding<RpcFunction>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = RpcFunction;
    ClassDef d = class_def<T>("RpcFunction");
    d.text_signature = "(description, request_model, response_model, promises)";
    d.constructor = &constructor<T, &construct<T, param<&T::description>, param<&T::request_model>,
                                               param<&T::response_model>, param<&T::promises>>>;
    d.properties = {property<&T::description>("description"), property<&T::request_model>("request_model"),
                    property<&T::response_model>("response_model"), property<&T::promises>("promises")};
    return d;
  }());
  return def;
}

ClassDef& Binding<RpcOutputPort>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = RpcOutputPort;
    ClassDef d = class_def<T>("RpcOutputPort");
    d.text_signature = "(config, service)";
    d.constructor = &constructor<T, &construct<T, param<&T::config, ConfigOrNone>, param<&T::service>>>;
    d.properties = {property<&T::config>("config"), property<&T::service>("service")};
    return d;
  }());
  return def;
}

ClassDef& Binding<RpcOutput>::def() {
  static ClassDef& def = *new ClassDef([] {
    using T = RpcOutput;
    ClassDef d = class_def<T>("RpcOutput");
    d.text_signature = "(ports, functions)";
    d.constructor = &constructor<T, &construct<T, param<&T::ports>, param<&T::functions>>>;
    d.properties = {property<&T::ports>("ports"), property<&T::functions>("functions")};
    return d;
  }());
  return def;
}

}  // namespace kvt::py
