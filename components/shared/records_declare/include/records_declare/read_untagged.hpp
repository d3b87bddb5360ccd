#pragma once
// The one reader of untagged unions, written once over any source of a value that can be read
// more than once (buffered content, a parsed JSON value): each declared variant is tried in order
// on the same value and the first that reads it wins; their own failures are dropped. When none
// reads it: "data did not match any variant of untagged enum X".
//
// A source of an untagged value offers:
//
//   using Error = ...;
//   template <class A> Result<A> alternative();   // the value read as A
//   bool is_unit() const;                         // only for unions with a unit variant: whether
//                                                 // the value is what a unit variant takes
//   bool is_map() const;                          // only for unions with a variant declared
//                                                 // only_from_map(): whether the value is a map
//   Error message(std::string text);
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "decode/messages.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/read_union.hpp"

namespace kvt::records {

namespace detail {

// Tries declared variant I of T; true when it read the value into `found`.
template <class T, class S, std::size_t I>
bool try_untagged_variant(S& s, std::optional<T>& found) {
  constexpr auto decl = std::get<I>(UnionOf<T>::variants);
  constexpr std::size_t index = decltype(decl)::index;
  using A = std::variant_alternative_t<index, typename UnionTable<T>::Base>;
  if constexpr (decl.map_only) {
    if (!s.is_map()) return false;
  }
  if constexpr (kUnitAlternative<A>) {
    if (s.is_unit()) found.emplace(std::in_place_index<index>, A{});
  } else {
    auto value = s.template alternative<A>();
    if (value) found.emplace(std::in_place_index<index>, std::move(*value));
  }
  return found.has_value();
}

}  // namespace detail

template <class T, class S>
std::expected<T, typename S::Error> read_untagged_union(S& s) {
  std::optional<T> found;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(detail::try_untagged_variant<T, S, I>(s, found) || ...);
  }(std::make_index_sequence<UnionTable<T>::N>{});
  if (!found) return std::unexpected(s.message(decode::no_untagged_variant(UnionOf<T>::name)));
  return std::move(*found);
}

}  // namespace kvt::records
