#include "json/text_reader.hpp"

#include "result/try.hpp"
#include "decode/utf8.hpp"
#include "swar.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace kvt::json {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

using swar::kHighs;
using swar::kOnes;
using swar::zero_bytes;

std::uint64_t load_word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The high bit of every byte of `w` that ends a run of plain string content: a quote, a backslash, a
// control character, or (when `high_mask` has the high bits) any byte of a multi-byte sequence.
constexpr std::uint64_t string_stops(std::uint64_t w, std::uint64_t high_mask) {
  return zero_bytes(w ^ (kOnes * '"')) | zero_bytes(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs) |
         (w & high_mask);
}

}  // namespace

Value Number::to_value() const {
  switch (kind) {
    case Kind::U64: return Value(u);
    case Kind::I64: return Value(i);
    case Kind::F64: return Value(f);
  }
  return {};
}

decode::Found Number::found() const {
  switch (kind) {
    case Kind::U64: return decode::Found::unsigned_integer(u);
    case Kind::I64: return decode::Found::signed_integer(i);
    case Kind::F64: return decode::Found::json_floating(f);
  }
  return decode::Found::of(decode::Found::Kind::Other);
}

namespace {

// Text read between two questions to the interrupt check: about a millisecond of reading.
constexpr std::size_t kBytesPerInterruptCheck = std::size_t{1} << 20;

}  // namespace

TextReader::TextReader(std::string_view text, Utf8 utf8, interrupt::Check interrupt)
    : begin_(text.data()),
      pos_(text.data()),
      end_(text.data() + text.size()),
      check_point_(interrupt != nullptr && text.size() > kBytesPerInterruptCheck ? begin_ + kBytesPerInterruptCheck
                                                                                  : end_),
      interrupt_(interrupt),
      validate_utf8_(utf8 == Utf8::validate) {}

void TextReader::pass_check_point() {
  if (pos_ < check_point_ || check_point_ == end_) return;
  if (interrupt::stop_requested(interrupt_)) {
    interrupted_ = true;
    end_ = pos_;
    check_point_ = end_;
    return;
  }
  check_point_ = static_cast<std::size_t>(end_ - pos_) > kBytesPerInterruptCheck ? pos_ + kBytesPerInterruptCheck : end_;
}

// Without a place: finding the line and column scans the text read so far, and a stopped read
// makes errors at every level it leaves.
Error TextReader::interrupted_error() const { return Error::syntax(ErrorCode::Interrupted, 0, 0); }

TextReader::Position TextReader::position_of(std::size_t index) const {
  std::string_view before(begin_, index);
  std::size_t start_of_line = before.rfind('\n');
  start_of_line = start_of_line == std::string_view::npos ? 0 : start_of_line + 1;
  std::size_t line = 1;
  for (std::size_t i = 0; i < start_of_line; ++i) line += before[i] == '\n';
  return {line, index - start_of_line};
}

Error TextReader::error(ErrorCode code) const {
  if (interrupted_) [[unlikely]] return interrupted_error();
  Position p = position_of(index());
  return Error::syntax(code, p.line, p.column);
}

Error TextReader::peek_error(ErrorCode code) const {
  if (interrupted_) [[unlikely]] return interrupted_error();
  std::size_t i = pos_ < end_ ? index() + 1 : index();
  Position p = position_of(i);
  return Error::syntax(code, p.line, p.column);
}

Error TextReader::fix(Error error) const {
  if (interrupted_) [[unlikely]] return interrupted_error();
  if (!error.has_position()) {
    Position p = position_of(index());
    error.place(p.line, p.column);
  }
  return error;
}

Error TextReader::invalid_type(std::string_view expected) {
  using decode::Found;
  Found found = Found::of(Found::Kind::Other);
  std::string text;  // keeps a string found alive for the message
  switch (peek()) {
    case 'n':
      eat();
      if (auto s = parse_ident("ull"); !s) return std::move(s.error());
      found = Found::of(Found::Kind::Null);
      break;
    case 't':
      eat();
      if (auto s = parse_ident("rue"); !s) return std::move(s.error());
      found = Found::boolean(true);
      break;
    case 'f':
      eat();
      if (auto s = parse_ident("alse"); !s) return std::move(s.error());
      found = Found::boolean(false);
      break;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      auto n = parse_number();
      if (!n) return std::move(n.error());
      found = n->found();
      break;
    }
    case '"': {
      eat();
      auto s = parse_string();
      if (!s) return std::move(s.error());
      text.assign(*s);
      found = Found::str(text);
      break;
    }
    case '[': found = Found::of(Found::Kind::Seq); break;
    case '{': found = Found::of(Found::Kind::Map); break;
    default: return peek_error(ErrorCode::ExpectedSomeValue);
  }
  return fix(Error::data(decode::invalid_type(found, expected)));
}

