#pragma once
// The Python classes of a tagged union, made from its PyUnionOf table: a base class (subclassable,
// no constructor) and one variant class per entry of `variants`, named "Base_Variant" and reachable
// as the class attribute Base.Variant (python_binding/union.hpp is the layer below).
//
//   template <> struct kvt::records::PyUnionOf<CustomContractCompute> {
//     static constexpr std::string_view name = "CustomContractCompute";
//     static constexpr auto variants = std::tuple{
//         tuple_class<0>("Variant0"),                                  // (_0): alternative 0
//         fields_class<ContractComputeDriver>("Variant1",              // (config, driver)
//             member<&ContractComputeDriver::config, OpaqueConfigObject>("config"),
//             member<&ContractComputeDriver::driver>("driver")),
//     };
//   };
//   template struct kvt::py::DeclaredUnion<U>;   // its header: Binding<U> : DeclaredUnion<U>
//
// Variant classes, in the order of their class attributes; a value's class is the entry at
// `static std::size_t variant_of(const U&)`, by default the alternative the std::variant holds:
//   tuple_class<I>("Name")            holds alternative I as `_0` (read-only, a new object on each
//                                     read), length 1 and item 0; constructor (_0) converts it;
//   tuple_class<&make, &get>("Name")  the same where the value is no plain alternative: `make` is a
//                                     typed `Result<U>(X)`, `get` a `Result<Ref>(const U&)`;
//   fields_class<V>("Name", member<&V::m>("m"), ...)
//                                     holds alternative V with read-only properties and
//                                     __match_args__ in member order; the constructor takes the
//                                     members in that order (all of V's, in V's own order),
//                                     converting each as its type (a Box<T> as T).
// Other entries, all optional: `storage` (a member pointer to the std::variant where U is not one
// itself), `validate(U)` (a check on a value every variant constructor made), `doc`, `module`,
// `methods(def)`, `hash` and `compare` (records/python_slots.hpp), `finish(def)` (other slots).
#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "box/box.hpp"
#include "python_binding/function.hpp"
#include "python_binding/union.hpp"
#include "records/catalogue_type.hpp"
#include "records/python_slots.hpp"

