#pragma once
// The conversion of OpaqueConfig members of the governance classes: an OpaqueConfig object's map,
// copied in, and wrapped anew on every read.
#include "python_binding/convert.hpp"
#include "result/try.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"

namespace kvt::yaml_schemas {

// An OpaqueConfig object's map, copied in and wrapped anew on every read.
struct OpaqueConfigObject {
  static constexpr std::string_view catalogue_type = "OpaqueConfig";
  static py::Result<OpaqueConfig> extract(PyObject* obj) {
    KVT_TRY_ASSIGN(map, extract_opaque_config(obj));
    return OpaqueConfig{std::move(map)};
  }
  static py::Result<py::Ref> to_python(const OpaqueConfig& config) { return wrap_opaque_config(config.map); }
};

}  // namespace kvt::yaml_schemas
