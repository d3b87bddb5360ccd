#pragma once
// Conversions of the schema's free metadata from Python values.
#include <string>
#include <string_view>

#include "python_binding/convert.hpp"
#include "yaml_schemas/ordered_map.hpp"

namespace kvt::yaml_schemas {

// A dict (or dict subclass) of str to str as an ordered text map, in the dict's iteration
// order; failures are TypeErrors that name `argument`.
py::Result<OrderedMap<std::string>> extract_string_map(PyObject* obj, std::string_view argument);

}  // namespace kvt::yaml_schemas