Status TextReader::parse_ident_slow(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingValue));
    char c = *pos_++;
    if (c != expected) return fail(error(ErrorCode::ExpectedSomeIdent));
  }
  return {};
}

int TextReader::skip_whitespace() {
  if (pos_ >= check_point_) [[unlikely]] {
    pass_check_point();
    if (pos_ < end_ && static_cast<unsigned char>(*pos_) > ' ') return static_cast<unsigned char>(*pos_);
  }
  // Indentation comes in runs: sixteen bytes at a time.
  while (end_ - pos_ >= byte_scan::kWidth) {
    if (std::uint32_t text = byte_scan::non_whitespace(pos_)) {
      pos_ += byte_scan::first(text);
      return static_cast<unsigned char>(*pos_);
    }
    pos_ += byte_scan::kWidth;
  }
  while (pos_ < end_) {
    const auto c = static_cast<unsigned char>(*pos_);
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
    ++pos_;
  }
  return -1;
}

// Strings ----------------------------------------------------------------------------------------

void TextReader::scan_string() {
  while (end_ - pos_ >= byte_scan::kWidth) {
    if (std::uint32_t stop = byte_scan::string_stops(pos_, validate_utf8_)) {
      pos_ += byte_scan::first(stop);
      return;
    }
    pos_ += byte_scan::kWidth;
  }
  while (pos_ < end_) {
    unsigned char c = static_cast<unsigned char>(*pos_);
    if (c == '"' || c == '\\' || c < 0x20 || (c >= 0x80 && validate_utf8_)) return;
    ++pos_;
  }
}

Status TextReader::check_utf8_sequence() {
  const auto* p = reinterpret_cast<const unsigned char*>(pos_);
  const std::size_t left = static_cast<std::size_t>(end_ - pos_);
  unsigned char c0 = p[0];
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    need = 1;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    need = 2;
    if (c0 == 0xE0) lo = 0xA0;  // overlong
    if (c0 == 0xED) hi = 0x9F;  // surrogates
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    need = 3;
    if (c0 == 0xF0) lo = 0x90;  // overlong
    if (c0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  }
  bool ok = need != 0 && left > need && p[1] >= lo && p[1] <= hi;
  for (std::size_t i = 2; ok && i <= need; ++i) ok = (p[i] & 0xC0) == 0x80;
  if (!ok) {
    ++pos_;
    return fail(error(ErrorCode::InvalidUnicodeCodePoint));
  }
  pos_ += need + 1;
  return {};
}

Result<std::uint16_t> TextReader::decode_hex_escape() {
  if (end_ - pos_ < 4) {
    pos_ = end_;
    return fail(error(ErrorCode::EofWhileParsingString));
  }
  int value = 0;
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    int h = hex_value(static_cast<unsigned char>(pos_[i]));
    ok = ok && h >= 0;
    value = value * 16 + (h < 0 ? 0 : h);
  }
  pos_ += 4;
  if (!ok) return fail(error(ErrorCode::InvalidEscape));
  return static_cast<std::uint16_t>(value);
}

Status TextReader::parse_unicode_escape(std::string& out) {
  KVT_TRY_ASSIGN(first, decode_hex_escape());
  std::uint32_t n = first;
  if (n >= 0xDC00 && n <= 0xDFFF) return fail(error(ErrorCode::LoneLeadingSurrogateInHexEscape));
  if (n < 0xD800 || n > 0xDBFF) {
    decode::append_utf8(out, n);
    return {};
  }
  // A leading surrogate must be followed by an escaped trailing one.
  if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingString));
  if (*pos_++ != '\\') return fail(error(ErrorCode::UnexpectedEndOfHexEscape));
  if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingString));
  if (*pos_++ != 'u') return fail(error(ErrorCode::UnexpectedEndOfHexEscape));
  KVT_TRY_ASSIGN(second, decode_hex_escape());
  std::uint32_t n2 = second;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return fail(error(ErrorCode::LoneLeadingSurrogateInHexEscape));
  decode::append_utf8(out, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
  return {};
}

