#pragma once
// The Python class Field of kvt.core.yaml_schemas: one field record per object, copied in and out.
#include "python_binding/class.hpp"
#include "yaml_schemas/field.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::Field> {
  static ClassDef& def();
};
