#pragma once
#include "python_binding/error.hpp"

namespace kvt::python_binding {

// A str made and interned at first use and kept for the life of the process: dict keys and
// attribute names on hot paths, compared by identity inside the interpreter.
class Interned {
 public:
  constexpr explicit Interned(const char* text) : text_(text) {}
  Interned(const Interned&) = delete;
  Interned& operator=(const Interned&) = delete;

  // The str (borrowed), or the failure to make it.
  Result<PyObject*> get() {
    if (object_ == nullptr) {
      object_ = PyUnicode_InternFromString(text_);
      if (object_ == nullptr) return fail_fetched();
    }
    return object_;
  }
  [[nodiscard]] const char* text() const { return text_; }

 private:
  const char* text_;
  PyObject* object_ = nullptr;
};

}  // namespace kvt::python_binding
