#pragma once
// The one bridge between JSON values and Python objects. Every value that crosses between Python
// and a context record (configurations, states, parameters, event payloads, secrets) goes through
// these four conversions, and the driver configurations return their results through them too.
#include "json/value.hpp"
#include "kvt_core/secrets/secret_value/secret_json/sorted_map.hpp"
#include "python_binding/error.hpp"

namespace kvt::kvt_core {

// A new Python object: None, bool, int (the whole unsigned 64-bit range), float, str, list, or a
// dict in the object's key order.
py::Result<py::Ref> json_to_py(const json::Value& value);
// The same for a value that must be an object; another kind raises
// TypeError "'list' object cannot be converted to 'PyDict'" (named by the Python type it would be).
py::Result<py::Ref> json_to_py_dict(const json::Value& value);
// A dict of an object, in its key order.
py::Result<py::Ref> json_object_to_py(const json::Object& object);
// A dict of a sorted map, in key order.
py::Result<py::Ref> json_map_to_py(const SortedJsonMap& map);

// Any Python object as a JSON value: None, str, bool, integers within the signed 64-bit range,
// sequences (not str) and dicts with str keys, tried in that order. Everything else, floats
// included, raises the built-in Exception "Unsupported type for serialization to JSON".
py::Result<json::Value> py_to_json(PyObject* obj);
// A caller's dict as a JSON object: the values through py_to_json, the top-level keys rendered with
// str(); keys that render alike keep the first place and the last value.
py::Result<json::Object> py_dict_to_json_map(PyObject* dict);
// The same, ordered by key.
py::Result<SortedJsonMap> py_dict_to_sorted_map(PyObject* dict);

// The refusal of py_to_json.
py::PythonError unsupported_json_type();

}  // namespace kvt::kvt_core
