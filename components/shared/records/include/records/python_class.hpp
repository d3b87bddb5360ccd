#pragma once
// The Python class of a declared record, made from its PyClassOf table (records_declare/declare.hpp):
// text signature, constructor, properties, and the conversion methods.
//
//   template <> struct kvt::records::PyClassOf<Documentation> {
//     static constexpr std::string_view name = "Documentation";   // "(source)": the record's fields
//   };
//   template struct kvt::py::Declared<Documentation>;   // py_*.cpp (records/declared_binding.hpp)
//
// By default the record's keyed fields are the constructor's parameters and the properties, named
// and optioned on the fields (records_declare/declare.hpp); `params`, `constructor_args` and
// `properties` list them where the class differs, and `params = none` / `properties = none` say it
// has none. The class's binding is declared in the component's `py_*.hpp`, so that every source
// converting the type finds it:
//
//   template <> struct kvt::py::Binding<Documentation> : kvt::py::Declared<Documentation> {};
//   extern template struct kvt::py::Declared<Documentation>;
//
// A parameter or property converts with py::Convert<M> unless a converter is named: a type with
// `static py::Result<M> extract(PyObject*)` (and `to_python(const M&)` for properties). A
// parameter that is not given keeps the member's default value. A check across the converted
// members is `static py::Result<T> validate(T)`. A converter whose check must wait until every
// argument has converted (so that a wrong argument after it is reported first) gives
// `static py::Result<M> check_after_all(PyObject*)`, whose value then replaces what `extract`
// gave. A class whose constructor is a special grammar gives `constructor_args` (py::arg
// declarations, python_binding/function.hpp) and a typed `construct(...)` (a static function, or
// a constexpr pointer to one) instead of `params`; its arguments are converted as a module
// function's. A read-only property computed from the value is
// `computed<&T::fn>("name")` (a member function, a data member or a function of `const T&`; a
// result that may fail is a `py::Result<V>`).
// `module` replaces "builtins" as what __module__ reports; `hash` and `compare` declare those
// slots (records/python_slots.hpp); `finish(def)` adds other slots.
// `signature_declared = true` marks a constructor whose native definition declares its signature
// explicitly, which the interface description reports on its arguments.
#include "result/try.hpp"
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "python_binding/args.hpp"
#include "python_binding/class.hpp"
#include "python_binding/function.hpp"
#include "records/catalogue_type.hpp"
#include "records/python_slots.hpp"
#include "records_declare/declare.hpp"
#include "records/ordered_map.hpp"

