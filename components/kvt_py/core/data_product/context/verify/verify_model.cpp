#include "data_product/context/verify/verify_model.hpp"

#include <cstdlib>

#include "data_product/context/verify/context_sources.hpp"
#include "data_product/console.hpp"
#include "kvt_core/verification/model_check.hpp"
#include "kvt_driver_wire_types/py_model.hpp"
#include "python_binding/function.hpp"
#include "result/try.hpp"

namespace kvt::kvt_py {

using py::fail;
using py::Ref;
using py::Result;

namespace {

// The interpreter's own command line, program name first: the arguments the process was started
// with, whatever the script later did to sys.argv. An argument that is not valid text is an
// internal fault.
Result<std::vector<std::string>> program_arguments() {
  PyObject* lent = PySys_GetObject("orig_argv");
  if (lent == nullptr) return std::vector<std::string>{};
  Ref argv = Ref::borrow(lent);
  std::vector<std::string> out;
  KVT_TRY(py::for_each_item(argv.get(), [&](PyObject* item) -> py::Status {
    Py_ssize_t n = 0;
    const char* p = PyUnicode_Check(item) ? PyUnicode_AsUTF8AndSize(item, &n) : nullptr;
    if (p == nullptr) {
      PyErr_Clear();
      return fail(py::panic("a program argument is not valid unicode"));
    }
    out.emplace_back(p, static_cast<size_t>(n));
    return {};
  }));
  return out;
}

// The context text through the sources, in order; the first failing source ends the search with
// an OSError, announced on standard error first.
Result<std::string> context_from_sources() {
  SourceResult<std::string> found = context_from_env(std::getenv("KVT_PY_CONTEXT"));
  if (found && !*found) {
    KVT_TRY_ASSIGN(args, program_arguments());
    found = context_from_args(args);
  }
  if (found && !*found) found = context_from_local_file();
  if (!found) {
    const std::string& message = found.error().message;
    KVT_TRY(write_stderr("Couldn't get context: OSError: " + message));
    return fail(PyExc_OSError, message);
  }
  return std::move(**found);
}

Result<Ref> steal(PyObject* obj) {
  if (obj == nullptr) return py::fail_fetched();
  return Ref::steal(obj);
}

Result<Ref> import(const char* name, const char* failure) {
  Ref module = Ref::steal(PyImport_ImportModule(name));
  if (!module) {
    PyErr_Clear();
    return fail(py::import_error(failure));
  }
  return module;
}

// VerifyResult(member, details) of kvt.core.context; details go through json.loads, so that the
// dict is exactly what the standard library makes of the report.
Result<Ref> into_verify_result(const kvt_core::VerifyReport& report) {
  auto json_module = import("json", "Failed to import json module");
  if (!json_module) return json_module;
  Ref details = Ref::borrow(Py_None);
  if (report.details) {
    std::string text = json::to_text(json::Value(*report.details));
    auto str = py::make_str(text);
    if (!str) return str;
    auto loaded = steal(PyObject_CallMethod(json_module->get(), "loads", "O", str->get()));
    if (!loaded) return loaded;
    details = std::move(*loaded);
  }
  constexpr const char* kContextModule = "kvt.core.context";
  constexpr const char* kContextFailure = "Failed to import kvt.core.context module";
  auto context_module = import(kContextModule, kContextFailure);
  if (!context_module) return context_module;
  auto verify_result = steal(PyObject_GetAttrString(context_module->get(), "VerifyResult"));
  if (!verify_result) return verify_result;
  auto again = import(kContextModule, kContextFailure);
  if (!again) return again;
  auto members = steal(PyObject_GetAttrString(again->get(), "VerifyResultEnum"));
  if (!members) return members;
  const char* name = report.outcome == kvt_core::VerifyOutcome::Pass      ? "PASS"
                     : report.outcome == kvt_core::VerifyOutcome::Warning ? "WARNING"
                                                                         : "FAILED";
  auto member = steal(PyObject_GetAttrString(members->get(), name));
  if (!member) return member;
  return steal(PyObject_CallFunctionObjArgs(verify_result->get(), member->get(), details.get(), nullptr));
}

// Both models are borrowed from their objects for the call; the context text is read from the
// sources when None is given.
Result<Ref> verify_model(const wire::Model& model, const wire::Model& actual, std::optional<std::string> given) {
  std::string text;
  if (given) {
    text = std::move(*given);
  } else {
    KVT_TRY_ASSIGN(found, context_from_sources());
    text = std::move(found);
  }
  // The context holds the platform token and driver secrets: its text never enters the message.
  KVT_TRY_ASSIGN(context,
                 result::with_lead("Error parsing models: ", kvt_core::execution_context_from_json(text, json::Utf8::trusted)));

  const std::string& name = model.name;
  const wire::Model* declared = kvt_core::find_declared_model(context, name);
  if (declared == nullptr) {
    return fail(py::exception_from_message("Could not find model definition: " + name + ", in execution context"));
  }
  return into_verify_result(kvt_core::compare_field_names(*declared, actual));
}

}  // namespace

PyMethodDef& verify_model_def() {
  using py::arg;
  return py::function<"verify_model", &verify_model>(arg("model"), arg("actual_model"), arg("context"));
}

}  // namespace kvt::kvt_py
