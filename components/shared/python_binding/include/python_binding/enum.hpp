#pragma once
// Plain enumerations: a class whose members are class attributes made once with the class, whose
// repr reads "Class.Member", and whose int() is the member's code. The enumeration E is a C++
// enum with codes 0..N-1 in member order; Binding<E> lists the member names in `members`.
#include "result/try.hpp"
#include <array>
#include <string_view>

#include "python_binding/class.hpp"

namespace kvt::python_binding {

struct EnumOptions {
  bool ordered = true;    // all six comparisons by code; otherwise only == and !=
  bool hashable = false;  // hash by code; otherwise unhashable
  // No comparison or hash of its own: members compare and hash by identity (overrides the two
  // options above).
  bool identity = false;
};

template <class E>
  requires std::is_enum_v<E>
struct EnumMembers {
  // The member objects, made with the class; every conversion of a value returns one of them.
  // Strong references kept for the life of the process (never released at exit, when the
  // interpreter may already be gone).
  static inline std::vector<PyObject*> objects;
};

template <BoundClass E>
Result<Ref> enum_repr(const E& value) {
  const auto& names = Binding<E>::members;
  std::string text = Binding<E>::def().name;
  text += '.';
  text.append(names[static_cast<size_t>(value)]);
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

template <BoundClass E>
std::optional<bool> enum_compare_equality(const E& a, const E& b, int op) {
  if (op == Py_EQ) return a == b;
  if (op == Py_NE) return a != b;
  return std::nullopt;
}

template <BoundClass E>
Py_hash_t enum_hash(const E& value) {
  return static_cast<Py_hash_t>(value);
}

// The member object for a value (made with the class).
template <BoundClass E>
Result<Ref> enum_member(E value) {
  if (EnumMembers<E>::objects.empty()) {
    KVT_TRY_ASSIGN(type, type_of<E>());

  }
  return Ref::borrow(EnumMembers<E>::objects[static_cast<size_t>(value)]);
}

// A ClassDef for the enumeration E: no constructor, members as class attributes, repr, int,
// comparisons and hashing as the options say.
template <BoundClass E>
ClassDef enum_class_def(std::string name, EnumOptions options = {}) {
  ClassDef def = class_def<E>(std::move(name));
  def.slots.push_back({Py_tp_repr, reinterpret_cast<void*>(&unary_slot<E, &enum_repr<E>>)});
  def.slots.push_back({Py_nb_int, reinterpret_cast<void*>(&enum_int_slot<E>)});
  if (!options.identity) {
    def.slots.push_back({Py_tp_richcompare,
                         options.ordered ? reinterpret_cast<void*>(&richcompare_slot<E, &enum_compare_ordered<E>>)
                                         : reinterpret_cast<void*>(&richcompare_slot<E, &enum_compare_equality<E>>)});
    def.slots.push_back({Py_tp_hash, options.hashable ? reinterpret_cast<void*>(&hash_slot<E, &enum_hash<E>>)
                                                      : reinterpret_cast<void*>(&PyObject_HashNotImplemented)});
  }
  def.init_class = [](PyObject* type) -> Status {
    const auto& names = Binding<E>::members;
    std::vector<PyObject*> objects;
    for (size_t i = 0; i < names.size(); ++i) {
      Result<Ref> member = new_instance(reinterpret_cast<PyTypeObject*>(type), static_cast<E>(i));
      std::string attribute(names[i]);
      if (member) objects.push_back(Ref(*member).release());
      if (Status s = set_class_attribute(type, Binding<E>::def().name, attribute.c_str(), std::move(member)); !s)
        return s;
    }
    EnumMembers<E>::objects = std::move(objects);
    return {};
  };
  return def;
}

}  // namespace kvt::python_binding
