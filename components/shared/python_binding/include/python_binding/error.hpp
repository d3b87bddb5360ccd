#pragma once
// Python errors as values. Components return their own error values; at the Python boundary they
// become a PythonError, which is raised only when the Python-callable function returns.
#include <cxxabi.h>

#include <concepts>
#include <expected>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "python_binding/held_exception.hpp"
#include "python_binding/ref.hpp"
#include "result/failure.hpp"

namespace kvt::python_binding {

using result::Failure;

class PythonError;

// An error type that reaches Python through a `to_failure` beside it (a Failure, or a PythonError
// for errors that hold an exception the interpreter raised).
template <class E>
concept ToFailure = !std::is_same_v<std::remove_cvref_t<E>, PythonError> && requires(E&& error) {
  to_failure(std::forward<E>(error));
};

class PythonError {
 public:
  // A lazy error: nothing is made in Python until it is raised. `type` is an exception class.
  PythonError(PyObject* type, std::string message);
  // The exception a Failure is raised as: the built-in class its kind names, carrying its text.
  PythonError(Failure failure);  // NOLINT(google-explicit-constructor): every failure converts
  // Any component error with a `to_failure`, so that KVT_TRY carries it out of a Python-callable
  // function with no conversion written at the call.
  template <ToFailure E>
  PythonError(E&& error)  // NOLINT(google-explicit-constructor)
      : PythonError(to_failure(std::forward<E>(error))) {}

  // Takes the exception currently set in the interpreter (or SystemError when none is set).
  [[nodiscard]] static PythonError fetch();

  PythonError(PythonError&&) noexcept = default;
  PythonError& operator=(PythonError&&) noexcept = default;
  PythonError(const PythonError&) = delete;
  PythonError& operator=(const PythonError&) = delete;
  ~PythonError();

  // Sets this error as the interpreter's current exception.
  void restore() &&;

  // True when the error's class is `type` or a subclass of it.
  [[nodiscard]] bool is_instance_of(PyObject* type) const;
  // The exception's text (what str() of it gives).
  [[nodiscard]] std::string text() const;
  [[nodiscard]] PyObject* type() const { return type_.get(); }
  // The error as a normalised exception instance (made now if it was lazy).
  [[nodiscard]] Ref into_value() &&;

  // The debug form: "PyErr { type: <class 'X'>, value: X('msg'), traceback: None }".
  [[nodiscard]] std::string debug() &&;
  // The exception's qualified class name and text: "ValueError: bad", "Outer.Inner: x", or
  // "<name>: <exception str() failed>". The error stays whole, to be raised after it is shown.
  [[nodiscard]] std::string text_naming_class() &;

  // Sets `cause` as __cause__ of this error when it is raised.
  [[nodiscard]] PythonError with_cause(PythonError cause) &&;

 private:
  PythonError() = default;
  // Makes the exception instance of a lazy error (or, when that fails, takes that failure instead).
  void make_value();
  Ref type_;
  std::string message_;
  Ref value_;      // set for a fetched error
  Ref traceback_;  // set for a fetched error
  std::unique_ptr<PythonError> cause_;
};

template <class T>
using Result = std::expected<T, PythonError>;
using Status = Result<void>;

inline std::unexpected<PythonError> fail(PyObject* type, std::string message) {
  return std::unexpected(PythonError(type, std::move(message)));
}
inline std::unexpected<PythonError> fail(PythonError error) { return std::unexpected(std::move(error)); }
// The pending interpreter exception as a failure.
inline std::unexpected<PythonError> fail_fetched() { return std::unexpected(PythonError::fetch()); }

// The two shared adapters: an error text becomes the built-in `Exception` itself carrying it.
PythonError exception_from_message(std::string message);

PythonError type_error(std::string message);
PythonError value_error(std::string message);
PythonError runtime_error(std::string message);
PythonError attribute_error(std::string message);
PythonError overflow_error(std::string message);
PythonError import_error(std::string message);

// The binding layer's panic exception: a BaseException subclass, so `except Exception` lets it
// through. Used for internal failures that must not pass as ordinary errors.
PyObject* panic_exception_type();
PythonError panic(std::string message);

// Raises the error and returns null: the tail of every C entry point that fails.
inline PyObject* raise(PythonError&& error) {
  std::move(error).restore();
  return nullptr;
}

// A TypeError raised again as TypeError "argument 'x': " + its text, with the first error as
// __cause__; other errors pass unchanged.
PythonError argument_error(std::string_view name, PythonError error);

// The error raised again as the built-in Exception itself, its text naming the former class
// (text_naming_class): the platform functions' contract for whatever fails inside them.
[[nodiscard]] Failure naming_class(PythonError error);
// The error as an Exception whose text is its debug form (debug()).
[[nodiscard]] Failure in_debug_form(PythonError error);

// The same two over a result, so that KVT_TRY carries the renamed failure on:
//
//   KVT_TRY_ASSIGN(logs, py::naming_class(fetch_logs(rt, client, name)));
template <class T, class E>
  requires std::constructible_from<PythonError, E>
result::Outcome<T> naming_class(std::expected<T, E>&& r) {
  return result::map_error(std::move(r), [](E& error) { return naming_class(PythonError(std::move(error))); });
}
template <class T>
result::Outcome<T> in_debug_form(Result<T>&& r) {
  return result::map_error(std::move(r), [](PythonError& error) { return in_debug_form(std::move(error)); });
}

// Creates a str, or fails with the pending error.
Result<Ref> make_str(std::string_view text);

// Runs `body` and turns any escaping C++ exception into the panic exception. Every C entry point
// of the project goes through here so that nothing unwinds into the interpreter, except the
// forced unwind with which glibc ends a thread (the interpreter ends daemon threads that way at
// exit): swallowing it aborts the process, so it passes through, and the guard is not noexcept.
template <class F>
auto guard(F&& body) -> decltype(body()) {
  using R = decltype(body());
  try {
    if constexpr (std::is_void_v<R>) {
      body();
      if (detail::g_threads_holding != 0) [[unlikely]] detail::raise_held();
      return;
    } else {
      R result = body();
      // An exception held for the caller (Ctrl-C during a read, KeyboardInterrupt or MemoryError
      // met by a conversion) wins over what the body made of it.
      if (detail::g_threads_holding != 0) [[unlikely]] return detail::raise_held_instead(std::move(result));
      return result;
    }
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (const std::bad_alloc&) {
    // Memory that really ran out is the interpreter's own error, not an internal failure.
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    std::string what = e.what();
    if (what.empty()) what = "internal failure";
    try {
      panic(std::move(what)).restore();
    } catch (...) {
      Py_FatalError("uncaught panic at ffi boundary");
    }
  } catch (...) {
    try {
      panic("internal failure").restore();
    } catch (...) {
      Py_FatalError("uncaught panic at ffi boundary");
    }
  }
  if (detail::g_threads_holding != 0) detail::raise_held();
  if constexpr (std::is_integral_v<R>) {
    return R(-1);
  } else if constexpr (!std::is_void_v<R>) {
    return R{};
  }
}

}  // namespace kvt::python_binding
