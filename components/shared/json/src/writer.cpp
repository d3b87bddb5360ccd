#include "json/writer.hpp"
#include "swar.hpp"

#include "decode/messages.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>

namespace kvt::json {

namespace {

// 0: written as is; otherwise the letter of a short escape, or 'u' for \u00xx.
constexpr auto kEscapes = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 'u';
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}();

}  // namespace

namespace {

using swar::kHighs;
using swar::kOnes;
using swar::zero_bytes;

// The high bit of every byte of `w` that must be escaped: a quote, a backslash or a control byte
// (below 0x20). Bytes of 0x80 and above are UTF-8 and go through as they are.
constexpr std::uint64_t escape_bytes(std::uint64_t w) {
  return zero_bytes(w ^ (kOnes * '"')) | zero_bytes(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs);
}

// The length of the leading run that needs no escaping (all of it, usually).
std::size_t plain_prefix(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t stop = escape_bytes(w);
      if (stop != 0) return i + static_cast<std::size_t>(std::countr_zero(stop) / 8);
    }
  }
  for (; i < n; ++i) {
    if (kEscapes[static_cast<unsigned char>(p[i])] != 0) return i;
  }
  return n;
}

void append_with_escapes(std::string& out, std::string_view text, std::size_t plain) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  const char* run = text.data();
  const char* end = text.data() + text.size();
  for (const char* p = run + plain; p < end; ++p) {
    char e = kEscapes[static_cast<unsigned char>(*p)];
    if (e == 0) continue;
    out.append(run, p);
    if (e == 'u') {
      unsigned char c = static_cast<unsigned char>(*p);
      char buf[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(buf, 6);
    } else {
      char buf[2] = {'\\', e};
      out.append(buf, 2);
    }
    run = p + 1;
  }
  out.append(run, end);
  out += '"';
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  append_with_escapes(out, text, plain_prefix(text));
}

void TextWriter::grow(std::size_t n) {
  // Within the string's capacity first (a caller may have reserved it), then doubling.
  std::size_t size = std::max({out_.size() * 2, length_ + n, std::size_t{256}});
  if (length_ + n <= out_.capacity()) size = out_.capacity();
  // The new bytes are written before they are read: no need to fill them.
  out_.resize_and_overwrite(size, [](char*, std::size_t k) { return k; });
}

bool TextWriter::literal(std::string_view text) {
  char* d = room(text.size() + 1);
  if (need_comma_) *d++ = ',';
  std::memcpy(d, text.data(), text.size());
  commit(d + text.size());
  need_comma_ = true;
  return true;
}

bool TextWriter::plain_key(std::string_view name) {
  char* d = room(name.size() + 4);
  if (need_comma_) *d++ = ',';
  *d++ = '"';
  for (char c : name) *d++ = c;  // keys are short: no call to memcpy
  *d++ = '"';
  *d++ = ':';
  commit(d);
  need_comma_ = false;
  return true;
}

bool TextWriter::key(std::string_view name) {
  if (plain_prefix(name) == name.size()) {
    plain_key(name);
    return true;
  }
  str(name);
  char* d = room(1);
  *d++ = ':';
  commit(d);
  need_comma_ = false;
  return true;
}

// Copies while checking, eight bytes at a time; the rare text that needs escapes continues in
// `escaped_tail` from its first such byte.
bool TextWriter::str(std::string_view s) {
  const std::size_t n = s.size();
  char* d = room(n + 3);
  if (need_comma_) *d++ = ',';
  *d++ = '"';
  const char* p = s.data();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t stop = escape_bytes(w);
      if (stop != 0) break;
      std::memcpy(d + i, &w, 8);
    }
  }
  for (; i < n; ++i) {
    char c = p[i];
    if (kEscapes[static_cast<unsigned char>(c)] != 0) break;
    d[i] = c;
  }
  need_comma_ = true;
  if (i == n) {
    d[n] = '"';
    commit(d + n + 1);
    return true;
  }
  commit(d + i);
  escaped_tail(s.substr(i));
  return true;
}

void TextWriter::escaped_tail(std::string_view rest) {
  static constexpr char kHex[] = "0123456789abcdef";
  // At most six bytes per input byte, and the closing quote.
  char* d = room(rest.size() * 6 + 1);
  for (char c : rest) {
    char e = kEscapes[static_cast<unsigned char>(c)];
    if (e == 0) {
      *d++ = c;
    } else if (e == 'u') {
      unsigned char u = static_cast<unsigned char>(c);
      *d++ = '\\';
      *d++ = 'u';
      *d++ = '0';
      *d++ = '0';
      *d++ = kHex[u >> 4];
      *d++ = kHex[u & 0xF];
    } else {
      *d++ = '\\';
      *d++ = e;
    }
  }
  *d++ = '"';
  commit(d);
}

void append_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  decode::append_json_float(out, value);
}

bool TextWriter::u64(std::uint64_t v) {
  char* d = room(24);
  if (need_comma_) *d++ = ',';
  commit(std::to_chars(d, d + 21, v).ptr);
  need_comma_ = true;
  return true;
}

bool TextWriter::i64(std::int64_t v) {
  char* d = room(24);
  if (need_comma_) *d++ = ',';
  commit(std::to_chars(d, d + 21, v).ptr);
  need_comma_ = true;
  return true;
}

bool TextWriter::f64(double v) {
  std::string text;
  append_f64(text, v);
  literal(text);
  return true;
}

bool TextWriter::value(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: null(); break;
    case Value::Kind::Bool: boolean(*v.as_bool()); break;
    case Value::Kind::U64: u64(*v.as_u64()); break;
    case Value::Kind::I64: i64(*v.as_i64()); break;
    case Value::Kind::F64: f64(*v.as_f64()); break;
    case Value::Kind::String: str(*v.as_string()); break;
    case Value::Kind::Array:
      begin_seq();
      for (const Value& e : *v.as_array()) value(e);
      end_seq();
      break;
    case Value::Kind::Object:
      begin_map();
      for (const Member& m : *v.as_object()) {
        key(m.key);
        value(m.value);
      }
      end_map();
      break;
  }
  return true;
}

Value* ValueBuilder::place(Value v) {
  if (open_.empty()) {
    root_ = std::move(v);
    return &root_;
  }
  Value* top = open_.back();
  if (Array* array = top->as_array()) {
    array->push_back(std::move(v));
    return &array->back();
  }
  Object* object = top->as_object();
  object->push_back(std::move(key_), std::move(v));
  key_.clear();
  return &object->value_at(object->size() - 1);
}

std::string to_string(const Value& value) {
  std::string out;
  TextWriter w(out);
  w.value(value);
  return out;
}

}  // namespace kvt::json