namespace kvt::records {

template <class D>
using converter_of = std::conditional_t<std::is_same_v<typename D::converter, DefaultConverter>,
                                        py::Convert<typename D::Type>, typename D::converter>;

// The constructor from the table: parameter i of the text signature fills params[i]'s member.
template <class T>
py::Result<T> construct_from_params(const py::Args& args) {
  static constexpr auto params = params_of<T>();
  T out{};
  std::optional<py::PythonError> error;
  std::size_t i = 0;
  std::apply(
      [&](const auto&... p) {
        (([&] {
           std::size_t index = i++;
           if (error || !args.given(index)) return;
           if (p.none_keeps_default && args[index] == Py_None) return;
           using P = std::remove_cvref_t<decltype(p)>;
           auto v = converter_of<P>::extract(args[index]);
           if (!v) {
             error.emplace(p.prefixed_errors ? py::argument_error(args.name(index), std::move(v.error()))
                                             : std::move(v.error()));
             return;
           }
           out.*(P::member) = std::move(*v);
         }()),
         ...);
      },
      params);
  if (error) return py::fail(std::move(*error));
  // Checks a converter defers until every argument has converted, in signature order.
  i = 0;
  std::apply(
      [&](const auto&... p) {
        (([&] {
           std::size_t index = i++;
           using P = std::remove_cvref_t<decltype(p)>;
           if constexpr (requires { converter_of<P>::check_after_all(args[index]); }) {
             if (error || !args.given(index)) return;
             if (p.none_keeps_default && args[index] == Py_None) return;
             auto v = converter_of<P>::check_after_all(args[index]);
             if (!v) {
               error.emplace(std::move(v.error()));
               return;
             }
             out.*(P::member) = std::move(*v);
           }
         }()),
         ...);
      },
      params);
  if (error) return py::fail(std::move(*error));
  if constexpr (requires { PyClassOf<T>::validate(std::move(out)); }) {
    return PyClassOf<T>::validate(std::move(out));
  } else {
    return out;
  }
}

template <auto Member, class Conv>
py::Result<py::Ref> get_with(const typename MemberPointer<decltype(Member)>::Class& self) {
  return Conv::to_python(self.*Member);
}

// A property's doc: none unless the table gives one (an empty text given stays "").
inline const char* property_doc(py::ClassDef& def, std::string_view doc) {
  return doc.data() == nullptr ? nullptr : def.keep(std::string(doc));
}

template <class P>
PyGetSetDef getset_of(const P& p, py::ClassDef& def) {
  using C = typename P::Class;
  using Conv = converter_of<P>;
  const char* name = def.keep(std::string(p.name));
  return PyGetSetDef{name, &py::getter<C, &get_with<P::member, Conv>>,
                     p.writable ? &py::member_setter<P::member, Conv> : nullptr, property_doc(def, p.doc),
                     const_cast<char*>(name)};
}

template <class V>
inline constexpr bool is_result = false;
template <class V>
inline constexpr bool is_result<py::Result<V>> = true;

template <class T, auto Get>
py::Result<py::Ref> get_computed(const T& self) {
  decltype(auto) value = std::invoke(Get, self);
  using V = std::remove_cvref_t<decltype(value)>;
  if constexpr (std::is_same_v<V, py::Result<py::Ref>>) {
    return value;  // a getter that makes its Python value itself
  } else if constexpr (is_result<V>) {
    if (!value) return py::fail(std::move(value.error()));  // a getter that may fail: its value typed
    return py::Convert<typename V::value_type>::to_python(*value);
  } else {
    return py::Convert<V>::to_python(value);
  }
}

template <class T, auto Get>
PyGetSetDef getset_of(const ComputedDecl<Get>& p, py::ClassDef& def) {
  const char* name = def.keep(std::string(p.name));
  return PyGetSetDef{name, &py::getter<T, &get_computed<T, Get>>, nullptr, property_doc(def, p.doc),
                     const_cast<char*>(name)};
}

template <class T, class P>
PyGetSetDef property_of(const P& p, py::ClassDef& def) {
  if constexpr (requires { P::getter; }) {
    return getset_of<T>(p, def);
  } else {
    return getset_of(p, def);
  }
}

// A property's type as the interface description writes it: the member's type, or what a
// converter says of itself (`catalogue_type`); "?" where neither tells.
template <class T, class P>
std::string property_type_of(const P&) {
  if constexpr (requires { P::getter; }) {
    using V = std::remove_cvref_t<std::invoke_result_t<decltype(P::getter), const T&>>;
    if constexpr (std::is_same_v<V, py::Result<py::Ref>>) {
      return "?";
    } else if constexpr (is_result<V>) {
      return CatalogueType<typename V::value_type>::text();
    } else {
      return CatalogueType<V>::text();
    }
  } else if constexpr (std::is_same_v<typename P::converter, DefaultConverter>) {
    return CatalogueType<std::remove_cvref_t<typename P::Type>>::text();
  } else if constexpr (requires { P::converter::catalogue_type; }) {
    return std::string(P::converter::catalogue_type);
  } else {
    return "?";
  }
}

template <class F, class P>
constexpr bool same_member() {
  if constexpr (std::is_same_v<decltype(F::member), decltype(P::member)>) {
    return F::member == P::member;
  } else {
    return false;
  }
}

// The position of a property's member among the fields of T's record table (their count when it
// is none of them).
template <class T, class P>
constexpr std::size_t record_field_index() {
  static_assert(Record<T>, "a class described in its record's order needs the record's table in view");
  using Fields = std::remove_cvref_t<decltype(RecordOf<T>::fields)>;
  constexpr auto same = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<bool, sizeof...(I)>{same_member<std::tuple_element_t<I, Fields>, P>()...};
  }(std::make_index_sequence<std::tuple_size_v<Fields>>{});
  std::size_t at = 0;
  while (at < same.size() && !same[at]) ++at;
  return at;
}

// The properties with their types, in the order the interface description lists them: the table's
// (the live attribute order), or the record's where the table says `described_in_record_order`.
template <class T>
std::vector<std::pair<std::string, std::string>> declared_property_types() {
  using C = PyClassOf<T>;
  std::vector<std::pair<std::string, std::string>> out;
  static constexpr auto properties = properties_of<T>();
  std::apply([&](const auto&... p) { (out.emplace_back(std::string(p.name), property_type_of<T>(p)), ...); },
             properties);
  if constexpr (requires { C::described_in_record_order; }) {
    static_assert(C::described_in_record_order);
    using Properties = std::remove_cvref_t<decltype(properties)>;
    constexpr auto positions = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<std::size_t, sizeof...(I)>{record_field_index<T, std::tuple_element_t<I, Properties>>()...};
    }(std::make_index_sequence<std::tuple_size_v<Properties>>{});
    static_assert(std::ranges::none_of(positions, [](std::size_t at) {
                    return at == std::tuple_size_v<std::remove_cvref_t<decltype(RecordOf<T>::fields)>>;
                  }),
                  "every property of a class described in its record's order is a field of the record");
    std::vector<std::pair<std::string, std::string>> ordered;
    for (std::size_t field = 0; ordered.size() < out.size(); ++field) {
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (positions[i] == field) ordered.push_back(std::move(out[i]));
      }
    }
    return ordered;
  }
  return out;
}

