#pragma once
// Modules: one static definition each, built once per process, and the registration operations
// that fill them (each appends the name to `__all__` and then sets the attribute).
#include <atomic>
#include <cstdint>
#include <vector>

#include "python_binding/class.hpp"

namespace kvt::python_binding {

// Whether the functions registered into a module refer to it: the functions of the top-level
// module are made without a module reference (their __module__ and __self__ are None), those of
// its submodules carry theirs.
enum class FunctionOwner : bool { none, module };

// The first member is the CPython definition, so that a module made from it leads back here
// (PyModule_GetDef): registration reads the module's own rules from its definition.
struct ModuleDefinition {
  PyModuleDef def;
  Status (*body)(PyObject* module);
  FunctionOwner functions = FunctionOwner::module;
  std::atomic<std::int64_t> interpreter{-1};  // the interpreter that first built the module
  PyObject* module = nullptr;                 // the finished module, kept for the process
  // Classes registered into the module and made at their first lookup (deferred_classes.hpp).
  std::vector<ClassDef*> deferred_classes;
};

// The definition a module was built from (every module the project fills is built by
// build_module); null for a module made otherwise (PyModule_New).
ModuleDefinition* definition_of(PyObject* module);
// The module, built at the first call in this process and cached; refuses a second interpreter.
Result<Ref> build_module(ModuleDefinition& definition);
// A module-initialisation entry point's whole work: build, or set the exception and return null.
PyObject* module_entry(ModuleDefinition& definition);
// Registers (once per process) the exit hook that tells destructors on other threads when the
// interpreter starts to end (see interpreter_end.hpp).
Status watch_interpreter_end();

Status add_name(PyObject* module, PyObject* name, PyObject* value);
// Appends a name to the module's `__all__`, made on the first call.
Status add_to_all(PyObject* module, PyObject* name);
// Makes the function object as the module's definition says (FunctionOwner) and adds it.
Status register_function(PyObject* module, PyMethodDef& def);
// A module built from a ModuleDefinition lists the class in `__all__` at once and makes it at its
// first lookup (deferred_classes.hpp); any other module gets the class object at once.
Status register_class(PyObject* module, ClassDef& def);
template <BoundClass T>
Status register_class(PyObject* module) {
  return register_class(module, Binding<T>::def());
}
Status register_constant(PyObject* module, const char* name, Result<Ref> value);
Status register_submodule(PyObject* parent, ModuleDefinition& definition);
// Stores a module in sys.modules under `key`.
Status store_in_sys_modules(const char* key, PyObject* module);

// Runs every registration of a group and keeps the first failure.
class FirstError {
 public:
  void operator()(Status s) {
    if (!s && first_.has_value()) first_ = std::move(s);
  }
  Status result() && { return std::move(first_); }

 private:
  Status first_;
};

// Module-level functions: `Fn(const Args&) -> Result<Ref>`, bound against Params; the doc is
// "name(params)\n--\n\n" followed by `Doc` (empty: the function's __doc__ is None).
template <FixedString Name, FixedString Params, auto Fn>
PyObject* function_trampoline(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guard([&]() -> PyObject* {
    static const Signature signature("", Name.view(), Params.view());
    BoundArgs bound;
    if (auto s = signature.bind_fastcall(args, nargs, kwnames, bound.data()); !s) return raise(std::move(s.error()));
    Result<Ref> out = Fn(Args(signature, bound.data()));
    if (!out) return raise(std::move(out.error()));
    return out->release();
  });
}

template <FixedString Name, FixedString Params, auto Fn, FixedString Doc = "">
PyMethodDef& function_def() {
  static const std::string doc = std::string(Name.view()) + std::string(Params.view()) + "\n--\n\n" + std::string(Doc.view());
  static PyMethodDef def{
      Name.c_str(),
      reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&function_trampoline<Name, Params, Fn>)),
      METH_FASTCALL | METH_KEYWORDS, doc.c_str()};
  return def;
}

}  // namespace kvt::python_binding
