#pragma once
// The one writer of declared records, enumerations and unions, for every sink and every codec
// family. A sink offers the writer interface (YAML emitter, Python dict builder, JSON text writer,
// JSON value builder):
//
//   begin_map(n) / key(k) / end_map(),  begin_seq(n) / end_seq(),
//   str(s) / boolean(b) / u64(u) / i64(i) / f64(d) / null()
//
// each returning false once the sink has failed. A sink may also offer `plain_key(k)` for keys that
// need no escaping and `tag_next(name)` to write an externally tagged variant as a tagged node
// (YAML's "!Name content"). `Family` is the codec family the members are written with
// (records::Schema, json::Codec): `Family<M>::write(sink, m)`.
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <variant>

#include "records_declare/declare.hpp"

namespace kvt::records {

template <template <class...> class Family>
struct DeclaredWriter {
  template <class F>
  using field_codec =
      std::conditional_t<std::is_same_v<typename F::codec, DefaultCodec>, Family<typename F::Type>, typename F::codec>;

  // Records ---------------------------------------------------------------------------------------

  // Whether a declared (not flattened) field of `v` writes the key `key`: a flattened entry of the
  // same name is then left out, so that a free-form entry never overwrites a declared field.
  template <class T>
  static bool written_key(const T& v, std::string_view key) {
    bool found = false;
    RecordTable<T>::each([&](const auto& f) {
      using F = std::remove_cvref_t<decltype(f)>;
      if (!found && !f.flattened && f.key() == key) found = f.written(v.*(F::member));
    });
    return found;
  }

  // The number of entries written for `v`.
  template <class T>
  static std::size_t count_entries(const T& v) {
    std::size_t count = 0;
    auto taken = [&](std::string_view key) { return written_key(v, key); };
    RecordTable<T>::each([&](const auto& f) {
      using F = std::remove_cvref_t<decltype(f)>;
      const auto& member = v.*(F::member);
      if constexpr (requires { field_codec<F>::count_flattened(member, taken); }) {
        if (f.flattened) {
          count += field_codec<F>::count_flattened(member, taken);
          return;
        }
      }
      count += f.written(member) ? 1 : 0;
    });
    return count;
  }

  // The entries of `v` into a mapping the caller has opened (an internally tagged variant's come
  // after its tag).
  template <class T, class Sink>
  static bool write_entries(Sink& s, const T& v) {
    auto taken = [&](std::string_view key) { return written_key(v, key); };
    return RecordTable<T>::each_while([&](const auto& f) {
      using F = std::remove_cvref_t<decltype(f)>;
      const auto& member = v.*(F::member);
      if constexpr (requires { field_codec<F>::write_flattened(s, member, taken); }) {
        if (f.flattened) return field_codec<F>::write_flattened(s, member, taken);
      }
      if (!f.written(member)) return true;
      bool keyed;
      if constexpr (RecordTable<T>::keys_are_plain && requires { s.plain_key(f.key()); }) {
        keyed = s.plain_key(f.key());
      } else {
        keyed = s.key(f.key());
      }
      return keyed && field_codec<F>::write(s, member);
    });
  }

  template <class T, class Sink>
  static bool write_record(Sink& s, const T& v) {
    return s.begin_map(count_entries(v)) && write_entries(s, v) && s.end_map();
  }

  // Enumerations ----------------------------------------------------------------------------------

  template <class E, class Sink>
  static bool write_enum(Sink& s, E value) {
    return s.str(EnumOf<E>::tokens[static_cast<std::size_t>(value)]);
  }

  // Unions ----------------------------------------------------------------------------------------

  template <class T>
  using Base = decltype(variant_base(std::declval<const T&>()));
  template <class T, std::size_t I>
  using Alt = std::variant_alternative_t<std::get<I>(UnionOf<T>::variants).index, Base<T>>;
  template <class A>
  static constexpr bool is_unit = std::is_same_v<A, std::monostate> || (std::is_empty_v<A> && !Record<A>);

  // Calls `write(std::integral_constant<std::size_t, I>{}, content)` for the declared variant I
  // that the value holds; false when it holds none of them.
  template <class T, class Write>
  static bool write_active_variant(const T& v, Write&& write) {
    using U = UnionOf<T>;
    constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(U::variants)>>;
    const Base<T>& base = v;
    const std::size_t alt = base.index();
    bool ok = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((std::get<I>(U::variants).index == alt
                  ? (ok = write(std::integral_constant<std::size_t, I>{},
                                std::get<std::get<I>(U::variants).index>(base)),
                     true)
                  : false) ||
             ...);
    }(std::make_index_sequence<N>{});
    return ok;
  }

  template <class T, class Sink>
  static bool write_union(Sink& s, const T& v) {
    return write_active_variant(v, [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& content) {
      return write_variant<T, I>(s, content);
    });
  }

  // An externally tagged value as one entry (its variant's name, then its content) of a mapping
  // the caller has opened.
  template <class T, class Sink>
  static bool write_union_entry(Sink& s, const T& v) {
    return write_active_variant(v, [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& content) {
      return s.key(std::get<I>(UnionOf<T>::variants).name()) && write_content<Alt<T, I>>(s, content);
    });
  }
  template <class A, class Sink>
  static bool write_content(Sink& s, const A& value) {
    if constexpr (is_unit<A>) {
      return s.null();
    } else {
      return Family<A>::write(s, value);
    }
  }

  template <class T, std::size_t I, class Sink>
  static bool write_variant(Sink& s, const Alt<T, I>& value) {
    using U = UnionOf<T>;
    using A = Alt<T, I>;
    constexpr std::string_view name = std::get<I>(U::variants).name();
    constexpr Tagging tagging = tagging_of<T>();
    if constexpr (tagging == Tagging::untagged) {
      if constexpr (is_unit<A>) {
        return s.null();
      } else {
        return Family<A>::write(s, value);
      }
    } else if constexpr (tagging == Tagging::internal) {
      if constexpr (is_unit<A>) {
        return s.begin_map(1) && s.key(U::tag) && s.str(name) && s.end_map();
      } else if constexpr (TaggedUnion<A>) {
        // An externally tagged union: its one entry (name and content) follows the tag.
        static_assert(tagging_of<A>() == Tagging::external,
                      "an internally tagged variant holds a record or an externally tagged union");
        return s.begin_map(2) && s.key(U::tag) && s.str(name) && write_union_entry(s, value) && s.end_map();
      } else {
        static_assert(Record<A>, "an internally tagged variant holds a record");
        return s.begin_map(1 + count_entries(value)) && s.key(U::tag) && s.str(name) && write_entries(s, value) &&
               s.end_map();
      }
    } else {
      if constexpr (is_unit<A>) {
        return s.str(name);
      } else if constexpr (requires { s.tag_next(name); }) {
        return s.tag_next(name) && Family<A>::write(s, value);
      } else {
        return s.begin_map(1) && s.key(name) && Family<A>::write(s, value) && s.end_map();
      }
    }
  }
};

}  // namespace kvt::records
