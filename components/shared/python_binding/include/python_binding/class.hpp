#pragma once
// Python classes over C++ values. A class is declared once, as a ClassDef built by its Binding<T>
// specialisation; its type object is created at first use and cached for the process.
//
//   template <> struct kvt::py::Binding<Secret> {
//     static ClassDef& def();  // name, signature, doc, constructor, properties, methods, slots
//   };
//
// Instances hold the value inline after a borrow counter; getters copy, setters replace.
#include "result/try.hpp"
#include <atomic>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "python_binding/args.hpp"
#include "python_binding/fixed_string.hpp"
#include "python_binding/type_text.hpp"

namespace kvt::python_binding {

struct ObjectHeader {
  PyObject ob_base;
  std::atomic<Py_ssize_t> borrow;  // 0 free, n > 0 shared readers, -1 one writer
};

template <class T>
struct Instance {
  ObjectHeader header;
  T value;
};

// A variant class of a tagged union: its attribute name, whether it holds its value as `_0` (a
// tuple variant) or as named members (a struct variant), and its members with their types.
struct DescribedVariant {
  std::string name;
  bool tuple = true;
  std::vector<std::pair<std::string, std::string>> members;
};

struct ClassDef {
  std::string name;                 // the Python name
  std::string module = "builtins";  // what __module__ reports
  std::string text_signature;       // constructor parameters, "(value)"; empty for none
  std::string doc;                  // the doc text after the signature
  ClassDef* base = nullptr;         // for the variant classes of a tagged union
  bool subclassable = false;
  Py_ssize_t basicsize = 0;
  destructor dealloc = nullptr;
  newfunc constructor = nullptr;  // null: "No constructor defined for <name>"
  std::vector<PyType_Slot> slots;
  std::vector<PyMethodDef> methods;
  std::vector<PyGetSetDef> properties;
  // Class attributes (enumeration members, variant classes, ...), set once after creation.
  std::function<Status(PyObject* type)> init_class;
  // The declared properties with their types as the interface description writes them ("name",
  // "opt[list[Field]]"), for the build-time description of the classes; null where the class's
  // declaration does not know them. Never called at import.
  std::vector<std::pair<std::string, std::string>> (*property_types)() = nullptr;
  // The constructor's parameter types in the same writing, in the order of `text_signature`; null
  // where the declaration does not know them. Build time only, like `property_types`.
  SignatureTypesFn constructor_types = nullptr;
  // Whether the constructor's native definition declares its signature explicitly (what the
  // interface description reports as signature entries on its arguments), rather than leaving
  // it to be read off the parameters.
  bool signature_declared = false;
  // Each typed method's result and parameter types in the same writing, by method name; recorded
  // by the typed method declarations, read at build time only.
  std::vector<std::pair<const char*, SignatureTypesFn>> method_types;
  // An enumeration's member names in code order (its class attributes); empty for other classes.
  std::vector<std::string> members;
  // A tagged union's variant classes as the interface description writes them, in attribute
  // order; null for other classes. Build time only, like `property_types`.
  std::vector<DescribedVariant> (*variant_types)() = nullptr;

  // Keeps texts that CPython refers to for the life of the process.
  const char* keep(std::string text) { return storage_.emplace_back(std::move(text)).c_str(); }

  PyTypeObject* type = nullptr;  // made at first use

