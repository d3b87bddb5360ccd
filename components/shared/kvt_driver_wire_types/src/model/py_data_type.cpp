// Wire data types to and from their Python form, and time units.
#include "result/try.hpp"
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


Result<DataType> list_from_py(PyObject* props, TypeKind kind, size_t depth) {
  Ref value = item_or_empty(props, keys::property::value_type);
  if (!value) return fail(invalid_data_type("missing value-type for " + std::string(kind_name(kind))));
  KVT_TRY_ASSIGN(field, field_from_py(value.get(), depth + 1));
  if (kind == TypeKind::List) {
    // A length that is no 32-bit integer leaves a variable-size list.
    Ref length = item_or_empty(props, keys::property::length);
    if (auto n = index_in(length.get(), INT32_MIN, INT32_MAX))
      return DataType::fixed_list(std::move(field), static_cast<std::int32_t>(*n));
  }
  return DataType::list_of(kind, std::move(field));
}

// A timestamp's time zone is looked up before its unit; one that is no str is dropped silently.
Result<DataType> unit_from_py(PyObject* props, TypeKind kind, std::string_view message) {
  std::optional<std::string> timezone;
  if (kind == TypeKind::Timestamp) {
    Ref zone = item_or_empty(props, keys::property::timezone);
    if (zone && PyUnicode_Check(zone.get())) {
      auto text = py::extract_str_view(zone.get());
      if (text) timezone = std::string(*text);
    }
  }
  Ref unit = item_or_empty(props, keys::property::unit);
  if (!unit) return fail(invalid_data_type(message));
  auto u = duration_unit_from_py(unit.get());
  if (!u) return fail(invalid_data_type(message));
  if (kind == TypeKind::Timestamp) return DataType::timestamp(*u, std::move(timezone));
  return DataType::with_unit(kind, *u);
}

