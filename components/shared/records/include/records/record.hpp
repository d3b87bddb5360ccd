#pragma once
// Records declared once, as a table, and read and written generically from that declaration.
//
//   struct Sampling { std::optional<Limit> limit; SamplingMethod method; };
//
//   template <> struct kvt::records::RecordOf<Sampling> {
//     static constexpr std::string_view name = "Sampling";             // "struct Sampling"
//     static constexpr UnknownKeys unknown = UnknownKeys::skip;        // or refuse
//     static constexpr auto fields = std::tuple{
//         field<&Sampling::limit>("limit"),     // std::optional: absent or null -> empty
//         field<&Sampling::method>("method"),   // anything else: required
//     };
//   };
//
// Field options (constexpr, chainable): .defaulted() (absent -> the member's default value, or
// .default_to<F>() for another one), .required(), .skip_if_empty() (not written when empty),
// .always_written(), and field_via<&T::m, Codec>("key") to read and write a member with a codec
// other than Schema<M>. Records must be default-constructible.
//
// The declaration drives Schema<T> (records are then values like any other):
//   - direct YAML: a mapping (an empty plain scalar reads as one); keys compared byte for byte;
//     a known key given twice fails with "duplicate field `k`" before its value is read; an unknown
//     key is skipped whole or refused with "unknown field `k`, expected ..." placed at the key; at
//     the end the first missing required field in declaration order fails with "missing field `k`";
//     any other node fails with "invalid type: ..., expected struct X";
//   - buffered content: the same from a map, or from a sequence of the field values in order
//     ("invalid length i, expected struct X with N elements");
//   - Python values: the same from a dict or other Mapping (keys must be str: "dict keys must have
//     type str");
//   - writing: the fields in declaration order, absent optionals and (when asked) empty lists left out.
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "records/schema.hpp"

namespace kvt::records {

template <class T>
struct RecordOf;

template <class T>
concept Record = requires {
  RecordOf<T>::name;
  RecordOf<T>::fields;
};

// What a record does with a key it does not know: refuse it ("unknown field"), skip its value, or
// collect the entry (key and buffered value) for its flattened field.
enum class UnknownKeys : std::uint8_t { refuse, skip, collect };
enum class Presence : std::uint8_t { required, optional, defaulted };
enum class WriteWhen : std::uint8_t { always, present, not_empty, never };

template <class M>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
  using Class = C;
  using Type = F;
};

template <auto Member, class Codec = Schema<typename MemberPointer<decltype(Member)>::Type>>
struct FieldDecl {
  using Class = typename MemberPointer<decltype(Member)>::Class;
  using Type = typename MemberPointer<decltype(Member)>::Type;
  using codec = Codec;
  static constexpr auto member = Member;

  std::string_view key;
  bool flattened = false;  // takes the collected entries instead of a key of its own
  Presence presence = is_optional_v<Type> ? Presence::optional : Presence::required;
  WriteWhen when = is_optional_v<Type> ? WriteWhen::present : WriteWhen::always;
  Type (*make_default)() = nullptr;

  constexpr FieldDecl required() const {
    FieldDecl f = *this;
    f.presence = Presence::required;
    return f;
  }
  constexpr FieldDecl defaulted() const {
    FieldDecl f = *this;
    f.presence = Presence::defaulted;
    return f;
  }
  template <Type (*Make)()>
  constexpr FieldDecl default_to() const {
    FieldDecl f = *this;
    f.presence = Presence::defaulted;
    f.make_default = Make;
    return f;
  }
  constexpr FieldDecl skip_if_empty() const {
    FieldDecl f = *this;
    f.when = WriteWhen::not_empty;
    return f;
  }
  constexpr FieldDecl always_written() const {
    FieldDecl f = *this;
    f.when = WriteWhen::always;
    return f;
  }
  constexpr FieldDecl never_written() const {
    FieldDecl f = *this;
    f.when = WriteWhen::never;
    return f;
  }
  // Whether the member is written for this value.
  bool written(const Type& v) const {
    switch (when) {
      case WriteWhen::always: return true;
      case WriteWhen::present:
        if constexpr (is_optional_v<Type>) return v.has_value();
        return true;
      case WriteWhen::not_empty:
        if constexpr (requires { v.empty(); }) return !v.empty();
        return true;
      case WriteWhen::never: return false;
    }
    return true;
  }
};

template <auto Member>
constexpr auto field(std::string_view key) {
  FieldDecl<Member> f;
  f.key = key;
  return f;
}

