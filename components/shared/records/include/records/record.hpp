#pragma once
// The YAML and Python-value codecs of records declared in records_declare/declare.hpp: the declaration
// drives Schema<T> (records are then values like any other):
//   - direct YAML: a mapping (an empty plain scalar reads as one); keys compared byte for byte;
//     a known key given twice fails with "duplicate field `k`" before its value is read; an unknown
//     key is skipped whole, collected, or refused with "unknown field `k`, expected ..." placed at
//     the key; at the end the first missing required field in declaration order fails with
//     "missing field `k`"; any other node fails with "invalid type: ..., expected struct X";
//   - buffered content: the same from a map, or from a sequence of the field values in order
//     ("invalid length i, expected struct X with N elements"); a record that collects unknown keys
//     has no such order and is read from a map only ("invalid type: sequence, expected struct X");
//   - Python values: the same from a dict or other Mapping (keys must be str: "dict keys must have
//     type str");
//   - writing: the fields in declaration order, as each field's write policy says.
#include "result/try.hpp"
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "records_declare/declare.hpp"
#include "records/schema.hpp"
#include "records_declare/write.hpp"

namespace kvt::records {

// The codec that reads and writes a field: the one its declaration names, else Schema<M>.
template <class F>
using field_schema =
    std::conditional_t<std::is_same_v<typename F::codec, DefaultCodec>, Schema<typename F::Type>, typename F::codec>;

using CollectedEntries = std::vector<std::pair<yaml::Content, yaml::Content>>;

// The generic machinery over one record's declaration.
template <class T>
struct RecordCodec {
  using R = RecordOf<T>;
  using Table = RecordTable<T>;
  static constexpr std::size_t N = Table::N;
  static constexpr auto& expected_keys = Table::expected;

  static constexpr UnknownKeys unknown() { return Table::unknown; }
  static std::string_view expecting() { return Table::expecting(); }
  static int find(std::string_view key) { return Table::find(key); }
  static constexpr std::string_view key_at(std::size_t i) { return Table::names[i].name; }

  template <std::size_t I>
  static yaml::Status read_flattened_field(const CollectedEntries& entries, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (requires { field_schema<F>::read_flattened(entries); }) {
      if (!f.flattened) return {};
      KVT_TRY_ASSIGN(v, field_schema<F>::read_flattened(entries));
      out.*(F::member) = std::move(v);
    }
    return {};
  }

  // The flattened fields read from the collected entries, in declaration order.
  static yaml::Status read_collected(const CollectedEntries& entries, T& out) {
    yaml::Status s;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((s = read_flattened_field<I>(entries, out), s.has_value()) && ...);
    }(std::make_index_sequence<N>{});
    return s;
  }

  // Direct YAML ------------------------------------------------------------------------------

  template <std::size_t I>
  static yaml::Status read_field(yaml::Cursor& c, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    KVT_TRY_ASSIGN(v, field_schema<F>::read(c));
    out.*(F::member) = std::move(v);
    return {};
  }

  template <std::size_t I>
  static yaml::Status read_field_buffered(const yaml::Content& c, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    KVT_TRY_ASSIGN(v, field_schema<F>::read_buffered(c));
    out.*(F::member) = std::move(v);
    return {};
  }

  template <std::size_t I>
  static PyStatus field_from_py(PyObject* obj, T& out) {
    constexpr auto& f = std::get<I>(R::fields);
    using F = std::remove_cvref_t<decltype(f)>;
    KVT_TRY_ASSIGN(v, field_schema<F>::from_py(obj));
    out.*(F::member) = std::move(v);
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
           result = missing(f.key());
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
    // A record that collects unknown keys builds their values whole: the replays of the whole
    // record are counted before any of it is built.
    if constexpr (unknown() == UnknownKeys::collect) return c.prepaid(&read_entries);
    return read_entries(c);
  }