Status TextReader::parse_escape(std::string& out) {
  if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingString));
  switch (*pos_++) {
    case '"': out += '"'; break;
    case '\\': out += '\\'; break;
    case '/': out += '/'; break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'u': return parse_unicode_escape(out);
    default: return fail(error(ErrorCode::InvalidEscape));
  }
  return {};
}

Result<std::string_view> TextReader::parse_string_slow() {
  const char* start = pos_;
  bool copied = false;
  for (;;) {
    scan_string();
    if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingString));
    unsigned char c = static_cast<unsigned char>(*pos_);
    if (c == '"') {
      std::string_view out;
      if (copied) {
        scratch_.append(start, pos_);
        out = scratch_;
      } else {
        out = std::string_view(start, static_cast<std::size_t>(pos_ - start));
      }
      ++pos_;
      return out;
    }
    if (c == '\\') {
      if (!copied) {
        scratch_.clear();
        copied = true;
      }
      scratch_.append(start, pos_);
      ++pos_;
      KVT_TRY(parse_escape(scratch_));
      start = pos_;
      continue;
    }
    if (c >= 0x80) {
      KVT_TRY(check_utf8_sequence());
      continue;
    }
    ++pos_;
    return fail(error(ErrorCode::ControlCharacterWhileParsingString));
  }
}

Status TextReader::skip_escape() {
  if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingString));
  switch (*pos_++) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': return {};
    case 'u': {
      // Any four hex digits: whether they pair up only matters to a reader that keeps the text.
      KVT_TRY_ASSIGN(h, decode_hex_escape());
      return {};
    }
    default: return fail(error(ErrorCode::InvalidEscape));
  }
}

Status TextReader::skip_string() {
  for (;;) {
    scan_string();
    if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingString));
    unsigned char c = static_cast<unsigned char>(*pos_);
    if (c == '"') {
      ++pos_;
      return {};
    }
    if (c == '\\') {
      ++pos_;
      if (auto s = skip_escape(); !s) return s;
      continue;
    }
    if (c >= 0x80) {
      if (auto s = check_utf8_sequence(); !s) return s;
      continue;
    }
    ++pos_;
    return fail(error(ErrorCode::ControlCharacterWhileParsingString));
  }
}

// Numbers ----------------------------------------------------------------------------------------

Result<Number> TextReader::parse_number() {
  if (peek() == '-') {
    eat();
    return parse_integer(false);
  }
  return parse_integer(true);
}

Result<Number> TextReader::parse_integer(bool positive) {
  const char* start = positive ? pos_ : pos_ - 1;
  if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingValue));
  int c = static_cast<unsigned char>(*pos_++);
  std::uint64_t significand = 0;
  if (c == '0') {
    if (is_digit(peek())) return fail(peek_error(ErrorCode::InvalidNumber));
  } else if (c >= '1' && c <= '9') {
    significand = static_cast<std::uint64_t>(c - '0');
    while (is_digit(peek())) {
      auto digit = static_cast<std::uint64_t>(*pos_ - '0');
      if (significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        // Beyond 64 bits: the integer is read as a double.
        while (is_digit(peek())) eat();
        KVT_TRY_ASSIGN(f, parse_float(start, positive));
        return Number{Number::Kind::F64, 0, 0, f};
      }
      significand = significand * 10 + digit;
      eat();
    }
  } else {
    return fail(error(ErrorCode::InvalidNumber));
  }
  int next = peek();
  if (next == '.' || next == 'e' || next == 'E') {
    KVT_TRY_ASSIGN(f, parse_float(start, positive));
    return Number{Number::Kind::F64, 0, 0, f};
  }
  if (positive) return Number{Number::Kind::U64, significand, 0, 0};
  // -0 and integers below the signed range are doubles.
  if (significand == 0) return Number{Number::Kind::F64, 0, 0, -0.0};
  if (significand <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
    return Number{Number::Kind::I64, 0, static_cast<std::int64_t>(0 - significand), 0};
  }
  return Number{Number::Kind::F64, 0, 0, -static_cast<double>(significand)};
}