template <auto Member, class Codec>
constexpr auto field_via(std::string_view key) {
  FieldDecl<Member, Codec> f;
  f.key = key;
  return f;
}

// A member that takes every entry whose key the record does not know (with UnknownKeys::collect),
// read from the buffered entries once the mapping has ended and written inline in its place. Its
// codec gives `read_flattened(const std::vector<std::pair<yaml::Content, yaml::Content>>&)`,
// `count_flattened(v)` and `write_flattened(sink, v)`; OrderedMap<V> does.
template <auto Member>
constexpr auto flatten() {
  FieldDecl<Member> f;
  f.flattened = true;
  f.presence = Presence::defaulted;
  f.when = WriteWhen::always;
  return f;
}

using CollectedEntries = std::vector<std::pair<yaml::Content, yaml::Content>>;

// The generic machinery over one record's declaration.
template <class T>
struct RecordCodec {
  using R = RecordOf<T>;
  static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(R::fields)>>;

  static constexpr UnknownKeys unknown() {
    if constexpr (requires { R::unknown; }) {
      return R::unknown;
    } else {
      return UnknownKeys::refuse;
    }
  }

  static constexpr std::array<std::string_view, N> keys = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, N>{std::get<I>(R::fields).key...};
  }(std::make_index_sequence<N>{});

  // "struct X", unless the declaration gives its own expectation text.
  static const std::string& expecting() {
    static const std::string text = [] {
      if constexpr (requires { R::expecting; }) {
        return std::string(R::expecting);
      } else {
        return "struct " + std::string(R::name);
      }
    }();
    return text;
  }

  static constexpr std::array<bool, N> flattened = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<bool, N>{std::get<I>(R::fields).flattened...};
  }(std::make_index_sequence<N>{});

  // The keys a message lists as expected.
  static constexpr std::size_t key_count = [] {
    std::size_t n = 0;
    for (bool f : flattened) n += f ? 0 : 1;
    return n;
  }();
  static constexpr std::array<std::string_view, key_count> expected_keys = [] {
    std::array<std::string_view, key_count> out{};
    std::size_t j = 0;
    for (std::size_t i = 0; i < N; ++i) {
      if (!flattened[i]) out[j++] = keys[i];
    }
    return out;
  }();

  static int find(std::string_view key) {
    for (std::size_t i = 0; i < N; ++i) {
      if (!flattened[i] && keys[i].size() == key.size() && keys[i] == key) return static_cast<int>(i);
    }
    return -1;
  }

  template <std::size_t I>
  static yaml::Status read_flattened_field(const CollectedEntries& entries, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (requires { F::codec::read_flattened(entries); }) {
      if (!f.flattened) return {};
      auto v = F::codec::read_flattened(entries);
      if (!v) return yaml::fail(std::move(v.error()));
      out.*(F::member) = std::move(*v);
    }
    return {};
  }

  // The flattened fields read from the collected entries, in declaration order.
  static yaml::Status read_collected(const CollectedEntries& entries, T& out) {
    yaml::Status s;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((s = read_flattened_field<I>(entries, out), s.has_value()) && ...);
    }(std::make_index_sequence<N>{});
    return s;
  }

  // Direct YAML ------------------------------------------------------------------------------

  template <std::size_t I>
  static yaml::Status read_field(yaml::Cursor& c, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    auto v = F::codec::read(c);
    if (!v) return yaml::fail(std::move(v.error()));
    out.*(F::member) = std::move(*v);
    return {};
  }

  template <std::size_t I>
  static yaml::Status read_field_buffered(const yaml::Content& c, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    auto v = F::codec::read_buffered(c);
    if (!v) return yaml::fail(std::move(v.error()));
    out.*(F::member) = std::move(*v);
    return {};
  }

  template <std::size_t I>
  static PyStatus field_from_py(PyObject* obj, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    auto v = F::codec::from_py(obj);
    if (!v) return fail(std::move(v.error()));
    out.*(F::member) = std::move(*v);
    return {};
  }

  // Fills what was not given: defaults, or the first missing required field's failure.
  template <class Fail>
  static auto finish(const std::bitset<N>& seen, T& out, Fail&& missing) {
    using Ret = decltype(missing(std::string_view{}));
    Ret result{};
    bool failed = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (([&] {
         if (failed || seen[I]) return;
         constexpr auto& f = std::get<I>(R::fields);
         if (f.presence == Presence::required) {
           result = missing(f.key);
           failed = true;
         } else if (f.presence == Presence::defaulted && f.make_default != nullptr) {
           out.*(std::remove_cvref_t<decltype(f)>::member) = f.make_default();
         }
       }()),
       ...);
    }(std::make_index_sequence<N>{});
    return result;
  }

  static yaml::Result<T> read(yaml::Cursor& c) {
    static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<yaml::Status (*)(yaml::Cursor&, T&), N>{&read_field<I>...};
    }(std::make_index_sequence<N>{});
    return c.map(expecting(), [](yaml::MapAccess& m) -> yaml::Result<T> {
      T out{};
      std::bitset<N> seen;
      CollectedEntries collected;
      while (true) {
        auto more = m.next();
        if (!more) return yaml::fail(std::move(more.error()));
        if (!*more) break;
        auto key = m.key("field identifier");
        if (!key) return yaml::fail(std::move(key.error()));
        int i = find(*key);
        if (i < 0) {
          if constexpr (unknown() == UnknownKeys::refuse) {
            return yaml::fail(m.key_error(decode::unknown_field(*key, expected_keys)));
          } else if constexpr (unknown() == UnknownKeys::collect) {
            yaml::Content k = yaml::Content::string(std::string(*key));
            auto value = m.value([](yaml::Cursor& v) { return v.read_content(); });
            if (!value) return yaml::fail(std::move(value.error()));
            collected.emplace_back(std::move(k), std::move(*value));
            continue;
          } else {
            if (auto s = m.skip_value(); !s) return yaml::fail(std::move(s.error()));
            continue;
          }
        }
        if (seen[static_cast<std::size_t>(i)]) return yaml::fail_message(decode::duplicate_field(*key));
        seen[static_cast<std::size_t>(i)] = true;
        auto s = m.value([&](yaml::Cursor& v) { return readers[static_cast<std::size_t>(i)](v, out); });
        if (!s) return yaml::fail(std::move(s.error()));
      }
      auto missing = finish(seen, out, [](std::string_view key) -> yaml::Status {
        return yaml::fail_message(decode::missing_field(key));
      });
      if (!missing) return yaml::fail(std::move(missing.error()));
      if constexpr (unknown() == UnknownKeys::collect) {
        if (auto s = read_collected(collected, out); !s) return yaml::fail(std::move(s.error()));
      }
      return out;
    });
  }

  // Buffered content -------------------------------------------------------------------------

  static yaml::Result<T> read_buffered(const yaml::Content& c) {
    static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<yaml::Status (*)(const yaml::Content&, T&), N>{&read_field_buffered<I>...};
    }(std::make_index_sequence<N>{});
    T out{};
    std::bitset<N> seen;
    if (c.kind() == yaml::Content::Kind::Map) {
      CollectedEntries collected;
      for (std::size_t e = 0; e < c.map_size(); ++e) {
        const yaml::Content& k = c.key(e);
        int i = -1;
        switch (k.kind()) {
          case yaml::Content::Kind::String:
          case yaml::Content::Kind::Bytes:
            i = find(k.text());
            if (i < 0 && unknown() == UnknownKeys::refuse) return yaml::fail_message(decode::unknown_field(k.text(), expected_keys));
            break;
          case yaml::Content::Kind::U64:
            // A numeric key names a field by its position.
            if (k.u64() < N) {
              i = static_cast<int>(k.u64());
            } else if (unknown() == UnknownKeys::refuse) {
              return yaml::fail_message(decode::invalid_value(decode::Found::unsigned_integer(k.u64()),
                                                              "field index 0 <= i < " + std::to_string(N)));
            }
            break;
          default:
            return content_invalid_type(k, "field identifier");
        }
        if (i < 0) {
          if constexpr (unknown() == UnknownKeys::collect) collected.emplace_back(k, c.value(e));
          continue;
        }
        if (seen[static_cast<std::size_t>(i)]) return yaml::fail_message(decode::duplicate_field(keys[static_cast<std::size_t>(i)]));
        seen[static_cast<std::size_t>(i)] = true;
        if (auto s = readers[static_cast<std::size_t>(i)](c.value(e), out); !s) return yaml::fail(std::move(s.error()));
      }
      auto missing = finish(seen, out, [](std::string_view key) -> yaml::Status {
        return yaml::fail_message(decode::missing_field(key));
      });
      if (!missing) return yaml::fail(std::move(missing.error()));
      if constexpr (unknown() == UnknownKeys::collect) {
        if (auto s = read_collected(collected, out); !s) return yaml::fail(std::move(s.error()));
      }
      return out;
    }
    if (c.kind() == yaml::Content::Kind::Seq) {
      const auto& items = c.items();
      std::string expected_len =
          expecting() + (N == 1 ? " with 1 element" : " with " + std::to_string(N) + " elements");
      for (std::size_t i = 0; i < N; ++i) {
        if (i < items.size()) {
          seen[i] = true;
          if (auto s = readers[i](items[i], out); !s) return yaml::fail(std::move(s.error()));
          continue;
        }
        bool has_default = false;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
          ((I == i ? (has_default = std::get<I>(R::fields).presence == Presence::defaulted) : false), ...);
        }(std::make_index_sequence<N>{});
        if (!has_default) return yaml::fail_message(decode::invalid_length(i, expected_len));
      }
      if (items.size() > N) {
        return yaml::fail_message(decode::invalid_length(
            items.size(), N == 1 ? "1 element in sequence" : std::to_string(N) + " elements in sequence"));
      }
      (void)finish(seen, out, [](std::string_view) -> yaml::Status { return {}; });
      return out;
    }
    return content_invalid_type(c, expecting());
  }

  // Python values ----------------------------------------------------------------------------

  static PyRead<T> from_py(PyObject* obj) {
    static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<PyStatus (*)(PyObject*, T&), N>{&field_from_py<I>...};
    }(std::make_index_sequence<N>{});
    PyDepth depth;
    if (depth.exceeded()) return fail(PyDepth::error());
    auto view = MappingView::open(obj);
    if (!view) return fail(std::move(view.error()));
    T out{};
    std::bitset<N> seen;
    CollectedEntries collected;
    for (Py_ssize_t e = 0; e < view->size(); ++e) {
      PyObject* k = view->key(e);
      if (!PyUnicode_Check(k)) return fail(PyReadError::non_text_key());
      auto key = py_text(k);
      if (!key) return fail(std::move(key.error()));
      int i = find(*key);
      if (i < 0) {
        if constexpr (unknown() == UnknownKeys::refuse) {
          return fail(PyReadError::message(decode::unknown_field(*key, expected_keys)));
        } else if constexpr (unknown() == UnknownKeys::collect) {
          auto value = content_from_py(view->value(e));
          if (!value) return fail(std::move(value.error()));
          collected.emplace_back(yaml::Content::string(std::string(*key)), std::move(*value));
          continue;
        } else {
          continue;
        }
      }
      if (seen[static_cast<std::size_t>(i)]) return fail(PyReadError::message(decode::duplicate_field(*key)));
      seen[static_cast<std::size_t>(i)] = true;
      if (auto s = readers[static_cast<std::size_t>(i)](view->value(e), out); !s) return fail(std::move(s.error()));
    }
    auto missing = finish(seen, out, [](std::string_view key) -> PyStatus {
      return fail(PyReadError::message(decode::missing_field(key)));
    });
    if (!missing) return fail(std::move(missing.error()));
    if constexpr (unknown() == UnknownKeys::collect) {
      if (auto s = read_collected(collected, out); !s) return fail(PyReadError::from_yaml(s.error()));
    }
    return out;
  }

  // Writing ------------------------------------------------------------------------------------

  // The number of entries written for `v`.
  static std::size_t count_entries(const T& v) {
    std::size_t count = 0;
    std::apply(
        [&](const auto&... f) {
          ((count += [&] {
             using F = std::remove_cvref_t<decltype(f)>;
             const auto& member = v.*(F::member);
             if constexpr (requires { F::codec::count_flattened(member); }) {
               if (f.flattened) return F::codec::count_flattened(member);
             }
             return f.written(member) ? std::size_t{1} : std::size_t{0};
           }()),
           ...);
        },
        R::fields);
    return count;
  }

  // The entries of `v` into a mapping the caller has opened (internally tagged variants add theirs
  // after the tag).
  template <class Sink>
  static bool write_entries(Sink& s, const T& v) {
    return std::apply(
        [&](const auto&... f) {
          return ([&] {
            using F = std::remove_cvref_t<decltype(f)>;
            const auto& member = v.*(F::member);
            if constexpr (requires { F::codec::write_flattened(s, member); }) {
              if (f.flattened) return F::codec::write_flattened(s, member);
            }
            if (!f.written(member)) return true;
            return s.key(f.key) && F::codec::write(s, member);
          }() && ...);
        },
        R::fields);
  }

  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return s.begin_map(count_entries(v)) && write_entries(s, v) && s.end_map();
  }
};

template <Record T>
struct Schema<T> : RecordCodec<T> {};

}  // namespace kvt::records