  static yaml::Result<T> read_entries(yaml::Cursor& c) {
    static constexpr auto readers = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<yaml::Status (*)(yaml::Cursor&, T&), N>{&read_field<I>...};
    }(std::make_index_sequence<N>{});
    return c.map(expecting(), [](yaml::MapAccess& m) -> yaml::Result<T> {
      T out{};
      std::bitset<N> seen;
      CollectedEntries collected;
      while (true) {
        KVT_TRY_ASSIGN(more, m.next());
        if (!more) break;
        KVT_TRY_ASSIGN(key, m.key("field identifier"));
        int i = find(key);
        if (i < 0) {
          if constexpr (unknown() == UnknownKeys::refuse) {
            return yaml::fail(m.key_error(decode::unknown_field(key, expected_keys)));
          } else if constexpr (unknown() == UnknownKeys::collect) {
            yaml::Content k = yaml::Content::string(std::string(key));
            KVT_TRY_ASSIGN(value, m.value([](yaml::Cursor& v) { return v.read_content(); }));
            collected.emplace_back(std::move(k), std::move(value));
            continue;
          } else {
            KVT_TRY(m.skip_value());
            continue;
          }
        }
        if (seen[static_cast<std::size_t>(i)]) return yaml::fail_message(decode::duplicate_field(key_at(static_cast<std::size_t>(i))));
        seen[static_cast<std::size_t>(i)] = true;
        KVT_TRY_ASSIGN(s, m.value([&](yaml::Cursor& v) { return readers[static_cast<std::size_t>(i)](v, out); }));

      }
      KVT_TRY(finish(seen, out, [](std::string_view key) -> yaml::Status {
        return yaml::fail_message(decode::missing_field(key));
      }));
      if constexpr (unknown() == UnknownKeys::collect) {
        KVT_TRY(read_collected(collected, out));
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
            if (i < 0 && unknown() == UnknownKeys::refuse)
              return yaml::fail_message(decode::unknown_field(identifier_text(k), expected_keys));
            break;
          case yaml::Content::Kind::U64:
            // A numeric key of an identifier's width names a field by its position.
            if (!is_position(k)) return content_invalid_type(k, "field identifier");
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
        if (seen[static_cast<std::size_t>(i)]) return yaml::fail_message(decode::duplicate_field(key_at(static_cast<std::size_t>(i))));
        seen[static_cast<std::size_t>(i)] = true;
        KVT_TRY(readers[static_cast<std::size_t>(i)](c.value(e), out));
      }
      KVT_TRY(finish(seen, out, [](std::string_view key) -> yaml::Status {
        return yaml::fail_message(decode::missing_field(key));
      }));
      if constexpr (unknown() == UnknownKeys::collect) {
        KVT_TRY(read_collected(collected, out));
      }
      return out;
    }
    if (c.kind() == yaml::Content::Kind::Seq && unknown() != UnknownKeys::collect) {
      const auto& items = c.items();
      std::string expected_len =
          std::string(expecting()) + (N == 1 ? " with 1 element" : " with " + std::to_string(N) + " elements");
      for (std::size_t i = 0; i < N; ++i) {
        if (i < items.size()) {
          seen[i] = true;
          KVT_TRY(readers[i](items[i], out));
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
    KVT_TRY_ASSIGN(view, MappingView::open(obj));
    T out{};
    std::bitset<N> seen;
    CollectedEntries collected;
    for (Py_ssize_t e = 0; e < view.size(); ++e) {
      PyObject* k = view.key(e);
      if (!PyUnicode_Check(k)) return fail(PyReadError::non_text_key());
      KVT_TRY_ASSIGN(key, py_text(k));
      int i = find(key);
      if (i < 0) {
        if constexpr (unknown() == UnknownKeys::refuse) {
          return fail(PyReadError::message(decode::unknown_field(key, expected_keys)));
        } else if constexpr (unknown() == UnknownKeys::collect) {
          KVT_TRY_ASSIGN(value, content_from_py(view.value(e)));
          collected.emplace_back(yaml::Content::string(std::string(key)), std::move(value));
          continue;
        } else {
          continue;
        }
      }
      if (seen[static_cast<std::size_t>(i)]) return fail(PyReadError::message(decode::duplicate_field(key_at(static_cast<std::size_t>(i)))));
      seen[static_cast<std::size_t>(i)] = true;
      KVT_TRY(readers[static_cast<std::size_t>(i)](view.value(e), out));
    }
    KVT_TRY(finish(seen, out, [](std::string_view key) -> PyStatus {
      return fail(PyReadError::message(decode::missing_field(key)));
    }));
    if constexpr (unknown() == UnknownKeys::collect) {
      if (auto s = read_collected(collected, out); !s) return fail(PyReadError::from_yaml(s.error()));
    }
    return out;
  }

  // Writing ------------------------------------------------------------------------------------

  static std::size_t count_entries(const T& v) { return DeclaredWriter<Schema>::count_entries(v); }
  template <class Sink>
  static bool write_entries(Sink& s, const T& v) {
    return DeclaredWriter<Schema>::write_entries(s, v);
  }
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return DeclaredWriter<Schema>::write_record(s, v);
  }
};

template <Record T>
struct Schema<T> : RecordCodec<T> {};

}  // namespace kvt::records
