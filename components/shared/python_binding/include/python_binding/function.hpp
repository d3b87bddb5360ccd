#pragma once
// Callables declared over typed C++ functions: the declaration names each parameter once, and the
// text signature, the argument binding, the conversions and their "argument 'x': ..." errors (the
// first error kept as __cause__) all come from it.
//
//   Result<std::string> render_dsl(std::string manifest_yaml, std::optional<std::string> models_yaml);
//   PyMethodDef& render_dsl_def() {
//     return py::function<"render_dsl", &render_dsl, "Convert ...">(arg("manifest_yaml"), arg("models_yaml") = none);
//   }
//
// A parameter's C++ type says how its argument is taken:
//   - T or const T& for any T with Convert<T>: the converted value (T{} when absent with a default);
//   - std::optional<T>: absent or None is empty;
//   - std::string_view: the str's UTF-8 form, no copy (valid for the call);
//   - const C& / C& for a bound class C: the instance itself under a shared / exclusive borrow
//     held for the call, no copy;
//   - PyObject*: the argument as given (null when absent).
// The function returns Result<Ref>, Result<T> (converted with Convert<T>) or Status (None).
// Arguments are converted in declaration order and the first failure is raised.
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "python_binding/class.hpp"

namespace kvt::python_binding {

struct NoneDefault {};
inline constexpr NoneDefault none{};

// One parameter of a declaration: its name, its default as the signature shows it, and whether it
// may be given only by keyword.
struct Arg {
  std::string_view name;
  std::string_view default_text{};
  bool keyword_only = false;

  // `arg("x") = none`: "x=None".
  constexpr Arg operator=(NoneDefault) const { return defaults_to("None"); }  // NOLINT(misc-unconventional-assign-operator)
  // "x=<text>"; when the argument is absent the parameter takes its type's default value.
  [[nodiscard]] constexpr Arg defaults_to(std::string_view text) const {
    Arg out = *this;
    out.default_text = text;
    return out;
  }
  // Placed after "*" in the signature.
  [[nodiscard]] constexpr Arg keyword() const {
    Arg out = *this;
    out.keyword_only = true;
    return out;
  }
};

constexpr Arg arg(std::string_view name) { return Arg{name}; }

// The parameter list as a text signature shows it: "(a, b=None, *, c)".
std::string parameter_list(std::initializer_list<Arg> args);

// How a parameter of C++ type P is taken from its argument --------------------------------------

// A declaration that gives a default to a parameter whose type has no default value (an instance
// taken by reference, a type without a default constructor): a programming error, met at the
// first call that leaves the argument out.
PythonError no_default_value();

template <class P>
struct ArgumentSlot {
  using Value = std::remove_cvref_t<P>;
  // A value from the start where the type has one (the value of an absent argument), so that no
  // optional wrapper is needed in the common case.
  static constexpr bool kDefaulted = std::is_default_constructible_v<Value>;
  std::conditional_t<kDefaulted, Value, std::optional<Value>> value{};

