#pragma once
// Tagged unions: a base class (which Python may subclass, and which has no constructor) with one
// variant class per alternative, named "Base_Variant" and reachable as the class attribute
// Base.Variant. Every variant class has the base class's layout (it holds the whole union value),
// a `__match_args__` tuple, and, for a tuple variant, length 1 and item 0 through the mapping
// protocol. Declared unions get these classes from a table (records/python_union.hpp); this is the
// layer below it.
//
//   template <> struct Binding<Shape> {
//     static ClassDef& def();                          // union_base_def<Shape>(...)
//     static ClassDef& variant_def(const Shape& v);    // the class of v's alternative
//   };
#include "result/try.hpp"
#include <span>
#include <utility>

#include "python_binding/class.hpp"

namespace kvt::python_binding {

struct VariantClass {
  const char* attribute;       // "PrimitiveType": the base class's attribute naming the class
  ClassDef& (*def)();          // the variant's definition
};

// The base class of a union U: subclassable, no constructor, with the variant classes as class
// attributes (made in the given order when the base is made).
template <BoundClass U>
ClassDef union_base_def(std::string name, std::vector<VariantClass> variants) {
  ClassDef def = class_def<U>(std::move(name));
  def.subclassable = true;
  def.init_class = [variants = std::move(variants)](PyObject* type) -> Status {
    for (const VariantClass& v : variants) {
      Result<Ref> cls = [&]() -> Result<Ref> {
        KVT_TRY_ASSIGN(t, type_object(v.def()));
        return Ref::borrow(reinterpret_cast<PyObject*>(t));
      }();
      if (Status s = set_class_attribute(type, Binding<U>::def().name, v.attribute, std::move(cls)); !s) return s;
    }
    return {};
  };
  return def;
}

// Sets __match_args__ on a variant class.
Status set_match_args(PyObject* type, std::string_view class_name, std::span<const char* const> names);

// A variant class of the union U: base U's class, same layout, `__match_args__` from `fields`.
template <BoundClass U>
ClassDef variant_def(std::string name, std::vector<const char*> match_args) {
  ClassDef def = class_def<U>(std::move(name));
  def.base = &Binding<U>::def();
  def.init_class = [match_args = std::move(match_args), class_name = def.name](PyObject* type) -> Status {
    return set_match_args(type, class_name, match_args);
  };
  return def;
}

// A variant class's constructor is `typed_constructor<U, &make, &variant_def_fn>` (function.hpp):
// bound against the variant class's own name and text signature, so that messages read
// "Base_Variant.__new__() ...".

PythonError tuple_index_out_of_range();

// Length and item access of a tuple variant: len() is 1, [0] is `Get0(value)`, any other
// non-negative index is IndexError, a negative one the interpreter's OverflowError.
template <BoundClass U>
Py_ssize_t tuple_variant_len(PyObject*) {
  return 1;
}

template <BoundClass U, auto Get0>
PyObject* tuple_variant_item(PyObject* self, PyObject* key) {
  return guard([&]() -> PyObject* {
    if (auto s = check_instance<U>(self); !s) return raise(std::move(s.error()));
    auto idx = Convert<unsigned long long>::extract(key);
    if (!idx) return raise(argument_error("idx", std::move(idx.error())));
    if (*idx != 0) return raise(tuple_index_out_of_range());
    auto borrow = SharedBorrow::take(self);
    if (!borrow) return raise(std::move(borrow.error()));
    Result<Ref> out = Get0(std::as_const(payload<U>(self)));
    if (!out) return raise(std::move(out.error()));
    return out->release();
  });
}

// Adds `_0` (read-only), length and item 0 to a tuple variant's definition.
template <BoundClass U, auto Get0>
void add_tuple_variant_members(ClassDef& def) {
  def.properties.push_back(PyGetSetDef{"_0", &getter<U, Get0>, nullptr, nullptr, nullptr});
  def.slots.push_back({Py_mp_length, reinterpret_cast<void*>(&tuple_variant_len<U>)});
  def.slots.push_back({Py_mp_subscript, reinterpret_cast<void*>(&tuple_variant_item<U, Get0>)});
}

}  // namespace kvt::python_binding
