#include "semantic_modeling/data_type_name.hpp"

namespace kvt::python_binding {

using semantic_modeling::DataTypeName;

ClassDef& Binding<DataTypeName>::def() {
  static ClassDef& def = *new ClassDef([] {
    // A label only: members compare and hash as plain objects.
    ClassDef d = enum_class_def<DataTypeName>("DataTypeName", EnumOptions{.identity = true});
    d.module = "kvt.core._bindings";
    return d;
  }());
  return def;
}

Result<Ref> Binding<DataTypeName>::to_python(DataTypeName value) { return wrap<DataTypeName>(value); }

}  // namespace kvt::python_binding
