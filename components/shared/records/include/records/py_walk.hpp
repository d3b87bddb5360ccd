#pragma once
// Rules of the one walk over Python values (python_binding/walk.hpp) that read through this
// library's Python helpers: mappings opened as a MappingView, str as text with the record readers'
// refusals. A policy whose Error is not PyReadError gets the Python exception those refusals raise.
#include "result/try.hpp"
#include <optional>
#include <string>
#include <type_traits>

#include "python_binding/walk.hpp"
#include "records/py_read.hpp"

namespace kvt::records::py_walk {

template <class W>
typename W::Error error_of(PyReadError e) {
  if constexpr (std::is_same_v<typename W::Error, PyReadError>) {
    return e;
  } else {
    return std::move(e).into_python();
  }
}

// Which values a container rule takes.
struct ListOrTuple {
  static bool matches(PyObject* obj) { return PyList_Check(obj) || PyTuple_Check(obj); }
};
struct Dict {
  static bool matches(PyObject* obj) { return PyDict_Check(obj); }
};
struct AnySet {
  static bool matches(PyObject* obj) { return PyAnySet_Check(obj); }
};
// Any other collections.abc.Sequence.
struct Sequence {
  static bool matches(PyObject* obj) { return is_sequence(obj); }
};
struct SetOrSequence {
  static bool matches(PyObject* obj) { return PyAnySet_Check(obj) || is_sequence(obj); }
};
// Any other collections.abc.Mapping.
struct Mapping {
  static bool matches(PyObject* obj) { return is_mapping(obj); }
};

// A str as its UTF-8 text; one that has none (lone surrogates) raises the interpreter's error.
struct TextRule {
  template <class W>
  static bool take(PyObject* obj, int, std::optional<typename W::Result>& taken) {
    if (!PyUnicode_Check(obj)) return false;
    auto text = py_text(obj);
    if (!text) return W::failed(taken, [&] { return error_of<W>(std::move(text.error())); });
    return py::walk::took<W>(taken, W::Target::text(*text));
  }
};

// Keys of a mapping: walked as values one level down, or str only (WrongType "PyString").
struct WalkedKeys {
  template <class W>
  static std::expected<typename W::Target::Key, typename W::Error> key(PyObject* key, int depth) {
    return W::value(key, depth + 1);
  }
};
struct TextKeys {
  template <class W>
  static std::expected<typename W::Target::Key, typename W::Error> key(PyObject* key, int) {
    auto text = py_text(key);
    if (!text) return W::fail(error_of<W>(std::move(text.error())));
    return typename W::Target::Key(*text);
  }
};

// A mapping whose keys and values are taken once (MappingView), each key read before its value.
template <class Test, class Keys>
struct MappingViewRule {
  template <class W>
  [[gnu::noinline]] static bool take(PyObject* obj, int depth, std::optional<typename W::Result>& taken) {
    if (!Test::matches(obj)) return false;
    auto map = entries<W>(obj, depth);
    if (!map) return W::failed(taken, [&] { return std::move(map.error()); });
    return py::walk::took<W>(taken, std::move(*map));
  }

  // Any object read as a mapping (another kind: WrongType "Mapping").
  template <class W>
  [[gnu::always_inline]] static std::expected<typename W::Target::Map, typename W::Error> entries(PyObject* obj,
                                                                                                   int depth) {
    using T = typename W::Target;
    if (W::container_too_deep(depth)) return W::fail(W::too_deep(obj));
    auto view = MappingView::open(obj);
    if (!view) return W::fail(error_of<W>(std::move(view.error())));
    auto out = T::map(static_cast<std::size_t>(view->size()));
    PyObject *key, *value;
    while (view->next(key, value)) {
      KVT_TRY_ASSIGN(k, Keys::template key<W>(key, depth));
      KVT_TRY_ASSIGN(v, W::value(value, depth + 1));
      T::put(out, std::move(k), std::move(v));
    }
    return out;
  }
};

}  // namespace kvt::records::py_walk
