/*
 * Lets a module list its classes without making them until they are first asked for. defer_class
 * records a ClassDef and, for the first one, puts `__getattr__` and `__dir__` functions into the
 * module. The interpreter calls `__getattr__` only for a name the module's dict lacks; the hook
 * then makes the type and stores it in the module, so later lookups no longer reach the hook.
 * `__dir__` adds the names of classes still unmade.
 */
#include "python_binding/deferred_classes.hpp"

#include <string_view>

#include "result/try.hpp"

namespace kvt::python_binding {

namespace {

ClassDef* find_deferred(const ModuleDefinition& definition, std::string_view name) {
  for (ClassDef* def : definition.deferred_classes)
    if (def->name == name) return def;
  return nullptr;
}

// The interpreter's own text for a name a module does not have.
PythonError no_attribute(PyObject* module, PyObject* name) {
  // A failure while building the text is returned in place of the AttributeError, so the caller
  // gets an error either way.
  Ref module_name = Ref::steal(PyModule_GetNameObject(module));
  if (!module_name) return PythonError::fetch();
  Ref text = Ref::steal(PyUnicode_FromFormat("module '%U' has no attribute '%U'", module_name.get(), name));
  if (!text) return PythonError::fetch();
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(text.get(), &size);
  if (utf8 == nullptr) return PythonError::fetch();
  return attribute_error(std::string(utf8, static_cast<size_t>(size)));
}

Result<Ref> make_deferred(PyObject* module, PyObject* name) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(name, &size);
  if (utf8 == nullptr) return fail_fetched();
  // The dereference relies on the module having a definition; register_class defers a class only
  // when definition_of gave one.
  ClassDef* def = find_deferred(*definition_of(module), std::string_view(utf8, static_cast<size_t>(size)));
  if (def == nullptr) return fail(no_attribute(module, name));
  KVT_TRY_ASSIGN(type, type_for_registration(*def));
  Ref made = Ref::borrow(reinterpret_cast<PyObject*>(type));
  // Storing the type under the requested name is what ends the deferral: the next lookup finds it
  // in the module's dict. If storing fails, the class stays listed and a later lookup tries again.
  if (PyObject_SetAttr(module, name, made.get()) < 0) return fail_fetched();
  return made;
}

PyObject* module_getattr(PyObject* module, PyObject* name) {
  return guard([&]() -> PyObject* {
    if (!PyUnicode_Check(name)) return raise(cannot_convert(name, "PyString"));
    Result<Ref> made = make_deferred(module, name);
    if (!made) return raise(std::move(made.error()));
    return made->release();
  });
}

bool is_hook(PyObject* key) {
  return PyUnicode_Check(key) &&
         (PyUnicode_CompareWithASCIIString(key, "__getattr__") == 0 || PyUnicode_CompareWithASCIIString(key, "__dir__") == 0);
}

// The module's names as its dict would hold them with every class made, the hooks left out.
Result<Ref> module_names(PyObject* module) {
  PyObject* dict = PyModule_GetDict(module);  // borrowed
  if (dict == nullptr) return fail_fetched();
  Ref keys = Ref::steal(PyDict_Keys(dict));
  if (!keys) return fail_fetched();
  Ref names = Ref::steal(PyList_New(0));
  if (!names) return fail_fetched();
  for (Py_ssize_t i = 0, n = PyList_Size(keys.get()); i < n; ++i) {
    PyObject* key = PyList_GetItem(keys.get(), i);  // borrowed
    if (!is_hook(key) && PyList_Append(names.get(), key) < 0) return fail_fetched();
  }
  for (ClassDef* def : definition_of(module)->deferred_classes) {
    // A class already made is in the dict and was copied by the loop above. With A and B deferred
    // and only A used so far, A comes from the dict and B is added here, so neither appears twice.
    PyObject* present = PyDict_GetItemString(dict, def->name.c_str());  // borrowed
    if (present != nullptr) continue;
    KVT_TRY_ASSIGN(name, make_str(def->name));
    if (PyList_Append(names.get(), name.get()) < 0) return fail_fetched();
  }
  return names;
}

PyObject* module_dir(PyObject* module, PyObject*) {
  return guard([&]() -> PyObject* {
    Result<Ref> names = module_names(module);
    if (!names) return raise(std::move(names.error()));
    return names->release();
  });
}

// Function objects keep a pointer to their PyMethodDef, so both definitions must have static
// storage.
PyMethodDef g_getattr{"__getattr__", &module_getattr, METH_O, nullptr};
PyMethodDef g_dir{"__dir__", &module_dir, METH_NOARGS, nullptr};

Status install_hook(PyObject* module, PyMethodDef& def) {
  Ref function = Ref::steal(PyCFunction_NewEx(&def, module, nullptr));
  if (!function) return fail_fetched();
  if (PyModule_AddObjectRef(module, def.ml_name, function.get()) < 0) return fail_fetched();
  return {};
}

}  // namespace

Status defer_class(PyObject* module, ModuleDefinition& definition, ClassDef& def) {
  // An empty list means the hooks are not in yet. build_module clears the list before running a
  // module body, so a build after a failed one installs them on its new module. Only the address
  // of def is kept, so def must outlive the module.
  if (definition.deferred_classes.empty()) {
    KVT_TRY(install_hook(module, g_getattr));
    KVT_TRY(install_hook(module, g_dir));
  }
  definition.deferred_classes.push_back(&def);
  return {};
}

}  // namespace kvt::python_binding
