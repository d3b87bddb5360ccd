// A private extension for the benchmarks: the bare JSON reader on its own, which the package uses
// only inside its readers. Built beside the package and never installed.
#include "json/json.hpp"
#include "python_binding/module.hpp"
#include "semantic_registry/types.hpp"

namespace {

namespace py = kvt::py;
namespace json = kvt::json;

py::Result<std::string_view> text_argument(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  return text;
}

py::Result<py::Ref> done(const json::Status& s) {
  if (!s) return py::fail(std::move(s.error()));
  return py::Ref::borrow(Py_None);
}

// validate(text): reads every token (strings, numbers, nesting) and keeps nothing.
py::Result<py::Ref> validate(const py::Args& args) {
  auto text = text_argument(args);
  if (!text) return py::fail(std::move(text.error()));
  json::TextReader r(*text, json::Utf8::trusted);
  auto s = r.skip_value();
  if (s) s = r.end();
  return done(s);
}

// parse(text): the text into a JSON value tree, dropped afterwards.
py::Result<py::Ref> parse(const py::Args& args) {
  auto text = text_argument(args);
  if (!text) return py::fail(std::move(text.error()));
  auto v = json::parse(*text, json::Utf8::trusted);
  return done(v ? json::Status() : json::Status(json::fail(std::move(v.error()))));
}

// read_registry(text): a nested semantic registry straight into its records.
py::Result<py::Ref> read_registry(const py::Args& args) {
  auto text = text_argument(args);
  if (!text) return py::fail(std::move(text.error()));
  auto v = kvt::semantic_registry::SemanticRegistry::deserialize(*text, json::Utf8::trusted);
  return done(v ? json::Status() : json::Status(json::fail(std::move(v.error()))));
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(module, py::function_def<"validate", "(text)", &validate>()); !s) return s;
  if (auto s = py::register_function(module, py::function_def<"parse", "(text)", &parse>()); !s) return s;
  return py::register_function(module, py::function_def<"read_registry", "(text)", &read_registry>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_json_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__json_bench() { return py::module_entry(g_module); }
