#pragma once
// Python classes Field, Attribute, FieldConstraints and FieldMetaData of kvt.core.yaml_schemas.
// Values cross the boundary by copy: constructors and setters copy in, getters copy out.
#include "python_binding/class.hpp"
#include "yaml_schemas/models/field.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::FieldConstraints> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::FieldMetaData> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Field> {
  static ClassDef& def();
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Attribute> {
  static ClassDef& def();
};

namespace kvt::yaml_schemas {

// A copy of the record of a Field object; "'X' object cannot be converted to 'Field'" otherwise.
py::Result<Field> extract_field(PyObject* obj);
// A new Field object owning `field`.
py::Result<py::Ref> field_into_py(Field field);
py::Result<py::Ref> attribute_into_py(Attribute attribute);

}  // namespace kvt::yaml_schemas