  Status load(PyObject* obj) {
    if (obj == nullptr) {
      if constexpr (kDefaulted) {
        return {};
      } else {
        return fail(no_default_value());
      }
    }
    auto v = Convert<Value>::extract(obj);
    if (!v) return std::unexpected(std::move(v.error()));
    value = std::move(*v);
    return {};
  }
  Value& get() {
    if constexpr (kDefaulted) {
      return value;
    } else {
      return *value;
    }
  }
  decltype(auto) pass() {
    if constexpr (std::is_reference_v<P>) {
      return static_cast<P>(get());
    } else {
      return std::move(get());
    }
  }
};

template <>
struct ArgumentSlot<PyObject*> {
  PyObject* value = nullptr;
  Status load(PyObject* obj) {
    value = obj;
    return {};
  }
  PyObject* pass() const { return value; }
};


// A bound class by reference: the instance's own value, borrowed for the call.
template <BoundClass C>
struct ArgumentSlot<const C&> {
  const C* value = nullptr;
  std::optional<SharedBorrow> borrow;
  Status load(PyObject* obj) {
    if (obj == nullptr) return fail(no_default_value());
    KVT_TRY(check_instance<C>(obj));
    KVT_TRY_ASSIGN(b, SharedBorrow::take(obj));
    borrow.emplace(std::move(b));
    value = &payload<C>(obj);
    return {};
  }
  const C& pass() const { return *value; }
};

template <BoundClass C>
struct ArgumentSlot<C&> {
  C* value = nullptr;
  std::optional<ExclusiveBorrow> borrow;
  Status load(PyObject* obj) {
    if (obj == nullptr) return fail(no_default_value());
    KVT_TRY(check_instance<C>(obj));
    KVT_TRY_ASSIGN(b, ExclusiveBorrow::take(obj));
    borrow.emplace(std::move(b));
    value = &payload<C>(obj);
    return {};
  }
  C& pass() const { return *value; }
};

// Converts the bound arguments (bound[i] for the i-th parameter after the `lead` ones, which the
// caller passes itself: a method's receiver) and calls Fn; a conversion failure is Fn's result
// type holding the "argument 'x': ..." error.
template <auto Fn, class... Lead>
auto invoke_bound(const Signature& signature, PyObject* const* bound, Lead&&... lead) {
  using Traits = FunctionTraits<decltype(Fn)>;
  using Params = typename Traits::Params;
  using R = typename Traits::Return;
  constexpr size_t count = std::tuple_size_v<Params> - sizeof...(Lead);
  return [&]<size_t... I>(std::index_sequence<I...>) -> R {
    std::tuple<ArgumentSlot<std::tuple_element_t<sizeof...(Lead) + I, Params>>...> slots;
    std::optional<PythonError> error;
    auto load = [&](auto& slot, size_t i) {
      auto s = slot.load(bound[i]);
      if (!s) error.emplace(argument_error(signature.name(i), std::move(s.error())));
      return s.has_value();
    };
    (void)load;  // unused for a function without parameters
    if (!(load(std::get<I>(slots), I) && ...)) return R(std::unexpect, std::move(*error));
    return Fn(std::forward<Lead>(lead)..., std::get<I>(slots).pass()...);
  }(std::make_index_sequence<count>{});
}

template <auto Fn>
constexpr size_t parameter_count = std::tuple_size_v<typename FunctionTraits<decltype(Fn)>::Params>;

template <FixedString Name, auto Fn>
struct TypedFunction {
  static inline const char* params = nullptr;  // set by the declaration, before any call

  // Parsed at the first call, not when the module is made.
  static const Signature& signature() {
    static const Signature parsed("", Name.view(), params);
    return parsed;
  }

  static PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&]() -> PyObject* {
      const Signature& sig = signature();
      BoundArgs bound;
      if (auto s = sig.bind_fastcall(args, nargs, kwnames, bound.data()); !s) return raise(std::move(s.error()));
      return finish_call(invoke_bound<Fn>(sig, bound.data()));
    });
  }
};

// The result and parameter types of each module function declared so far, by its definition
// (type_text.hpp); read at build time by the description of the classes.
std::vector<std::pair<const PyMethodDef*, SignatureTypesFn>>& function_types();

// A module function over Fn; its doc is "name(params)\n--\n\n" followed by `Doc` (empty: the
// function's __doc__ is None). Made once; the same definition is returned on every call.
template <FixedString Name, auto Fn, FixedString Doc = "", std::same_as<Arg>... A>
PyMethodDef& function(A... args) {
  static_assert(sizeof...(A) == parameter_count<Fn>, "one arg() per parameter of the function");
  using F = TypedFunction<Name, Fn>;
  static const std::string params = parameter_list({args...});
  static const std::string doc = std::string(Name.view()) + params + "\n--\n\n" + std::string(Doc.view());
  static PyMethodDef def{Name.c_str(), reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&F::call)),
                         METH_FASTCALL | METH_KEYWORDS, doc.c_str()};
  static const bool described = (function_types().emplace_back(&def, &signature_type_texts<Fn, 0>), true);
  (void)described;
  F::params = params.c_str();
  return def;
}

// Methods of a bound class T over typed functions whose first parameter is the receiver:
// `const T&` (shared borrow) or `T&` (exclusive borrow), then one arg() per further parameter.
// The receiver is checked and borrowed before the arguments are converted.
// The signature of one method (`Method`, its trampoline), parsed at its first call rather than when
// the class's definition is built; the declaration sets the owner and the parameter text first.
template <class Method, FixedString Name>
struct MethodSignature {
  static inline const ClassDef* owner = nullptr;
  static inline const char* params = nullptr;
  // The first declaration's class names the method in messages.
  static void declare(ClassDef& def, const std::string& text) {
    if (owner != nullptr) return;
    owner = &def;
    params = def.keep(text);
  }
  static const Signature& get() {
    static const Signature parsed(owner->name, Name.view(), params);
    return parsed;
  }
};

