#pragma once
// Python classes of the custom contracts: DataQualityContract (read/write properties),
// CustomPythonContract (a constructor only), and the union classes CustomContract and
// CustomContractCompute with their variant classes, reached as class attributes.
#include "python_binding/union.hpp"
#include "yaml_schemas/contracts/custom_contract.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataQualityContract> : kvt::py::Declared<kvt::yaml_schemas::DataQualityContract> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DataQualityContract>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::CustomPythonContract> : kvt::py::Declared<kvt::yaml_schemas::CustomPythonContract> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::CustomPythonContract>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::CustomContract> : kvt::py::DeclaredUnion<kvt::yaml_schemas::CustomContract> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::CustomContract>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::CustomContractCompute> : kvt::py::DeclaredUnion<kvt::yaml_schemas::CustomContractCompute> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::CustomContractCompute>;
