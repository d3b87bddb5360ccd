#pragma once
// The JSON text reader: a single pass over UTF-8 text with exact positions for every error.
//
// It is a pull reader. Record readers drive it directly (peek, read a string, walk a list or an
// object), so documents go straight into their records without a tree in between; `parse_value`
// builds a `Value` where a tree is wanted. Its messages and positions are the ones the platform's
// payloads and users' documents are checked by, the same in every reader of the project:
//   - a syntax error points one past the byte it looked at ("expected value at line 1 column 5");
//   - a data error (wrong type, missing field, ...) is made without a position and is placed at the
//     reader's index when it leaves the list, object or scalar being read (`fix`);
//   - lines count from 1, columns count the bytes read so far on the line.
//
// The reader asks the interrupt check (interrupt/check.hpp) once per MiB of text, as it looks for
// the next token. When the check says stop, the text ends where the reader stands, so that the
// read fails at once, and every error the reader reports from then on is "interrupted".
#include "nesting/limits.hpp"
#include "result/try.hpp"
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/messages.hpp"
#include "interrupt/check.hpp"
#include "json/byte_scan.hpp"
#include "json/error.hpp"
#include "json/value.hpp"

namespace kvt::json {

// Arrays and objects that are typed or kept may nest 127 levels deep; the 128th level fails with
// "recursion limit exceeded". Skipped values need no stack and have no limit.
inline constexpr int kRecursionLimit = nesting::kJsonText;

// Whether strings must be checked for valid UTF-8. Text that comes from a Python str is valid
// already and may skip the check.
enum class Utf8 : std::uint8_t { validate, trusted };

// How a parsed object treats a repeated key: keep the first place and the last value (a JSON
// value), or keep every member as written (buffered content, whose readers report repeats).
enum class Duplicates : std::uint8_t { last_wins, keep };

// A number as the text gives it: unsigned for zero and positive integers, signed for negative
// integers, a double for everything else (fractions, exponents, integers beyond 64 bits, -0).
struct Number {
  enum class Kind : std::uint8_t { U64, I64, F64 };
  Kind kind = Kind::U64;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;

  [[nodiscard]] Value to_value() const;
  [[nodiscard]] decode::Found found() const;
};

class TextReader {
 public:
  explicit TextReader(std::string_view text, Utf8 utf8 = Utf8::validate,
                      interrupt::Check interrupt = interrupt::installed());
  // The reader keeps a view of the text: a temporary string would be gone before the reading.
  explicit TextReader(std::string&& text, Utf8 utf8 = Utf8::validate,
                      interrupt::Check interrupt = interrupt::installed()) = delete;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Position ------------------------------------------------------------------------------------
  [[nodiscard]] std::size_t index() const { return static_cast<std::size_t>(pos_ - begin_); }
  // Goes back to an earlier index, for a reader that tried a fast reading and must read again.
  // Only valid between complete values (the nesting depth must be what it was there). A read the
  // interrupt check stopped stays at its end: reading again would only repeat the work.
  void rewind(std::size_t index) { pos_ = interrupted_ ? end_ : begin_ + index; }
  [[nodiscard]] std::string_view text() const { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }
  struct Position {
    std::size_t line;
    std::size_t column;
  };
  [[nodiscard]] Position position_of(std::size_t index) const;

  // Bytes ---------------------------------------------------------------------------------------
  // Skips whitespace (space, tab, line feed, carriage return) and returns the next byte without
  // taking it, or -1 at the end of the text.
  int peek_ws() {
    // Past the next check point the slow path asks the interrupt check: no cost on this path.
    if (pos_ < check_point_) [[likely]] {
      const auto c = static_cast<unsigned char>(*pos_);
      // Compact text has no whitespace: one comparison tells most bytes apart. Pretty text mostly
      // has a single space (after ':' and ','), taken without a loop.
      if (c > ' ') return c;
      if (c == ' ' && check_point_ - pos_ >= 2 && static_cast<unsigned char>(pos_[1]) > ' ') {
        ++pos_;
        return static_cast<unsigned char>(*pos_);
      }
    }
    return skip_whitespace();
  }
  [[nodiscard]] int peek() const { return pos_ < end_ ? static_cast<unsigned char>(*pos_) : -1; }
  void eat() { ++pos_; }
  // The text from the current index on, for a reader that recognises a token of a fixed form on
  // its own; it then takes the token's bytes with `advance` (at most the rest's size).
  [[nodiscard]] std::string_view rest() const { return {pos_, static_cast<std::size_t>(end_ - pos_)}; }
  void advance(std::size_t n) { pos_ += n; }

  // Errors --------------------------------------------------------------------------------------
  // A syntax error at the current index.
  [[nodiscard]] Error error(ErrorCode code) const;
  // A syntax error that counts the byte looked at as read.
  [[nodiscard]] Error peek_error(ErrorCode code) const;
  // Places an error made without a position at the current index.
  [[nodiscard]] Error fix(Error error) const;
  // The error for a value of the wrong kind at the current byte: scalars are read so that the
  // message can show them ("invalid type: integer `5`, expected a string"); a byte that starts no
  // value gives "expected value". The result is positioned.
  [[nodiscard]] Error invalid_type(std::string_view expected);
  // Whether the interrupt check stopped the read.
  [[nodiscard]] bool interrupted() const { return interrupted_; }

