// Wire data types to and from their Python form, and time units.
#include "result/try.hpp"
#include "kvt_driver_wire_types/data_type_kinds.hpp"
#include "kvt_driver_wire_types/py_forms.hpp"
#include "py_forms_detail.hpp"
#include "py_keys.hpp"

namespace kvt::kvt_driver_wire_types {

using detail::data_type_from_py;
using detail::field_from_py;
using detail::fields_from_py;
using detail::new_dict;
using detail::item_or_empty;
using py::fail;
using py::Ref;
using py::Result;
using py::Status;

namespace {

// Python form to wire --------------------------------------------------------------------------

py::PythonError invalid_data_type(std::string_view detail) {
  return py::value_error("Invalid DataType: " + std::string(detail));
}

py::PythonError too_deep() {
  return py::PythonError(PyExc_RecursionError, "maximum nesting depth of data types exceeded");
}

// Integers through the index protocol (True is 1; floats and strs are not integers); empty when
// the value is no integer or out of range.
std::optional<long long> index_in(PyObject* obj, long long lo, long long hi) {
  if (obj == nullptr) return std::nullopt;
  Ref index = Ref::steal(PyNumber_Index(obj));
  if (!index) {
    PyErr_Clear();
    return std::nullopt;
  }
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return std::nullopt;
  }
  if (overflow != 0 || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> index_u64(PyObject* obj) {
  if (obj == nullptr) return std::nullopt;
  Ref index = Ref::steal(PyNumber_Index(obj));
  if (!index) {
    PyErr_Clear();
    return std::nullopt;
  }
  unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    return std::nullopt;
  }
  return v;
}


// One part, read from the value found under its key (null: the key is absent). False when the
// value does not read as the part; `nested` then holds a nested reader's own failure, if any.
bool part_from_py(PyObject* value, KindPart part, size_t depth, KindParts& parts, std::optional<py::PythonError>& nested) {
  if (value == nullptr) return false;
  auto keep = [&](auto&& result, auto& out) {
    if (!result) {
      nested = std::move(result.error());
      return false;
    }
    out = std::move(*result);
    return true;
  };
  switch (part) {
    case KindPart::length: {
      auto n = index_in(value, INT32_MIN, INT32_MAX);
      if (n) parts.length = static_cast<std::int32_t>(*n);
      return n.has_value();
    }
    case KindPart::unit: {
      auto u = duration_unit_from_py(value);
      if (u) parts.unit = *u;
      return u.has_value();
    }
    case KindPart::timezone: {
      if (!PyUnicode_Check(value)) return false;
      auto text = py::extract_str_view(value);
      if (text) parts.timezone = std::string(*text);
      return text.has_value();
    }
    case KindPart::precision:
    case KindPart::scale: {
      auto n = index_in(value, 0, 255);
      if (n) (part == KindPart::precision ? parts.precision : parts.scale) = static_cast<std::uint8_t>(*n);
      return n.has_value();
    }
    case KindPart::value_field: return keep(field_from_py(value, depth + 1), parts.value_field);
    case KindPart::key_field: return keep(field_from_py(value, depth + 1), parts.key_field);
    case KindPart::value_type: return keep(data_type_from_py(value, depth + 1), parts.value_type);
    case KindPart::key_type: return keep(data_type_from_py(value, depth + 1), parts.key_type);
    case KindPart::fields: return keep(fields_from_py(value, depth + 1), parts.fields);
    case KindPart::dimensions: {
      auto d = index_u64(value);
      if (d) parts.dimensions = *d;
      return d.has_value();
    }
  }
  return false;
}

// The kind a probed key names, its parts read by the table: each part's value is looked up
// first, in order (a required one that is absent ends the read with its message), then read.
Result<DataType> complex_from_py(const PyKindRead& read, PyObject* props, size_t depth) {
  std::array<Ref, 2> values;
  for (std::uint8_t i = 0; i < read.size; ++i) {
    const PyPartRead& part = read.parts[i];
    values[i] = item_or_empty(props, keys::part(part.part));
    if (!values[i] && part.rule != PyPartRule::lenient) return fail(invalid_data_type(part.message));
  }
  KindParts parts;
  TypeKind kind = read.kind;
  for (std::uint8_t i = 0; i < read.size; ++i) {
    const PyPartRead& part = read.parts[i];
    std::optional<py::PythonError> nested;
    const bool given = part_from_py(values[i].get(), part.part, depth, parts, nested);
    if (given || part.rule == PyPartRule::lenient) {
      // A list given a 32-bit length is a fixed list.
      if (given && kind == TypeKind::List && part.part == KindPart::length) kind = TypeKind::FixedList;
      continue;
    }
    if (part.rule == PyPartRule::required_nested && nested) return fail(std::move(*nested));
    return fail(invalid_data_type(part.message));
  }
  return DataType::of_parts(kind, std::move(parts));
}

std::string display(PyObject* obj) {
  Ref text = Ref::steal(PyObject_Str(obj));
  if (text) {
    auto view = py::extract_str_view(text.get());
    if (view) return std::string(*view);
  }
  PyErr_Clear();
  return "<unprintable dict>";
}

}  // namespace

namespace detail {

Result<DataType> data_type_from_py(PyObject* obj, size_t depth) {
  if (depth > kMaxDataTypeDepth) return fail(too_deep());
  if (PyUnicode_Check(obj)) {
    auto text = py::extract_str_view(obj);
    if (!text) PyErr_Clear();
    std::optional<TypeKind> kind = text ? plain_kind(*text) : std::nullopt;
    if (!kind) return fail(py::value_error("Invalid DataType"));
    return DataType::plain(*kind);
  }
  if (!PyDict_CheckExact(obj)) return fail(py::cannot_convert(obj, "PyDict"));
  // The first of the probed keys whose value is a dict decides the kind; the others are ignored.
  for (std::size_t i = 0; i < kPyKindReads.size(); ++i) {
    KVT_TRY_ASSIGN(k, keys::kind_keys[i].get());
    PyObject* props = PyDict_GetItemWithError(obj, k);  // borrowed
    if (props == nullptr) {
      if (PyErr_Occurred()) return py::fail_fetched();
      continue;
    }
    if (!PyDict_Check(props)) continue;
    Ref hold = Ref::borrow(props);  // the lookups below may run Python code that changes `obj`
    return complex_from_py(kPyKindReads[i], hold.get(), depth);
  }
  return fail(invalid_data_type(display(obj)));
}


}  // namespace detail

namespace {

// Wire to Python form --------------------------------------------------------------------------

Status set(PyObject* dict, py::Interned& key, Result<Ref> value) {
  return detail::set_item(dict, key, std::move(value));
}

Result<Ref> one_key(py::Interned& key, Result<Ref> props) {
  if (!props) return props;
  auto d = new_dict();
  if (!d) return d;
  KVT_TRY(set(d->get(), key, std::move(props)));
  return d;
}

template <class T>
Result<Ref> int_of(T value) {
  return py::to_python(value);
}

// The plain names are few and read often: interned once, shared by every result.
Result<Ref> plain_name(TypeKind kind) {
  static PyObject* names[kTypeKindCount] = {};
  PyObject*& name = names[static_cast<size_t>(kind)];
  if (name == nullptr) {
    std::string_view text = kind_name(kind);
    name = PyUnicode_InternFromString(std::string(text).c_str());
    if (name == nullptr) return py::fail_fetched();
  }
  return Ref::borrow(name);
}

}  // namespace

// A part's value in the Python form.
Result<Ref> part_into_py(const PartsView& view, KindPart part) {
  switch (part) {
    case KindPart::length: return int_of(view.length);
    case KindPart::unit: return duration_unit_into_py(view.unit);
    case KindPart::timezone: return py::make_str(*view.timezone);
    case KindPart::precision: return int_of(view.precision);
    case KindPart::scale: return int_of(view.scale);
    case KindPart::value_field: return wire_field_into_py_dict(*view.value_field);
    case KindPart::key_field: return wire_field_into_py_dict(*view.key_field);
    case KindPart::value_type: return wire_data_type_into_py(*view.value_type);
    case KindPart::key_type: return wire_data_type_into_py(*view.key_type);
    case KindPart::fields: {
      Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(view.fields->size())));
      if (!list) return py::fail_fetched();
      for (size_t i = 0; i < view.fields->size(); ++i) {
        auto item = wire_field_into_py_dict((*view.fields)[i]);
        if (!item) return item;
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
      }
      return list;
    }
    case KindPart::dimensions: return int_of(view.dimensions);
  }
  return fail(py::value_error("unknown data type part"));
}

