/*
 * Ties a Python object's reference count to C++ scope: steal takes over a count, borrow adds one,
 * release hands it back.
 */
#pragma once
#include <utility>

#include "python_binding/interpreter_end.hpp"
#include "python_binding/python.hpp"

namespace kvt::python_binding {

// An owned (strong) reference to a Python object; empty when null.
class Ref {
 public:
  Ref() noexcept = default;
  static Ref steal(PyObject* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  static Ref borrow(PyObject* p) noexcept {
    Py_XINCREF(p);
    return steal(p);
  }
  Ref(const Ref& o) noexcept : p_(o.p_) { Py_XINCREF(p_); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // The by-value parameter makes the copy or move, then drops the old object after the swap, so
  // self-assignment is harmless.
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    // When may_touch_objects() is false, the count is left undropped.
    if (p_ != nullptr && may_touch_objects()) Py_DECREF(p_);
  }

  PyObject* get() const noexcept { return p_; }
  PyObject* release() noexcept { return std::exchange(p_, nullptr); }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  PyObject* p_ = nullptr;
};

}  // namespace kvt::python_binding
