#pragma once
// What an answer's media type says about its body: JSON, plain text, or anything else. Only a JSON
// answer is read as the model; the others are refused with a message naming the type.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvt::dp_api_client {

struct ContentType {
  enum class Kind : std::uint8_t { Json, Text, Unsupported };
  Kind kind = Kind::Unsupported;
  std::string value;  // the whole media type, for Unsupported

  // Byte-wise and case-sensitive, nothing trimmed, parameters not parsed: JSON when the value
  // begins with "application" and holds "json" anywhere; plain text when it begins with
  // "text/plain"; otherwise unsupported (the empty value included).
  [[nodiscard]] static ContentType from(std::string_view media_type);

  // The media type of an answer: its Content-Type value when every byte is a tab or visible ASCII
  // (a space included), else "application/octet-stream" (also when there is none).
  [[nodiscard]] static std::string_view of_header(const std::string* content_type);

  friend bool operator==(const ContentType&, const ContentType&) = default;
};

// "Received `text/plain` content type response that cannot be converted to `models::Status`", or
// with the unsupported media type in place of text/plain.
[[nodiscard]] std::string refusal_message(const ContentType& type, std::string_view model_name);

}  // namespace kvt::dp_api_client
