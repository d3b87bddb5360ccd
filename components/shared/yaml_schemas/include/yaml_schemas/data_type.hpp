#pragma once
// Placeholder for the schema data type until the data-type model lands: a primitive type name
// only. The field records below rely on nothing but copying, equality and the hash input.
#include <string>

#include "stable_hash/siphash.hpp"

namespace kvt::yaml_schemas {

struct DataType {
  std::string primitive;  // "string", "int64", ...
  friend bool operator==(const DataType&, const DataType&) = default;
};

inline void write_hash_input(hash::SipHasher& h, const DataType& t) { h.write_str(t.primitive); }

}  // namespace kvt::yaml_schemas

#include "python_binding/class.hpp"

// Placeholder Python class: DataType.from_str(name) for primitive names.
template <>
struct kvt::py::Binding<kvt::yaml_schemas::DataType> {
  static ClassDef& def();
};

#include "yaml_schemas/py_read_error.hpp"

namespace kvt::yaml_schemas {
// Placeholder: a str names the type.
PyReadResult<DataType> data_type_from_py(PyObject* obj);
}  // namespace kvt::yaml_schemas

namespace kvt::yaml_schemas {
// Placeholder: the dict form of a data type.
py::Result<py::Ref> data_type_to_py(const DataType& t);
}  // namespace kvt::yaml_schemas
