#pragma once
// An ordered map of text keys crosses to Python as a dict (or dict subclass) with str keys, in
// the dict's order; a key met again replaces the value and keeps its first position.
#include "python_binding/convert.hpp"
#include "yaml_schemas/ordered_map.hpp"

template <class V>
struct kvt::py::Convert<kvt::yaml_schemas::OrderedMap<V>> {
  static Result<kvt::yaml_schemas::OrderedMap<V>> extract(PyObject* obj) {
    if (!PyDict_Check(obj)) return fail(cannot_convert(obj, "PyDict"));
    kvt::yaml_schemas::OrderedMap<V> out;
    out.reserve(static_cast<size_t>(PyDict_Size(obj)));
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(obj, &pos, &key, &value)) {
      // Strong references: converting a value may run Python code that changes the dict.
      Ref k = Ref::borrow(key);
      Ref v = Ref::borrow(value);
      auto text = extract_str_view(k.get());
      if (!text) return fail(std::move(text.error()));
      auto item = Convert<V>::extract(v.get());
      if (!item) return fail(std::move(item.error()));
      out.insert_or_assign(std::string(*text), std::move(*item));
    }
    return out;
  }

  static Result<Ref> to_python(const kvt::yaml_schemas::OrderedMap<V>& map) {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return fail_fetched();
    for (const auto& [k, v] : map) {
      auto key = make_str(k);
      if (!key) return fail(std::move(key.error()));
      auto item = Convert<V>::to_python(v);
      if (!item) return fail(std::move(item.error()));
      if (PyDict_SetItem(dict.get(), key->get(), item->get()) < 0) return fail_fetched();
    }
    return dict;
  }
};
