#pragma once
// Argument binding against a signature parsed once from the function's text signature, with the
// interpreter-style messages for missing, surplus, duplicate and unexpected arguments.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "python_binding/error.hpp"

namespace kvt::python_binding {

inline constexpr size_t kMaxParameters = 64;

struct Parameter {
  std::string name;
  bool has_default = false;
  bool keyword_only = false;
};

class Signature {
 public:
  // `owner` is the class name for methods and constructors (empty for module functions), `function`
  // the callable's name ("__new__" for constructors), `text` the parameter list as in a text
  // signature: "(a, b=None, *, c)"; "$self" entries are skipped.
  Signature(std::string_view owner, std::string_view function, std::string_view text);

  [[nodiscard]] size_t size() const { return params_.size(); }
  [[nodiscard]] const std::string& name(size_t i) const { return params_[i].name; }
  // "Owner.function()" or "function()", as messages name the callable.
  [[nodiscard]] const std::string& full_name() const { return full_name_; }

  // Fills out[0..size()) with borrowed references (null where an argument was not given).
  Status bind_fastcall(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** out) const;
  Status bind_tuple(PyObject* args, PyObject* kwargs, PyObject** out) const;

 private:
  Status bind_keyword(PyObject* key, PyObject* value, size_t nargs, PyObject** out) const;
  Status check_missing(size_t nargs, PyObject** out) const;
  [[nodiscard]] PythonError too_many_positional(size_t given) const;
  [[nodiscard]] long find(PyObject* key) const;

  std::vector<Parameter> params_;
  size_t positional_ = 0;           // positional-or-keyword parameters come first
  size_t required_positional_ = 0;  // leading positional parameters without default
  std::string full_name_;
  // Interned parameter names, made at first use and kept for the life of the process.
  mutable std::vector<PyObject*> interned_;
};

using BoundArgs = std::array<PyObject*, kMaxParameters>;

// Quotes and joins names as the interpreter does: 'a'; 'a' and 'b'; 'a', 'b', and 'c'.
std::string join_quoted_names(const std::vector<std::string_view>& names);

}  // namespace kvt::python_binding
