// PrimitiveType and DurationUnit as Python enumerations. PrimitiveType compares with members and
// integers and hashes by value; DurationUnit compares and hashes by identity.
#include "yaml_schemas/data_types/py_data_type.hpp"

#include "result/try.hpp"
#include <algorithm>

namespace kvt::python_binding {

using yaml_schemas::DurationUnit;
using yaml_schemas::PrimitiveType;

namespace {

// `==` and `!=` against another member or anything the integer protocol accepts; everything else,
// and every ordering, is NotImplemented so that Python applies its defaults.
PyObject* primitive_type_richcompare(PyObject* self, PyObject* other, int op) {
  return guard([&]() -> PyObject* {
    auto type = type_of<PrimitiveType>();
    if (!type) return raise(std::move(type.error()));
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(self, *type)) return Py_NewRef(Py_NotImplemented);
    auto mine = static_cast<long long>(payload<PrimitiveType>(self));
    long long theirs = 0;
    if (PyObject_TypeCheck(other, *type)) {
      theirs = static_cast<long long>(payload<PrimitiveType>(other));
    } else {
      theirs = PyLong_AsLongLong(other);
      if (theirs == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return Py_NewRef(Py_NotImplemented);
      }
    }
    bool equal = mine == theirs;
    return Py_NewRef((op == Py_EQ) == equal ? Py_True : Py_False);
  });
}

Py_hash_t primitive_type_hash(const PrimitiveType& value) { return yaml_schemas::stable_hash(value); }

// Replaces the slot `slot` of a definition.
void replace_slot(ClassDef& def, int slot, void* function) {
  std::erase_if(def.slots, [slot](const PyType_Slot& s) { return s.slot == slot; });
  def.slots.push_back({slot, function});
}

}  // namespace

ClassDef& Binding<PrimitiveType>::def() {
  static ClassDef& def = *new ClassDef([] {
    ClassDef d = enum_class_def<PrimitiveType>("PrimitiveType");
    replace_slot(d, Py_tp_richcompare, reinterpret_cast<void*>(&primitive_type_richcompare));
    replace_slot(d, Py_tp_hash, reinterpret_cast<void*>(&hash_slot<PrimitiveType, &primitive_type_hash>));
    return d;
  }());
  return def;
}

Result<Ref> Binding<PrimitiveType>::to_python(PrimitiveType value) {
  KVT_TRY_ASSIGN(type, type_of<PrimitiveType>());
  return new_instance(type, value);
}

ClassDef& Binding<DurationUnit>::def() {
  static ClassDef& def = *new ClassDef([] {
    // Identity comparison and identity hash: the object defaults.
    return enum_class_def<DurationUnit>("DurationUnit", EnumOptions{.identity = true});
  }());
  return def;
}

Result<Ref> Binding<DurationUnit>::to_python(DurationUnit value) {
  KVT_TRY_ASSIGN(type, type_of<DurationUnit>());
  return new_instance(type, value);
}

}  // namespace kvt::python_binding
