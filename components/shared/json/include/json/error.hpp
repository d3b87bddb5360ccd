#pragma once
// Errors of the JSON reader and writer. An error is a value: the message users read and, when the
// error was found in text, the line and column where reading stopped. Syntax errors come with a
// position; data errors (wrong type, missing field, ...) are made without one and receive the
// position of the reader when they leave the structure that raised them (after its closing
// bracket, or after the scalar).
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "result/failure.hpp"

namespace kvt::json {

enum class ErrorCode : std::uint8_t {
  Message,  // a data error; the text is carried by the error
  EofWhileParsingList,
  EofWhileParsingObject,
  EofWhileParsingString,
  EofWhileParsingValue,
  ExpectedColon,
  ExpectedListCommaOrEnd,
  ExpectedObjectCommaOrEnd,
  ExpectedSomeIdent,
  ExpectedSomeValue,
  InvalidEscape,
  InvalidNumber,
  NumberOutOfRange,
  InvalidUnicodeCodePoint,
  ControlCharacterWhileParsingString,
  KeyMustBeAString,
  LoneLeadingSurrogateInHexEscape,
  TrailingComma,
  TrailingCharacters,
  UnexpectedEndOfHexEscape,
  RecursionLimitExceeded,
  Interrupted,  // the interrupt check stopped the read (Ctrl-C)
};

// What kind of failure an error is: the text ended early, it is not JSON, or it is JSON of the
// wrong shape for what was being read.
enum class Category : std::uint8_t { Eof, Syntax, Data };

// The fixed text of a syntax error code: "EOF while parsing a value", "trailing comma", ...
std::string_view message_of(ErrorCode code);

class Error {
 public:
  // A data error without a position.
  static Error data(std::string message);
  // A syntax error at a position (line counted from 1; column = bytes read on that line).
  static Error syntax(ErrorCode code, std::size_t line, std::size_t column);

  [[nodiscard]] ErrorCode code() const { return code_; }
  [[nodiscard]] Category category() const;
  // The reason alone, without the position.
  [[nodiscard]] std::string_view message() const;
  // 0 when the error carries no position.
  [[nodiscard]] std::size_t line() const { return line_; }
  [[nodiscard]] std::size_t column() const { return column_; }
  [[nodiscard]] bool has_position() const { return line_ != 0; }

  // Gives the error a position unless it has one already.
  void place(std::size_t line, std::size_t column) {
    if (line_ == 0) {
      line_ = line;
      column_ = column;
    }
  }

  // The text users see: the message, then " at line L column C" when there is a position.
  [[nodiscard]] std::string display() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error() = default;
  ErrorCode code_ = ErrorCode::Message;
  std::string text_;  // data errors only
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = Result<void>;

inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }

// At the Python boundary: the built-in Exception itself carrying the display text.
[[nodiscard]] result::Failure to_failure(const Error& error);

}  // namespace kvt::json
