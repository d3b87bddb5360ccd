// A private extension for the benchmarks: the data-plane event-list reader on its own, which the
// package reaches only through its platform functions. Built beside the package, never installed.
#include "dp_api_client/models/read.hpp"
#include "python_binding/module.hpp"

namespace {

namespace py = kvt::py;
namespace json = kvt::json;

// read_events(text): the whole list into its records; returns how many events were read.
py::Result<py::Ref> read_events(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto events = kvt::dp_api_client::models::read_events(*text, json::Utf8::trusted);
  if (!events) return py::fail(std::move(events.error()));
  PyObject* count = PyLong_FromSize_t(events->size());
  if (count == nullptr) return py::fail_fetched();
  return py::Ref::steal(count);
}

py::Status body(PyObject* module) {
  return py::register_function(module, py::function_def<"read_events", "(text)", &read_events>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_dp_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__dp_bench() { return py::module_entry(g_module); }
