#pragma once
// Conversions between C++ values and Python objects, with the binding layer's exact messages:
// "'int' object cannot be converted to 'PyString'", "Can't extract `str` to `Vec`", ...
#include "result/try.hpp"
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "box/optional_box.hpp"
#include "python_binding/error.hpp"

namespace kvt::python_binding {

// Specialised by every class that Python sees (see class.hpp).
template <class T>
struct Binding;

template <class T>
concept BoundClass = requires { Binding<T>::def(); };

// The qualified name of an object's type: "int", "SecretString".
std::string type_name(PyObject* obj);
// "'T' object cannot be converted to 'Target'".
PythonError cannot_convert(PyObject* obj, std::string_view target);

template <class T>
struct Convert;

template <class T>
Result<T> extract(PyObject* obj) {
  return Convert<T>::extract(obj);
}
template <class T>
Result<Ref> to_python(const T& value) {
  return Convert<T>::to_python(value);
}

// Texts: a str only (bytes and other objects are refused); lone surrogates fail with the
// interpreter's UnicodeEncodeError.
template <>
struct Convert<std::string> {
  static Result<std::string> extract(PyObject* obj);
  static Result<Ref> to_python(std::string_view value) { return make_str(value); }
};

// A view of a str's UTF-8 form, valid while the object lives.
Result<std::string_view> extract_str_view(PyObject* obj);

// The same as a parameter type: no copy of the text, for functions that only read it during the call.
template <>
struct Convert<std::string_view> {
  static Result<std::string_view> extract(PyObject* obj) { return extract_str_view(obj); }
  static Result<Ref> to_python(std::string_view value) { return make_str(value); }
};

// What Convert<bool> takes (a bool, or NumPy's boolean scalar), asked without building the
// refusal: for readers that try a bool before other kinds and must decline the others cheaply.
bool is_bool_or_numpy_bool(PyObject* obj);

template <>
struct Convert<bool> {
  static Result<bool> extract(PyObject* obj);
  static Result<Ref> to_python(bool value) { return Ref::borrow(value ? Py_True : Py_False); }
};

// Integers through the index protocol; out-of-range values fail with the interpreter's OverflowError
// (or "out of range integral type conversion attempted" for the narrow types).
Result<long long> extract_i64(PyObject* obj);
Result<unsigned long long> extract_u64(PyObject* obj);
PythonError integer_out_of_range();

template <std::integral T>
  requires(!std::same_as<T, bool>)
struct Convert<T> {
  static Result<T> extract(PyObject* obj) {
    if constexpr (std::is_signed_v<T>) {
      KVT_TRY_ASSIGN(v, extract_i64(obj));
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return fail(integer_out_of_range());
      return static_cast<T>(v);
    } else if constexpr (sizeof(T) == 8) {
      KVT_TRY_ASSIGN(v, extract_u64(obj));
      return static_cast<T>(v);
    } else {
      KVT_TRY_ASSIGN(v, extract_i64(obj));
      if (v < 0 || static_cast<unsigned long long>(v) > std::numeric_limits<T>::max())
        return fail(integer_out_of_range());
      return static_cast<T>(v);
    }
  }
  static Result<Ref> to_python(T value) {
    PyObject* o = std::is_signed_v<T> ? PyLong_FromLongLong(static_cast<long long>(value))
                                      : PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(value));
    if (o == nullptr) return fail_fetched();
    return Ref::steal(o);
  }
};

template <>
struct Convert<double> {
  static Result<double> extract(PyObject* obj);
  static Result<Ref> to_python(double value);
};

// Any object, kept as it is.
template <>
struct Convert<Ref> {
  static Result<Ref> extract(PyObject* obj) { return Ref::borrow(obj); }
  static Result<Ref> to_python(const Ref& value) { return value; }
};

// A dict (or subclass) taken as it is, its contents not yet read: for parameters whose kind is
// checked with the others before any of them is converted. Anything else is refused with
// "'X' object cannot be converted to 'PyDict'". Held strongly: a dict found inside another argument
// stays alive while later arguments run Python code.
struct Dict {
  Ref ref;
  [[nodiscard]] PyObject* get() const { return ref.get(); }
};