// The fraction and exponent of a number whose integer digits were read from `start`.
Result<double> TextReader::parse_float(const char* start, bool positive) {
  const char* digits = positive ? start : start + 1;
  const bool zero_integer = *digits == '0';
  long long magnitude = zero_integer ? 0 : static_cast<long long>(pos_ - digits);
  if (peek() == '.') {
    eat();
    if (!is_digit(peek())) {
      return fail(peek_error(pos_ < end_ ? ErrorCode::InvalidNumber : ErrorCode::EofWhileParsingValue));
    }
    bool leading = zero_integer;
    while (is_digit(peek())) {
      if (leading && *pos_ == '0') --magnitude;
      else leading = false;
      eat();
    }
  }
  if (peek() == 'e' || peek() == 'E') {
    eat();
    bool negative_exponent = false;
    if (peek() == '+' || peek() == '-') {
      negative_exponent = *pos_ == '-';
      eat();
    }
    if (pos_ == end_) return fail(error(ErrorCode::EofWhileParsingValue));
    if (!is_digit(static_cast<unsigned char>(*pos_++))) return fail(error(ErrorCode::InvalidNumber));
    long long exponent = pos_[-1] - '0';
    while (is_digit(peek())) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (*pos_ - '0');
      eat();
    }
    magnitude += negative_exponent ? -exponent : exponent;
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(start, pos_, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Too large is an error; too small is zero.
    if (magnitude > 0) return fail(error(ErrorCode::NumberOutOfRange));
    return positive ? 0.0 : -0.0;
  }
  if (ec != std::errc()) return fail(error(ErrorCode::InvalidNumber));
  return value;
}

// Values -----------------------------------------------------------------------------------------

namespace {

// Skips a number at '-' or a digit without computing it.
struct NumberSkipper {
  TextReader& r;
  Status run() {
    if (r.peek() == '-') r.eat();
    int c = r.peek();
    if (c >= 0) r.eat();
    if (c == '0') {
      if (is_digit(r.peek())) return fail(r.peek_error(ErrorCode::InvalidNumber));
    } else if (c >= '1' && c <= '9') {
      while (is_digit(r.peek())) r.eat();
    } else {
      return fail(r.error(ErrorCode::InvalidNumber));
    }
    if (r.peek() == '.') {
      r.eat();
      if (!is_digit(r.peek())) return fail(r.peek_error(ErrorCode::InvalidNumber));
      while (is_digit(r.peek())) r.eat();
    }
    if (r.peek() == 'e' || r.peek() == 'E') {
      r.eat();
      if (r.peek() == '+' || r.peek() == '-') r.eat();
      int d = r.peek();
      if (d >= 0) r.eat();
      if (!is_digit(d)) return fail(r.error(ErrorCode::InvalidNumber));
      while (is_digit(r.peek())) r.eat();
    }
    return {};
  }
};

}  // namespace

Status TextReader::skip_value(bool within_depth) {
  // An explicit stack of the open brackets, so that depth costs no machine stack.
  std::string stack;
  char enclosing = 0;
  for (;;) {
    int c = peek_ws();
    if (c < 0) return fail(peek_error(ErrorCode::EofWhileParsingValue));
    char frame = 0;
    switch (c) {
      case 'n':
        eat();
        if (auto s = parse_ident("ull"); !s) return s;
        break;
      case 't':
        eat();
        if (auto s = parse_ident("rue"); !s) return s;
        break;
      case 'f':
        eat();
        if (auto s = parse_ident("alse"); !s) return s;
        break;
      case '"':
        eat();
        if (auto s = skip_string(); !s) return s;
        break;
      case '[':
      case '{':
        if (enclosing != 0) stack.push_back(enclosing);
        enclosing = 0;
        if (within_depth && static_cast<int>(stack.size()) + 1 >= depth_) {
          return fail(peek_error(ErrorCode::RecursionLimitExceeded));
        }
        eat();
        frame = static_cast<char>(c);
        break;
      default:
        if (c == '-' || is_digit(c)) {
          if (auto s = NumberSkipper{*this}.run(); !s) return s;
          break;
        }
        return fail(peek_error(ErrorCode::ExpectedSomeValue));
    }
    bool accept_comma;
    if (frame != 0) {
      accept_comma = false;
    } else if (enclosing != 0) {
      accept_comma = true;
      frame = enclosing;
      enclosing = 0;
    } else if (!stack.empty()) {
      accept_comma = true;
      frame = stack.back();
      stack.pop_back();
    } else {
      return {};
    }
    for (;;) {
      int p = peek_ws();
      if (p == ',' && accept_comma) {
        eat();
        break;
      }
      bool closes = (p == ']' && frame == '[') || (p == '}' && frame == '{');
      if (!closes) {
        if (p < 0) {
          return fail(peek_error(frame == '[' ? ErrorCode::EofWhileParsingList : ErrorCode::EofWhileParsingObject));
        }
        if (accept_comma) {
          return fail(peek_error(frame == '[' ? ErrorCode::ExpectedListCommaOrEnd : ErrorCode::ExpectedObjectCommaOrEnd));
        }
        break;
      }
      eat();
      if (stack.empty()) return {};
      frame = stack.back();
      stack.pop_back();
      accept_comma = true;
    }
    if (frame == '{') {
      int p = peek_ws();
      if (p != '"') return fail(peek_error(p < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::KeyMustBeAString));
      eat();
      if (auto s = skip_string(); !s) return s;
      p = peek_ws();
      if (p != ':') return fail(peek_error(p < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::ExpectedColon));
      eat();
    }
    enclosing = frame;
  }
}

