#pragma once
// The type of a declared member as the interface description writes it: "str", "int", "bool", a
// described class by its Python name, "opt[T]", "list[T]", "map[T]" (text keys), "pair[A, B]";
// "any" for a Python object taken as it is; a type whose conversion (py::Convert) takes a Python
// form of its own says so in `catalogue_type`; "?" where the C++ type tells nothing the description
// can use. Read at build time by the description of the classes (kvt_py/core/lib/type_info),
// never at import.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "box/optional_box.hpp"
#include "python_binding/class.hpp"
#include "records/ordered_map.hpp"

namespace kvt::records {

template <class M>
struct CatalogueType {
  static std::string text() {
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, std::string_view>) {
      return "str";
    } else if constexpr (std::is_same_v<M, bool>) {
      return "bool";
    } else if constexpr (std::is_integral_v<M>) {
      return "int";
    } else if constexpr (py::BoundClass<M>) {
      return py::Binding<M>::def().name;
    } else if constexpr (std::is_same_v<M, py::Ref>) {
      return "any";
    } else if constexpr (requires { py::Convert<M>::catalogue_type; }) {
      return std::string(py::Convert<M>::catalogue_type);
    } else {
      return "?";
    }
  }
};
template <class M>
struct CatalogueType<std::optional<M>> {
  static std::string text() { return "opt[" + CatalogueType<M>::text() + "]"; }
};
template <class M>
struct CatalogueType<OptionalBox<M>> {
  static std::string text() { return "opt[" + CatalogueType<M>::text() + "]"; }
};
template <class M>
struct CatalogueType<std::vector<M>> {
  static std::string text() { return "list[" + CatalogueType<M>::text() + "]"; }
};
template <class M>
struct CatalogueType<OrderedMap<M>> {
  static std::string text() { return "map[" + CatalogueType<M>::text() + "]"; }
};
template <class A, class B>
struct CatalogueType<std::pair<A, B>> {
  static std::string text() { return "pair[" + CatalogueType<A>::text() + ", " + CatalogueType<B>::text() + "]"; }
};

}  // namespace kvt::records
