#pragma once
// The JSON framework in one include: values, the text reader, the writers, codecs for records,
// enumerations and unions, and the three ways of reading a document.
//
// Reading (T any type with a Codec: scalars, containers, Value, declared records/enums/unions):
//   from_text<T>(text)       the whole text is one T, with whitespace around it at most; errors
//                            carry " at line L column C" where the reader stopped;
//   from_value<T>(value)     from a parsed JSON value; errors carry no position;
//   from_buffered<T>(value)  from buffered content that an enclosing reader kept; same, with the
//                            buffered wording ("N elements in sequence").
//   parse(text)              the text as a Value (a repeated key keeps its first place, last value);
//   parse_buffered(text)     the text as buffered content (every member kept as written).
// Writing: to_text(v) compact text, append_text(out, v), to_value(v) a Value.
#include "result/try.hpp"
#include "json/codec.hpp"
#include "json/enumeration.hpp"
#include "json/error.hpp"
#include "json/record.hpp"
#include "json/text_reader.hpp"
#include "json/unions.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"

namespace kvt::json {

template <class T>
Result<T> from_text(std::string_view text, Utf8 utf8 = Utf8::validate) {
  TextReader r(text, utf8);
  Result<T> out = [&] {
    if constexpr (requires { Codec<T>::read_document(r); }) {
      return Codec<T>::read_document(r);
    } else {
      return Codec<T>::read(r);
    }
  }();
  if (!out) return out;
  KVT_TRY(r.end());
  return out;
}

template <class T>
Result<T> from_value(const Value& value) {
  return Codec<T>::read(value, Tree::value);
}

template <class T>
Result<T> from_buffered(const Value& value) {
  return Codec<T>::read(value, Tree::buffered);
}

inline Result<Value> parse(std::string_view text, Utf8 utf8 = Utf8::validate) { return from_text<Value>(text, utf8); }

inline Result<Value> parse_buffered(std::string_view text, Utf8 utf8 = Utf8::validate) {
  TextReader r(text, utf8);
  auto out = r.parse_value(Duplicates::keep);
  if (!out) return out;
  KVT_TRY(r.end());
  return out;
}

template <class T>
void append_text(std::string& out, const T& value) {
  TextWriter w(out);
  (void)Codec<T>::write(w, value);
}

template <class T>
std::string to_text(const T& value) {
  std::string out;
  append_text(out, value);
  return out;
}

template <class T>
Value to_value(const T& value) {
  ValueBuilder b;
  (void)Codec<T>::write(b, value);
  return std::move(b).take();
}

}  // namespace kvt::json
