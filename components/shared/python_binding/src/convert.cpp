#include "python_binding/convert.hpp"

#include "result/try.hpp"

#include <algorithm>
#include <cmath>

namespace kvt::python_binding {

std::string type_name(PyObject* obj) {
  Ref name = Ref::steal(PyType_GetQualName(Py_TYPE(obj)));
  if (!name) {
    PyErr_Clear();
    return "<unknown>";
  }
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(name.get(), &n);
  if (p == nullptr) {
    PyErr_Clear();
    return "<unknown>";
  }
  return std::string(p, static_cast<size_t>(n));
}

PythonError cannot_convert(PyObject* obj, std::string_view target) {
  std::string msg = "'";
  msg += type_name(obj);
  msg += "' object cannot be converted to '";
  msg.append(target);
  msg += "'";
  return type_error(std::move(msg));
}

Result<std::string_view> extract_str_view(PyObject* obj) {
  if (!PyUnicode_Check(obj)) return fail(cannot_convert(obj, "PyString"));
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(obj, &n);
  if (p == nullptr) return fail_fetched();
  return std::string_view(p, static_cast<size_t>(n));
}

Result<std::string> Convert<std::string>::extract(PyObject* obj) {
  KVT_TRY_ASSIGN(view, extract_str_view(obj));
  return std::string(view);
}

namespace {

// NumPy's boolean scalar counts as a bool.
bool is_numpy_bool(PyObject* obj) {
  // The builtin kinds a value walk meets most are answered without asking the type for its names
  // (which allocates): their types are immutable and belong to "builtins".
  if (PyLong_CheckExact(obj) || PyFloat_CheckExact(obj) || PyUnicode_CheckExact(obj) || PyList_CheckExact(obj) ||
      PyTuple_CheckExact(obj) || PyDict_CheckExact(obj) || obj == Py_None)
    return false;
  PyTypeObject* type = Py_TYPE(obj);
  Ref module = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__"));
  if (!module) {
    PyErr_Clear();
    return false;
  }
  Ref name = Ref::steal(PyType_GetName(type));
  if (!name) {
    PyErr_Clear();
    return false;
  }
  return PyUnicode_Check(module.get()) && PyUnicode_CompareWithASCIIString(module.get(), "numpy") == 0 &&
         (PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0 ||
          PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0);
}

}  // namespace

bool is_bool_or_numpy_bool(PyObject* obj) { return PyBool_Check(obj) || is_numpy_bool(obj); }

Result<bool> Convert<bool>::extract(PyObject* obj) {
  if (obj == Py_True) return true;
  if (obj == Py_False) return false;
  if (is_numpy_bool(obj)) {
    int truth = PyObject_IsTrue(obj);
    if (truth < 0) return fail_fetched();
    return truth == 1;
  }
  return fail(cannot_convert(obj, "PyBool"));
}

Result<long long> extract_i64(PyObject* obj) {
  // PyLong_AsLong gives the interpreter's usual messages ("Python int too large to convert to C
  // long"); long is 64 bits on every platform this builds for.
  static_assert(sizeof(long) == 8);
  long v = PyLong_AsLong(obj);
  if (v == -1 && PyErr_Occurred()) return fail_fetched();
  return v;
}

Result<unsigned long long> extract_u64(PyObject* obj) {
  Ref index = Ref::steal(PyNumber_Index(obj));
  if (!index) return fail_fetched();
  unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return fail_fetched();
  return v;
}

PythonError integer_out_of_range() { return overflow_error("out of range integral type conversion attempted"); }

Result<double> Convert<double>::extract(PyObject* obj) {
  double v = PyFloat_AsDouble(obj);
  if (v == -1.0 && PyErr_Occurred()) return fail_fetched();
  return v;
}

Result<Ref> Convert<double>::to_python(double value) {
  PyObject* o = PyFloat_FromDouble(value);
  if (o == nullptr) return fail_fetched();
  return Ref::steal(o);
}

Status check_sequence(PyObject* obj) {
  if (PyUnicode_Check(obj)) return fail(type_error("Can't extract `str` to `Vec`"));
  if (!PySequence_Check(obj)) return fail(cannot_convert(obj, "Sequence"));
  return {};
}

Py_ssize_t length_hint(PyObject* obj) {
  // A list or tuple knows its length; any other object's __len__ is only a claim (it may say
  // 10**9 and yield three items), so what it claims sizes no more than a modest first block.
  if (PyList_CheckExact(obj)) return PyList_Size(obj);
  if (PyTuple_CheckExact(obj)) return PyTuple_Size(obj);
  constexpr Py_ssize_t claimed_length_cap = 1024;
  Py_ssize_t n = PySequence_Size(obj);
  if (n < 0) {
    // No claim: no first block. A Ctrl-C or MemoryError in __len__ is held for the caller.
    clear_replaceable_error();
    return 0;
  }
  return std::min(n, claimed_length_cap);
}

}  // namespace kvt::python_binding
