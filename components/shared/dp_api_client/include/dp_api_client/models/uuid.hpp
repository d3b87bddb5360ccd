#pragma once
// A UUID as the data plane writes it: task ids, event ids and failure sources. Read from a JSON
// string in the hyphenated form (8-4-4-4-12 hexadecimal digits, either letter case) or in the other
// standard text forms (32 plain digits, the hyphenated form between braces, or after "urn:uuid:").
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/codec.hpp"
#include "result/failure.hpp"

namespace kvt::dp_api_client::models {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // The reason a text is not a UUID (shown after "UUID parsing failed: ").
  [[nodiscard]] static result::Outcome<Uuid> parse(std::string_view text);
  // The hyphenated lower-case form.
  [[nodiscard]] std::string text() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;
};

// The hyphenated form alone, on exactly 36 bytes: none for anything else (`Uuid::parse` says why).
[[nodiscard]] std::optional<Uuid> parse_hyphenated(std::string_view text);

}  // namespace kvt::dp_api_client::models

namespace kvt::json {

template <>
struct Codec<dp_api_client::models::Uuid> {
  using Uuid = dp_api_client::models::Uuid;
  static constexpr std::string_view expecting = "a formatted UUID string";
  static Result<Uuid> read(TextReader& r);
  static Result<Uuid> read(const Value& v, Tree mode);
  template <class Sink>
  static bool write(Sink& s, const Uuid& v) {
    return s.str(v.text());
  }
};

}  // namespace kvt::json
