#pragma once
// The one reader of declared enumerations, written once over any source of a variant: a YAML
// node read directly, buffered content, a Python value, JSON text or a parsed JSON value. The
// sources share which name (a token or one of its aliases) or position names which member and
// the messages ("unknown variant `x`, expected ...", "invalid value: integer `7`, expected variant
// index 0 <= i < 3"); each reads the name and the unit content its own way.
//
// A source of a variant offers:
//
//   using Error = ...;
//   Result<EntryKey> variant_name();                       // the name, or a position
//   Error unknown_variant(const EntryKey&, std::span<const std::string_view> expected);
//   Status unit();                                         // what a unit variant's content must be
//   Error message(std::string text);
//   static constexpr bool positions = true;                // optional: names may be positions
#include <array>
#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "decode/messages.hpp"
#include "records_declare/declare.hpp"
#include "records_declare/read_record.hpp"

namespace kvt::records {

// Another spelling under which a member is read (never written):
//   static constexpr std::array<EnumAlias, 1> aliases{{{"DATA_PRODUCT", 0}}};
struct EnumAlias {
  std::string_view token;
  std::size_t member;
};

// What every reader derives from an enumeration's table.
template <class E>
struct EnumTable {
  static constexpr const auto& tokens = EnumOf<E>::tokens;
  static constexpr auto aliases = [] {
    if constexpr (requires { EnumOf<E>::aliases; }) {
      return EnumOf<E>::aliases;
    } else {
      return std::array<EnumAlias, 0>{};
    }
  }();

  // The spellings an "expected ..." list gives: each member's token and aliases, sorted.
  static constexpr std::array<std::string_view, tokens.size() + aliases.size()> expected = [] {
    std::array<std::string_view, tokens.size() + aliases.size()> out{};
    std::size_t j = 0;
    for (std::size_t m = 0; m < tokens.size(); ++m) {
      std::size_t first = j;
      out[j++] = tokens[m];
      for (const EnumAlias& a : aliases) {
        if (a.member == m) out[j++] = a.token;
      }
      for (std::size_t x = first + 1; x < j; ++x) {
        for (std::size_t y = x; y > first && out[y] < out[y - 1]; --y) std::swap(out[y], out[y - 1]);
      }
    }
    return out;
  }();

  // The member a token or alias names, or -1.
  static constexpr int find(std::string_view token) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (same_text(tokens[i], token)) return static_cast<int>(i);
    }
    for (const EnumAlias& a : aliases) {
      if (same_text(a.token, token)) return static_cast<int>(a.member);
    }
    return -1;
  }
};

namespace detail {

// The member or variant (of `count`) that the source's name or position names.
template <class S, class Find, std::size_t M>
std::expected<std::size_t, typename S::Error> variant_index(S& s, std::size_t count, Find&& find,
                                                            const std::array<std::string_view, M>& expected) {
  auto key = s.variant_name();
  if (!key) return std::unexpected(std::move(key.error()));
  if (takes_positions<S>() && key->is_position) {
    if (key->position < count) return static_cast<std::size_t>(key->position);
    return std::unexpected(s.message(decode::invalid_value(decode::Found::unsigned_integer(key->position),
                                                           "variant index 0 <= i < " + std::to_string(count))));
  }
  const int i = find(key->text);
  if (i < 0) return std::unexpected(s.unknown_variant(*key, expected));
  return static_cast<std::size_t>(i);
}

}  // namespace detail

// The member named, then its unit content.
template <class E, class S>
std::expected<E, typename S::Error> read_enum(S& s) {
  using Table = EnumTable<E>;
  auto i = detail::variant_index(s, Table::tokens.size(), &Table::find, Table::expected);
  if (!i) return std::unexpected(std::move(i.error()));
  if (auto u = s.unit(); !u) return std::unexpected(std::move(u.error()));
  return static_cast<E>(*i);
}

}  // namespace kvt::records