template <>
struct Convert<Dict> {
  static Result<Dict> extract(PyObject* obj) {
    if (!PyDict_Check(obj)) return fail(cannot_convert(obj, "PyDict"));
    return Dict{Ref::borrow(obj)};
  }
};

// None (or an absent argument) is the empty value.
template <class T>
struct Convert<std::optional<T>> {
  static Result<std::optional<T>> extract(PyObject* obj) {
    if (obj == nullptr || obj == Py_None) return std::optional<T>{};
    KVT_TRY_ASSIGN(v, Convert<T>::extract(obj));
    return std::optional<T>(std::move(v));
  }
  static Result<Ref> to_python(const std::optional<T>& value) {
    if (!value) return Ref::borrow(Py_None);
    return Convert<T>::to_python(*value);
  }
};

// The same for an optional value kept on the heap.
template <class T>
struct Convert<OptionalBox<T>> {
  static Result<OptionalBox<T>> extract(PyObject* obj) {
    if (obj == nullptr || obj == Py_None) return OptionalBox<T>{};
    KVT_TRY_ASSIGN(v, Convert<T>::extract(obj));
    return OptionalBox<T>(std::move(v));
  }
  static Result<Ref> to_python(const OptionalBox<T>& value) {
    if (!value) return Ref::borrow(Py_None);
    return Convert<T>::to_python(*value);
  }
};

// Checks that `obj` may be read as a list: not a str, and a sequence.
Status check_sequence(PyObject* obj);
// Iterates a sequence checked by check_sequence, calling `each(item)` for every element.
template <class F>
Status for_each_item(PyObject* obj, F&& each) {
  Ref it = Ref::steal(PyObject_GetIter(obj));
  if (!it) return fail_fetched();
  while (true) {
    // A long list takes a while to convert: Ctrl-C ends it.
    if (step_interrupted()) [[unlikely]] return fail(stopped());
    Ref item = Ref::steal(PyIter_Next(it.get()));
    if (!item) break;
    if (auto s = each(item.get()); !s) return s;
  }
  if (PyErr_Occurred()) return fail_fetched();
  return {};
}
// How many items to reserve room for before iterating `obj`: its length when it is a list or a
// tuple, otherwise what it claims, capped; 0 when it claims nothing. Read what iteration yields.
Py_ssize_t length_hint(PyObject* obj);

template <class T>
struct Convert<std::vector<T>> {
  static Result<std::vector<T>> extract(PyObject* obj) {
    KVT_TRY(check_sequence(obj));
    std::vector<T> out;
    out.reserve(static_cast<size_t>(length_hint(obj)));
    KVT_TRY(for_each_item(obj, [&](PyObject* item) -> Status {
      KVT_TRY_ASSIGN(v, Convert<T>::extract(item));
      out.push_back(std::move(v));
      return {};
    }));
    return out;
  }
  static Result<Ref> to_python(const std::vector<T>& values) {
    Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(values.size())));
    if (!list) return fail_fetched();
    for (size_t i = 0; i < values.size(); ++i) {
      if (step_interrupted()) [[unlikely]] return fail(stopped());  // Ctrl-C ends a long list
      KVT_TRY_ASSIGN(item, Convert<T>::to_python(values[i]));
      PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item.release());
    }
    return list;
  }
};

// A pair given to Python as a 2-tuple.
template <class A, class B>
struct Convert<std::pair<A, B>> {
  static Result<Ref> to_python(const std::pair<A, B>& value) {
    KVT_TRY_ASSIGN(first, Convert<A>::to_python(value.first));
    KVT_TRY_ASSIGN(second, Convert<B>::to_python(value.second));
    Ref tuple = Ref::steal(PyTuple_Pack(2, first.get(), second.get()));
    if (!tuple) return fail_fetched();
    return tuple;
  }
};

}  // namespace kvt::python_binding