namespace kvt::records {

template <class U>
struct PyUnionOf;

template <std::size_t I>
struct TupleClassDecl {
  std::string_view name;
};
template <auto Make, auto Get>
struct TupleClassViaDecl {
  std::string_view name;
};

template <std::size_t I>
constexpr TupleClassDecl<I> tuple_class(std::string_view name) {
  return {name};
}
template <auto Make, auto Get>
constexpr TupleClassViaDecl<Make, Get> tuple_class(std::string_view name) {
  return {name};
}

struct DefaultMemberConverter {};

template <auto Member, class Conv = DefaultMemberConverter>
struct MemberDecl {
  std::string_view name;
};
template <auto Member, class Conv = DefaultMemberConverter>
constexpr MemberDecl<Member, Conv> member(std::string_view name) {
  return {name};
}

template <class V, class... Members>
struct FieldsClassDecl {
  std::string_view name;
  std::tuple<Members...> members;
};
template <class V, class... Members>
constexpr FieldsClassDecl<V, Members...> fields_class(std::string_view name, Members... members) {
  return {name, std::tuple{members...}};
}

namespace union_detail {

template <class U>
constexpr std::size_t variant_count = std::tuple_size_v<std::remove_cvref_t<decltype(PyUnionOf<U>::variants)>>;

// The std::variant holding the union's value.
template <class U>
const auto& storage_of(const U& value) {
  if constexpr (requires { PyUnionOf<U>::storage; }) {
    return value.*(PyUnionOf<U>::storage);
  } else {
    return static_cast<const typename U::variant&>(value);
  }
}

template <class U>
std::size_t variant_of(const U& value) {
  if constexpr (requires { PyUnionOf<U>::variant_of(value); }) {
    return PyUnionOf<U>::variant_of(value);
  } else {
    return storage_of(value).index();
  }
}

template <class U>
py::Result<U> validated(U value) {
  if constexpr (requires { PyUnionOf<U>::validate(std::move(value)); }) {
    return PyUnionOf<U>::validate(std::move(value));
  } else {
    return value;
  }
}

template <class U, std::size_t I>
using Alternative = std::variant_alternative_t<I, std::remove_cvref_t<decltype(storage_of(std::declval<const U&>()))>>;

template <class U, std::size_t I>
py::Result<U> make_alternative(Alternative<U, I> value) {
  return validated<U>(U(std::in_place_index<I>, std::move(value)));
}

template <class U, std::size_t I>
py::Result<py::Ref> get_alternative(const U& value) {
  // Only an instance of the variant's own class reaches `_0`, so the alternative always matches.
  return py::Convert<Alternative<U, I>>::to_python(std::get<I>(storage_of(value)));
}

// A member's constructor parameter: the member's type, a Box<T> taken as T.
template <class M>
struct ParamOf {
  using type = M;
};
template <class T>
struct ParamOf<Box<T>> {
  using type = T;
};
template <auto Member>
using MemberParam = typename ParamOf<typename py::MemberTraits<decltype(Member)>::Field>::type;

template <class U, class V, auto... Members>
py::Result<U> make_fields(MemberParam<Members>... values) {
  return validated<U>(U(V{std::move(values)...}));
}

template <class M>
const M& unboxed(const M& m) {
  return m;
}
template <class T>
const T& unboxed(const Box<T>& m) {
  return *m;
}

template <class U, class V, auto Member, class Conv>
py::Result<py::Ref> get_field(const U& value) {
  const V* v = std::get_if<V>(&storage_of(value));
  // Only an instance of the variant's own class reaches its properties.
  if (v == nullptr) return py::fail(py::type_error("the union holds another variant"));
  if constexpr (std::is_same_v<Conv, DefaultMemberConverter>) {
    const auto& m = unboxed(v->*Member);
    return py::Convert<std::remove_cvref_t<decltype(m)>>::to_python(m);
  } else {
    return Conv::to_python(v->*Member);
  }
}

template <class U>
std::string class_name(std::string_view variant) {
  return std::string(PyUnionOf<U>::name) + "_" + std::string(variant);
}

template <class U, std::size_t I, py::ClassDef& (*Self)(), auto Make, auto Get>
py::ClassDef make_variant_def(const TupleClassViaDecl<Make, Get>& decl) {
  py::ClassDef d = py::variant_def<U>(class_name<U>(decl.name), {"_0"});
  d.text_signature = py::parameter_list({py::arg("_0")});
  d.constructor = &py::typed_constructor<U, Make, Self>;
  py::add_tuple_variant_members<U, Get>(d);
  return d;
}

template <class U, std::size_t I, py::ClassDef& (*Self)(), std::size_t J>
py::ClassDef make_variant_def(const TupleClassDecl<J>& decl) {
  return make_variant_def<U, I, Self>(TupleClassViaDecl<&make_alternative<U, J>, &get_alternative<U, J>>{decl.name});
}

// The member names are the table's literals, which end in a NUL.
template <class U, std::size_t I, py::ClassDef& (*Self)(), class V, auto... Members, class... Convs>
py::ClassDef make_fields_def(std::string_view name, const std::tuple<MemberDecl<Members, Convs>...>& members) {
  const std::vector<const char*> names = std::apply([](const auto&... m) { return std::vector{m.name.data()...}; }, members);
  py::ClassDef d = py::variant_def<U>(class_name<U>(name), names);
  d.text_signature = std::apply([](const auto&... m) { return py::parameter_list({py::arg(m.name)...}); }, members);
  d.constructor = &py::typed_constructor<U, &make_fields<U, V, Members...>, Self>;
  std::size_t i = 0;
  (d.properties.push_back(
       PyGetSetDef{names[i++], &py::getter<U, &get_field<U, V, Members, Convs>>, nullptr, nullptr, nullptr}),
   ...);
  return d;
}

template <class U, std::size_t I, py::ClassDef& (*Self)(), class V, class... Members>
py::ClassDef make_variant_def(const FieldsClassDecl<V, Members...>& decl) {
  return make_fields_def<U, I, Self, V>(decl.name, decl.members);
}

template <class U, std::size_t I>
struct VariantClass {
  static py::ClassDef& def() {
    static py::ClassDef& d =
        *new py::ClassDef(make_variant_def<U, I, &VariantClass::def>(std::get<I>(PyUnionOf<U>::variants)));
    return d;
  }
};

// What the interface description says of each variant class: its name, its form and its members'
// types (as the constructor takes them; "?" where the declaration does not tell).
template <class U, std::size_t J>
py::DescribedVariant describe_variant(const TupleClassDecl<J>& decl) {
  return {std::string(decl.name), true, {{"_0", CatalogueType<Alternative<U, J>>::text()}}};
}

template <class U, auto Make, auto Get>
py::DescribedVariant describe_variant(const TupleClassViaDecl<Make, Get>& decl) {
  return {std::string(decl.name), true, {{"_0", py::signature_type_texts<Make, 0>().at(1)}}};
}

template <auto Member, class Conv>
std::string member_type_text() {
  if constexpr (std::is_same_v<Conv, DefaultMemberConverter>) {
    return CatalogueType<MemberParam<Member>>::text();
  } else if constexpr (requires { Conv::catalogue_type; }) {
    return std::string(Conv::catalogue_type);
  } else {
    return "?";
  }
}

template <class U, class V, auto... Members, class... Convs>
py::DescribedVariant describe_variant(const FieldsClassDecl<V, MemberDecl<Members, Convs>...>& decl) {
  py::DescribedVariant out{std::string(decl.name), false, {}};
  std::apply([&](const auto&... m) { (out.members.emplace_back(std::string(m.name), member_type_text<Members, Convs>()), ...); },
             decl.members);
  return out;
}

template <class U>
std::vector<py::DescribedVariant> described_variants() {
  return std::apply([](const auto&... v) { return std::vector<py::DescribedVariant>{describe_variant<U>(v)...}; },
                    PyUnionOf<U>::variants);
}

template <class U>
py::ClassDef make_union_def() {
  using T = PyUnionOf<U>;
  std::vector<py::VariantClass> variants = []<std::size_t... I>(std::index_sequence<I...>) {
    // The attribute names are the table's literals, which end in a NUL.
    return std::vector<py::VariantClass>{{std::get<I>(T::variants).name.data(), &VariantClass<U, I>::def}...};
  }(std::make_index_sequence<variant_count<U>>{});
  py::ClassDef d = py::union_base_def<U>(std::string(T::name), std::move(variants));
  d.variant_types = &described_variants<U>;
  if constexpr (requires { T::doc; }) d.doc = std::string(T::doc);
  if constexpr (requires { T::module; }) d.module = std::string(T::module);
  if constexpr (requires { T::methods(d); }) d.methods = T::methods(d);
  add_declared_slots<U, T>(d);
  if constexpr (requires { T::finish(d); }) T::finish(d);
  return d;
}

}  // namespace union_detail

// The binding of a declared union: `Binding<U>::def()` and `Binding<U>::variant_def(v)` forward here.
template <class U>
struct PyUnion {
  static py::ClassDef& def() {
    static py::ClassDef& d = *new py::ClassDef(union_detail::make_union_def<U>());
    return d;
  }
  static py::ClassDef& variant_def(const U& value) {
    static constexpr auto classes = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<py::ClassDef& (*)(), sizeof...(I)>{&union_detail::VariantClass<U, I>::def...};
    }(std::make_index_sequence<union_detail::variant_count<U>>{});
    return classes[union_detail::variant_of(value)]();
  }
};

}  // namespace kvt::records
