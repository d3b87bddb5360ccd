#pragma once
// Constructor-parameter conversions of the governance classes: None selects the field's default;
// OpaqueConfig objects carry free configuration maps.
#include "python_binding/convert.hpp"
#include "yaml_schemas/common/opaque_config.hpp"

namespace kvt::yaml_schemas {

// None gives `Default()`; anything else converts as T does.
template <class T, T (*Default)()>
struct NoneGives {
  static py::Result<T> extract(PyObject* obj) {
    if (obj == Py_None) return Default();
    return py::Convert<T>::extract(obj);
  }
};

template <class T>
T value_initialised() {
  return T{};
}
inline bool true_value() { return true; }

// An OpaqueConfig object's map, copied in and wrapped anew on every read.
struct OpaqueConfigObject {
  static py::Result<OpaqueConfig> extract(PyObject* obj) {
    auto map = extract_opaque_config(obj);
    if (!map) return py::fail(std::move(map.error()));
    return OpaqueConfig{std::move(*map)};
  }
  static py::Result<py::Ref> to_python(const OpaqueConfig& config) { return wrap_opaque_config(config.map); }
};

// A constructor's OpaqueConfig: None gives an empty map.
struct OptionalOpaqueConfigObject {
  static py::Result<OpaqueConfig> extract(PyObject* obj) {
    if (obj == Py_None) return OpaqueConfig{};
    return OpaqueConfigObject::extract(obj);
  }
};

}  // namespace kvt::yaml_schemas
