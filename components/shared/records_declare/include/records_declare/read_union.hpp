#pragma once
// The one reader of externally tagged unions, written once over any source of a variant (see
// read_enum.hpp): the variant is named (by a name or alias, or by position where the source
// allows it: "unknown variant `x`, expected ...", "invalid value: integer `7`, expected variant
// index 0 <= i < 3"), then a unit variant checks its content as the source says, and a variant
// holding a value reads it with the source's own codec family:
//
//   template <class A> Result<A> content(std::string_view expected);   // "newtype variant" or
//                                                                      // "struct variant"
#include <array>
#include <cstddef>
#include <expected>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "records_declare/declare.hpp"
#include "records_declare/read_enum.hpp"

namespace kvt::records {

// An alternative that holds nothing: std::monostate, or an empty struct without a table.
template <class A>
inline constexpr bool kUnitAlternative = std::is_same_v<A, std::monostate> || (std::is_empty_v<A> && !Record<A>);

// What a bare name is refused as, by the kind of the variant that wants content.
constexpr std::string_view expected_content(VariantKind kind) {
  return kind == VariantKind::structure ? "struct variant" : "newtype variant";
}

namespace detail {

// Declared variant I of T, named already.
template <class T, class S, std::size_t I>
std::expected<T, typename S::Error> read_named_variant(S& s) {
  constexpr auto& decl = std::get<I>(UnionOf<T>::variants);
  constexpr std::size_t index = std::remove_cvref_t<decltype(decl)>::index;
  using A = std::variant_alternative_t<index, typename UnionTable<T>::Base>;
  if constexpr (kUnitAlternative<A>) {
    if (auto u = s.unit(); !u) return std::unexpected(std::move(u.error()));
    return T(std::in_place_index<index>, A{});
  } else {
    auto value = s.template content<A>(expected_content(decl.kind));
    if (!value) return std::unexpected(std::move(value.error()));
    return T(std::in_place_index<index>, std::move(*value));
  }
}

}  // namespace detail

template <class T, class S>
std::expected<T, typename S::Error> read_external_union(S& s) {
  using Table = UnionTable<T>;
  static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::expected<T, typename S::Error> (*)(S&), sizeof...(I)>{&detail::read_named_variant<T, S, I>...};
  }(std::make_index_sequence<Table::N>{});
  auto i = detail::variant_index(s, Table::N, &Table::find, Table::names);
  if (!i) return std::unexpected(std::move(i.error()));
  return readers[*i](s);
}

}  // namespace kvt::records
