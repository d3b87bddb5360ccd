#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"

#include <limits>
#include <vector>

#include "python_binding/convert.hpp"

namespace kvt::kvt_core {

using py::fail;
using py::fail_fetched;
using py::Ref;
using py::Result;

namespace {

// Values that come from JSON text nest at most 127 levels; Python values are held to the same
// bound, so that a list holding itself ends as an unsupported value instead of exhausting the stack.
constexpr int kMaxDepth = 128;

Result<Ref> steal(PyObject* obj) {
  if (obj == nullptr) return fail_fetched();
  return Ref::steal(obj);
}

Result<Ref> to_py(const json::Value& value);

Result<Ref> object_to_py(const json::Object& object) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return fail_fetched();
  for (const json::Member& m : object) {
    auto v = to_py(m.value);
    if (!v) return v;
    auto k = py::make_str(m.key);
    if (!k) return k;
    if (PyDict_SetItem(dict.get(), k->get(), v->get()) < 0) return fail_fetched();
  }
  return dict;
}

Result<Ref> to_py(const json::Value& value) {
  switch (value.kind()) {
    case json::Value::Kind::Null: return Ref::borrow(Py_None);
    case json::Value::Kind::Bool: return Ref::borrow(*value.as_bool() ? Py_True : Py_False);
    case json::Value::Kind::U64: return steal(PyLong_FromUnsignedLongLong(*value.as_u64()));
    case json::Value::Kind::I64: return steal(PyLong_FromLongLong(*value.as_i64()));
    case json::Value::Kind::F64: return steal(PyFloat_FromDouble(*value.as_f64()));
    case json::Value::Kind::String: return py::make_str(*value.as_string());
    case json::Value::Kind::Array: {
      const json::Array& items = *value.as_array();
      Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(items.size())));
      if (!list) return fail_fetched();
      for (size_t i = 0; i < items.size(); ++i) {
        auto item = to_py(items[i]);
        if (!item) return item;
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
      }
      return list;
    }
    case json::Value::Kind::Object: return object_to_py(*value.as_object());
  }
  return Ref::borrow(Py_None);
}

// The Python type a JSON value becomes, for the message of json_to_py_dict.
const char* python_type_of(const json::Value& value) {
  switch (value.kind()) {
    case json::Value::Kind::Null: return "NoneType";
    case json::Value::Kind::Bool: return "bool";
    case json::Value::Kind::U64:
    case json::Value::Kind::I64: return "int";
    case json::Value::Kind::F64: return "float";
    case json::Value::Kind::String: return "str";
    case json::Value::Kind::Array: return "list";
    case json::Value::Kind::Object: return "dict";
  }
  return "object";
}

// The UTF-8 text of a str, or nothing (with no error left pending) when it holds lone surrogates.
std::optional<std::string_view> utf8_of(PyObject* str) {
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(str, &n);
  if (p == nullptr) {
    PyErr_Clear();
    return std::nullopt;
  }
  return std::string_view(p, static_cast<size_t>(n));
}

Result<json::Value> convert(PyObject* obj, int depth);

// A sequence: its items are collected first; a failed iteration means "not this kind".
std::optional<Result<json::Value>> sequence_to_json(PyObject* obj, int depth) {
  Ref it = Ref::steal(PyObject_GetIter(obj));
  if (!it) {
    PyErr_Clear();
    return std::nullopt;
  }
  std::vector<Ref> items;
  while (PyObject* item = PyIter_Next(it.get())) items.push_back(Ref::steal(item));
  if (PyErr_Occurred()) {
    PyErr_Clear();
    return std::nullopt;
  }
  json::Array out;
  out.reserve(items.size());
  for (const Ref& item : items) {
    auto v = convert(item.get(), depth + 1);
    if (!v) return Result<json::Value>(fail(std::move(v.error())));
    out.push_back(std::move(*v));
  }
  return Result<json::Value>(json::Value(std::move(out)));
}

// A dict whose keys are all str: a key of another kind refuses the whole dict.
std::optional<Result<json::Value>> dict_to_json(PyObject* obj, int depth) {
  Ref items = Ref::steal(PyDict_Items(obj));
  if (!items) {
    PyErr_Clear();
    return std::nullopt;
  }
  Py_ssize_t n = PyList_Size(items.get());
  std::vector<std::pair<std::string_view, PyObject*>> members;
  members.reserve(static_cast<size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* pair = PyList_GetItem(items.get(), i);
    PyObject* key = PyTuple_GetItem(pair, 0);
    if (!PyUnicode_Check(key)) return std::nullopt;
    auto text = utf8_of(key);
    if (!text) return std::nullopt;
    members.emplace_back(*text, PyTuple_GetItem(pair, 1));
  }
  json::Object out;
  out.reserve(members.size());
  for (const auto& [key, value] : members) {
    auto v = convert(value, depth + 1);
    if (!v) return Result<json::Value>(fail(std::move(v.error())));
    out.insert_or_assign(std::string(key), std::move(*v));
  }
  return Result<json::Value>(json::Value(std::move(out)));
}