// What a read in progress holds: the open containers and the values on the stack. Whatever way the
// read ends, a failure or an exception, the values still on the stack are given back and the
// reader's depth is what it was.
struct TextReader::Build {
  struct Frame {
    std::size_t base;  // the container's first value on the stack
    bool object;
  };
  TextReader& r;
  Cell* cells;  // the reader's stack, held here while its size stays
  std::size_t capacity;
  std::size_t top = 0;
  int open = 0;
  Frame frames[kRecursionLimit];

  explicit Build(TextReader& reader) : r(reader), cells(reader.cells_.get()), capacity(reader.cells_capacity_) {}
  Build(const Build&) = delete;
  Build& operator=(const Build&) = delete;
  ~Build() {
    for (std::size_t i = top; i > 0; --i) cell(i - 1).~Value();
    r.depth_ += open;
  }
  // Every place on the stack holds a value (or a member's key, laid out as a value of kind string).
  [[nodiscard]] Value& cell(std::size_t i) const { return *std::launder(reinterpret_cast<Value*>(cells[i].bytes)); }
  [[nodiscard]] void* place(std::size_t i) const { return cells[i].bytes; }
  // Room for a member (a key and its value) on top.
  void reserve_member() {
    if (top + 2 > capacity) {
      r.grow_cells();
      cells = r.cells_.get();
      capacity = r.cells_capacity_;
    }
  }
};

Result<Value> TextReader::parse_value(Duplicates duplicates) {
  Value out;
  // The arena of the document's containers lives as long as any of them: once the value is built
  // (or given up), its blocks' references count for everyone and the reader lets go of it. A
  // document read whole is sealed: it ends at once with its outermost container (arena.hpp).
  struct Release {
    TextReader& r;
    bool built = false;
    ~Release() {
      if (detail::Arena* arena = std::exchange(r.arena_, nullptr)) {
        if (built) arena->seal();
        arena->publish();
        arena->release();
      }
    }
  };
  {
    Release release{*this};
    KVT_TRY(build(out, duplicates));
    release.built = true;
  }
  return out;
}

detail::Arena& TextReader::arena() {
  if (arena_ == nullptr) arena_ = detail::Arena::create();
  return *arena_;
}

void TextReader::grow_cells() {
  std::size_t capacity = cells_capacity_ == 0 ? 256 : cells_capacity_ * 2;
  auto fresh = std::make_unique_for_overwrite<Cell[]>(capacity);
  // Values are relocatable: their bytes move.
  if (cells_capacity_ != 0) std::memcpy(fresh.get(), cells_.get(), cells_capacity_ * sizeof(Cell));
  cells_ = std::move(fresh);
  cells_capacity_ = capacity;
}

inline bool TextReader::read_short_text(void* place) {
  // Found eight bytes at a time (as parse_string does) and written with fixed-size loads.
  if constexpr (std::endian::native == std::endian::little) {
    if (end_ - pos_ >= 16) {
      const std::uint64_t high_mask = validate_utf8_ ? kHighs : 0;
      std::size_t n = 16;
      if (std::uint64_t stop = string_stops(load_word(pos_), high_mask)) {
        n = static_cast<std::size_t>(std::countr_zero(stop)) / 8;
      } else if ((stop = string_stops(load_word(pos_ + 8), high_mask)) != 0) {
        n = 8 + static_cast<std::size_t>(std::countr_zero(stop)) / 8;
      }
      if (n <= 14 && pos_[n] == '"') {
        (::new (place) String(String::Raw{}))->fill_short_padded(pos_, n);
        pos_ += n + 1;
        return true;
      }
    }
  }
  return false;
}

