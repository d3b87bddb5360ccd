#pragma once
// The comparison and text slots a class or union table declares, beside its other entries (each a
// static function, or a constexpr pointer to one):
//   static Py_hash_t hash(const T&);                                    // __hash__
//   static std::optional<bool> compare(const T&, const T&, int op);     // ==, !=, <, ... ; empty:
//                                                                       // NotImplemented
//   static py::Result<py::Ref> repr(const T&);                          // __repr__
//   static py::Result<py::Ref> str(const T&);                           // __str__
// A table that declares `hash` has a `__hash__() -> int` the interface description can read off
// the class (kvt_py/core/lib/type_info), as it reads every slot of that kind.
#include "python_binding/class.hpp"
#include <optional>

namespace kvt::records {

// The `compare` of a class equal by value (T's ==) and not ordered: the orderings answer
// NotImplemented, so Python raises its TypeError; with no `hash` beside it the class is unhashable.
template <class T>
std::optional<bool> equal_by_value(const T& a, const T& b, int op) {
  if (op == Py_EQ) return a == b;
  if (op == Py_NE) return !(a == b);
  return std::nullopt;
}

template <class T, class Table>
void add_declared_slots(py::ClassDef& d) {
  if constexpr (requires { Table::hash; }) {
    d.slots.push_back({Py_tp_hash, reinterpret_cast<void*>(&py::hash_slot<T, Table::hash>)});
  }
  if constexpr (requires { Table::compare; }) {
    d.slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(&py::richcompare_slot<T, Table::compare>)});
  }
  if constexpr (requires { Table::repr; }) {
    d.slots.push_back({Py_tp_repr, reinterpret_cast<void*>(&py::unary_slot<T, Table::repr>)});
  }
  if constexpr (requires { Table::str; }) {
    d.slots.push_back({Py_tp_str, reinterpret_cast<void*>(&py::unary_slot<T, Table::str>)});
  }
}

}  // namespace kvt::records
