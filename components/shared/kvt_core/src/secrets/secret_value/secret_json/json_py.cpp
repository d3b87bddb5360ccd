#include "kvt_core/secrets/secret_value/secret_json/json_py.hpp"

#include <limits>
#include <vector>

#include "json/python.hpp"
#include "nesting/limits.hpp"
#include "python_binding/convert.hpp"
#include "python_binding/walk.hpp"
#include "result/try.hpp"

namespace kvt::kvt_core {

using py::fail;
using py::fail_fetched;
using py::Ref;
using py::Result;

namespace {

// Anything with __index__ whose value fits in 64 signed bits; a larger integer is left to the
// rules after (and so refused).
struct IndexRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyIndex_Check(obj)) return false;
    Ref index = Ref::steal(PyNumber_Index(obj));
    if (index) {
      int overflow = 0;
      long long v = PyLong_AsLongLongAndOverflow(index.get(), &overflow);
      if (overflow == 0 && !(v == -1 && PyErr_Occurred())) return py::walk::took<W>(taken, json::Value(static_cast<std::int64_t>(v)));
    }
    // A failing __index__ leaves the value to the rules after, unless it must reach the caller.
    return !py::clear_replaceable_error() && W::failed(taken, [] { return unsupported_json_type(); });
  }
};

// None, str, bool, integers, sequences (not str), dicts with str keys. Values that come from JSON
// text nest at most 127 levels; Python values are held to the same bound, so that a list holding
// itself ends as an unsupported value instead of exhausting the stack. Every refusal has the same
// text, whatever was refused.
struct JsonPolicy {
  using Target = json::PyTarget;
  using Error = py::PythonError;
  using Rules = py::walk::Rules<py::walk::NoneRule, py::walk::Utf8TextRule, py::walk::BoolRule, IndexRule,
                                py::walk::CollectedItemsRule<py::walk::SizeHint::none>, py::walk::CollectedDictRule>;
  using Level = py::walk::Bounded<nesting::kJsonFromPython>;
  static Error unsupported(PyObject*) { return unsupported_json_type(); }
  static Error too_deep(PyObject*) { return unsupported_json_type(); }
};

using JsonWalk = py::walk::Walk<JsonPolicy>;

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

// str(key) as UTF-8, lone surrogates replaced; a key whose str() raises is reported to the
// unraisable hook and described by its type.
std::string key_text(PyObject* key) {
  Ref text = Ref::steal(PyObject_Str(key));
  if (!text) {
    // Held for the caller: the walk of the next value ends the conversion.
    if (py::hold_unreplaceable_error()) return {};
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

Result<Ref> json_to_py(const json::Value& value) { return json::to_python(value); }

Result<Ref> json_to_py_dict(const json::Value& value) {
  if (const json::Object* object = value.as_object()) return json::to_python(*object);
  return fail(py::type_error(std::string("'") + python_type_of(value) + "' object cannot be converted to 'PyDict'"));
}

Result<Ref> json_object_to_py(const json::Object& object) { return json::to_python(object); }

Result<Ref> json_map_to_py(const SortedJsonMap& map) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return fail_fetched();
  for (const auto& [key, value] : map) {
    auto v = json::to_python(value);
    if (!v) return v;
    auto k = py::make_str(key);
    if (!k) return k;
    if (PyDict_SetItem(dict.get(), k->get(), v->get()) < 0) return fail_fetched();
  }
  return dict;
}

Result<json::Value> py_to_json(PyObject* obj) { return JsonWalk::value(obj, 0); }

Result<json::Object> py_dict_to_json_map(PyObject* dict) {
  // A snapshot of the items: str() of a key may run code that changes the dict.
  Ref items = Ref::steal(PyDict_Items(dict));
  if (!items) return fail_fetched();
  Py_ssize_t n = PyList_Size(items.get());
  json::Object out;
  out.reserve(static_cast<size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* pair = PyList_GetItem(items.get(), i);
    KVT_TRY_ASSIGN(v, JsonWalk::value(PyTuple_GetItem(pair, 1), 1));
    out.insert_or_assign(key_text(PyTuple_GetItem(pair, 0)), std::move(v));
  }
  return out;
}

Result<SortedJsonMap> py_dict_to_sorted_map(PyObject* dict) {
  KVT_TRY_ASSIGN(object, py_dict_to_json_map(dict));
  SortedJsonMap out;
  for (json::Member& m : std::move(object).release()) out.insert_or_assign(m.key.str(), std::move(m.value));
  return out;
}

}  // namespace kvt::kvt_core
