#include "yaml_schemas/models/py_models_text.hpp"

#include "python_binding/function.hpp"
#include "records/io.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/models/py_model.hpp"

namespace kvt::yaml_schemas {

namespace {

py::Result<py::Ref> read_models_yaml(std::string_view text, bool tracked) {
  auto models = records::read_yaml<Models>(
      text, tracked ? yaml::ReadOptions::models_file_key_path() : yaml::ReadOptions::models_file());
  if (!models) return py::fail(py::value_error(tracked ? models.error().tracked_text() : models.error().text()));
  return py::wrap(std::move(*models));
}

}  // namespace

PyMethodDef& read_models_yaml_def() {
  return py::function<"_read_models_yaml", &read_models_yaml>(py::arg("text"), py::arg("tracked").defaults_to("False"));
}

}  // namespace kvt::yaml_schemas
