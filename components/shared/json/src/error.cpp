/*
 * Builds the errors of JSON reading and turns them into text. A data error brings its own message,
 * while a syntax error has a code that selects a fixed text and a place in the document. Category
 * and message both follow from the code, and display adds the place for to_failure to pass on.
 */
#include "json/error.hpp"

namespace kvt::json {

// Each text is a string literal, so the returned view never dangles.
std::string_view message_of(ErrorCode code) {
  switch (code) {
    case ErrorCode::Message: return "";
    case ErrorCode::EofWhileParsingList: return "EOF while parsing a list";
    case ErrorCode::EofWhileParsingObject: return "EOF while parsing an object";
    case ErrorCode::EofWhileParsingString: return "EOF while parsing a string";
    case ErrorCode::EofWhileParsingValue: return "EOF while parsing a value";
    case ErrorCode::ExpectedColon: return "expected `:`";
    case ErrorCode::ExpectedListCommaOrEnd: return "expected `,` or `]`";
    case ErrorCode::ExpectedObjectCommaOrEnd: return "expected `,` or `}`";
    case ErrorCode::ExpectedSomeIdent: return "expected ident";
    case ErrorCode::ExpectedSomeValue: return "expected value";
    case ErrorCode::InvalidEscape: return "invalid escape";
    case ErrorCode::InvalidNumber: return "invalid number";
    case ErrorCode::NumberOutOfRange: return "number out of range";
    case ErrorCode::InvalidUnicodeCodePoint: return "invalid unicode code point";
    case ErrorCode::ControlCharacterWhileParsingString:
      return "control character (\\u0000-\\u001F) found while parsing a string";
    case ErrorCode::KeyMustBeAString: return "key must be a string";
    case ErrorCode::LoneLeadingSurrogateInHexEscape: return "lone leading surrogate in hex escape";
    case ErrorCode::TrailingComma: return "trailing comma";
    case ErrorCode::TrailingCharacters: return "trailing characters";
    case ErrorCode::UnexpectedEndOfHexEscape: return "unexpected end of hex escape";
    case ErrorCode::RecursionLimitExceeded: return "recursion limit exceeded";
    case ErrorCode::Interrupted: return "interrupted";
  }
  return "";
}

// Leaves code_ at its default; message() returns text_ only while code_ is Message.
Error Error::data(std::string message) {
  Error e;
  e.text_ = std::move(message);
  return e;
}

Error Error::syntax(ErrorCode code, std::size_t line, std::size_t column) {
  Error e;
  e.code_ = code;
  e.line_ = line;
  e.column_ = column;
  return e;
}

Category Error::category() const {
  switch (code_) {
    case ErrorCode::Message: return Category::Data;
    case ErrorCode::EofWhileParsingList:
    case ErrorCode::EofWhileParsingObject:
    case ErrorCode::EofWhileParsingString:
    case ErrorCode::EofWhileParsingValue: return Category::Eof;
    // A code not listed above counts as syntax, so a new end-of-input code needs its own case
    // here.
    default: return Category::Syntax;
  }
}

// For a data error the view points into text_ and must not outlive this error.
std::string_view Error::message() const { return code_ == ErrorCode::Message ? std::string_view(text_) : message_of(code_); }

std::string Error::display() const {
  std::string out(message());
  if (line_ != 0) {
    out += " at line ";
    out += std::to_string(line_);
    out += " column ";
    out += std::to_string(column_);
  }
  return out;
}

result::Failure to_failure(const Error& error) { return result::Failure::exception(error.display()); }

}  // namespace kvt::json
