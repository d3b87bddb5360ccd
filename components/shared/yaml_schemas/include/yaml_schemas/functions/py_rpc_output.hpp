#pragma once
// Python classes RpcOutput, RpcOutputPort, RpcFunction and RpcFunctionPromises of
// kvt.core.yaml_schemas: read/write properties; getters give copies, setters replace whole.
#include "python_binding/class.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcFunctionPromises> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcFunction> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcOutputPort> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcOutput> {
  static ClassDef& def();
};