template <BoundClass T, FixedString Name, auto Fn>
struct TypedMethod {
  using signature = MethodSignature<TypedMethod, Name>;

  static PyObject* call(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&]() -> PyObject* {
      if (auto s = check_instance<T>(self); !s) return raise(std::move(s.error()));
      const Signature& sig = signature::get();
      BoundArgs bound;
      if (auto s = sig.bind_fastcall(args, nargs, kwnames, bound.data()); !s) return raise(std::move(s.error()));
      using Receiver = std::tuple_element_t<0, typename FunctionTraits<decltype(Fn)>::Params>;
      if constexpr (std::is_const_v<std::remove_reference_t<Receiver>>) {
        auto borrow = SharedBorrow::take(self);
        if (!borrow) return raise(std::move(borrow.error()));
        return finish_call(invoke_bound<Fn>(sig, bound.data(), std::as_const(payload<T>(self))));
      } else {
        auto borrow = ExclusiveBorrow::take(self);
        if (!borrow) return raise(std::move(borrow.error()));
        return finish_call(invoke_bound<Fn>(sig, bound.data(), payload<T>(self)));
      }
    });
  }
};

// A static method: Fn takes only its arguments.
template <BoundClass T, FixedString Name, auto Fn>
struct TypedStaticMethod {
  using signature = MethodSignature<TypedStaticMethod, Name>;

  static PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return guard([&]() -> PyObject* {
      const Signature& sig = signature::get();
      BoundArgs bound;
      if (auto s = sig.bind_fastcall(args, nargs, kwnames, bound.data()); !s) return raise(std::move(s.error()));
      return finish_call(invoke_bound<Fn>(sig, bound.data()));
    });
  }
};

// "name($self, params)\n--\n\n" + doc for a method of `def`; the signature binds against `def`'s name.
template <BoundClass T, FixedString Name, auto Fn, std::same_as<Arg>... A>
PyMethodDef typed_method(ClassDef& def, const char* doc, A... args) {
  static_assert(sizeof...(A) + 1 == parameter_count<Fn>, "the receiver, then one arg() per parameter");
  using M = TypedMethod<T, Name, Fn>;
  const std::string params = parameter_list({args...});
  M::signature::declare(def, params);
  def.method_types.emplace_back(Name.c_str(), &signature_type_texts<Fn, 1>);
  return PyMethodDef{Name.c_str(), reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&M::call)),
                     METH_FASTCALL | METH_KEYWORDS, method_doc(def, Name.view(), params, true, doc)};
}

template <BoundClass T, FixedString Name, auto Fn, std::same_as<Arg>... A>
PyMethodDef typed_static_method(ClassDef& def, const char* doc, A... args) {
  static_assert(sizeof...(A) == parameter_count<Fn>, "one arg() per parameter of the function");
  using M = TypedStaticMethod<T, Name, Fn>;
  const std::string params = parameter_list({args...});
  M::signature::declare(def, params);
  def.method_types.emplace_back(Name.c_str(), &signature_type_texts<Fn, 0>);
  return PyMethodDef{Name.c_str(), reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&M::call)),
                     METH_FASTCALL | METH_KEYWORDS | METH_STATIC, method_doc(def, Name.view(), params, false, doc)};
}

// A constructor over `Make(params...) -> Result<T>`, bound against the class's text signature
// (which parameter_list makes from the same arg() declarations).
template <BoundClass T, auto Make, ClassDef& (*Def)() = &Binding<T>::def>
PyObject* typed_constructor(PyTypeObject* subtype, PyObject* args, PyObject* kwargs) {
  return guard([&]() -> PyObject* {
    ClassDef& def = Def();
    static const Signature signature(def.name, "__new__", def.text_signature);
    BoundArgs bound;
    if (auto s = signature.bind_tuple(args, kwargs, bound.data()); !s) return raise(std::move(s.error()));
    Result<T> value = invoke_bound<Make>(signature, bound.data());
    if (!value) return raise(std::move(value.error()));
    auto obj = new_instance(subtype, std::move(*value));
    if (!obj) return raise(std::move(obj.error()));
    return obj->release();
  });
}

}  // namespace kvt::python_binding
