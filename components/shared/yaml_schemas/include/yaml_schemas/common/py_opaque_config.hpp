#pragma once
// The Python side of OpaqueConfig: configuration values from Python objects, the constructor's
// pairs, and the class.
#include <string>
#include <utility>
#include <vector>

#include "json/value.hpp"
#include "python_binding/class.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::yaml_schemas {

// One Python object as a configuration value, by the first of these that accepts it: None, str,
// bool, an integer through PyLong_AsLong, a sequence other than str (items collected first), a
// dict (keys, which must be str, collected before any value is converted); anything else raises
// Exception "Unsupported type {type} for OpaqueConfig". Values nested deeper than 128 levels raise
// RecursionError instead of exhausting the stack.
py::Result<json::Value> opaque_config_value_from_py(PyObject* obj);

// Configuration given as pairs, the form of OpaqueConfig's and DataProductMetadata's constructors:
// a sequence (not a str) of (str, value) tuples, the keys taken and the values kept unconverted, so
// that every argument's shape is checked before any value is converted. As a parameter type an
// item that is no tuple fails with "'X' object cannot be converted to 'PyTuple'", a tuple of
// another length with ValueError "expected tuple of length 2, but got tuple of length N".
struct ConfigPairs {
  std::vector<std::pair<std::string, py::Ref>> items;
};
// The values converted as opaque_config_value_from_py does, in order; a repeated key keeps its
// first place and takes the later value.
py::Result<json::Object> config_map_from_pairs(ConfigPairs pairs);

// A new Python OpaqueConfig holding `map`.
py::Result<py::Ref> wrap_opaque_config(json::Object map);
// A copy of the map of an OpaqueConfig object; any other object: "'{type}' object cannot be
// converted to 'OpaqueConfig'" (the caller adds its argument prefix).
py::Result<json::Object> extract_opaque_config(PyObject* obj);

}  // namespace kvt::yaml_schemas

template <>
struct kvt::py::Convert<kvt::yaml_schemas::ConfigPairs> {
  static constexpr std::string_view catalogue_type = "list[pair[str, any]]";
  static Result<kvt::yaml_schemas::ConfigPairs> extract(PyObject* obj);
};

template <>
struct kvt::py::Binding<kvt::yaml_schemas::OpaqueConfig> : kvt::py::Declared<kvt::yaml_schemas::OpaqueConfig> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::OpaqueConfig>;
