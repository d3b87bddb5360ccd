/*
 * Gives Python a DataType class built with from_str, and converts between DataType and plain
 * Python strings. The text is kept as given: neither from_str nor data_type_from_py compares it
 * with a list of type names.
 */
#include "yaml_schemas/data_type.hpp"

namespace kvt::py {

using yaml_schemas::DataType;

namespace {

Result<Ref> from_str(const Args& args) {
  auto s = args.get<std::string>(0);
  if (!s) return fail(std::move(s.error()));
  return wrap(DataType{std::move(*s)});
}

}  // namespace

ClassDef& Binding<DataType>::def() {
  // Built once, on the first call, and never deleted, so the returned reference stays valid even
  // during static destruction.
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = class_def<DataType>("DataType");
    d.methods = {static_method<DataType, "from_str", "(s)", &from_str>(d)};
    return d;
  }());
  return def;
}

}  // namespace kvt::py

#include "yaml_schemas/py_value_rules.hpp"

namespace kvt::yaml_schemas {

PyReadResult<DataType> data_type_from_py(PyObject* obj) {
  if (obj == Py_None) return std::unexpected(read_message("invalid type: unit value, expected a primitive type or complex type"));
  auto t = pyvalue::text(obj);
  if (!t) return std::unexpected(std::move(t.error()));
  return DataType{std::string(*t)};
}

}  // namespace kvt::yaml_schemas

namespace kvt::yaml_schemas {
py::Result<py::Ref> data_type_to_py(const DataType& t) { return py::make_str(t.primitive); }
}  // namespace kvt::yaml_schemas