Result<Ref> wire_data_type_into_py(const DataType& type) {
  TypeKind kind = type.kind();
  if (is_plain(kind)) return plain_name(kind);
  const WireKind& shape = wire_kind(kind);
  const PartsView view = parts_of(type);
  auto props = new_dict();
  if (!props) return props;
  for (KindPart part : shape.py_written) {
    if (!writes_part(view, part)) continue;
    KVT_TRY(set(props->get(), keys::part(part), part_into_py(view, part)));
  }
  return one_key(keys::kind_key(shape.py_key), std::move(props));
}

Result<DataType> wire_data_type_from_py(PyObject* obj) { return data_type_from_py(obj, 1); }

Result<DurationUnit> duration_unit_from_py(PyObject* obj) {
  Ref text_obj;
  if (PyUnicode_Check(obj)) {
    text_obj = Ref::borrow(obj);
  } else {
    KVT_TRY_ASSIGN(value, keys::value.get());
    text_obj = Ref::steal(PyObject_GetAttr(obj, value));
    if (!text_obj) return py::fail_fetched();
  }
  KVT_TRY_ASSIGN(text, py::extract_str_view(text_obj.get()));
  auto unit = duration_unit_from_text(text);
  if (!unit) return fail(py::value_error("Invalid DurationUnit"));
  return *unit;
}

Result<Ref> duration_unit_into_py(DurationUnit unit) {
  // The kit's own class, looked up on every call: the import is served from sys.modules after the
  // first time.
  Ref module = Ref::steal(PyImport_ImportModule("kvt.core.modeling"));
  if (!module) return py::fail_fetched();
  KVT_TRY_ASSIGN(name, keys::DurationUnit.get());
  Ref cls = Ref::steal(PyObject_GetAttr(module.get(), name));
  if (!cls) return py::fail_fetched();
  auto text = py::make_str(to_text(unit));
  if (!text) return text;
  Ref out = Ref::steal(PyObject_CallFunctionObjArgs(cls.get(), text->get(), nullptr));
  if (!out) return py::fail_fetched();
  return out;
}


}  // namespace kvt::kvt_driver_wire_types
