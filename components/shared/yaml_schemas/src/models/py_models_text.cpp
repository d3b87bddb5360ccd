#include "yaml_schemas/models/py_models_text.hpp"
#include "yaml_schemas/models/py_model_schemas.hpp"

#include "python_binding/function.hpp"
#include "records/py_io.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/models/py_model.hpp"

namespace kvt::yaml_schemas {

namespace {

// A ValueError with the key path in front when the reader tracks it (the plain reader records
// none, so its errors show their text alone).
py::Failure models_file_failure(const yaml::Error& error) { return py::Failure::value_error(error.tracked_text()); }

py::Result<py::Ref> read_models_yaml(std::string_view text, bool tracked) {
  KVT_TRY_ASSIGN(models, result::map_error(records::read_yaml<Models>(text, tracked ? yaml::ReadOptions::models_file_key_path()
                                                                                   : yaml::ReadOptions::models_file()),
                                           models_file_failure));
  return py::wrap(std::move(models));
}

}  // namespace

PyMethodDef& read_models_yaml_def() {
  return py::function<"_read_models_yaml", &read_models_yaml>(py::arg("text"), py::arg("tracked").defaults_to("False"));
}

}  // namespace kvt::yaml_schemas