 private:
  std::deque<std::string> storage_;
};

// The binding of a class that a declared table gives (a record's, an enumeration's or a tagged
// union's; records/declared_binding.hpp makes its class from the table). The type's header says
// so, and keeps every other source from making the class where the table is out of view:
//
//   template <> struct kvt::py::Binding<Sampling> : kvt::py::Declared<Sampling> {};
//   extern template struct kvt::py::Declared<Sampling>;
//
// and the source holding the table makes it, once: `template struct kvt::py::Declared<Sampling>;`.
// A tagged union's classes derive from DeclaredUnion<U> the same way.
template <class T>
struct Declared {
  static ClassDef& def();
};

template <class T>
struct DeclaredUnion {
  static ClassDef& def();
  static ClassDef& variant_def(const T& value);
};

// The type object for registration: RuntimeError "An error occurred while initializing class X"
// (with the cause) when it cannot be made.
Result<PyTypeObject*> type_for_registration(ClassDef& def);
// The type object anywhere else: when it cannot be made the Python error is printed and the call
// ends with the panic "failed to create type object for X".
Result<PyTypeObject*> type_object(ClassDef& def);

template <BoundClass T>
Result<PyTypeObject*> type_of() {
  ClassDef& def = Binding<T>::def();
  if (def.type != nullptr) return def.type;
  return type_object(def);
}

// Instances -------------------------------------------------------------------------------------

template <class T>
T& payload(PyObject* self) {
  return reinterpret_cast<Instance<T>*>(self)->value;
}

PythonError already_mutably_borrowed();
PythonError already_borrowed();

class SharedBorrow {
 public:
  static Result<SharedBorrow> take(PyObject* self) {
    auto* h = reinterpret_cast<ObjectHeader*>(self);
    // Every change happens under the interpreter lock, so plain atomic loads and stores suffice;
    // no read-modify-write instruction is needed on this hot path.
    Py_ssize_t v = h->borrow.load(std::memory_order_relaxed);
    if (v < 0) return fail(already_mutably_borrowed());
    h->borrow.store(v + 1, std::memory_order_relaxed);
    return SharedBorrow(h);
  }
  SharedBorrow(SharedBorrow&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  SharedBorrow(const SharedBorrow&) = delete;
  ~SharedBorrow() {
    if (h_ && may_touch_objects())
      h_->borrow.store(h_->borrow.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }

 private:
  explicit SharedBorrow(ObjectHeader* h) : h_(h) {}
  ObjectHeader* h_;
};

class ExclusiveBorrow {
 public:
  static Result<ExclusiveBorrow> take(PyObject* self) {
    auto* h = reinterpret_cast<ObjectHeader*>(self);
    if (h->borrow.load(std::memory_order_relaxed) != 0) return fail(already_borrowed());
    h->borrow.store(-1, std::memory_order_relaxed);
    return ExclusiveBorrow(h);
  }
  ExclusiveBorrow(ExclusiveBorrow&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  ExclusiveBorrow(const ExclusiveBorrow&) = delete;
  ~ExclusiveBorrow() {
    if (h_ && may_touch_objects()) h_->borrow.store(0, std::memory_order_relaxed);
  }

 private:
  explicit ExclusiveBorrow(ObjectHeader* h) : h_(h) {}
  ObjectHeader* h_;
};

// Allocates an instance of `type` (the class or a subclass of it) holding `value`.
template <class T>
Result<Ref> new_instance(PyTypeObject* type, T&& value) {
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  PyObject* obj = alloc(type, 0);
  if (obj == nullptr) return fail_fetched();
  Ref ref = Ref::steal(obj);
  auto* inst = reinterpret_cast<Instance<std::remove_cvref_t<T>>*>(obj);
  new (&inst->header.borrow) std::atomic<Py_ssize_t>(0);
  new (&inst->value) std::remove_cvref_t<T>(std::forward<T>(value));
  return ref;
}

template <class T>
void dealloc_instance(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  payload<T>(self).~T();
  auto free = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free(self);
  Py_DECREF(type);
}

// The class to wrap a value in: a tagged union picks its variant class by the value.
template <BoundClass T>
ClassDef& class_for_value(const T& value) {
  if constexpr (requires { Binding<T>::variant_def(value); }) {
    return Binding<T>::variant_def(value);
  } else {
    (void)value;
    return Binding<T>::def();
  }
}

template <BoundClass T>
Result<Ref> wrap(T value) {
  KVT_TRY_ASSIGN(type, type_object(class_for_value(value)));
  return new_instance(type, std::move(value));
}

// Checks that `self` is an instance of T's class, with "'X' object cannot be converted to 'T'".
template <BoundClass T>
Status check_instance(PyObject* self) {
  KVT_TRY_ASSIGN(type, type_of<T>());
  if (!PyObject_TypeCheck(self, type)) return fail(cannot_convert(self, Binding<T>::def().name));
  return {};
}

template <BoundClass T>
struct Convert<T> {
  static Result<T> extract(PyObject* obj) {
    KVT_TRY(check_instance<T>(obj));
    KVT_TRY_ASSIGN(borrow, SharedBorrow::take(obj));
    return T(payload<T>(obj));
  }
  static Result<Ref> to_python(const T& value) {
    if constexpr (requires { Binding<T>::to_python(value); }) {
      return Binding<T>::to_python(value);
    } else {
      return wrap<T>(T(value));
    }
  }
};

// What a successful call gave, as a new reference (or null with the exception set): a Ref as it
// is, None for Status, a bound class's value moved into a new instance, anything else converted.
template <class R>
PyObject* finish_call(R&& out) {
  if (!out) return raise(std::move(out.error()));
  using Value = typename std::remove_cvref_t<R>::value_type;
  if constexpr (std::is_void_v<Value>) {
    return Py_NewRef(Py_None);
  } else if constexpr (std::is_same_v<Value, Ref>) {
    return out->release();
  } else {
    Result<Ref> obj = [&] {
      if constexpr (BoundClass<Value> && !requires { Binding<Value>::to_python(*out); }) {
        return wrap<Value>(std::move(*out));
      } else {
        return Convert<Value>::to_python(*out);
      }
    }();
    if (!obj) return raise(std::move(obj.error()));
    return obj->release();
  }
}

// Sets a class attribute while the class is being made: a value that could not be made reports
// "An error occurred while initializing `X.attr`", a failed store "... `X.__dict__`".
Status set_class_attribute(PyObject* type, std::string_view class_name, const char* attribute, Result<Ref> value);

// Class definitions -----------------------------------------------------------------------------

PyObject* no_constructor(PyTypeObject* type, PyObject* args, PyObject* kwargs);

// A ClassDef with the layout, deallocation and no constructor filled in for T.
template <class T>
ClassDef class_def(std::string name) {
  ClassDef def;
  def.name = std::move(name);
  def.basicsize = static_cast<Py_ssize_t>(sizeof(Instance<T>));
  def.dealloc = &dealloc_instance<T>;
  return def;
}

// Constructor: `Make(const Args&) -> Result<T>`, bound against the class's text signature. A
// variant class of a union names its own definition as `Def`.
template <BoundClass T, auto Make, ClassDef& (*Def)() = &Binding<T>::def>
PyObject* constructor(PyTypeObject* subtype, PyObject* args, PyObject* kwargs) {
  return guard([&]() -> PyObject* {
    ClassDef& def = Def();
    static const Signature signature(def.name, "__new__", def.text_signature);
    BoundArgs bound;
    if (auto s = signature.bind_tuple(args, kwargs, bound.data()); !s) return raise(std::move(s.error()));
    Result<T> value = Make(Args(signature, bound.data()));
    if (!value) return raise(std::move(value.error()));
    auto obj = new_instance(subtype, std::move(*value));
    if (!obj) return raise(std::move(obj.error()));
    return obj->release();
  });
}

// Properties: a getter returns a copy; a setter (member_setter below) converts first, then
// replaces under an exclusive borrow; deleting raises "can't delete attribute". `closure`
// carries the property name.
PythonError cannot_delete_attribute();

template <BoundClass T, auto Get>
PyObject* getter(PyObject* self, void*) {
  return guard([&]() -> PyObject* {
    if (auto s = check_instance<T>(self); !s) return raise(std::move(s.error()));
    auto borrow = SharedBorrow::take(self);
    if (!borrow) return raise(std::move(borrow.error()));
    Result<Ref> out = Get(std::as_const(payload<T>(self)));
    if (!out) return raise(std::move(out.error()));
    return out->release();
  });
}

template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
  using Class = C;
  using Field = F;
};

template <auto Member>
Result<Ref> get_member(const typename MemberTraits<decltype(Member)>::Class& self) {
  return Convert<typename MemberTraits<decltype(Member)>::Field>::to_python(self.*Member);
}

// The one setter of every writable property. It converts the new value first (with
// `Conv::extract`, failures named "argument 'x': ...") and only then takes the exclusive borrow
// to store it, so that a conversion which runs Python code (a sequence's __getitem__ reading
// this object) never meets the object borrowed.
template <auto Member, class Conv = Convert<typename MemberTraits<decltype(Member)>::Field>>
int member_setter(PyObject* self, PyObject* value, void* closure) {
  using C = typename MemberTraits<decltype(Member)>::Class;
  return guard([&]() -> int {
    if (value == nullptr) return (raise(cannot_delete_attribute()), -1);
    if (auto s = check_instance<C>(self); !s) return (raise(std::move(s.error())), -1);
    auto v = Conv::extract(value);
    if (!v) return (raise(argument_error(static_cast<const char*>(closure), std::move(v.error()))), -1);
    auto borrow = ExclusiveBorrow::take(self);
    if (!borrow) return (raise(std::move(borrow.error())), -1);
    payload<C>(self).*Member = std::move(*v);
    return 0;
  });
}

// A read/write property over a data member, converted with Convert<Field>.
template <auto Member>
PyGetSetDef member_property(const char* name, const char* doc = nullptr) {
  using C = typename MemberTraits<decltype(Member)>::Class;
  return PyGetSetDef{name, &getter<C, &get_member<Member>>, &member_setter<Member>, doc, const_cast<char*>(name)};
}

// A read-only property computed by `get` (a getter<T, &fn> instance, for example).
inline PyGetSetDef readonly_property(const char* name, ::getter get, const char* doc = nullptr) {
  return PyGetSetDef{name, get, nullptr, doc, nullptr};
}

// A read-only property over a data member.
template <auto Member>
PyGetSetDef readonly_member_property(const char* name, const char* doc = nullptr) {
  using C = typename MemberTraits<decltype(Member)>::Class;
  return PyGetSetDef{name, &getter<C, &get_member<Member>>, nullptr, doc, const_cast<char*>(name)};
}

// A method without parameters: `Fn(const T&) -> Result<V>`, V converted as finish_call does.
template <BoundClass T, auto Fn>
PyObject* noargs_trampoline(PyObject* self, PyObject*) {
  return guard([&]() -> PyObject* {
    if (auto s = check_instance<T>(self); !s) return raise(std::move(s.error()));
    auto borrow = SharedBorrow::take(self);
    if (!borrow) return raise(std::move(borrow.error()));
    return finish_call(Fn(std::as_const(payload<T>(self))));
  });
}

// "name($self, a)\n--\n\n" + doc, kept by the class definition.
const char* method_doc(ClassDef& def, std::string_view name, std::string_view params, bool has_self,
                       const char* doc);

template <BoundClass T, FixedString Name, auto Fn>
PyMethodDef noargs_method(ClassDef& def, const char* doc = nullptr) {
  def.method_types.emplace_back(Name.c_str(), &signature_type_texts<Fn, 1>);
  return PyMethodDef{Name.c_str(), &noargs_trampoline<T, Fn>, METH_NOARGS, method_doc(def, Name.view(), "", true, doc)};
}

// Slots -----------------------------------------------------------------------------------------

// __repr__ / __str__: `Fn(const T&) -> Result<Ref>`.
template <BoundClass T, auto Fn>
PyObject* unary_slot(PyObject* self) {
  return noargs_trampoline<T, Fn>(self, nullptr);
}

// __hash__: `Fn(const T&) -> Py_hash_t`; -1 becomes -2 as the interpreter requires.
template <BoundClass T, auto Fn>
Py_hash_t hash_slot(PyObject* self) {
  return guard([&]() -> Py_hash_t {
    if (auto s = check_instance<T>(self); !s) return (raise(std::move(s.error())), -1);
    auto borrow = SharedBorrow::take(self);
    if (!borrow) return (raise(std::move(borrow.error())), -1);
    Py_hash_t h = Fn(std::as_const(payload<T>(self)));
    return h == -1 ? -2 : h;
  });
}

// Rich comparison: `Fn(const T&, const T&, int op) -> std::optional<bool>`; an empty answer, another
// operand type or an unknown operator gives NotImplemented.
template <BoundClass T, auto Fn>
PyObject* richcompare_slot(PyObject* self, PyObject* other, int op) {
  return guard([&]() -> PyObject* {
    auto type = type_of<T>();
    if (!type) return raise(std::move(type.error()));
    if (op < Py_LT || op > Py_GE || !PyObject_TypeCheck(self, *type) || !PyObject_TypeCheck(other, *type))
      return Py_NewRef(Py_NotImplemented);
    auto a = SharedBorrow::take(self);
    if (!a) return raise(std::move(a.error()));
    auto b = SharedBorrow::take(other);
    if (!b) return raise(std::move(b.error()));
    std::optional<bool> r = Fn(std::as_const(payload<T>(self)), std::as_const(payload<T>(other)), op);
    if (!r) return Py_NewRef(Py_NotImplemented);
    return Py_NewRef(*r ? Py_True : Py_False);
  });
}

// Compares two ordered values for a rich-comparison operator.
template <class V>
bool compare_op(const V& a, const V& b, int op) {
  switch (op) {
    case Py_LT: return a < b;
    case Py_LE: return a <= b;
    case Py_EQ: return a == b;
    case Py_NE: return a != b;
    case Py_GT: return a > b;
    default: return a >= b;
  }
}

}  // namespace kvt::python_binding
