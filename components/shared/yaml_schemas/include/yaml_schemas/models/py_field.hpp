#pragma once
// Python classes Field, Attribute, FieldConstraints and FieldMetaData of kvt.core.yaml_schemas.
// Values cross the boundary by copy: constructors and setters copy in, getters copy out.
#include "python_binding/class.hpp"
#include "yaml_schemas/models/field.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::FieldConstraints> : kvt::py::Declared<kvt::yaml_schemas::FieldConstraints> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::FieldConstraints>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::FieldMetaData> : kvt::py::Declared<kvt::yaml_schemas::FieldMetaData> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::FieldMetaData>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Field> : kvt::py::Declared<kvt::yaml_schemas::Field> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Field>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Attribute> : kvt::py::Declared<kvt::yaml_schemas::Attribute> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::Attribute>;

