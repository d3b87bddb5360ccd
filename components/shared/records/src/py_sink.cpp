/*
 * Turns a stream of write calls into a tree of Python objects. A container joins its parent as
 * soon as it is opened and is then filled through the top of stack_; scalars, converted values and
 * containers alike pass through put. The first error is kept in error_, and finish returns it in
 * place of the root.
 */
#include "records/py_sink.hpp"

#include "json/python.hpp"

namespace kvt::records {

// Takes the pending Python exception unless an error is already held; the constant false lets
// callers return the failure directly.
bool PySink::failed() {
  if (!error_) error_.emplace(py::PythonError::fetch());
  return false;
}

bool PySink::put(py::Ref value) {
  if (!ok()) return false;
  if (!value) return failed();
  // A large record takes a while to become Python values: Ctrl-C ends it.
  if (py::step_interrupted()) [[unlikely]] {
    error_.emplace(py::stopped());
    return false;
  }
  if (stack_.empty()) {
    root_ = std::move(value);
    return true;
  }
  Frame& top = stack_.back();
  if (top.is_map) {
    if (!top.key) {
      error_.emplace(py::runtime_error("a mapping value was written without its key"));
      return false;
    }
    // The dict takes its own references. Clearing the key afterwards makes a second value without
    // a new key an error instead of an overwrite.
    if (PyDict_SetItem(top.container.get(), top.key.get(), value.get()) < 0) return failed();
    top.key = py::Ref();
    return true;
  }
  if (PyList_Append(top.container.get(), value.get()) < 0) return failed();
  return true;
}

bool PySink::begin_map(std::size_t) {
  py::Ref dict = py::Ref::steal(PyDict_New());
  if (!dict) return ok() && failed();
  // put receives a second reference to the dict, so the frame pushed next fills the very object
  // already stored in the parent.
  if (!put(dict)) return false;
  stack_.push_back(Frame{std::move(dict), py::Ref(), true});
  return true;
}

bool PySink::key(std::string_view text) {
  if (!ok()) return false;
  py::Ref k = py::Ref::steal(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
  if (!k) return failed();
  // The key waits in the frame until put pairs it with the next value.
  stack_.back().key = std::move(k);
  return true;
}

bool PySink::end_map() {
  if (!ok()) return false;
  stack_.pop_back();
  return true;
}

bool PySink::begin_seq(std::size_t) {
  py::Ref list = py::Ref::steal(PyList_New(0));
  if (!list) return ok() && failed();
  if (!put(list)) return false;
  stack_.push_back(Frame{std::move(list), py::Ref(), false});
  return true;
}

bool PySink::end_seq() { return end_map(); }

bool PySink::str(std::string_view text) {
  if (!ok()) return false;
  return put(py::Ref::steal(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()))));
}

bool PySink::boolean(bool value) { return put(py::Ref::borrow(value ? Py_True : Py_False)); }
bool PySink::u64(std::uint64_t value) { return ok() && put(py::Ref::steal(PyLong_FromUnsignedLongLong(value))); }
bool PySink::i64(std::int64_t value) { return ok() && put(py::Ref::steal(PyLong_FromLongLong(value))); }
bool PySink::f64(double value) { return ok() && put(py::Ref::steal(PyFloat_FromDouble(value))); }
bool PySink::null() { return put(py::Ref::borrow(Py_None)); }
bool PySink::object(py::Ref value) { return put(std::move(value)); }

bool PySink::value(const json::Value& value) {
  if (!ok()) return false;
  auto converted = json::to_python(value);
  if (!converted) {
    error_.emplace(std::move(converted.error()));
    return false;
  }
  return put(std::move(*converted));
}

py::Result<py::Ref> PySink::finish() {
  if (error_) return py::fail(std::move(*error_));
  if (!root_) return py::fail(py::runtime_error("nothing was written"));
  return std::move(root_);
}

}  // namespace kvt::records
