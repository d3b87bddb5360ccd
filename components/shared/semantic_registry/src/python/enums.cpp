// Aggregation and Cardinality: members are class attributes; a member equals itself and the
// integer of its value (also a bool, or any object with an index conversion), and nothing else.
// Ordering is not defined and the classes are unhashable.
#include "python_binding/enum.hpp"
#include "semantic_registry/python.hpp"

namespace kvt::python_binding {

namespace {

template <class E>
PyObject* compare_with_integers(PyObject* self, PyObject* other, int op) {
  return guard([&]() -> PyObject* {
    if (op < Py_LT || op > Py_GE) return Py_NewRef(Py_NotImplemented);
    auto type = type_of<E>();
    if (!type) return raise(std::move(type.error()));
    const bool equality = op == Py_EQ || op == Py_NE;
    bool equal = false;
    if (PyObject_TypeCheck(other, *type)) {
      equal = payload<E>(self) == payload<E>(other);
    } else {
      long long theirs = PyLong_AsLongLong(other);
      if (theirs == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return Py_NewRef(Py_NotImplemented);
      }
      equal = theirs == static_cast<long long>(payload<E>(self));
    }
    if (!equality) return Py_NewRef(Py_NotImplemented);
    return Py_NewRef((op == Py_EQ) == equal ? Py_True : Py_False);
  });
}

template <class E>
ClassDef registry_enum(std::string name, std::string doc) {
  ClassDef d = enum_class_def<E>(std::move(name), EnumOptions{.ordered = false, .hashable = false});
  for (PyType_Slot& slot : d.slots) {
    if (slot.slot == Py_tp_richcompare) slot.pfunc = reinterpret_cast<void*>(&compare_with_integers<E>);
  }
  d.doc = std::move(doc);
  return d;
}

}  // namespace

ClassDef& Binding<sr::Aggregation>::def() {
  static ClassDef& def = *new ClassDef(registry_enum<sr::Aggregation>(
      "Aggregation",
      "Closed aggregation vocabulary. Mirrors `registry::Agg`.\n"
      "Wire values are the Python `.value` strings, emitted via `mt.agg.value`."));
  return def;
}

ClassDef& Binding<sr::Cardinality>::def() {
  static ClassDef& def = *new ClassDef(registry_enum<sr::Cardinality>(
      "Cardinality",
      "Join cardinality. Mirrors `registry::Cardinality`.\n"
      "Wire values are the Python `.value` strings, emitted via `j.cardinality.value`."));
  return def;
}

}  // namespace kvt::python_binding
