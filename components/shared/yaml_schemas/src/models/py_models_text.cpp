#include "result/try.hpp"
#include "yaml_schemas/models/py_models_text.hpp"

#include "records/io.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/models/py_model.hpp"

namespace kvt::yaml_schemas {

namespace {

py::Result<py::Ref> read_models_yaml(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(py::argument_error("text", std::move(text.error())));
  bool tracked = false;
  if (args.given(1)) {
    KVT_TRY_ASSIGN(t, args.get<bool>(1));
    tracked = t;
  }
  auto models = records::read_yaml<Models>(
      *text, tracked ? yaml::ReadOptions::models_file_key_path() : yaml::ReadOptions::models_file());
  if (!models) return py::fail(py::value_error(tracked ? models.error().tracked_text() : models.error().text()));
  return py::wrap(std::move(*models));
}

}  // namespace

PyMethodDef& read_models_yaml_def() {
  return py::function_def<"_read_models_yaml", "(text, tracked=False)", &read_models_yaml>();
}

}  // namespace kvt::yaml_schemas
