/*
 * Sorts Python objects into mappings and sequences for reading tagged values, and walks their
 * parts: next tells the tag's entry from the others, and keep buffers the current entry or element
 * as content in rest_.
 */
#include "records/py_tagged.hpp"

#include "result/try.hpp"

namespace kvt::records {

PyRead<PyShape> tagged_py_shape(PyObject* obj, std::string_view expecting) {
  // Scalars go first because Python counts str and bytes as sequences too; here they are reported
  // as an invalid type.
  bool scalar = obj == Py_None || PyBool_Check(obj) || PyLong_Check(obj) || PyUnicode_Check(obj) || PyBytes_Check(obj) ||
                PyByteArray_Check(obj) || PyFloat_Check(obj);
  if (scalar) {
    KVT_TRY_ASSIGN(c, content_from_py(obj));
    return fail(PyReadError::message(decode::invalid_type(yaml::found_of(c), expecting)));
  }
  if (PyDict_Check(obj)) return PyShape::mapping;
  if (PyList_Check(obj) || PyTuple_Check(obj) || PyAnySet_Check(obj) || is_sequence(obj)) return PyShape::sequence;
  if (!is_mapping(obj)) return fail(PyReadError::unsupported_type(obj));
  return PyShape::mapping;
}

PyStatus PyTagKept::keep_name(PyObject* value) {
  KVT_TRY_ASSIGN(t, py_key(value));
  name_.assign(t);
  return {};
}

PyRead<TagEntry> PyTagEntries::next(std::string_view tag) {
  if (!view_.next(key_, value_)) return TagEntry::end;
  if (PyUnicode_Check(key_)) {
    KVT_TRY_ASSIGN(k, py_text(key_));
    if (k == tag) return TagEntry::tag;
  }
  // A key that is not a string, such as 1, can never equal the tag.
  return TagEntry::other;
}

PyStatus PyTagEntries::keep() {
  KVT_TRY_ASSIGN(k, content_from_py(key_));
  KVT_TRY_ASSIGN(v, content_from_py(value_));
  rest_.push_entry(std::move(k), std::move(v));
  return {};
}

PyStatus PyTagElements::keep() {
  KVT_TRY_ASSIGN(c, content_from_py(item_.get()));
  rest_.push(std::move(c));
  return {};
}

}  // namespace kvt::records
