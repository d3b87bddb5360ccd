#pragma once
// The one reader of internally tagged unions, written once over any source of a tagged value: a
// mapping whose entry under the union's tag key names the variant, the other entries being the
// variant's content, or a sequence whose first element names it, the other elements following.
// What the sources share lives here: which entry is the tag, "duplicate field `tag`", "missing
// field `tag`" (no tag entry, or an empty sequence), naming the variant as every union does (a
// name or alias, or a position where the source allows one: read_enum.hpp), then reading the
// variant from what was kept. How entries are walked and kept, and how the kept rest is read
// again, is the source's. A reader runs the walk, then the variant, each where its source places
// failures (often the walk inside the node, the variant after it).
//
// A source of entries (a mapping being read) offers:
//
//   using Error = ...;
//   Result<TagEntry> next(std::string_view tag);              // the next entry: the tag or another
//   template <class Name> Result<std::size_t> tag(Name&& name);  // the entry's value names the
//                                                               // variant: returns name(variant),
//                                                               // over a source of a variant
//   Status keep();                                            // the entry, kept for the content
//   Error message(std::string text);                          // a bare message, placed as it does
//
// A source of elements (a sequence being read) offers `Result<bool> next()` (true when another
// element follows) in place of next(tag), and tag(name) and keep() for the element.
//
// A source that looks the name up only once every entry is kept (Python values, whose other
// entries fail first) declares `static constexpr bool names_after_walk = true;` and offers
// `Status keep_tag()`, which keeps the entry's value for tag(name) after the walk.
//
// A source of the kept rest offers:
//
//   template <class A> Result<A> content();                    // the variant's content
//   Status unit(std::string_view union_name, std::string_view variant);  // what a unit variant
//                                                                        // takes of the rest
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <utility>
#include <variant>

#include "decode/messages.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/read_enum.hpp"
#include "records_declare/read_union.hpp"

namespace kvt::records {

enum class TagEntry : std::uint8_t { end, tag, other };

namespace detail {

template <class S>
constexpr bool names_after_walk() {
  if constexpr (requires { S::names_after_walk; }) {
    return S::names_after_walk;
  } else {
    return false;
  }
}

// The variant that the source's current tag value names.
template <class T, class S>
std::expected<std::size_t, typename S::Error> name_tagged_variant(S& s) {
  using Table = UnionTable<T>;
  return s.tag([](auto& variant) { return variant_index(variant, Table::N, &Table::find, Table::names); });
}

// The tag met: a source that names after its walk keeps the value for later, any other names the
// variant now, into `variant`.
template <class T, class S>
std::expected<void, typename S::Error> take_tag(S& s, std::size_t& variant) {
  if constexpr (names_after_walk<S>()) {
    if (auto k = s.keep_tag(); !k) return std::unexpected(std::move(k.error()));
  } else {
    auto i = name_tagged_variant<T>(s);
    if (!i) return std::unexpected(std::move(i.error()));
    variant = *i;
  }
  return {};
}

// Declared variant I of T read from the kept rest.
template <class T, class S, std::size_t I>
std::expected<T, typename S::Error> read_tagged_variant(S& s) {
  constexpr auto& decl = std::get<I>(UnionOf<T>::variants);
  constexpr std::size_t index = std::remove_cvref_t<decltype(decl)>::index;
  using A = std::variant_alternative_t<index, typename UnionTable<T>::Base>;
  if constexpr (kUnitAlternative<A>) {
    if (auto u = s.unit(UnionOf<T>::name, decl.name()); !u) return std::unexpected(std::move(u.error()));
    return T(std::in_place_index<index>, A{});
  } else {
    auto value = s.template content<A>();
    if (!value) return std::unexpected(std::move(value.error()));
    return T(std::in_place_index<index>, std::move(*value));
  }
}

}  // namespace detail

// Walks the entries of a mapping: the declared variant the tag names, the others kept.
template <class T, class S>
std::expected<std::size_t, typename S::Error> read_tag_entries(S& s) {
  constexpr std::string_view tag = UnionOf<T>::tag;
  std::size_t variant = 0;
  bool named = false;
  for (;;) {
    auto entry = s.next(tag);
    if (!entry) return std::unexpected(std::move(entry.error()));
    if (*entry == TagEntry::end) break;
    if (*entry == TagEntry::other) {
      if (auto k = s.keep(); !k) return std::unexpected(std::move(k.error()));
      continue;
    }
    if (named) return std::unexpected(s.message(decode::duplicate_field(tag)));
    named = true;
    if (auto t = detail::take_tag<T>(s, variant); !t) return std::unexpected(std::move(t.error()));
  }
  if (!named) return std::unexpected(s.message(decode::missing_field(tag)));
  if constexpr (detail::names_after_walk<S>()) return detail::name_tagged_variant<T>(s);
  return variant;
}

// Walks the elements of a sequence: the declared variant the first names, the others kept.
template <class T, class S>
std::expected<std::size_t, typename S::Error> read_tag_elements(S& s) {
  auto first = s.next();
  if (!first) return std::unexpected(std::move(first.error()));
  if (!*first) return std::unexpected(s.message(decode::missing_field(UnionOf<T>::tag)));
  std::size_t variant = 0;
  if (auto t = detail::take_tag<T>(s, variant); !t) return std::unexpected(std::move(t.error()));
  for (;;) {
    auto more = s.next();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) break;
    if (auto k = s.keep(); !k) return std::unexpected(std::move(k.error()));
  }
  if constexpr (detail::names_after_walk<S>()) return detail::name_tagged_variant<T>(s);
  return variant;
}

// Declared variant i of T, read from the rest its walk kept.
template <class T, class S>
std::expected<T, typename S::Error> read_tagged_content(S& s, std::size_t i) {
  static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::expected<T, typename S::Error> (*)(S&), sizeof...(I)>{&detail::read_tagged_variant<T, S, I>...};
  }(std::make_index_sequence<UnionTable<T>::N>{});
  return readers[i](s);
}

}  // namespace kvt::records