Result<DataType> complex_from_py(PyObject* key, PyObject* props, size_t depth) {
  auto is = [&](py::Interned& k) { return k.get().value_or(nullptr) == key; };
  if (is(keys::kind::timestamp)) return unit_from_py(props, TypeKind::Timestamp, "Invalid unit");
  if (is(keys::kind::list)) return list_from_py(props, TypeKind::List, depth);
  if (is(keys::kind::large_list)) return list_from_py(props, TypeKind::LargeList, depth);
  if (is(keys::kind::list_view)) return list_from_py(props, TypeKind::ListView, depth);
  if (is(keys::kind::large_list_view)) return list_from_py(props, TypeKind::LargeListView, depth);
  if (is(keys::kind::time32)) return unit_from_py(props, TypeKind::Time32, "Invalid unit for time32");
  if (is(keys::kind::time64)) return unit_from_py(props, TypeKind::Time64, "Invalid unit for time64");
  if (is(keys::kind::duration)) return unit_from_py(props, TypeKind::Duration, "Invalid unit for duration");
  if (is(keys::kind::decimal128)) {
    Ref precision = item_or_empty(props, keys::property::precision);
    auto p = index_in(precision.get(), 0, 255);
    if (!p) return fail(invalid_data_type("missing precision for decimal128"));
    Ref scale = item_or_empty(props, keys::property::scale);
    auto s = index_in(scale.get(), 0, 255);
    return DataType::decimal128(static_cast<std::uint8_t>(*p), static_cast<std::uint8_t>(s.value_or(0)));
  }
  if (is(keys::kind::vector_embeddings)) {
    Ref dimensions = item_or_empty(props, keys::property::dimensions);
    auto d = index_u64(dimensions.get());
    if (!d) return fail(invalid_data_type("missing dimensions for vector_embeddings"));
    return DataType::vector_embeddings(*d);
  }
  if (is(keys::kind::binary)) {
    Ref length = item_or_empty(props, keys::property::length);
    auto n = index_in(length.get(), INT32_MIN, INT32_MAX);
    if (!n) return fail(invalid_data_type("missing length for binary"));
    return DataType::fixed_binary(static_cast<std::int32_t>(*n));
  }
  if (is(keys::kind::struct_)) {
    // Every failure inside the member list becomes the one message; the element's own error is
    // not kept.
    Ref fields = item_or_empty(props, keys::property::fields);
    if (!fields) return fail(invalid_data_type("missing fields for struct"));
    auto list = fields_from_py(fields.get(), depth + 1);
    if (!list) return fail(invalid_data_type("missing fields for struct"));
    return DataType::struct_of(std::move(*list));
  }
  if (is(keys::kind::map)) {
    Ref k = item_or_empty(props, keys::property::key_type);
    if (!k) return fail(invalid_data_type("missing key-type for map"));
    Ref v = item_or_empty(props, keys::property::value_type);
    if (!v) return fail(invalid_data_type("missing value-type for map"));
    KVT_TRY_ASSIGN(kf, field_from_py(k.get(), depth + 1));
    KVT_TRY_ASSIGN(vf, field_from_py(v.get(), depth + 1));
    return DataType::map(std::move(kf), std::move(vf));
  }
  // dictionary
  Ref k = item_or_empty(props, keys::property::key_type);
  if (!k) return fail(invalid_data_type("missing key-type for dictionary"));
  Ref v = item_or_empty(props, keys::property::value_type);
  if (!v) return fail(invalid_data_type("missing value-type for dictionary"));
  KVT_TRY_ASSIGN(kt, data_type_from_py(k.get(), depth + 1));
  KVT_TRY_ASSIGN(vt, data_type_from_py(v.get(), depth + 1));
  return DataType::dictionary(std::move(kt), std::move(vt));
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
  // The first of these keys whose value is a dict decides the kind; the others are ignored.
  static py::Interned* const kProbeOrder[] = {
      &keys::kind::timestamp,  &keys::kind::list,       &keys::kind::large_list,        &keys::kind::list_view,
      &keys::kind::large_list_view, &keys::kind::time32, &keys::kind::time64,           &keys::kind::duration,
      &keys::kind::decimal128, &keys::kind::vector_embeddings, &keys::kind::binary,     &keys::kind::struct_,
      &keys::kind::map,        &keys::kind::dictionary,
  };
  for (py::Interned* key : kProbeOrder) {
    KVT_TRY_ASSIGN(k, key->get());
    PyObject* props = PyDict_GetItemWithError(obj, k);  // borrowed
    if (props == nullptr) {
      if (PyErr_Occurred()) return py::fail_fetched();
      continue;
    }
    if (!PyDict_Check(props)) continue;
    Ref hold = Ref::borrow(props);  // the lookups below may run Python code that changes `obj`
    return complex_from_py(k, hold.get(), depth);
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

py::Interned& list_key(TypeKind kind) {
  switch (kind) {
    case TypeKind::LargeList: return keys::kind::large_list;
    case TypeKind::ListView: return keys::kind::list_view;
    case TypeKind::LargeListView: return keys::kind::large_list_view;
    default: return keys::kind::list;  // List and FixedList
  }
}

py::Interned& unit_key(TypeKind kind) {
  switch (kind) {
    case TypeKind::Time32: return keys::kind::time32;
    case TypeKind::Time64: return keys::kind::time64;
    default: return keys::kind::duration;
  }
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

Result<Ref> wire_data_type_into_py(const DataType& type) {
  using T = DataType;
  TypeKind kind = type.kind();
  if (is_plain(kind)) return plain_name(kind);
  auto props = new_dict();
  if (!props) return props;
  PyObject* p = props->get();
  Status s;
  py::Interned* outer = nullptr;
  switch (kind) {
    case TypeKind::FixedBinary:
      outer = &keys::kind::binary;
      s = set(p, keys::property::length, int_of(type.as<T::FixedBinary>().length));
      break;
    case TypeKind::Timestamp: {
      outer = &keys::kind::timestamp;
      const auto& ts = type.as<T::Timestamp>();
      if (ts.timezone) s = set(p, keys::property::timezone, py::make_str(*ts.timezone));
      if (s) s = set(p, keys::property::unit, duration_unit_into_py(ts.unit));
      break;
    }
    case TypeKind::Decimal128: {
      outer = &keys::kind::decimal128;
      const auto& d = type.as<T::Decimal128>();
      s = set(p, keys::property::scale, int_of(d.scale));
      if (s) s = set(p, keys::property::precision, int_of(d.precision));
      break;
    }
    case TypeKind::FixedList:
    case TypeKind::List:
    case TypeKind::LargeList:
    case TypeKind::ListView:
    case TypeKind::LargeListView: {
      outer = &list_key(kind);
      const auto& list = type.as<T::ListOf>();
      if (kind == TypeKind::FixedList) s = set(p, keys::property::length, int_of(list.length));
      if (s) s = set(p, keys::property::value_type, wire_field_into_py_dict(*list.value));
      break;
    }
    case TypeKind::Time32:
    case TypeKind::Time64:
    case TypeKind::Duration:
      outer = &unit_key(kind);
      s = set(p, keys::property::unit, duration_unit_into_py(type.as<T::Unit>().unit));
      break;
    case TypeKind::Dictionary: {
      outer = &keys::kind::dictionary;
      const auto& d = type.as<T::Dictionary>();
      s = set(p, keys::property::key_type, wire_data_type_into_py(*d.key));
      if (s) s = set(p, keys::property::value_type, wire_data_type_into_py(*d.value));
      break;
    }
    case TypeKind::Map: {
      outer = &keys::kind::map;
      const auto& m = type.as<T::Map>();
      s = set(p, keys::property::key_type, wire_field_into_py_dict(*m.key));
      if (s) s = set(p, keys::property::value_type, wire_field_into_py_dict(*m.value));
      break;
    }
    case TypeKind::Struct: {
      outer = &keys::kind::struct_;
      const auto& fields = type.as<T::Struct>().fields;
      Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(fields.size())));
      if (!list) return py::fail_fetched();
      for (size_t i = 0; i < fields.size(); ++i) {
        auto item = wire_field_into_py_dict(fields[i]);
        if (!item) return item;
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
      }
      s = set(p, keys::property::fields, std::move(list));
      break;
    }
    default:  // VectorEmbeddings
      outer = &keys::kind::vector_embeddings;
      s = set(p, keys::property::dimensions, int_of(type.as<T::VectorEmbeddings>().dimensions));
      break;
  }
  if (!s) return fail(std::move(s.error()));
  return one_key(*outer, std::move(props));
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