// The constructor's parameter types, in signature order: the members' (or their converters') types
// for `params`, optional where None is taken for the member's default; the typed parameters of
// `construct` for `constructor_args`.
template <class T>
std::vector<std::string> declared_constructor_types() {
  using C = PyClassOf<T>;
  std::vector<std::string> out;
  if constexpr (requires { C::constructor_args; }) {
    out = py::signature_type_texts<C::construct, 0>();
    out.erase(out.begin());  // what it makes: the class itself
  } else {
    auto type_of = [](const auto& p) {
      std::string type = property_type_of<T>(p);
      return p.none_keeps_default && !type.starts_with("opt[") ? "opt[" + type + "]" : type;
    };
    std::apply([&](const auto&... p) { (out.push_back(type_of(p)), ...); }, params_of<T>());
  }
  return out;
}

// The class definition from the table, made once.
template <class T>
py::ClassDef make_class_def() {
  using C = PyClassOf<T>;
  py::ClassDef d = py::class_def<T>(std::string(C::name));
  if constexpr (requires { C::doc; }) d.doc = std::string(C::doc);
  if constexpr (requires { C::module; }) d.module = std::string(C::module);
  if constexpr (requires { C::constructor_args; }) {
    d.text_signature = std::apply([](auto... a) { return py::parameter_list({a...}); }, C::constructor_args);
    d.constructor = &py::typed_constructor<T, C::construct>;  // a static function, or a constexpr pointer to one
  } else if constexpr (has_params<T>()) {
    d.text_signature = text_signature_of<T>();
    d.constructor = &py::constructor<T, &construct_from_params<T>>;
  }
  if constexpr (requires { C::constructor_args; } || has_params<T>()) {
    d.constructor_types = &declared_constructor_types<T>;
    if constexpr (requires { C::signature_declared; }) d.signature_declared = C::signature_declared;
  }
  if constexpr (has_properties<T>()) {
    std::apply([&](const auto&... p) { (d.properties.push_back(property_of<T>(p, d)), ...); }, properties_of<T>());
    d.property_types = &declared_property_types<T>;
  }
  if constexpr (requires { C::methods(d); }) d.methods = C::methods(d);
  add_declared_slots<T, C>(d);
  if constexpr (requires { C::finish(d); }) C::finish(d);
  return d;
}

// The class object of a declared class, made once: what its `py::Binding<T>::def()` returns.
template <class T>
struct PyClass {
  static py::ClassDef& def() {
    static py::ClassDef& def = *new py::ClassDef(make_class_def<T>());
    return def;
  }
};

}  // namespace kvt::records

namespace kvt::python_binding {

// Text-keyed ordered maps from and to a dict: only a dict (or subclass) is taken ("'X' object
// cannot be converted to 'PyDict'"), its items in iteration order.
template <class V>
struct Convert<records::OrderedMap<V>> {
  static Result<records::OrderedMap<V>> extract(PyObject* obj) {
    if (!PyDict_Check(obj)) return fail(cannot_convert(obj, "PyDict"));
    records::OrderedMap<V> out;
    out.reserve(static_cast<std::size_t>(PyDict_Size(obj)));
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(obj, &pos, &key, &value)) {
      Ref k = Ref::borrow(key);
      Ref v = Ref::borrow(value);
      KVT_TRY_ASSIGN(ks, Convert<std::string>::extract(k.get()));
      KVT_TRY_ASSIGN(vs, Convert<V>::extract(v.get()));
      out.insert_or_assign(std::move(ks), std::move(vs));
    }
    return out;
  }
  static Result<Ref> to_python(const records::OrderedMap<V>& map) {
    Ref dict = Ref::steal(PyDict_New());
    if (!dict) return fail_fetched();
    for (const auto& [k, v] : map) {
      KVT_TRY_ASSIGN(key, make_str(k));
      KVT_TRY_ASSIGN(value, Convert<V>::to_python(v));
      if (PyDict_SetItem(dict.get(), key.get(), value.get()) < 0) return fail_fetched();
    }
    return dict;
  }
};

}  // namespace kvt::python_binding
