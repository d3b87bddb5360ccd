#pragma once
// The Python type of a C++ value as the interface description writes it: "str", "int", "bool",
// a bound class by its Python name, "any" for an object taken or given as it is, "opt[T]", "list[T]",
// "pair[A, B]"; a type whose conversion (Convert) has a Python form of its own says so in
// `catalogue_type`; "?" where the C++ type tells nothing the description can use. Other
// components add their own containers by specialising TypeText ("map[T]" for text-keyed maps).
//
// Read at build time by the description of the classes (kvt_py/core/lib/type_info), never at
// import: declarations only keep a pointer to `signature_type_texts<Fn, N>`.
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "box/optional_box.hpp"
#include "python_binding/convert.hpp"

namespace kvt::python_binding {

template <class M>
struct TypeText {
  static std::string text() {
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, std::string_view>) {
      return "str";
    } else if constexpr (std::is_same_v<M, bool>) {
      return "bool";
    } else if constexpr (std::is_integral_v<M>) {
      return "int";
    } else if constexpr (BoundClass<M>) {
      return Binding<M>::def().name;
    } else if constexpr (std::is_same_v<M, Ref> || std::is_same_v<M, PyObject*>) {
      return "any";
    } else if constexpr (requires { Convert<M>::catalogue_type; }) {
      return std::string(Convert<M>::catalogue_type);
    } else {
      return "?";
    }
  }
};
template <class M>
struct TypeText<std::optional<M>> {
  static std::string text() { return "opt[" + TypeText<M>::text() + "]"; }
};
template <class M>
struct TypeText<OptionalBox<M>> {
  static std::string text() { return "opt[" + TypeText<M>::text() + "]"; }
};
template <class M>
struct TypeText<std::vector<M>> {
  static std::string text() { return "list[" + TypeText<M>::text() + "]"; }
};
template <class A, class B>
struct TypeText<std::pair<A, B>> {
  static std::string text() { return "pair[" + TypeText<A>::text() + ", " + TypeText<B>::text() + "]"; }
};

// What a callable's C++ type says of it.
template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Return = R;
  using Params = std::tuple<A...>;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

// The type of what a bound callable gives: Result<T> gives a T, Status gives None.
template <class R>
std::string result_type_text() {
  using Value = typename R::value_type;
  if constexpr (std::is_void_v<Value>) {
    return "None";
  } else {
    return TypeText<std::remove_cvref_t<Value>>::text();
  }
}

// Fn's result type, then the types of its parameters after the first `Skip` (a method's receiver).
template <auto Fn, std::size_t Skip>
std::vector<std::string> signature_type_texts() {
  using Traits = FunctionTraits<std::decay_t<decltype(Fn)>>;
  using Params = typename Traits::Params;
  std::vector<std::string> out{result_type_text<typename Traits::Return>()};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (out.push_back(TypeText<std::remove_cvref_t<std::tuple_element_t<Skip + I, Params>>>::text()), ...);
  }(std::make_index_sequence<std::tuple_size_v<Params> - Skip>{});
  return out;
}

using SignatureTypesFn = std::vector<std::string> (*)();

}  // namespace kvt::python_binding
