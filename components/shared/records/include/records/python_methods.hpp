#pragma once
// The conversion methods every declared record's Python class may offer, written once over the
// record's codecs: to_dict(), to_yaml() and the static from_dict(value).
#include "python_binding/class.hpp"
#include "python_binding/function.hpp"
#include "records/py_io.hpp"
#include "records/record.hpp"

namespace kvt::records {

// to_dict(): the record's written form as Python values.
template <class T>
py::Result<py::Ref> to_dict_body(const T& value) {
  return to_py(value);
}
template <class T>
PyMethodDef to_dict_method(py::ClassDef& def, const char* doc = nullptr) {
  return py::noargs_method<T, "to_dict", &to_dict_body<T>>(def, doc);
}

// to_yaml(): the record as YAML text; a writer failure raises Exception "YAML serialization error: ...".
template <class T>
py::Result<std::string> to_yaml_body(const T& value) {
  KVT_TRY_ASSIGN(text, result::with_lead("YAML serialization error: ", to_yaml(value)));
  return std::move(text);
}
template <class T>
PyMethodDef to_yaml_method(py::ClassDef& def, const char* doc = nullptr) {
  return py::noargs_method<T, "to_yaml", &to_yaml_body<T>>(def, doc);
}

// A record read from a Python value (a new object of its class); failures raise by their kind.
template <class T>
py::Result<T> from_py_object(PyObject* obj) {
  KVT_TRY_ASSIGN(v, from_py<T>(obj));
  return std::move(v);
}
// from_dict(dict): a static method reading the record from a dict or other mapping; `Param` names
// its one parameter.
template <class T, py::FixedString Param = "dict">
PyMethodDef from_dict_method(py::ClassDef& def, const char* doc = nullptr) {
  return py::typed_static_method<T, "from_dict", &from_py_object<T>>(def, doc, py::arg(Param.view()));
}

}  // namespace kvt::records
