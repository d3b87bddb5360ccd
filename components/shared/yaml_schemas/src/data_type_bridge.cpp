#include "yaml_schemas/data_type_bridge.hpp"

#include <array>

#include "decode_errors/messages.hpp"
#include "yaml_schemas/py_value_rules.hpp"

namespace kvt::yaml_schemas {

// Primitive types only, until the data-type readers and writers of Python values are in.
PyReadResult<DataType> data_type_from_py(PyObject* obj) {
  if (obj == Py_None)
    return std::unexpected(read_message("invalid type: unit value, expected a primitive type or complex type"));
  auto t = pyvalue::text(obj);
  if (!t) return std::unexpected(std::move(t.error()));
  auto p = primitive_type_from_name(*t);
  if (!p) return std::unexpected(read_message(decode::unknown_variant(*t, kPrimitiveTypeNames)));
  return DataType(*p);
}

py::Result<py::Ref> data_type_to_py(const DataType& t) {
  if (const PrimitiveType* p = t.primitive()) return py::make_str(name_of(*p));
  return py::fail(py::exception_from_message("complex data types cannot be written yet"));
}

}  // namespace kvt::yaml_schemas
