#pragma once
// The models document, fields and attributes written as Python dicts and YAML text.
#include <expected>
#include <string>

#include "python_binding/error.hpp"
#include "yaml_schemas/model.hpp"

namespace kvt::yaml_schemas {

py::Result<py::Ref> models_to_py_dict(const Models& models);
py::Result<py::Ref> field_to_py_dict(const Field& field);
// One YAML document; the error is the YAML writer's text.
std::expected<std::string, std::string> models_to_yaml(const Models& models);

}  // namespace kvt::yaml_schemas