  // Nesting -------------------------------------------------------------------------------------
  // Entered before taking '[' or '{' of a list or object that is typed or kept.
  Status enter() {
    if (--depth_ == 0) {
      ++depth_;
      return fail(peek_error(ErrorCode::RecursionLimitExceeded));
    }
    return {};
  }
  void leave() { ++depth_; }

  // Tokens --------------------------------------------------------------------------------------
  // The rest of a literal whose first byte was taken: parse_ident("ull") after 'n'.
  Status parse_ident(std::string_view rest) {
    if (static_cast<std::size_t>(end_ - pos_) >= rest.size() && std::memcmp(pos_, rest.data(), rest.size()) == 0) {
      pos_ += rest.size();
      return {};
    }
    return parse_ident_slow(rest);
  }
  // A string whose opening quote was taken. The view points into the text, or into a scratch
  // buffer when the string holds escapes; it stays valid until the next string is read.
  Result<std::string_view> parse_string() {
    std::string_view out;
    if (parse_short_string(out)) return out;
    return parse_string_slow();
  }
  // The same for the common case alone: a short plain string is taken into `out` and true returned;
  // anything else (escapes, long or non-ASCII text, the end) takes nothing and returns false, for
  // `parse_string_slow`. Hot readers call the two apart, so that the short string's view stays in
  // registers instead of going through a result in memory, whose reloading stalls.
  bool parse_short_string(std::string_view& out) {
    // Look for the closing quote sixteen bytes at a time, up to 32: keys, names and timestamps.
    if (end_ - pos_ >= 2 * byte_scan::kWidth) {
      for (int chunk = 0; chunk < 2; ++chunk) {
        const char* at = pos_ + chunk * byte_scan::kWidth;
        if (std::uint32_t stop = byte_scan::string_stops(at, validate_utf8_)) {
          at += byte_scan::first(stop);
          if (*at != '"') return false;
          out = std::string_view(pos_, static_cast<std::size_t>(at - pos_));
          pos_ = at + 1;
          return true;
        }
      }
    }
    return false;
  }
  Result<std::string_view> parse_string_slow();
  // Skips a string whose opening quote was taken.
  Status skip_string();
  // A number at '-' or a digit.
  Result<Number> parse_number();
  // Skips one complete value, checking that it is well-formed. Unlimited by default, as skipping
  // needs no stack; `within_depth` fails (with "recursion limit exceeded") where keeping the value
  // would, for readers that must refuse exactly what a kept value refuses.
  Status skip_value(bool within_depth = false);
  // Reads one complete value into a tree.
  Result<Value> parse_value(Duplicates duplicates = Duplicates::last_wins);
  // The ':' between a key and its value.
  Status parse_colon() {
    if (pos_ < end_ && *pos_ == ':') [[likely]] {
      ++pos_;
      return {};
    }
    if (peek_ws() == ':') {
      eat();
      return {};
    }
    return fail(colon_error());
  }
  // The ']' or '}' that must close a list or object whose reader took all it wanted.
  Status end_seq() {
    if (peek_ws() == ']') {
      eat();
      return {};
    }
    return fail(end_seq_error());
  }
  Status end_map() {
    if (peek_ws() == '}') {
      eat();
      return {};
    }
    return fail(end_map_error());
  }
  // Only whitespace may follow the document: otherwise "trailing characters".
  Status end();

  // Buffers -------------------------------------------------------------------------------------
  // An empty object lent for buffering members (a union's), reused across reads so that buffering
  // allocates nothing once warm. Objects are given back in reverse order of lending.
  Object& lend_object();
  void return_object() { --lent_count_; }

  // Structure -----------------------------------------------------------------------------------
  // Elements of a list whose '[' was taken.
  class Seq {
   public:
    explicit Seq(TextReader& reader) : r_(reader) {}
    // True when another element follows (the reader then stands at it).
    Result<bool> next() {
      int c = r_.peek_ws();
      if (c == ']') return false;
      if (first_ && c >= 0) {
        first_ = false;
        return true;
      }
      return after_first(c);
    }
    // The same for a reader that reads the list again where this one gives up: 1 at an element,
    // 0 at the end, -1 wherever `next` fails (its error is not made).
    int try_next() {
      int c = r_.peek_ws();
      if (c == ']') return 0;
      if (first_) {
        if (c < 0) return -1;
        first_ = false;
        return 1;
      }
      if (c != ',') return -1;
      r_.eat();
      c = r_.peek_ws();
      return c < 0 || c == ']' ? -1 : 1;
    }
    [[nodiscard]] TextReader& reader() const { return r_; }

