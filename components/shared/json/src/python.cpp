/*
 * Converts a parsed JSON tree into Python objects by recursion, with a new dict or list for each
 * container. The first failure at any depth is passed straight up, and the references held on the
 * way drop what was built.
 */
#include "json/python.hpp"

namespace kvt::json {

namespace {

// Takes over a new reference from the C API; null means that Python has an error set, which
// becomes the failure.
py::Result<py::Ref> steal(PyObject* obj) {
  if (obj == nullptr) return py::fail_fetched();
  return py::Ref::steal(obj);
}

}  // namespace

py::Result<py::Ref> to_python(const Object& object) {
  py::Ref dict = py::Ref::steal(PyDict_New());
  if (!dict) return py::fail_fetched();
  for (const Member& m : object) {
    auto v = to_python(m.value);
    if (!v) return v;
    auto k = py::make_str(m.key);
    if (!k) return k;
    // PyDict_SetItem takes references of its own, so k and v still drop theirs. A repeated key
    // ends with its last value.
    if (PyDict_SetItem(dict.get(), k->get(), v->get()) < 0) return py::fail_fetched();
  }
  return dict;
}

py::Result<py::Ref> to_python(const Value& value) {
  // A large document takes a while to become Python objects: Ctrl-C ends it.
  if (py::step_interrupted()) [[unlikely]] return py::fail(py::stopped());
  switch (value.kind()) {
    case Value::Kind::Null: return py::Ref::borrow(Py_None);
    case Value::Kind::Bool: return py::Ref::borrow(*value.as_bool() ? Py_True : Py_False);
    case Value::Kind::U64: return steal(PyLong_FromUnsignedLongLong(*value.as_u64()));
    case Value::Kind::I64: return steal(PyLong_FromLongLong(*value.as_i64()));
    case Value::Kind::F64: return steal(PyFloat_FromDouble(*value.as_f64()));
    case Value::Kind::String: return py::make_str(*value.as_string());
    case Value::Kind::Array: {
      const Array& items = *value.as_array();
      py::Ref list = py::Ref::steal(PyList_New(static_cast<Py_ssize_t>(items.size())));
      if (!list) return py::fail_fetched();
      for (std::size_t i = 0; i < items.size(); ++i) {
        auto item = to_python(items[i]);
        if (!item) return item;
        // PyList_SetItem steals the reference, hence the release.
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item->release());
      }
      return list;
    }
    case Value::Kind::Object: return to_python(*value.as_object());
  }
  return py::Ref::borrow(Py_None);
}

}  // namespace kvt::json
