// Reading a data type from plain Python values (Model.from_dict). The vocabulary is the file
// form's, the bodies the same declared records (data_type_schema.hpp); the differences are the
// Python kinds and exceptions: extra keys of the outer mapping are ignored, and integers are
// converted by the interpreter.
#include "yaml_schemas/data_types/data_type_bridge.hpp"

#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "decode/messages.hpp"
#include "python_binding/convert.hpp"
#include "records_declare/read_union.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"

namespace kvt::yaml_schemas {

namespace {

using decode::Found;
using records::MappingView;
using records::PyRead;
using records::PyReadError;

std::unexpected<PyReadError> read_fail(PyReadError error) { return std::unexpected(std::move(error)); }
PyReadError fetched() { return PyReadError::fetched(); }

PyReadError wrong_type_message(const Found& found, std::string_view expected = kExpectedDataType) {
  return PyReadError::message(decode::invalid_type(found, expected));
}

// "integer `5`"; past 64 bits with the width the value needs: "integer `N` as u128".
PyRead<std::string> describe_integer(PyObject* value) {
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (v == -1 && PyErr_Occurred()) return read_fail(fetched());
  if (overflow == 0) return decode::describe(Found::signed_integer(v));
  if (overflow > 0) {
    unsigned long long u = PyLong_AsUnsignedLongLong(value);
    if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred()))
      return decode::describe(Found::unsigned_integer(u));
    PyErr_Clear();
  }
  // Beyond 64 bits: 128-bit values are still described; larger ones cannot be. An int subclass may
  // override __str__ or bit_length, so the number itself is read from its exact int value.
  py::Ref exact = py::Ref::steal(PyNumber_Index(value));
  if (!exact) return read_fail(fetched());
  value = exact.get();
  py::Ref bits = py::Ref::steal(PyObject_CallMethod(value, "bit_length", nullptr));
  if (!bits) return read_fail(fetched());
  long long nbits = PyLong_AsLongLong(bits.get());
  if (nbits == -1 && PyErr_Occurred()) return read_fail(fetched());
  // i128 reaches down to -2**127, whose bit_length is 128 like that of -(2**127 + 1).
  bool fits = overflow > 0 ? nbits <= 128 : nbits <= 127;
  if (!fits && overflow < 0 && nbits == 128) {
    py::Ref negated = py::Ref::steal(PyNumber_Negative(value));
    if (!negated) return read_fail(fetched());
    py::Ref low = py::Ref::steal(PyObject_CallMethod(negated.get(), "bit_count", nullptr));
    if (!low) return read_fail(fetched());
    fits = PyLong_AsLongLong(low.get()) == 1;  // exactly 2**127
  }
  if (!fits) return read_fail(PyReadError::python(py::overflow_error("int too big to convert")));
  py::Ref text = py::Ref::steal(PyObject_Str(value));
  if (!text) return read_fail(fetched());
  KVT_TRY_ASSIGN(t, records::py_text(text.get()));
  std::string out = "integer `";
  out.append(t);
  out += overflow > 0 ? "` as u128" : "` as i128";
  return out;
}

// The variant of a complex type: the first key of the mapping names it and the first value is
// its body; further entries are not looked at.
class PyComplexVariant {
 public:
  using Error = PyReadError;
  explicit PyComplexVariant(MappingView& outer) : outer_(outer) {}

  PyRead<records::EntryKey> variant_name() {
    PyObject* key = nullptr;
    if (!outer_.next(key, body_)) return read_fail(wrong_type_message(Found::of(Found::Kind::Map), "enum"));
    KVT_TRY_ASSIGN(text, records::py_key(key));
    return records::EntryKey{text};
  }
  static Error unknown_variant(const records::EntryKey& key, std::span<const std::string_view> expected) {
    return PyReadError::message(decode::unknown_variant(key.text, expected));
  }
  // The body is a mapping of its own and spends a nesting level, as every record does.
  template <class Body>
  PyRead<Body> content(std::string_view) const {
    return records::PySchema<Body>::from_py(body_);
  }
  static Error message(std::string text) { return PyReadError::message(std::move(text)); }