   private:
    Result<bool> after_first(int c);
    TextReader& r_;
    bool first_ = true;
  };
  // Members of an object whose '{' was taken.
  class Map {
   public:
    explicit Map(TextReader& reader) : r_(reader) {}
    // The next key, or empty at the closing brace (the same as the form below).
    Result<std::optional<std::string_view>> next_key() {
      std::string_view key;
      KVT_TRY_ASSIGN(more, next_key(key));
      if (!more) return std::optional<std::string_view>();
      return std::optional<std::string_view>(key);
    }
    // True and the next key in `key`, or false at the closing brace. Take the ':' with `colon`
    // before the value. The key is valid until the next string is read.
    Result<bool> next_key(std::string_view& key) {
      int c = r_.peek_ws();
      if (c == '}') return false;
      if (c == (first_ ? '"' : ',')) {
        if (!first_) {
          r_.eat();
          if (r_.peek_ws() != '"') return unusual_key(c);
        }
        first_ = false;
        r_.eat();
        if (r_.parse_short_string(key)) return true;
        KVT_TRY_ASSIGN(text, r_.parse_string_slow());
        key = text;
        return true;
      }
      return unusual_key(c);
    }
    // The same for a reader that reads the object again where this one gives up: 1 with the next
    // key, 0 at the closing brace, -1 wherever `next_key` fails (its error is not made).
    int try_next_key(std::string_view& key) {
      int c = r_.peek_ws();
      if (c == '}') return 0;
      if (c != (first_ ? '"' : ',')) return -1;
      if (!first_) {
        r_.eat();
        if (r_.peek_ws() != '"') return -1;
      }
      first_ = false;
      r_.eat();
      if (r_.parse_short_string(key)) return 1;
      auto text = r_.parse_string_slow();
      if (!text) return -1;
      key = *text;
      return 1;
    }
    Status colon() { return r_.parse_colon(); }
    [[nodiscard]] TextReader& reader() const { return r_; }

   private:
    // The errors where the next key should stand.
    Result<bool> unusual_key(int c);
    TextReader& r_;
    bool first_ = true;
  };

  // Reads a list at '[': `visit(Seq&) -> Result<R>` takes the elements it wants; then the list must
  // end. A failure of `visit` wins over a failure at the end, but the end is read either way, so
  // that a data error is placed after the closing bracket, where every reader places it.
  template <class R, class F>
  Result<R> in_list(F&& visit) {
    KVT_TRY(enter());
    eat();
    Seq seq(*this);
    Result<R> out = visit(seq);
    leave();
    Status end = end_seq();
    if (out && !end) out = fail(std::move(end.error()));
    return out;
  }
  // Reads an object at '{' the same way: `visit(Map&) -> Result<R>`.
  template <class R, class F>
  Result<R> in_object(F&& visit) {
    KVT_TRY(enter());
    eat();
    Map map(*this);
    Result<R> out = visit(map);
    leave();
    Status end = end_map();
    if (out && !end) out = fail(std::move(end.error()));
    return out;
  }

 private:
  // peek_ws past a run of whitespace, or at the end, or past the check point.
  int skip_whitespace();
  // At or past the check point: asks the interrupt check and sets the next point, or ends the
  // text here when the check says stop.
  void pass_check_point();
  // An error as reported once the read was stopped.
  [[nodiscard]] Error interrupted_error() const;
  // parse_ident where the text differs or ends: the error at the byte that differs.
  Status parse_ident_slow(std::string_view rest);
  Result<Number> parse_integer(bool positive);
  Result<double> parse_float(const char* start, bool positive);
  Status parse_escape(std::string& out);
  Status parse_unicode_escape(std::string& out);
  Result<std::uint16_t> decode_hex_escape();
  Status skip_escape();
  [[nodiscard]] Error colon_error() const;
  [[nodiscard]] Error end_seq_error();
  [[nodiscard]] Error end_map_error() const;
  // Moves to the next byte that ends a run of plain string content.
  void scan_string();
  Status check_utf8_sequence();

  const char* begin_;
  const char* pos_;
  const char* end_;
  // Where the interrupt check is asked next (end_ when it is never asked again).
  const char* check_point_;
  interrupt::Check interrupt_;
  int depth_ = kRecursionLimit;
  bool validate_utf8_;
  bool interrupted_ = false;
  std::string scratch_;
  std::vector<std::unique_ptr<Object>> lent_;
  std::size_t lent_count_ = 0;
  // parse_value reads without recursion into one stack of values: those of the containers still
  // open, innermost last, an object's as key and value side by side, which is a member's layout.
  // A container that closes moves its values in one copy into the arena of the document, at their
  // final size, and takes their place. The stack is raw memory kept from one document to the next.
  struct Cell {
    alignas(Value) unsigned char bytes[sizeof(Value)];
  };
  struct Build;
  Status build(Value& out, Duplicates duplicates);
  // A string whose opening quote was taken, written into `place`, which holds nothing: a short
  // plain one at once (false when the string is not such), any string with the full scan.
  bool read_short_text(void* place);
  Status read_text(void* place);
  void grow_cells();
  detail::Arena& arena();
  std::unique_ptr<Cell[]> cells_;
  std::size_t cells_capacity_ = 0;
  detail::Arena* arena_ = nullptr;
};

}  // namespace kvt::json
