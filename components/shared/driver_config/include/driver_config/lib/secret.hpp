#pragma once
// Reading a secret (a password, key or token, or a block holding one) without letting its value
// into a message. A value of the wrong type in a secret's place is most likely the secret itself,
// a numeric password for one: the message names only the kind of value found ("invalid type:
// integer, expected a string"), where other keys quote it.
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace kvt::driver_config {

// "integer", "floating point", "string", "boolean"; other kinds as the messages describe them.
decode::Found kind_only(const json::Value& v, json::Tree mode);

template <class T>
struct Expecting {
  static std::string_view text() {
    if constexpr (records::TaggedUnion<T>) {
      return records::UnionTable<T>::expecting();
    } else {
      static_assert(std::is_same_v<T, std::string>, "a secret is a text or a union holding one");
      return "a string";
    }
  }
};
template <class T>
struct Expecting<std::optional<T>> : Expecting<T> {};

template <class T>
struct SecretCodec {
  static json::Result<T> read(const json::Value& v, json::Tree mode) {
    auto out = json::Codec<T>::read(v, mode);
    // Only a scalar can fail here with its own value in the message; whatever fails inside an
    // object or a list is read by codecs that keep secrets out in turn.
    if (out || v.is_null() || v.as_object() != nullptr || v.as_array() != nullptr) return out;
    return json::fail(json::invalid_type_error(kind_only(v, mode), Expecting<T>::text()));
  }
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return json::Codec<T>::write(s, v);
  }
};

// A table field holding a secret: secret<&T::m>("key").
template <auto Member>
constexpr auto secret(std::string_view key) {
  using M = typename records::MemberPointer<decltype(Member)>::Type;
  return records::field<Member, SecretCodec<M>>(key);
}

}  // namespace kvt::driver_config
