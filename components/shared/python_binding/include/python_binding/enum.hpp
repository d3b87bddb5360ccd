#pragma once
// Plain enumerations: a class whose members are class attributes made once with the class, whose
// repr reads "Class.Member", and whose int() is the member's code. The enumeration E is a C++
// enum with codes 0..N-1 in member order; its ClassDef lists the member names in `members`.
// Declared classes come from a table (records/python_enum.hpp); this is the layer below it.
#include "result/try.hpp"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "python_binding/class.hpp"

namespace kvt::python_binding {

// How members compare and hash.
enum class EnumCompare : std::uint8_t {
  ordered,        // all six comparisons by code, between members of the class
  with_integers,  // == and != with members and with anything the integer protocol takes; no ordering
  identity,       // the object defaults: a member equals only itself and hashes by identity
};

template <class E>
  requires std::is_enum_v<E>
struct EnumMembers {
  // The member objects, made with the class. Strong references kept for the life of the process
  // (never released at exit, when the interpreter may already be gone).
  static inline std::vector<PyObject*> objects;
  // The hash of a member where the comparison is not by identity; null: unhashable.
  static inline Py_hash_t (*hash)(E) = nullptr;
};

template <BoundClass E>
Result<Ref> enum_repr(const E& value) {
  const ClassDef& def = Binding<E>::def();
  std::string text = def.name;
  text += '.';
  text += def.members[static_cast<size_t>(value)];
  return make_str(text);
}

template <BoundClass E>
Result<Ref> enum_int(const E& value) {
  return Convert<long long>::to_python(static_cast<long long>(value));
}

template <BoundClass E>
PyObject* enum_int_slot(PyObject* self) {
  return unary_slot<E, &enum_int<E>>(self);
}

template <BoundClass E>
std::optional<bool> enum_compare_ordered(const E& a, const E& b, int op) {
  return compare_op(static_cast<int>(a), static_cast<int>(b), op);
}

// `==` and `!=` against another member or anything the integer protocol accepts; everything else,
// and every ordering, is NotImplemented so that Python applies its defaults.
template <BoundClass E>
PyObject* enum_compare_with_integers(PyObject* self, PyObject* other, int op) {
  return guard([&]() -> PyObject* {
    auto type = type_of<E>();
    if (!type) return raise(std::move(type.error()));
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(self, *type)) return Py_NewRef(Py_NotImplemented);
    auto mine = static_cast<long long>(payload<E>(self));
    long long theirs = 0;
    if (PyObject_TypeCheck(other, *type)) {
      theirs = static_cast<long long>(payload<E>(other));
    } else {
      theirs = PyLong_AsLongLong(other);
      if (theirs == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return Py_NewRef(Py_NotImplemented);
      }
    }
    return Py_NewRef((op == Py_EQ) == (mine == theirs) ? Py_True : Py_False);
  });
}

template <BoundClass E>
Py_hash_t enum_hash(const E& value) {
  return EnumMembers<E>::hash(value);
}

// The member object for a value (made with the class).
template <BoundClass E>
Result<Ref> enum_member(E value) {
  if (EnumMembers<E>::objects.empty()) {
    KVT_TRY_ASSIGN(type, type_of<E>());  // making the class makes its members
    (void)type;
  }
  return Ref::borrow(EnumMembers<E>::objects[static_cast<size_t>(value)]);
}

// A ClassDef for the enumeration E: no constructor, the members as class attributes, repr, int,
// and the comparison given (with `hash`, or unhashable, unless members compare by identity).
template <BoundClass E>
ClassDef enum_class_def(std::string name, std::vector<std::string> members, EnumCompare compare,
                        Py_hash_t (*hash)(E) = nullptr) {
  ClassDef def = class_def<E>(std::move(name));
  def.members = std::move(members);
  def.slots.push_back({Py_tp_repr, reinterpret_cast<void*>(&unary_slot<E, &enum_repr<E>>)});
  def.slots.push_back({Py_nb_int, reinterpret_cast<void*>(&enum_int_slot<E>)});
  if (compare == EnumCompare::ordered) {
    def.slots.push_back(
        {Py_tp_richcompare, reinterpret_cast<void*>(&richcompare_slot<E, &enum_compare_ordered<E>>)});
  } else if (compare == EnumCompare::with_integers) {
    def.slots.push_back({Py_tp_richcompare, reinterpret_cast<void*>(&enum_compare_with_integers<E>)});
  }
  if (compare != EnumCompare::identity) {
    EnumMembers<E>::hash = hash;
    def.slots.push_back({Py_tp_hash, hash != nullptr ? reinterpret_cast<void*>(&hash_slot<E, &enum_hash<E>>)
                                                     : reinterpret_cast<void*>(&PyObject_HashNotImplemented)});
  }
  def.init_class = [](PyObject* type) -> Status {
    const ClassDef& def = Binding<E>::def();
    std::vector<PyObject*> objects;
    for (size_t i = 0; i < def.members.size(); ++i) {
      Result<Ref> member = new_instance(reinterpret_cast<PyTypeObject*>(type), static_cast<E>(i));
      if (member) objects.push_back(Ref(*member).release());
      if (Status s = set_class_attribute(type, def.name, def.members[i].c_str(), std::move(member)); !s) return s;
    }
    EnumMembers<E>::objects = std::move(objects);
    return {};
  };
  return def;
}

}  // namespace kvt::python_binding