Status TextReader::read_text(void* place) {
  String& text = *::new (place) String();
  KVT_TRY_ASSIGN(view, parse_string());
  text.fill_in_arena(arena(), view);
  return {};
}

namespace {

// Keeps, for every key that repeats among the `n` members on the stack, the first place and the
// last value; returns how many members remain. Keys are compared pairwise: objects this small cost
// less so than with an index.
std::size_t keep_last_values(String* key, Value* value, std::size_t n) {
  // Member i's key is key[2 * i], its value value[2 * i] (key and value alternate on the stack).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = 0;
    while (j < kept && key[2 * j] != key[2 * i]) ++j;
    if (j < kept) {
      value[2 * j] = std::move(value[2 * i]);
      value[2 * i].~Value();
      key[2 * i].~String();
    } else {
      if (kept != i) std::memcpy(static_cast<void*>(&key[2 * kept]), static_cast<const void*>(&key[2 * i]), 2 * sizeof(Value));
      ++kept;
    }
  }
  return kept;
}

}  // namespace

Status TextReader::build(Value& out, Duplicates duplicates) {
  Build b(*this);
  int c;
  // Each step below reads one value onto the stack, then whatever follows it: the next element or
  // key, or the end of one or more containers.
value:
  b.reserve_member();
  c = peek_ws();
  switch (c) {
    case '"':
      eat();
      if (!read_short_text(b.place(b.top))) {
        ++b.top;  // the place holds an empty text until the text is read
        KVT_TRY(read_text(b.place(b.top - 1)));
        goto next;
      }
      ++b.top;
      goto next;
    case '[':
    case '{': {
      KVT_TRY(enter());
      eat();
      b.frames[b.open++] = {b.top, c == '{'};
      int first = peek_ws();
      if (c == '[') {
        if (first == ']') goto close;
        if (first < 0) return fail(peek_error(ErrorCode::EofWhileParsingList));
        goto value;
      }
      if (first == '}') goto close;
      if (first != '"') {
        return fail(peek_error(first < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::KeyMustBeAString));
      }
      goto key;
    }
    case 'n':
      eat();
      KVT_TRY(parse_ident("ull"));
      ::new (b.place(b.top++)) Value();
      goto next;
    case 't':
    case 'f':
      eat();
      KVT_TRY(parse_ident(c == 't' ? "rue" : "alse"));
      ::new (b.place(b.top++)) Value(c == 't');
      goto next;
    default:
      if (c == '-' || is_digit(c)) {
        KVT_TRY_ASSIGN(n, parse_number());
        switch (n.kind) {
          case Number::Kind::U64: ::new (b.place(b.top++)) Value(n.u); break;
          case Number::Kind::I64: ::new (b.place(b.top++)) Value(n.i); break;
          case Number::Kind::F64: ::new (b.place(b.top++)) Value(n.f); break;
        }
        goto next;
      }
      return fail(peek_error(c < 0 ? ErrorCode::EofWhileParsingValue : ErrorCode::ExpectedSomeValue));
  }

key:  // at the opening quote of a key
  eat();
  if (!read_short_text(b.place(b.top))) {
    ++b.top;
    KVT_TRY(read_text(b.place(b.top - 1)));
  } else {
    ++b.top;
  }
  KVT_TRY(parse_colon());
  goto value;

next:  // after a value: the next element or key, or the end of the innermost container
  if (b.open == 0) {
    // The stack holds the document alone.
    b.top = 0;
    std::memcpy(static_cast<void*>(&out), b.place(0), sizeof(Value));
    return {};
  }
  c = peek_ws();
  if (b.frames[b.open - 1].object) {
    if (c == ',') {
      eat();
      int k = peek_ws();
      if (k == '"') goto key;
      return fail(peek_error(k == '}' ? ErrorCode::TrailingComma
                             : k < 0  ? ErrorCode::EofWhileParsingValue
                                      : ErrorCode::KeyMustBeAString));
    }
    if (c == '}') goto close;
    return fail(peek_error(c < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::ExpectedObjectCommaOrEnd));
  }
  if (c == ',') {
    eat();
    int e = peek_ws();
    if (e == ']') return fail(peek_error(ErrorCode::TrailingComma));
    if (e < 0) return fail(peek_error(ErrorCode::EofWhileParsingValue));
    goto value;
  }
  if (c == ']') goto close;
  return fail(peek_error(c < 0 ? ErrorCode::EofWhileParsingList : ErrorCode::ExpectedListCommaOrEnd));

close: {  // at the ']' or '}' of the innermost container
  eat();
  leave();
  const Build::Frame frame = b.frames[--b.open];
  const std::size_t base = frame.base;
  std::size_t n = b.top - base;
  // A container is built in its value's place: a value of kind array is laid out as its Array, one
  // of kind object as its Object (json/kind.hpp).
  if (!frame.object) {
    Array array = n == 0 ? Array() : Array::relocated_into(arena(), &b.cell(base), n);
    b.top = base;
    ::new (b.place(b.top++)) Array(std::move(array));
    goto next;
  }
  n /= 2;
  if (duplicates == Duplicates::last_wins && n >= 2 && n < Object::kIndexThreshold) {
    auto* keys = std::launder(reinterpret_cast<String*>(b.place(base)));
    n = keep_last_values(keys, &b.cell(base + 1), n);
    b.top = base + 2 * n;
  }
  const bool indexed = n >= Object::kIndexThreshold;
  if (indexed) arena().hold_outside_memory();
  MemberBlock members =
      n == 0 ? MemberBlock() : MemberBlock::relocated_into(arena(), std::launder(reinterpret_cast<Member*>(b.place(base))), n, indexed);
  b.top = base;  // the members' bytes have moved: the stack holds them no more
  ::new (b.place(b.top)) Object(std::move(members));
  ++b.top;
  // Large objects find repeated keys through their index.
  if (indexed && duplicates == Duplicates::last_wins) b.cell(base).as_object()->deduplicate();
  goto next;
}
}

