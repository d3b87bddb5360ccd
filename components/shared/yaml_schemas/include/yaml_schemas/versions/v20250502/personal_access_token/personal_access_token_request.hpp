#pragma once
// One personal-access-token request of a user's token file: the token's name, its expiry and an
// optional description and flag. The token operations parse the file and hand each request's
// node to read_personal_access_token_request; the records are only read, never written.
#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "yaml/cursor.hpp"

namespace kvt::yaml_schemas::versions::v20250502::personal_access_token {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// When the token expires. The token creation takes `expiry_time` when it is set, otherwise
// `expiry_text`, and refuses a request with neither ("Must supply value for expires").
//
// In the file, `expires` is a text: an RFC 3339 date and time ("2026-01-31T12:00:00Z",
// "2026-01-31 13:00:00+01:00") sets `expiry_time` (converted to UTC); any other text (such as a
// duration the platform understands) sets `expiry_text`. A null sets neither. Anything else is
// refused with "invalid type: ..., expected struct PersonalAccessTokenSpecExpires".
struct PersonalAccessTokenSpecExpires {
  std::optional<std::string> expiry_text;
  std::optional<UtcTime> expiry_time;
};

struct PersonalAccessTokenSpec {
  std::optional<std::string> description;
  std::optional<bool> expired;
  PersonalAccessTokenSpecExpires expires;
  std::string name;
};

// The first failure of a request; its text is the message alone, without a line or column.
struct PersonalAccessTokenSpecError {
  std::string message;
  [[nodiscard]] const std::string& text() const { return message; }
};

// Reads the request held by the node at `value` (a mapping; a null reads as an empty one). Keys
// must be strings; `description`, `expired`, `expires` and `name` are known, any other key is
// skipped with its value; `expires` and then `name` are required. YAML tags are looked through:
// a tagged node is read as the node it tags.
std::expected<PersonalAccessTokenSpec, PersonalAccessTokenSpecError> read_personal_access_token_request(yaml::Cursor& value);

// An RFC 3339 date and time ("T", "t" or a blank between date and time; "Z", "z" or an offset;
// an optional fraction of a second), as a point in UTC.
std::optional<UtcTime> parse_rfc3339(std::string_view text);

}  // namespace kvt::yaml_schemas::versions::v20250502::personal_access_token
