/*
 * Builds a tree of Python dicts and lists from a stream of writer calls. Opening a map or sequence
 * pushes a container on a stack, key stores the pending dict key, and value puts an item into the
 * top container or makes it the root when the stack is empty. A container joins its parent when it
 * is closed, so opens and closes must balance and a map value needs a key call before it. finish
 * hands over the root, or the stored error.
 */
#include "yaml_schemas/py_dict_sink.hpp"

#include "yaml_schemas/data_type_writing.hpp"

namespace kvt::yaml_schemas {

bool PyDictSink::begin_map(size_t) {
  PyObject* d = PyDict_New();
  return open(d ? py::Result<py::Ref>(py::Ref::steal(d)) : py::fail_fetched(), true);
}

// PyList_New creates the list with this many null slots, which value fills by index. The caller
// must deliver at least that many items, or null slots remain.
bool PyDictSink::begin_seq(size_t items) {
  PyObject* l = PyList_New(static_cast<Py_ssize_t>(items));
  return open(l ? py::Result<py::Ref>(py::Ref::steal(l)) : py::fail_fetched(), false);
}

bool PyDictSink::open(py::Result<py::Ref> container, bool is_map) {
  if (!container) return failed(std::move(container.error()));
  stack_.push_back(Open{std::move(*container), is_map});
  return true;
}

// The container leaves the stack before value runs, so value sees the parent on top; for the
// outermost container the stack is empty and it becomes the root.
bool PyDictSink::close() {
  Open top = std::move(stack_.back());
  stack_.pop_back();
  return value(std::move(top.container));
}

bool PyDictSink::key(std::string_view k) {
  auto s = py::make_str(k);
  if (!s) return failed(std::move(s.error()));
  stack_.back().pending_key = std::move(*s);
  return true;
}

bool PyDictSink::data_type(const DataType& t) { return writing::write_data_type(*this, t); }

bool PyDictSink::unsigned_integer(std::uint64_t v) {
  PyObject* n = PyLong_FromUnsignedLongLong(v);
  return value(n ? py::Result<py::Ref>(py::Ref::steal(n)) : py::fail_fetched());
}

bool PyDictSink::value(py::Result<py::Ref> v) {
  if (!v) return failed(std::move(v.error()));
  if (stack_.empty()) {
    root_ = std::move(*v);
    return true;
  }
  Open& top = stack_.back();
  if (top.is_map) {
    if (PyDict_SetItem(top.container.get(), top.pending_key.get(), v->get()) < 0) return failed(py::PythonError::fetch());
    top.pending_key = py::Ref();
    return true;
  }
  // next counts the items placed so far. With 2 items announced, the first two values fill slots 0
  // and 1, and a third finds next equal to the size of 2 and is appended.
  if (top.next >= PyList_Size(top.container.get())) {
    if (PyList_Append(top.container.get(), v->get()) < 0) return failed(py::PythonError::fetch());
  } else {
    // The slot takes over the reference, hence release(); PyDict_SetItem and PyList_Append take
    // their own, so v keeps its reference there.
    PyList_SetItem(top.container.get(), top.next, v->release());  // steals
  }
  ++top.next;
  return true;
}

py::Result<py::Ref> PyDictSink::finish() && {
  if (error_) return py::fail(std::move(*error_));
  return std::move(root_);
}

}  // namespace kvt::yaml_schemas