Result<json::Value> convert(PyObject* obj, int depth) {
  if (depth > kMaxDepth) return fail(unsupported_json_type());
  if (obj == Py_None) return json::Value();
  const bool is_str = PyUnicode_Check(obj);
  if (is_str) {
    if (auto text = utf8_of(obj)) return json::Value(*text);
  }
  if (PyBool_Check(obj)) return json::Value(obj == Py_True);
  if (PyIndex_Check(obj)) {
    Ref index = Ref::steal(PyNumber_Index(obj));
    if (index) {
      int overflow = 0;
      long long v = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
      if (overflow == 0 && !(v == -1 && PyErr_Occurred())) return json::Value(static_cast<std::int64_t>(v));
    }
    PyErr_Clear();
  }
  if (!is_str && PySequence_Check(obj)) {
    if (auto out = sequence_to_json(obj, depth)) return std::move(*out);
  }
  if (PyDict_Check(obj)) {
    if (auto out = dict_to_json(obj, depth)) return std::move(*out);
  }
  return fail(unsupported_json_type());
}

// str(key) as UTF-8, lone surrogates replaced; a key whose str() raises is reported to the
// unraisable hook and described by its type.
std::string key_text(PyObject* key) {
  Ref text = Ref::steal(PyObject_Str(key));
  if (!text) {
    PyErr_WriteUnraisable(key);
    Ref name = Ref::steal(PyType_GetQualName(Py_TYPE(key)));
    std::optional<std::string_view> type = name ? utf8_of(name.get()) : std::nullopt;
    if (!name) PyErr_Clear();
    if (!type) return "<unprintable object>";
    return "<unprintable " + std::string(*type) + " object>";
  }
  if (auto utf8 = utf8_of(text.get())) return std::string(*utf8);
  // Each lone surrogate (three bytes ED A0..BF xx in the surrogate-passing encoding) becomes one
  // replacement character.
  Ref bytes = Ref::steal(PyUnicode_AsEncodedString(text.get(), "utf-8", "surrogatepass"));
  if (!bytes) {
    PyErr_Clear();
    return "\xEF\xBF\xBD";
  }
  std::string_view raw(PyBytes_AsString(bytes.get()), static_cast<size_t>(PyBytes_Size(bytes.get())));
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (static_cast<unsigned char>(raw[i]) == 0xED && i + 2 < raw.size() && static_cast<unsigned char>(raw[i + 1]) >= 0xA0) {
      out.append("\xEF\xBF\xBD");
      i += 2;
    } else {
      out.push_back(raw[i]);
    }
  }
  return out;
}

}  // namespace

py::PythonError unsupported_json_type() {
  return py::exception_from_message("Unsupported type for serialization to JSON");
}

Result<Ref> json_to_py(const json::Value& value) { return to_py(value); }

Result<Ref> json_to_py_dict(const json::Value& value) {
  if (const json::Object* object = value.as_object()) return object_to_py(*object);
  return fail(py::type_error(std::string("'") + python_type_of(value) + "' object cannot be converted to 'PyDict'"));
}

Result<Ref> json_object_to_py(const json::Object& object) { return object_to_py(object); }

Result<Ref> json_map_to_py(const SortedJsonMap& map) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return fail_fetched();
  for (const auto& [key, value] : map) {
    auto v = to_py(value);
    if (!v) return v;
    auto k = py::make_str(key);
    if (!k) return k;
    if (PyDict_SetItem(dict.get(), k->get(), v->get()) < 0) return fail_fetched();
  }
  return dict;
}

Result<json::Value> py_to_json(PyObject* obj) { return convert(obj, 0); }

Result<json::Object> py_dict_to_json_map(PyObject* dict) {
  // A snapshot of the items: str() of a key may run code that changes the dict.
  Ref items = Ref::steal(PyDict_Items(dict));
  if (!items) return fail_fetched();
  Py_ssize_t n = PyList_Size(items.get());
  json::Object out;
  out.reserve(static_cast<size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* pair = PyList_GetItem(items.get(), i);
    auto v = convert(PyTuple_GetItem(pair, 1), 1);
    if (!v) return fail(std::move(v.error()));
    out.insert_or_assign(key_text(PyTuple_GetItem(pair, 0)), std::move(*v));
  }
  return out;
}

Result<SortedJsonMap> py_dict_to_sorted_map(PyObject* dict) {
  auto object = py_dict_to_json_map(dict);
  if (!object) return fail(std::move(object.error()));
  SortedJsonMap out;
  for (json::Member& m : std::move(*object).release()) out.insert_or_assign(std::move(m.key), std::move(m.value));
  return out;
}

}  // namespace kvt::kvt_core