Object& TextReader::lend_object() {
  if (lent_count_ == lent_.size()) lent_.push_back(std::make_unique<Object>());
  Object& object = *lent_[lent_count_++];
  object.clear();
  return object;
}

// Structure --------------------------------------------------------------------------------------

Error TextReader::colon_error() const {
  return peek_error(peek() < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::ExpectedColon);
}

Error TextReader::end_seq_error() {
  int c = peek_ws();
  if (c == ',') {
    eat();
    return peek_error(peek_ws() == ']' ? ErrorCode::TrailingComma : ErrorCode::TrailingCharacters);
  }
  return peek_error(c < 0 ? ErrorCode::EofWhileParsingList : ErrorCode::TrailingCharacters);
}

Error TextReader::end_map_error() const {
  int c = peek();
  if (c == ',') return peek_error(ErrorCode::TrailingComma);
  return peek_error(c < 0 ? ErrorCode::EofWhileParsingObject : ErrorCode::TrailingCharacters);
}

Status TextReader::end() {
  if (peek_ws() >= 0) return fail(peek_error(ErrorCode::TrailingCharacters));
  return {};
}

Result<bool> TextReader::Seq::after_first(int c) {
  if (c < 0) return fail(r_.peek_error(ErrorCode::EofWhileParsingList));
  if (c != ',') return fail(r_.peek_error(ErrorCode::ExpectedListCommaOrEnd));
  r_.eat();
  c = r_.peek_ws();
  if (c == ']') return fail(r_.peek_error(ErrorCode::TrailingComma));
  if (c < 0) return fail(r_.peek_error(ErrorCode::EofWhileParsingValue));
  return true;
}

// Called with the byte where a key (or the comma before one) should stand, or, after a comma
// was taken, with that comma.
Result<bool> TextReader::Map::unusual_key(int c) {
  if (c == ',' && !first_) {
    int next = r_.peek_ws();
    if (next == '}') return fail(r_.peek_error(ErrorCode::TrailingComma));
    if (next < 0) return fail(r_.peek_error(ErrorCode::EofWhileParsingValue));
    return fail(r_.peek_error(ErrorCode::KeyMustBeAString));
  }
  if (c < 0) return fail(r_.peek_error(ErrorCode::EofWhileParsingObject));
  return fail(r_.peek_error(first_ ? ErrorCode::KeyMustBeAString : ErrorCode::ExpectedObjectCommaOrEnd));
}

}  // namespace kvt::json
