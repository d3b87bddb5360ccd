/*
 * Routes the Python bindings of the four RPC records through Declared, each Binding inheriting
 * everything and adding nothing. The extern template lines keep including files from instantiating
 * Declared's non-inline members themselves, so one source file has to instantiate them explicitly
 * or linking fails.
 */
#pragma once
// Python classes RpcOutput, RpcOutputPort, RpcFunction and RpcFunctionPromises of
// kvt.core.yaml_schemas: read/write properties; getters give copies, setters replace whole.
#include "python_binding/class.hpp"
#include "yaml_schemas/functions/rpc_output.hpp"

// Code that uses this Binding must see the specialisation first, or the primary template would be
// picked.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcFunctionPromises> : kvt::py::Declared<kvt::yaml_schemas::RpcFunctionPromises> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::RpcFunctionPromises>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcFunction> : kvt::py::Declared<kvt::yaml_schemas::RpcFunction> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::RpcFunction>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcOutputPort> : kvt::py::Declared<kvt::yaml_schemas::RpcOutputPort> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::RpcOutputPort>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::RpcOutput> : kvt::py::Declared<kvt::yaml_schemas::RpcOutput> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::RpcOutput>;
