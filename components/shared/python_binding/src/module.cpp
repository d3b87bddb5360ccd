/*
 * Builds extension modules from a ModuleDefinition and registers functions, classes, constants and
 * submodules in them. module_entry wraps build_module, which creates the module, runs the
 * definition's body and caches the result. Registered names go through add_to_all, so they also
 * appear in `__all__`. definition_of leads from a module object back to its definition, which
 * decides how functions are owned and whether a class can be deferred.
 */
#include "python_binding/module.hpp"

#include "interrupt/check.hpp"
#include "python_binding/deferred_classes.hpp"
#include "python_binding/interned.hpp"
#include "result/try.hpp"

#include <type_traits>

namespace kvt::python_binding {

Result<Ref> build_module(ModuleDefinition& definition) {
  PyInterpreterState* state = PyInterpreterState_Get();
  std::int64_t id = PyInterpreterState_GetID(state);
  if (id == -1) return fail_fetched();
  // The first build swaps -1 for its interpreter's id. If that was 0, a later build in interpreter
  // 0 fails the swap but finds expected equal to its id and goes on, while one in interpreter 1
  // finds 0 and is refused.
  std::int64_t expected = -1;
  if (!definition.interpreter.compare_exchange_strong(expected, id) && expected != id)
    return fail(import_error("kvt.core does not support sub-interpreters: the module is already loaded in another interpreter of this process"));
  if (definition.module != nullptr) return Ref::borrow(definition.module);

  KVT_TRY(watch_interpreter_end());
  // Long reads and conversions of this module's functions end at Ctrl-C.
  interrupt::install(&check_signals);
  Ref module = Ref::steal(PyModule_Create2(&definition.def, 3));
  if (!module) return fail_fetched();
  definition.deferred_classes.clear();  // what an earlier, failed build listed
  KVT_TRY(definition.body(module.get()));
  // Set only after the body succeeded, so a failed build is not cached and the next call starts
  // over with a new module.
  definition.module = Ref(module).release();  // cached for the life of the process
  return module;
}

PyObject* module_entry(ModuleDefinition& definition) {
  return guard([&]() -> PyObject* {
    auto module = build_module(definition);
    if (!module) return raise(std::move(module.error()));
    return module->release();
  });
}

Status add_to_all(PyObject* module, PyObject* name) {
  // Straight from the module's dict under a kept key: a module registers a few hundred names at
  // import, and an attribute lookup by a C string would make and hash the key each time.
  static Interned all_key("__all__");
  KVT_TRY_ASSIGN(key, all_key.get());
  PyObject* dict = PyModule_GetDict(module);  // borrowed
  if (dict == nullptr) return fail_fetched();
  // This lookup returns null both for a missing key and for an error, so PyErr_Occurred decides
  // between creating the list and failing.
  Ref all = Ref::borrow(PyDict_GetItemWithError(dict, key));
  if (!all) {
    if (PyErr_Occurred()) return fail_fetched();
    all = Ref::steal(PyList_New(0));
    if (!all) return fail_fetched();
    if (PyDict_SetItem(dict, key, all.get()) < 0) return fail_fetched();
  }
  if (!PyList_Check(all.get())) return fail(cannot_convert(all.get(), "PyList"));
  if (PyList_Append(all.get(), name) < 0)
    return fail(panic("could not append __name__ to __all__: " + PythonError::fetch().debug()));
  return {};
}

// Registering a name twice lists it twice in `__all__`, while the attribute keeps the later value.
Status add_name(PyObject* module, PyObject* name, PyObject* value) {
  KVT_TRY(add_to_all(module, name));
  if (PyObject_SetAttr(module, name, value) < 0) return fail_fetched();
  return {};
}

namespace {

Result<Ref> name_string(const char* name) {
  PyObject* s = PyUnicode_FromString(name);
  if (s == nullptr) {
    PyErr_Print();
    return fail(panic("Python API call failed"));
  }
  return Ref::steal(s);
}

// The rule of the module's own definition; a module without one (PyModule_New) carries itself.
FunctionOwner function_owner(PyObject* module) {
  const ModuleDefinition* definition = definition_of(module);
  return definition != nullptr ? definition->functions : FunctionOwner::module;
}

}  // namespace

static_assert(std::is_standard_layout_v<ModuleDefinition>, "a module's PyModuleDef must lead back to its definition");

// The cast holds only for a module whose PyModuleDef sits at the start of a ModuleDefinition, so
// do not pass a module created from a bare PyModuleDef. A module without any def gives null and
// leaves no error pending.
ModuleDefinition* definition_of(PyObject* module) {
  PyModuleDef* def = PyModule_GetDef(module);
  if (def == nullptr) {
    PyErr_Clear();
    return nullptr;
  }
  return reinterpret_cast<ModuleDefinition*>(def);
}

Status register_function(PyObject* module, PyMethodDef& def) {
  Ref function;
  // A module-owned function gets the module as `__self__` and its name as `__module__`; otherwise
  // both are left unset. Either way def must outlive the function object.
  if (function_owner(module) == FunctionOwner::module) {
    Ref module_name = Ref::steal(PyModule_GetNameObject(module));
    if (!module_name) return fail_fetched();
    function = Ref::steal(PyCFunction_NewEx(&def, module, module_name.get()));
  } else {
    function = Ref::steal(PyCFunction_NewEx(&def, nullptr, nullptr));
  }
  if (!function) return fail_fetched();
  // The function's __name__ is its definition's name.
  Ref name = Ref::steal(PyUnicode_FromString(def.ml_name));
  if (!name) return fail_fetched();
  return add_name(module, name.get(), function.get());
}

Status register_class(PyObject* module, ClassDef& def) {
  ModuleDefinition* definition = definition_of(module);
  // A type that does not exist yet is deferred: only its name enters `__all__`, since setting the
  // attribute would mean making the type. A star import still finds it, because looking the name
  // up runs the module's `__getattr__`. A type already made, or a module without a definition,
  // takes the direct path below.
  if (definition != nullptr && def.type == nullptr) {
    KVT_TRY(defer_class(module, *definition, def));
    KVT_TRY_ASSIGN(name, name_string(def.name.c_str()));
    return add_to_all(module, name.get());
  }
  KVT_TRY_ASSIGN(type, type_for_registration(def));
  KVT_TRY_ASSIGN(name, name_string(def.name.c_str()));
  return add_name(module, name.get(), reinterpret_cast<PyObject*>(type));
}

// Takes a Result so that a failure to make the value surfaces as the failure to register it.
Status register_constant(PyObject* module, const char* name, Result<Ref> value) {
  if (!value) return fail(std::move(value.error()));
  KVT_TRY_ASSIGN(key, name_string(name));
  return add_name(module, key.get(), value->get());
}

Status register_submodule(PyObject* parent, ModuleDefinition& definition) {
  auto module = build_module(definition);
  // The original exception survives only as text inside the panic, not as its cause.
  if (!module) return fail(panic("failed to wrap pymodule: " + std::move(module.error()).debug()));
  Ref name = Ref::steal(PyModule_GetNameObject(module->get()));
  if (!name) return fail_fetched();
  return add_name(parent, name.get(), module->get());
}

// An entry here lets an import of the dotted name find a module that has no file of its own. An
// existing entry under the key is replaced.
Status store_in_sys_modules(const char* key, PyObject* module) {
  Ref sys_name = Ref::steal(PyUnicode_FromString("sys"));
  if (!sys_name) return fail_fetched();
  Ref sys = Ref::steal(PyImport_Import(sys_name.get()));
  if (!sys) return fail_fetched();
  Ref modules = Ref::steal(PyObject_GetAttrString(sys.get(), "modules"));
  if (!modules) return fail_fetched();
  Ref k = Ref::steal(PyUnicode_FromString(key));
  if (!k) return fail_fetched();
  if (PyObject_SetItem(modules.get(), k.get(), module) < 0) return fail_fetched();
  return {};
}

}  // namespace kvt::python_binding
