// The codecs of the data-type bodies' own values: the integer parameters, read by the data-type
// rules rather than the core schema's, and a struct's field list.
#include "yaml_schemas/data_types/data_type_schema.hpp"

#include <limits>

#include "decode/messages.hpp"
#include "python_binding/convert.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

namespace {

using decode::Found;
using records::PyRead;
using records::PyReadError;

// An unsigned integer: a plain scalar (whatever its tag), or a literal block tagged !!int, in
// decimal, 0x, 0o or 0b form with an optional "+", up to `max`. Anything else is described as the
// core schema reads it.
yaml::Result<std::uint64_t> read_unsigned(yaml::Cursor& cursor, std::string_view expected, std::uint64_t max) {
  return cursor.node([&](const yaml::Event& e, yaml::Cursor& c) -> yaml::Result<std::uint64_t> {
    if (e.kind == yaml::EventKind::Scalar) {
      bool numeric = e.style == yaml::ScalarStyle::Plain ||
                     (e.style == yaml::ScalarStyle::Literal && c.document().tag(e) == yaml::kTagInt);
      if (numeric) {
        if (auto v = yaml::parse_unsigned(c.text(e))) {
          if (*v > max) return yaml::fail_message(decode::invalid_value(Found::unsigned_integer(*v), expected));
          return *v;
        }
      }
    }
    return yaml::fail(yaml::invalid_type_of(c.document(), e, expected));
  });
}

}  // namespace

yaml::Result<std::uint64_t> UsizeParameter::read(yaml::Cursor& c) {
  return read_unsigned(c, "usize", std::numeric_limits<std::uint64_t>::max());
}

PyRead<std::uint64_t> UsizeParameter::from_py(PyObject* obj) {
  auto v = py::extract_u64(obj);
  if (!v) return records::fail(PyReadError::python(std::move(v.error())));
  return *v;
}

yaml::Result<std::uint8_t> U8Parameter::read(yaml::Cursor& c) {
  KVT_TRY_ASSIGN(v, read_unsigned(c, "u8", std::numeric_limits<std::uint8_t>::max()));
  return static_cast<std::uint8_t>(v);
}

PyRead<std::uint8_t> U8Parameter::from_py(PyObject* obj) {
  long long v = PyLong_AsLongLong(obj);
  if (v == -1 && PyErr_Occurred()) return records::fail(PyReadError::fetched());
  if (v < 0 || v > std::numeric_limits<std::uint8_t>::max())
    return records::fail(PyReadError::python(py::integer_out_of_range()));
  return static_cast<std::uint8_t>(v);
}

PyRead<std::vector<Field>> StructFieldsCodec::from_py(PyObject* obj) {
  std::vector<Field> fields;
  KVT_TRY(records::for_each_py_item(obj, [&](PyObject* item) -> records::PyStatus {
    KVT_TRY_ASSIGN(field, records::Schema<Field>::from_py(item));
    fields.push_back(std::move(field));
    return {};
  }));
  return fields;
}

}  // namespace kvt::yaml_schemas
