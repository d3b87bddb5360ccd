// A private extension for the bundle benchmark: the launch's packer on its own, with the size
// limit the caller gives, timed in C++. Built beside the package and never installed.
#include <chrono>

#include "data_product/launch/bundle/bundle.hpp"
#include "python_binding/module.hpp"

namespace {

namespace py = kvt::py;
namespace launch = kvt::kvt_py::launch;

// pack(path, limit) -> (bundle bytes, seconds)
py::Result<py::Ref> pack(const py::Args& args) {
  auto path = args.get<std::string>(0);
  if (!path) return py::fail(std::move(path.error()));
  auto limit = args.get<std::uint64_t>(1);
  if (!limit) return py::fail(std::move(limit.error()));
  auto start = std::chrono::steady_clock::now();
  auto bundle = launch::pack_bundle(*path, launch::SkippedEntry{}, static_cast<std::size_t>(*limit));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!bundle) return py::fail(PyExc_RuntimeError, "packing failed");
  py::Ref bytes = py::Ref::steal(PyBytes_FromStringAndSize(bundle->data(), static_cast<Py_ssize_t>(bundle->size())));
  if (!bytes) return py::fail_fetched();
  py::Ref took = py::Ref::steal(PyFloat_FromDouble(seconds));
  if (!took) return py::fail_fetched();
  return py::Ref::steal(PyTuple_Pack(2, bytes.get(), took.get()));
}

// packed_size(path, limit) -> the bundle's size: the packer alone, without a copy into Python.
py::Result<py::Ref> packed_size(const py::Args& args) {
  auto path = args.get<std::string>(0);
  if (!path) return py::fail(std::move(path.error()));
  auto limit = args.get<std::uint64_t>(1);
  if (!limit) return py::fail(std::move(limit.error()));
  auto bundle = launch::pack_bundle(*path, launch::SkippedEntry{}, static_cast<std::size_t>(*limit));
  if (!bundle) return py::fail(PyExc_RuntimeError, "packing failed");
  return py::Ref::steal(PyLong_FromSize_t(bundle->size()));
}

py::Status body(PyObject* module) {
  if (auto s = py::register_function(module, py::function_def<"pack", "(path, limit)", &pack>()); !s) return s;
  return py::register_function(module, py::function_def<"packed_size", "(path, limit)", &packed_size>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_launch_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__launch_bench() { return py::module_entry(g_module); }
