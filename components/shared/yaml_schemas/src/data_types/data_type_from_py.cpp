// Reading a data type from plain Python values (Model.from_dict). The vocabulary is the file
// form's; the differences are the Python kinds and exceptions: extra keys of the outer mapping are
// ignored, and integers are converted by the interpreter.
#include "yaml_schemas/data_types/data_type_bridge.hpp"

#include <array>

#include "decode/messages.hpp"
#include "python_binding/convert.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"

namespace kvt::yaml_schemas {

namespace {

using decode::Found;
using Kind = ComplexKind;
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

// Values of the body keys -------------------------------------------------------------------------

PyRead<std::uint64_t> u64_from_py(PyObject* value) {
  auto v = py::extract_u64(value);
  if (!v) return read_fail(PyReadError::python(std::move(v.error())));
  return *v;
}

PyRead<std::uint8_t> u8_from_py(PyObject* value) {
  long long v = PyLong_AsLongLong(value);
  if (v == -1 && PyErr_Occurred()) return read_fail(fetched());
  if (v < 0 || v > 255) return read_fail(PyReadError::python(py::integer_out_of_range()));
  return static_cast<std::uint8_t>(v);
}

PyRead<std::optional<std::string>> timezone_from_py(PyObject* value) {
  if (value == Py_None) return std::optional<std::string>{};
  KVT_TRY_ASSIGN(text, records::py_text(value));
  return std::optional<std::string>(std::string(text));
}

// A unit is its name, or a one-key mapping whose key is the name (its value is not looked at).
PyRead<DurationUnit> unit_from_py(PyObject* value) {
  KVT_TRY_ASSIGN(variant, records::py_variant_name(value));
  if (auto unit = duration_unit_from_name(variant.name)) return *unit;
  return read_fail(PyReadError::message(decode::unknown_variant(variant.name, kDurationUnitNames)));
}

PyRead<std::vector<Field>> fields_from_py(PyObject* value) {
  std::vector<Field> fields;
  KVT_TRY(records::for_each_py_item(value, [&](PyObject* item) -> PyRead<void> {
    KVT_TRY_ASSIGN(field, records::Schema<Field>::from_py(item));
    fields.push_back(std::move(field));
    return {};
  }));
  return fields;
}

// One field under "value-type" or "key-type".
PyRead<Field> field_from_py(PyObject* value) {
  return records::Schema<Field>::from_py(value);
}

// Bodies ----------------------------------------------------------------------------------------

// Walks a body's keys in order: each key of `keys` met for the first time has its value handed to
// `read(slot, value)` at once; a second meeting is "duplicate field"; other keys are skipped
// unread. Afterwards the first required key not met, in `keys` order, is "missing field".
template <std::size_t N, class Read>
PyRead<void> read_body(MappingView& body, const std::array<std::string_view, N>& keys,
                       const std::array<bool, N>& required, Read&& read) {
  std::array<bool, N> seen{};
  PyObject *k = nullptr, *v = nullptr;
  while (body.next(k, v)) {
    KVT_TRY_ASSIGN(key, records::py_key(k));
    for (std::size_t slot = 0; slot < N; ++slot) {
      if (key != keys[slot]) continue;
      if (seen[slot]) return read_fail(PyReadError::message(decode::duplicate_field(keys[slot])));
      seen[slot] = true;
      if (auto r = read(slot, v); !r) return r;
      break;
    }
  }
  for (std::size_t slot = 0; slot < N; ++slot) {
    if (required[slot] && !seen[slot]) return read_fail(PyReadError::message(decode::missing_field(keys[slot])));
  }
  return {};
}

// Stores the result of a value reader in `out`, or passes its error on.
template <class T>
PyRead<void> store(std::optional<T>& out, PyRead<T> value) {
  if (!value) return read_fail(std::move(value.error()));
  out.emplace(std::move(*value));
  return {};
}

template <class V>
PyRead<ComplexType> unit_body(MappingView& body) {
  std::optional<DurationUnit> unit;
  KVT_TRY(read_body<1>(body, {"unit"}, {true}, [&](std::size_t, PyObject* v) { return store(unit, unit_from_py(v)); }));
  return ComplexType(V{*unit});
}

template <class V>
PyRead<ComplexType> list_like_body(MappingView& body) {
  std::optional<Field> element;
  KVT_TRY(read_body<1>(body, {"value-type"}, {true},
                       [&](std::size_t, PyObject* v) { return store(element, field_from_py(v)); }));
  return ComplexType(V{std::move(*element)});
}

PyRead<ComplexType> fixed_binary_body(MappingView& body) {
  std::optional<std::uint64_t> length;
  KVT_TRY(read_body<1>(body, {"length"}, {true}, [&](std::size_t, PyObject* v) { return store(length, u64_from_py(v)); }));
  return ComplexType(ComplexType::FixedBinary{*length});
}

PyRead<ComplexType> vector_embeddings_body(MappingView& body) {
  std::optional<std::uint64_t> dimensions;
  KVT_TRY(read_body<1>(body, {"dimensions"}, {true},
                       [&](std::size_t, PyObject* v) { return store(dimensions, u64_from_py(v)); }));
  return ComplexType(ComplexType::VectorEmbeddings{*dimensions});
}

PyRead<ComplexType> timestamp_body(MappingView& body) {
  std::optional<std::optional<std::string>> timezone;
  std::optional<DurationUnit> unit;
  KVT_TRY(read_body<2>(body, {"timezone", "unit"}, {false, true}, [&](std::size_t slot, PyObject* v) {
    return slot == 0 ? store(timezone, timezone_from_py(v)) : store(unit, unit_from_py(v));
  }));
  return ComplexType(ComplexType::Timestamp{timezone ? std::move(*timezone) : std::nullopt, *unit});
}

PyRead<ComplexType> struct_body(MappingView& body) {
  std::optional<std::vector<Field>> fields;
  KVT_TRY(read_body<1>(body, {"fields"}, {true}, [&](std::size_t, PyObject* v) { return store(fields, fields_from_py(v)); }));
  return ComplexType(ComplexType::Struct{std::move(*fields)});
}

PyRead<ComplexType> decimal128_body(MappingView& body) {
  std::optional<std::uint8_t> precision, scale;
  KVT_TRY(read_body<2>(body, {"precision", "scale"}, {true, true}, [&](std::size_t slot, PyObject* v) {
    return store(slot == 0 ? precision : scale, u8_from_py(v));
  }));
  return ComplexType(ComplexType::Decimal128{*precision, *scale});
}

PyRead<ComplexType> map_body(MappingView& body) {
  std::optional<Field> key, value;
  KVT_TRY(read_body<2>(body, {"key-type", "value-type"}, {true, true}, [&](std::size_t slot, PyObject* v) {
    return store(slot == 0 ? key : value, field_from_py(v));
  }));
  return ComplexType(ComplexType::Map{std::move(*key), std::move(*value)});
}

PyRead<ComplexType> dictionary_body(MappingView& body) {
  std::optional<DataType> key, value;
  KVT_TRY(read_body<2>(body, {"key-type", "value-type"}, {true, true}, [&](std::size_t slot, PyObject* v) {
    return store(slot == 0 ? key : value, data_type_from_py(v));
  }));
  return ComplexType(ComplexType::Dictionary{std::move(*key), std::move(*value)});
}

PyRead<ComplexType> body_from_py(Kind kind, MappingView& body) {
  switch (kind) {
    case Kind::FixedBinary: return fixed_binary_body(body);
    case Kind::Timestamp: return timestamp_body(body);
    case Kind::Duration: return unit_body<ComplexType::Duration>(body);
    case Kind::Time32: return unit_body<ComplexType::Time32>(body);
    case Kind::Time64: return unit_body<ComplexType::Time64>(body);
    case Kind::List: return list_like_body<ComplexType::List>(body);
    case Kind::LargeList: return list_like_body<ComplexType::LargeList>(body);
    case Kind::ListView: return list_like_body<ComplexType::ListView>(body);
    case Kind::LargeListView: return list_like_body<ComplexType::LargeListView>(body);
    case Kind::Struct: return struct_body(body);
    case Kind::Decimal128: return decimal128_body(body);
    case Kind::Map: return map_body(body);
    case Kind::Dictionary: return dictionary_body(body);
    case Kind::VectorEmbeddings: return vector_embeddings_body(body);
  }
  return read_fail(PyReadError::message("unreachable complex type"));
}

// A complex type: the first key names the variant and the first value is its body; further
// entries of the outer mapping are not looked at.
PyRead<DataType> complex_from_py(PyObject* value) {
  KVT_TRY_ASSIGN(outer, MappingView::open(value));
  PyObject *k = nullptr, *v = nullptr;
  if (!outer.next(k, v)) return read_fail(wrong_type_message(Found::of(Found::Kind::Map), "enum"));
  KVT_TRY_ASSIGN(key, records::py_key(k));
  auto kind = complex_kind_from_key(key);
  if (!kind) return read_fail(PyReadError::message(decode::unknown_variant(key, kComplexTypeKeys)));
  // The body is a mapping of its own and spends a level too.
  records::PyDepth body_depth;
  if (body_depth.exceeded()) return read_fail(records::PyDepth::error());
  KVT_TRY_ASSIGN(body, MappingView::open(v));
  KVT_TRY_ASSIGN(complex, body_from_py(*kind, body));
  return DataType(std::move(complex));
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
