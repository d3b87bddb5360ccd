#pragma once
#include "python_binding/convert.hpp"
#include "python_binding/signature.hpp"

namespace kvt::python_binding {

// The bound arguments of one call: typed access with "argument 'x': " on conversion failures.
class Args {
 public:
  Args(const Signature& signature, PyObject* const* values) : signature_(signature), values_(values) {}

  // The raw argument, or null when it was not given.
  [[nodiscard]] PyObject* operator[](size_t i) const { return values_[i]; }
  [[nodiscard]] bool given(size_t i) const { return values_[i] != nullptr; }
  [[nodiscard]] const std::string& name(size_t i) const { return signature_.name(i); }

  // A required argument (binding has already checked it is present).
  template <class T>
  [[nodiscard]] Result<T> get(size_t i) const {
    auto v = Convert<T>::extract(values_[i]);
    if (!v) return fail(argument_error(signature_.name(i), std::move(v.error())));
    return v;
  }
  // An optional argument: absent or None is empty.
  template <class T>
  [[nodiscard]] Result<std::optional<T>> optional(size_t i) const {
    return get<std::optional<T>>(i);
  }
  // An argument with a default used when it is absent (None is converted as given).
  template <class T>
  [[nodiscard]] Result<T> get_or(size_t i, T fallback) const {
    if (values_[i] == nullptr) return fallback;
    return get<T>(i);
  }

 private:
  const Signature& signature_;
  PyObject* const* values_;
};

}  // namespace kvt::python_binding
