#pragma once
// Reading values from Python objects: the Python side of the codecs of schema.hpp, kept apart so
// that the codecs themselves (YAML, buffered content, writers) need no interpreter.
//
// PyCodec<C> reads what the codec C reads, from a Python value:
//
//   static PyRead<T> from_py(PyObject* obj);
//
// It is keyed by the codec rather than the value type, so that a record's field read through a
// named codec (`field<&T::m, Codec>`) finds that codec's Python form the same way a plain member
// finds its type's (`PySchema<M>` is `PyCodec<Schema<M>>`). A hand-written codec gives its Python
// form as a specialisation of PyCodec beside the Python classes that use it; a codec that still
// carries a `from_py` of its own is read through it.
#include "result/try.hpp"
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "box/box.hpp"
#include "box/optional_box.hpp"
#include "records/ordered_map.hpp"
#include "records/py_read.hpp"
#include "records/schema.hpp"

namespace kvt::records {

template <class C, class Enable = void>
struct PyCodec {
  template <class Obj>
    requires requires(Obj* obj) { C::from_py(obj); }
  static auto from_py(Obj* obj) {
    return C::from_py(obj);
  }
};

template <class T>
using PySchema = PyCodec<Schema<T>>;

// Text: a str's UTF-8 text.
template <>
struct PyCodec<Schema<std::string>> {
  static PyRead<std::string> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(v, py_text(obj));
    return std::string(v);
  }
};

// Booleans: any object's truth value.
template <>
struct PyCodec<Schema<bool>> {
  static PyRead<bool> from_py(PyObject* obj) {
    int truth = PyObject_IsTrue(obj);
    if (truth < 0) return fail(PyReadError::fetched());
    return truth == 1;
  }
};

// Integers: an int through its index; the interpreter's OverflowError or TypeError otherwise.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 8)
struct PyCodec<Schema<T>> {
  static PyRead<T> from_py(PyObject* obj) {
    py::Ref index = py::Ref::steal(PyNumber_Index(obj));
    if (!index) return fail(PyReadError::fetched());
    if constexpr (std::is_unsigned_v<T>) {
      unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
      if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return fail(PyReadError::fetched());
      if (v > std::numeric_limits<T>::max())
        return fail(PyReadError::python(py::overflow_error("out of range integral type conversion attempted")));
      return static_cast<T>(v);
    } else {
      long long v = PyLong_AsLongLong(index.get());
      if (v == -1 && PyErr_Occurred()) return fail(PyReadError::fetched());
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return fail(PyReadError::python(py::overflow_error("out of range integral type conversion attempted")));
      return static_cast<T>(v);
    }
  }
};

// Floats: what float() gives.
template <>
struct PyCodec<Schema<double>> {
  static PyRead<double> from_py(PyObject* obj) {
    double v = PyFloat_AsDouble(obj);
    if (v == -1.0 && PyErr_Occurred()) return fail(PyReadError::fetched());
    return v;
  }
};

// Optional values: None gives nothing.
template <class T>
struct PyCodec<Schema<std::optional<T>>> {
  static PyRead<std::optional<T>> from_py(PyObject* obj) {
    if (obj == Py_None) return std::optional<T>{};
    KVT_TRY_ASSIGN(v, PySchema<T>::from_py(obj));
    return std::optional<T>(std::move(v));
  }
};

template <class T>
struct PyCodec<Schema<OptionalBox<T>>> {
  static PyRead<OptionalBox<T>> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(v, PySchema<std::optional<T>>::from_py(obj));
    return OptionalBox<T>(std::move(v));
  }
};

template <class T>
struct PyCodec<Schema<Box<T>>> {
  static PyRead<Box<T>> from_py(PyObject* obj) {
    KVT_TRY_ASSIGN(v, PySchema<T>::from_py(obj));
    return Box<T>(std::move(v));
  }
};

// Lists: any sequence (a str gives its characters) or set; anything else: WrongType "Sequence".
template <class T>
struct PyCodec<Schema<std::vector<T>>> {
  static PyRead<std::vector<T>> from_py(PyObject* obj) {
    PyDepth depth;
    if (depth.exceeded()) return fail(PyDepth::error());
    std::vector<T> out;
    KVT_TRY(for_each_py_item(obj, [&](PyObject* item) -> PyStatus {
      KVT_TRY_ASSIGN(v, PySchema<T>::from_py(item));
      out.push_back(std::move(v));
      return {};
    }));
    return out;
  }
};

// Ordered maps: a mapping; keys must be str (WrongType "PyString").
template <class V>
struct PyCodec<Schema<OrderedMap<V>>> {
  static PyRead<OrderedMap<V>> from_py(PyObject* obj) {
    PyDepth depth;
    if (depth.exceeded()) return fail(PyDepth::error());
    KVT_TRY_ASSIGN(view, MappingView::open(obj));
    OrderedMap<V> out;
    for (Py_ssize_t i = 0; i < view.size(); ++i) {
      KVT_TRY_ASSIGN(k, PySchema<std::string>::from_py(view.key(i)));
      KVT_TRY_ASSIGN(v, PySchema<V>::from_py(view.value(i)));
      out.insert_or_assign(std::move(k), std::move(v));
    }
    return out;
  }
};

// Buffered content.
template <>
struct PyCodec<Schema<yaml::Content>> {
  static PyRead<yaml::Content> from_py(PyObject* obj) { return content_from_py(obj); }
};

}  // namespace kvt::records
