#pragma once
// The Python classes of the data-type language: the enumerations PrimitiveType and DurationUnit,
// the tagged unions DataType (DataType_PrimitiveType, DataType_ComplexType) and ComplexType (one
// ComplexType_X class per variant), and the conversions other classes use to move data types
// across the Python boundary. Every crossing copies: objects never share a value.
#include "python_binding/enum.hpp"
#include "python_binding/union.hpp"
#include "yaml_schemas/data_types/data_type.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::PrimitiveType> : kvt::py::Declared<kvt::yaml_schemas::PrimitiveType> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::PrimitiveType>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DurationUnit> : kvt::py::Declared<kvt::yaml_schemas::DurationUnit> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::DurationUnit>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::ComplexType> : kvt::py::DeclaredUnion<kvt::yaml_schemas::ComplexType> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::ComplexType>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataType> : kvt::py::DeclaredUnion<kvt::yaml_schemas::DataType> {};
extern template struct kvt::py::DeclaredUnion<kvt::yaml_schemas::DataType>;

namespace kvt::yaml_schemas {

// The module functions box_data_type(data_type) and box_field(field).
PyMethodDef& box_data_type_def();
PyMethodDef& box_field_def();

}  // namespace kvt::yaml_schemas
