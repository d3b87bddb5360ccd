/*
 * Reads data types from Python strings and YAML scalars and writes them back as Python strings.
 * The readers share primitive_type_from_name and report an unknown name together with the accepted
 * ones.
 */
#include "yaml_schemas/data_type_bridge.hpp"

#include <array>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/py_value_rules.hpp"

namespace kvt::yaml_schemas {

// Primitive types only, until the data-type readers and writers of Python values are in.
PyReadResult<DataType> data_type_from_py(PyObject* obj) {
  // None is tested before the text conversion so that the message can say which types were
  // expected.
  if (obj == Py_None)
    return std::unexpected(read_message("invalid type: unit value, expected a primitive type or complex type"));
  auto t = pyvalue::text(obj);
  if (!t) return std::unexpected(std::move(t.error()));
  auto p = primitive_type_from_name(*t);
  if (!p) return std::unexpected(read_message(decode::unknown_variant(*t, kPrimitiveTypeNames)));
  return DataType(*p);
}

py::Result<py::Ref> data_type_to_py(const DataType& t) {
  // primitive() is null for a complex type, which ends in the error below.
  if (const PrimitiveType* p = t.primitive()) return py::make_str(name_of(*p));
  return py::fail(py::exception_from_message("complex data types cannot be written yet"));
}

}  // namespace kvt::yaml_schemas

namespace kvt::yaml_schemas {

// Primitive names only, until the data-type readers are in.
yaml::Result<DataType> read_data_type_yaml(yaml::Cursor& c) {
  // The event kind is checked before its text is used: a sequence or mapping start is reported as
  // a wrong type, and only a scalar is looked up by name.
  return c.node([](const yaml::Event& e, yaml::Cursor& nc) -> yaml::Result<DataType> {
    if (e.kind != yaml::EventKind::Scalar)
      return yaml::fail(yaml::invalid_type_of(nc.document(), e, "a primitive type or complex type"));
    auto p = primitive_type_from_name(nc.text(e));
    if (!p) return yaml::fail_message(decode::unknown_variant(nc.text(e), kPrimitiveTypeNames));
    return DataType(*p);
  });
}

}  // namespace kvt::yaml_schemas
