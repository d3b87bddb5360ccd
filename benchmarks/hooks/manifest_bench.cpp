// A private extension for the benchmarks and the manifest fuzz target: the package reads manifest text only inside the launch
// and the DSL generator, so this module exposes the reader and the check on their own. Built
// beside the package and never installed.
#include "python_binding/module.hpp"
#include "yaml_schemas/versions/v20260702/manifest/manifest.hpp"
#include "yaml_schemas/versions/v20260702/manifest/py_manifest.hpp"

namespace {

namespace py = kvt::py;
namespace manifest = kvt::yaml_schemas::versions::v20260702::manifest;

py::Result<manifest::Manifest> read_checked(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto m = manifest::read_manifest_document(*text);
  if (!m) return py::fail(py::value_error(m.error().text()));
  if (auto ok = m->validate(); !ok) return py::fail(py::value_error(ok.error().text()));
  return std::move(*m);
}

// read_manifest_tracked(text): the path-tracking reader alone; its tracked text on failure
// (ValueError). Both readers must agree on what reads; SystemError when they do not.
py::Result<py::Ref> read_manifest_tracked(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto tracked = manifest::read_manifest_document_tracked(*text);
  auto plain = manifest::read_manifest_document(*text);
  if (tracked.has_value() != plain.has_value() || (!plain && plain.error().text() != tracked.error().text()))
    return py::fail(py::PythonError(PyExc_SystemError, "the plain and the path-tracking readers disagree"));
  if (!tracked) return py::fail(py::value_error(tracked.error().tracked_text()));
  return py::Ref::borrow(Py_None);
}

// read_manifest(text): the text read and checked; returns the number of output ports.
py::Result<py::Ref> read_manifest(const py::Args& args) {
  auto m = read_checked(args);
  if (!m) return py::fail(std::move(m.error()));
  return py::Ref::steal(PyLong_FromSize_t(m->output ? m->output->ports.size() : 0));
}

// manifest_object(text): the same, handed to Python as a Manifest object.
py::Result<py::Ref> manifest_object(const py::Args& args) {
  auto m = read_checked(args);
  if (!m) return py::fail(std::move(m.error()));
  return py::wrap<manifest::Manifest>(std::move(*m));
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(module, py::function_def<"read_manifest", "(text)", &read_manifest>()); !s)
    return s;
  if (auto s = py::register_function(module, py::function_def<"read_manifest_tracked", "(text)", &read_manifest_tracked>());
      !s)
    return s;
  return py::register_function(module, py::function_def<"manifest_object", "(text)", &manifest_object>());
}

py::ModuleDefinition g_module{
    {PyModuleDef_HEAD_INIT, "_manifest_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr}, &body};

}  // namespace

PyMODINIT_FUNC PyInit__manifest_bench() { return py::module_entry(g_module); }
