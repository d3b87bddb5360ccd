#pragma once
// Evaluates a Python expression in the embedded interpreter of the tests (errors are printed and
// give a null reference).
#include "python_binding/ref.hpp"

namespace kvt::yaml_schemas::python_test {

inline py::Ref eval(const char* code) {
  py::Ref globals = py::Ref::steal(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  py::Ref compiled = py::Ref::steal(Py_CompileString(code, "<test>", Py_eval_input));
  py::Ref r = py::Ref::steal(PyEval_EvalCode(compiled.get(), globals.get(), globals.get()));
  if (!r) PyErr_Print();
  return r;
}

}  // namespace kvt::yaml_schemas::python_test
