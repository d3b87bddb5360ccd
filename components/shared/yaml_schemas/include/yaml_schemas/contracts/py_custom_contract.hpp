#pragma once
// Python classes of the custom contracts: DataQualityContract (read/write properties),
// CustomPythonContract (a constructor only), and the union classes CustomContract and
// CustomContractCompute with their variant classes, reached as class attributes.
#include "python_binding/union.hpp"
#include "yaml_schemas/contracts/custom_contract.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataQualityContract> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::CustomPythonContract> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::CustomContract> {
  static ClassDef& def();
  static ClassDef& variant_def(const yaml_schemas::CustomContract& value);
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::CustomContractCompute> {
  static ClassDef& def();
  static ClassDef& variant_def(const yaml_schemas::CustomContractCompute& value);
};
