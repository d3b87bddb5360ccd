// A private extension for the benchmarks, the tests and the fuzz targets: the package reads
// models.yaml and deployment-spec.yaml only inside the launch, so this module exposes those two
// readers on their own. Built beside the package and never installed.
#include "python_binding/function.hpp"
#include "python_binding/module.hpp"
#include "records/io.hpp"
#include "records/py_io.hpp"
#include "result/try.hpp"
#include "yaml_schemas/models/model_schemas.hpp"
#include "yaml_schemas/models/py_model.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/deployment_spec.hpp"
#include "yaml_schemas/versions/v20260702/deployment_spec/py_deployment_spec.hpp"

namespace {

namespace py = kvt::py;
namespace records = kvt::records;
namespace result = kvt::result;
namespace yaml = kvt::yaml;
namespace deployment_spec = kvt::yaml_schemas::versions::v20260702::deployment_spec;
using kvt::yaml_schemas::Models;

// read_models_yaml(text, tracked=False): a models.yaml text read into a Models object, or
// ValueError with the reader's message (with the key path in front when `tracked`).
py::Result<py::Ref> read_models_yaml(std::string_view text, bool tracked) {
  auto models = records::read_yaml<Models>(
      text, tracked ? yaml::ReadOptions::models_file_key_path() : yaml::ReadOptions::models_file());
  if (!models) return py::fail(py::value_error(models.error().tracked_text()));
  return py::wrap(std::move(*models));
}

// read_deployment_spec(project_dir): the launch's reader of the project's deployment-spec.yaml; a
// failure raises ValueError with the text the launch raises as Exception.
py::Result<py::Ref> read_deployment_spec(std::string_view project_dir) {
  KVT_TRY_ASSIGN(spec, result::with_kind(result::Failure::Kind::value_error,
                                         deployment_spec::read_deployment_spec(project_dir)));
  return py::wrap(std::move(spec));
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(
          module, py::function<"read_models_yaml", &read_models_yaml>(py::arg("text"), py::arg("tracked").defaults_to("False")));
      !s)
    return s;
  return py::register_function(module,
                               py::function<"read_deployment_spec", &read_deployment_spec>(py::arg("project_dir")));
}

py::ModuleDefinition g_module{
    {PyModuleDef_HEAD_INIT, "_schema_files_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr}, &body};

}  // namespace

PyMODINIT_FUNC PyInit__schema_files_bench() { return py::module_entry(g_module); }