 private:
  MappingView& outer_;
  PyObject* body_ = nullptr;
};

PyRead<DataType> complex_from_py(PyObject* value) {
  KVT_TRY_ASSIGN(outer, MappingView::open(value));
  PyComplexVariant variant(outer);
  KVT_TRY_ASSIGN(complex, records::read_external_union<ComplexType::Value>(variant));
  return DataType(ComplexType(std::move(complex)));
}

PyRead<DataType> primitive_from_py(PyObject* value) {
  KVT_TRY_ASSIGN(text, records::py_text(value));
  if (auto p = primitive_type_from_name(text)) return DataType(*p);
  return read_fail(PyReadError::message(decode::unknown_variant(text, kPrimitiveTypeNames)));
}

}  // namespace

PyRead<DataType> data_type_from_py(PyObject* value) {
  // Data types spend the same nesting budget as the records around them, one level per mapping
  // as in the YAML form, so that a self-containing or very deep value ends early and the deepest
  // one read fits a small thread stack (each level of fields costs about 3.5 KiB of it).
  records::PyDepth depth;
  if (depth.exceeded()) return read_fail(records::PyDepth::error());

  // The kinds are tested in this order; the first that holds decides.
  if (value == Py_None) return read_fail(wrong_type_message(Found::of(Found::Kind::Unit)));
  if (PyBool_Check(value)) return read_fail(wrong_type_message(Found::boolean(value == Py_True)));
  if (PyLong_Check(value)) {
    KVT_TRY_ASSIGN(described, describe_integer(value));
    return read_fail(wrong_type_message(Found::other(described)));
  }
  if (PyList_Check(value) || PyTuple_Check(value)) return read_fail(wrong_type_message(Found::of(Found::Kind::Seq)));
  if (PyDict_Check(value)) return complex_from_py(value);
  if (PyUnicode_Check(value)) return primitive_from_py(value);
  if (PyBytes_Check(value) || PyByteArray_Check(value)) return read_fail(wrong_type_message(Found::of(Found::Kind::Bytes)));
  if (PyFloat_Check(value)) return read_fail(wrong_type_message(Found::floating(PyFloat_AsDouble(value))));
  if (PyAnySet_Check(value)) return read_fail(wrong_type_message(Found::of(Found::Kind::Seq)));
  if (records::is_sequence(value)) return read_fail(wrong_type_message(Found::of(Found::Kind::Seq)));
  if (records::is_mapping(value)) return complex_from_py(value);
  return read_fail(PyReadError::unsupported_type(value));
}

}  // namespace kvt::yaml_schemas

namespace kvt::records {

// The codecs of the data-type bodies' own values: the integer parameters, converted by the
// interpreter, and a struct's field list.

PyRead<std::uint64_t> PyCodec<yaml_schemas::UsizeParameter>::from_py(PyObject* obj) {
  auto v = py::extract_u64(obj);
  if (!v) return fail(PyReadError::python(std::move(v.error())));
  return *v;
}

PyRead<std::uint8_t> PyCodec<yaml_schemas::U8Parameter>::from_py(PyObject* obj) {
  long long v = PyLong_AsLongLong(obj);
  if (v == -1 && PyErr_Occurred()) return fail(PyReadError::fetched());
  if (v < 0 || v > std::numeric_limits<std::uint8_t>::max())
    return fail(PyReadError::python(py::integer_out_of_range()));
  return static_cast<std::uint8_t>(v);
}

PyRead<std::vector<yaml_schemas::Field>> PyCodec<yaml_schemas::StructFieldsCodec>::from_py(PyObject* obj) {
  std::vector<yaml_schemas::Field> fields;
  KVT_TRY(for_each_py_item(obj, [&](PyObject* item) -> PyStatus {
    KVT_TRY_ASSIGN(field, PySchema<yaml_schemas::Field>::from_py(item));
    fields.push_back(std::move(field));
    return {};
  }));
  return fields;
}

}  // namespace kvt::records
