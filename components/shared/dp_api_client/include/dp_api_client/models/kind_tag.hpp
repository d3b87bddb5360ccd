#pragma once
// The two one-word forms of the data plane's answers.
//
// Kind tags: a union's arm is told by one fixed word under a key ("type": "RunStarted", "status":
// "connected"). A tag reads a JSON string equal to its word, or an object with exactly that one key
// whose value is null: {"RunStarted": null}. Nothing else: not another case, not {"RunStarted": {}}.
//
// Enumerations: the same two forms with one of several words. The framework's reader of kept
// content also takes an empty object under the word; answers read from kept content (event
// payloads, connection answers) must not, so enumerations of the data plane use `ExactEnumCodec`.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "json/enumeration.hpp"
#include "result/try.hpp"

namespace kvt::dp_api_client::models {

// A word usable as a template argument.
template <std::size_t N>
struct Word {
  char data[N]{};
  constexpr Word(const char (&s)[N]) { std::copy_n(s, N, data); }
  [[nodiscard]] constexpr std::string_view view() const { return {data, N - 1}; }
};

template <Word W>
struct KindTag {
  static constexpr std::string_view word = W.view();
  friend bool operator==(const KindTag&, const KindTag&) = default;
};

// The word a tag value names, when it has one of the two forms; empty otherwise.
std::string_view tag_word(const json::Value& v);

}  // namespace kvt::dp_api_client::models

namespace kvt::json {

template <dp_api_client::models::Word W>
struct Codec<dp_api_client::models::KindTag<W>> {
  using Tag = dp_api_client::models::KindTag<W>;
  static Result<Tag> read(const Value& v, Tree) {
    if (dp_api_client::models::tag_word(v) == Tag::word) return Tag{};
    return fail(mismatch());
  }
  static Error mismatch() { return Error::data("expected the kind tag `" + std::string(Tag::word) + "`"); }
  static Result<Tag> read(TextReader& r) {
    // The usual form, a plain string, is compared where it stands rather than kept first.
    if (r.peek_ws() == '"') {
      r.eat();
      KVT_TRY_ASSIGN(word, r.parse_string());
      if (word == Tag::word) return Tag{};
      return fail(r.fix(mismatch()));
    }
    KVT_TRY_ASSIGN(v, r.parse_value(Duplicates::keep));
    auto out = read(v, Tree::buffered);
    if (!out) return fail(r.fix(std::move(out.error())));
    return out;
  }
  template <class Sink>
  static bool write(Sink& s, const Tag&) {
    return s.str(Tag::word);
  }
};

// An enumeration whose one-key object form must hold null, in every setting.
template <class E>
struct ExactEnumCodec : EnumCodec<E> {
  using EnumCodec<E>::read;
  static Result<E> read(const Value& v, Tree) { return EnumCodec<E>::read(v, Tree::value); }
};

}  // namespace kvt::json
