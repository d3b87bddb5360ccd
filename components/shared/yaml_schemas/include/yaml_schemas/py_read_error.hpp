#pragma once
// Errors of the readers that build schema records straight from Python values. Each kind is the
// Python exception it is raised as: a composed reader message becomes the built-in Exception,
// a value of the wrong Python kind a TypeError, a wrong size a ValueError, and an exception the
// interpreter raised while being asked something is kept and raised again unchanged.
#include <string>
#include <string_view>

#include "python_binding/error.hpp"

namespace kvt::yaml_schemas {

using PyReadError = py::PythonError;
template <class T>
using PyReadResult = std::expected<T, PyReadError>;

// "missing field `k`", "invalid type: ...": the built-in Exception.
inline PyReadError read_message(std::string text) { return py::exception_from_message(std::move(text)); }
// "unexpected type: 'T' object cannot be converted to 'Kind'" (Kind: Mapping, Sequence, PyString).
PyReadError wrong_type(PyObject* obj, std::string_view kind);
// "dict keys must have type str"
PyReadError non_text_key();
// "expected either a str or dict for enum"
PyReadError not_str_or_mapping();
// "expected tagged enum dict to have exactly 1 key"
PyReadError enum_mapping_size();
// "unsupported type T"
PyReadError unsupported_type(PyObject* obj);

// The Python exception a reader's error is raised as (the identity: errors already are one).
inline py::PythonError into_python_error(PyReadError error) { return error; }

}  // namespace kvt::yaml_schemas
