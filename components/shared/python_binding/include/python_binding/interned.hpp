#pragma once
#include <string_view>

#include "python_binding/error.hpp"

namespace kvt::python_binding {

// A str made and interned at first use and kept for the life of the process: dict keys and
// attribute names on hot paths, compared by identity inside the interpreter.
class Interned {
 public:
  constexpr explicit Interned(const char* text) : text_(text) {}
  // From a name declared elsewhere (a record table's key, a token list's entry), so that the
  // spelling lives in one place. The view must end where its literal ends: the text is handed to
  // CPython as a C string.
  consteval explicit Interned(std::string_view text) : text_(text.data()) {
    if (text.data()[text.size()] != '\0') throw "Interned: the text is not a whole literal";
  }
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
