// A private extension for the benchmarks: the package reads wire models from JSON only inside the
// execution contexts, so this module exposes the reader on its own. Built beside the package and
// never installed.
#include "kvt_driver_wire_types/json.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "python_binding/module.hpp"

namespace {

namespace py = kvt::py;
namespace json = kvt::json;

// read_core_model(text): JSON text straight into a CoreModel.
py::Result<py::Ref> read_core_model(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  json::TextReader reader(*text, json::Utf8::trusted);
  auto model = kvt::wire::read_wire_model_json_text(reader);
  if (!model) return py::fail(std::move(model.error()));
  if (auto end = reader.end(); !end) return py::fail(std::move(end.error()));
  return kvt::py::wrap<kvt::wire::Model>(std::move(*model));
}

// read_core_model_via_value(text): the same through a parsed JSON value first.
py::Result<py::Ref> read_core_model_via_value(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto value = json::parse(*text, json::Utf8::trusted);
  if (!value) return py::fail(std::move(value.error()));
  auto model = kvt::wire::read_wire_model_json_value(*value);
  if (!model) return py::fail(std::move(model.error()));
  return kvt::py::wrap<kvt::wire::Model>(std::move(*model));
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(module, py::function_def<"read_core_model", "(text)", &read_core_model>()); !s)
    return s;
  return py::register_function(
      module, py::function_def<"read_core_model_via_value", "(text)", &read_core_model_via_value>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_wire_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__wire_bench() { return py::module_entry(g_module); }
