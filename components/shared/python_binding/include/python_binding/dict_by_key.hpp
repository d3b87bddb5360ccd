#pragma once
// A dict built from a list of records keyed by a text of each: the keys in sorted order, and of
// two records with one key the later wins whole, so that a list with repeated names reads as the
// map it stands for.
//
//   return py::dict_by_key(models, [](const Model& m) -> std::string_view { return m.name; },
//                          [](const Model& m) { return py::wrap<Model>(m); });
#include <functional>
#include <map>
#include <ranges>
#include <string_view>

#include "python_binding/error.hpp"
#include "python_binding/ref.hpp"
#include "result/try.hpp"

namespace kvt::python_binding {

// `key_of(item)` gives a text that lives as long as `items`; `into_py(item)` gives a
// Result<Ref> for the value.
template <std::ranges::input_range Items, class KeyOf, class IntoPy>
Result<Ref> dict_by_key(const Items& items, KeyOf&& key_of, IntoPy&& into_py) {
  using Item = std::ranges::range_value_t<Items>;
  std::map<std::string_view, const Item*> by_key;
  for (const Item& item : items) by_key.insert_or_assign(std::string_view(std::invoke(key_of, item)), &item);
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return fail_fetched();
  for (const auto& [key, item] : by_key) {
    KVT_TRY_ASSIGN(value, std::invoke(into_py, *item));
    KVT_TRY_ASSIGN(name, make_str(key));
    if (PyDict_SetItem(dict.get(), name.get(), value.get()) < 0) return fail_fetched();
  }
  return dict;
}

}  // namespace kvt::python_binding
