/*
 * Renders a PythonError as one line of text giving the repr of its type, value and traceback, with
 * None for whatever is absent.
 */
#include "python_binding/diagnostic.hpp"

namespace kvt::py {

namespace {

std::string repr_of(PyObject* obj) {
  if (obj == nullptr || obj == Py_None) return "None";
  Ref r = Ref::steal(PyObject_Repr(obj));
  Py_ssize_t n = 0;
  const char* p = r ? PyUnicode_AsUTF8AndSize(r.get(), &n) : nullptr;
  if (p == nullptr) {
    PyErr_Clear();
    return "<unprintable>";
  }
  return std::string(p, static_cast<size_t>(n));
}

}  // namespace

std::string diagnostic(PythonError error) {
  // Read before into_value consumes the error. The traceback below comes from the exception object
  // itself, where fetch attached it.
  Ref type = Ref::borrow(error.type());
  Ref value = std::move(error).into_value();
  if (!value) PyErr_Clear();
  Ref traceback = value ? Ref::steal(PyException_GetTraceback(value.get())) : Ref();
  return "PyErr { type: " + repr_of(type.get()) + ", value: " + repr_of(value.get()) +
         ", traceback: " + repr_of(traceback.get()) + " }";
}

}  // namespace kvt::py
