// A private extension for the benchmarks: the package reads a manifest's inputs only as part of a
// whole manifest, so this module exposes that section's reader on its own. Built beside the
// package and never installed.
#include "python_binding/module.hpp"
#include "records/io.hpp"
#include "yaml_schemas/inputs/inputs_schema.hpp"
#include "yaml_schemas/inputs/py_inputs.hpp"

namespace {

namespace py = kvt::py;

// read_inputs(text): the text of an `inputs` section read by the manifest reader into its records;
// returns the number of inputs (no Python objects are built).
py::Result<py::Ref> read_inputs(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto inputs = kvt::records::read_yaml<kvt::yaml_schemas::ManifestInputs>(*text, kvt::yaml::ReadOptions::manifest());
  if (!inputs) return py::fail(py::value_error(inputs.error().text()));
  return py::Ref::steal(PyLong_FromSize_t(inputs->sources.size()));
}

// read_inputs_object(text): the same, handed to Python as a ManifestInputs object.
py::Result<py::Ref> read_inputs_object(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto inputs = kvt::records::read_yaml<kvt::yaml_schemas::ManifestInputs>(*text, kvt::yaml::ReadOptions::manifest());
  if (!inputs) return py::fail(py::value_error(inputs.error().text()));
  return kvt::py::wrap<kvt::yaml_schemas::ManifestInputs>(std::move(*inputs));
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(module, py::function_def<"read_inputs", "(text)", &read_inputs>()); !s)
    return s;
  return py::register_function(module, py::function_def<"read_inputs_object", "(text)", &read_inputs_object>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_inputs_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__inputs_bench() { return py::module_entry(g_module); }
