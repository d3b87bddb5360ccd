#include "yaml_schemas/common/py_opaque_config.hpp"

#include "result/try.hpp"
#include "json/python.hpp"
#include "python_binding/args.hpp"
#include "records/declared_binding.hpp"
#include "records/python_class.hpp"
#include "python_binding/walk.hpp"

namespace kvt::yaml_schemas {

namespace {

// "Unsupported type {__name__} for OpaqueConfig"; a failure to read the name is raised instead.
py::PythonError unsupported(PyObject* obj) {
  py::Ref name = py::Ref::steal(PyType_GetName(Py_TYPE(obj)));
  if (!name) return py::PythonError::fetch();
  Py_ssize_t n = 0;
  const char* text = PyUnicode_AsUTF8AndSize(name.get(), &n);
  if (text == nullptr) return py::PythonError::fetch();
  return py::exception_from_message("Unsupported type " + std::string(text, static_cast<size_t>(n)) +
                                    " for OpaqueConfig");
}

// A bool, NumPy's boolean scalar included. Any other value is declined before a conversion is
// tried, so that the refusal the conversion would build is never made for the values that pass on.
struct ConfigBoolRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!py::is_bool_or_numpy_bool(obj)) return false;
    auto b = py::Convert<bool>::extract(obj);
    if (!b) return !py::clear_replaceable_error(std::move(b.error())) && W::failed(taken, [&] { return unsupported(obj); });
    return py::walk::took<W>(taken, json::Value(*b));
  }
};

// Anything PyLong_AsLong takes (an int or an object with __index__) within a C long. A value of
// neither kind is declined before the call, which would only raise a TypeError to be cleared.
struct ConfigIntRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyLong_Check(obj) && !PyIndex_Check(obj)) return false;
    long v = PyLong_AsLong(obj);
    if (v == -1 && PyErr_Occurred()) {
      // Not an integer (or a failing __index__): left to the rules after, unless the error must
      // reach the caller.
      return !py::clear_replaceable_error() && W::failed(taken, [&] { return unsupported(obj); });
    }
    return py::walk::took<W>(taken, json::Value(v));
  }
};

// Deep enough for any configuration, shallow enough for any stack; matches the YAML reader's budget
// so that what is built can be read back.
struct ConfigPolicy {
  using Target = json::PyTarget;
  using Error = py::PythonError;
  using Rules = py::walk::Rules<py::walk::NoneRule, py::walk::Utf8TextRule, ConfigBoolRule, ConfigIntRule,
                                py::walk::CollectedItemsRule<py::walk::SizeHint::claimed>, py::walk::CollectedDictRule>;
  using Level = py::walk::Bounded<nesting::kOpaqueConfigValue>;
  static Error unsupported(PyObject* obj) { return yaml_schemas::unsupported(obj); }
  static Error too_deep(PyObject*) {
    return py::PythonError(PyExc_RecursionError, "maximum recursion depth exceeded while converting OpaqueConfig");
  }
};

using ConfigWalk = py::walk::Walk<ConfigPolicy>;

py::Result<OpaqueConfig> make_opaque_config(ConfigPairs pairs) {
  KVT_TRY_ASSIGN(map, config_map_from_pairs(std::move(pairs)));
  return OpaqueConfig{std::move(map)};
}

}  // namespace

py::Result<json::Value> opaque_config_value_from_py(PyObject* obj) { return ConfigWalk::value(obj, 1); }

py::Result<json::Object> config_map_from_pairs(ConfigPairs pairs) {
  json::Object map;
  map.reserve(pairs.items.size());
  for (auto& [key, value] : pairs.items) {
    KVT_TRY_ASSIGN(converted, ConfigWalk::value(value.get(), 1));
    map.insert_or_assign(std::move(key), std::move(converted));
  }
  return map;
}

py::Result<py::Ref> wrap_opaque_config(json::Object map) { return py::wrap(OpaqueConfig{std::move(map)}); }

py::Result<json::Object> extract_opaque_config(PyObject* obj) {
  KVT_TRY_ASSIGN(v, py::Convert<OpaqueConfig>::extract(obj));
  return std::move(v.map);
}

}  // namespace kvt::yaml_schemas

namespace kvt::python_binding {

using yaml_schemas::ConfigPairs;
using yaml_schemas::OpaqueConfig;

Result<ConfigPairs> Convert<ConfigPairs>::extract(PyObject* obj) {
  KVT_TRY(check_sequence(obj));
  ConfigPairs pairs;
  pairs.items.reserve(static_cast<size_t>(length_hint(obj)));
  KVT_TRY(for_each_item(obj, [&](PyObject* item) -> Status {
    if (!PyTuple_Check(item)) return fail(cannot_convert(item, "PyTuple"));
    Py_ssize_t n = PyTuple_Size(item);
    if (n != 2) return fail(value_error("expected tuple of length 2, but got tuple of length " + std::to_string(n)));
    KVT_TRY_ASSIGN(key, Convert<std::string>::extract(PyTuple_GetItem(item, 0)));
    pairs.items.emplace_back(std::move(key), Ref::borrow(PyTuple_GetItem(item, 1)));
    return {};
  }));
  return pairs;
}

}  // namespace kvt::python_binding

namespace kvt::records {

template <>
struct PyClassOf<yaml_schemas::OpaqueConfig> {
  static constexpr std::string_view name = "OpaqueConfig";
  static constexpr auto properties = none;
  static constexpr auto constructor_args = std::tuple{py::arg("pairs")};
  static constexpr auto construct = &yaml_schemas::make_opaque_config;
};

}  // namespace kvt::records

template struct kvt::py::Declared<kvt::yaml_schemas::OpaqueConfig>;
