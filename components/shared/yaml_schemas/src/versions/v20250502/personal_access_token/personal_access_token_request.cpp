/*
 * Reads a personal access token request from YAML into a PersonalAccessTokenSpec. read_request
 * accepts a mapping or a null, read_entries walks the keys, and each known key has a reader that
 * goes through typed_scalar, so types are checked on the resolved scalar. The expiry text is tried
 * with parse_rfc3339 and kept as text when it does not parse. The public entry point reduces a
 * YAML error to its text.
 */
#include "yaml_schemas/versions/v20250502/personal_access_token/personal_access_token_request.hpp"

#include <array>

#include "decode/messages.hpp"
#include "result/try.hpp"
#include "yaml/scalar.hpp"

namespace kvt::yaml_schemas::versions::v20250502::personal_access_token {

namespace {

using yaml::Cursor;
using yaml::Event;
using yaml::EventKind;
using yaml::Resolved;

constexpr std::string_view kExpecting = "struct PersonalAccessTokenSpec";
constexpr std::string_view kExpiresExpecting = "struct PersonalAccessTokenSpecExpires";

// The known keys, in the order their absence is reported.
enum Key : std::size_t { Description, Expired, Expires, Name, KeyCount, Unknown = KeyCount };
// Indexed by Key, so the names must stay in the order of the enumerators.
constexpr std::array<std::string_view, KeyCount> kKeys = {"description", "expired", "expires", "name"};

// A scalar typed as YAML reads it, its tag looked through (a local tag leaves the plain scalar's
// own type; the standard tags keep their meaning). A collection fails with `expected`.
template <class T, class F>
yaml::Result<T> typed_scalar(Cursor& c, std::string_view expected, F&& accept) {
  return c.node([&](const Event& e, Cursor& nc) -> yaml::Result<T> {
    // An empty value is passed on as a null, so each `accept` decides for itself whether a null is
    // allowed.
    if (e.kind == EventKind::Void) return accept(Resolved{.kind = Resolved::Kind::Null});
    if (e.kind != EventKind::Scalar) return yaml::fail(yaml::invalid_type_of(nc.document(), e, expected));
    auto r = yaml::resolve_scalar(nc.document(), e, false);
    if (!r) return yaml::fail(r.error());
    return accept(*r);
  });
}

yaml::Error invalid(const Resolved& r, std::string_view expected) { return Cursor::invalid_type(r, expected); }

yaml::Result<Key> read_key(Cursor& c) {
  return typed_scalar<Key>(c, "field identifier", [](const Resolved& r) -> yaml::Result<Key> {
    if (r.kind != Resolved::Kind::Str) return yaml::fail(invalid(r, "field identifier"));
    for (std::size_t i = 0; i < KeyCount; ++i) {
      if (kKeys[i] == r.text) return static_cast<Key>(i);
    }
    // Equals KeyCount, one past the last index of kKeys and `seen`, so it must not be used as an
    // index.
    return Unknown;
  });
}

yaml::Result<std::string> read_name(Cursor& c) {
  return typed_scalar<std::string>(c, "a string", [](const Resolved& r) -> yaml::Result<std::string> {
    // The name must resolve to a string: 123 without quotes or an empty value is refused.
    if (r.kind != Resolved::Kind::Str) return yaml::fail(invalid(r, "a string"));
    return std::string(r.text);
  });
}

yaml::Result<std::optional<std::string>> read_description(Cursor& c) {
  return typed_scalar<std::optional<std::string>>(c, "a string", [](const Resolved& r) -> yaml::Result<std::optional<std::string>> {
    // A null description is the same as none at all, but an empty quoted string is kept as a
    // description.
    if (r.kind == Resolved::Kind::Null) return std::nullopt;
    if (r.kind != Resolved::Kind::Str) return yaml::fail(invalid(r, "a string"));
    return std::string(r.text);
  });
}

yaml::Result<std::optional<bool>> read_expired(Cursor& c) {
  return typed_scalar<std::optional<bool>>(c, "a boolean", [](const Resolved& r) -> yaml::Result<std::optional<bool>> {
    if (r.kind == Resolved::Kind::Null) return std::nullopt;
    if (r.kind != Resolved::Kind::Bool) return yaml::fail(invalid(r, "a boolean"));
    return r.b;
  });
}

yaml::Result<PersonalAccessTokenSpecExpires> read_expires(Cursor& c) {
  return typed_scalar<PersonalAccessTokenSpecExpires>(
      c, kExpiresExpecting, [](const Resolved& r) -> yaml::Result<PersonalAccessTokenSpecExpires> {
        PersonalAccessTokenSpecExpires out;
        // A null leaves both the time and the text unset. The key itself still counts as present
        // for the check in read_entries.
        if (r.kind == Resolved::Kind::Null) return out;
        if (r.kind != Resolved::Kind::Str) return yaml::fail(invalid(r, kExpiresExpecting));
        // Text that is no valid timestamp is not an error here. "2025-05-02T10:00:00Z" sets
        // expiry_time, while "2025-05-02" has no time part and goes to expiry_text.
        if (auto time = parse_rfc3339(r.text)) {
          out.expiry_time = *time;
        } else {
          out.expiry_text = std::string(r.text);
        }
        return out;
      });
}

yaml::Result<PersonalAccessTokenSpec> read_entries(yaml::MapAccess& m) {
  PersonalAccessTokenSpec out;
  std::array<bool, KeyCount> seen{};
  while (true) {
    KVT_TRY_ASSIGN(more, m.next());
    if (!more) break;
    KVT_TRY_ASSIGN(key, read_key(m.cursor()));
    if (key == Unknown) {
      // The value has to be consumed so that the next step starts at a key. Leaving here also
      // keeps Unknown from indexing `seen`, and lets unknown keys repeat.
      KVT_TRY(m.skip_value());
      continue;
    }
    if (seen[key]) return yaml::fail_message(decode::duplicate_field(kKeys[key]));
    seen[key] = true;
    KVT_TRY(m.value([&](Cursor& v) -> yaml::Status {
      switch (key) {
        case Description: {
          KVT_TRY_ASSIGN(d, read_description(v));
          out.description = std::move(d);
          return {};
        }
        case Expired: {
          KVT_TRY_ASSIGN(x, read_expired(v));
          out.expired = x;
          return {};
        }
        case Expires: {
          KVT_TRY_ASSIGN(x, read_expires(v));
          out.expires = std::move(x);
          return {};
        }
        // Only Name can get here, as Unknown was skipped above and the other three keys have their
        // own case.
        default: {
          KVT_TRY_ASSIGN(n, read_name(v));
          out.name = std::move(n);
          return {};
        }
      }
    }));
  }
  // Expires and Name are required, description and expired may be absent. With both required keys
  // missing, expires is reported.
  if (!seen[Expires]) return yaml::fail_message(decode::missing_field(kKeys[Expires]));
  if (!seen[Name]) return yaml::fail_message(decode::missing_field(kKeys[Name]));
  return out;
}

yaml::Result<PersonalAccessTokenSpec> read_request(Cursor& c) {
  return c.node([](const Event& e, Cursor& nc) -> yaml::Result<PersonalAccessTokenSpec> {
    if (e.kind == EventKind::MappingStart) return nc.visit_mapping(e, &read_entries);
    if (e.kind == EventKind::Scalar || e.kind == EventKind::Void) {
      // A null (an empty value included) is read as an empty mapping.
      bool null = e.kind == EventKind::Void;
      if (!null) {
        auto r = yaml::resolve_scalar(nc.document(), e, false);
        if (!r) return yaml::fail(r.error());
        if (r->kind != Resolved::Kind::Null) return yaml::fail(invalid(*r, kExpecting));
      }
      yaml::MapAccess empty(nc, true);
      // No key is seen in an empty mapping, so a null request ends in the missing field error for
      // expires.
      return read_entries(empty);
    }
    return yaml::fail(yaml::invalid_type_of(nc.document(), e, kExpecting));
  });
}

// Fixed-width decimal digits.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // Checked first so that text[i] stays in range; a text too short gives nullopt.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    char ch = text[i];
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

// Accepts a date, a time, an optional fraction and a required offset, and returns the moment in
// UTC. Anything left over after the offset makes the text invalid.
std::optional<UtcTime> parse_rfc3339(std::string_view t) {
  using namespace std::chrono;
  // YYYY-MM-DDThh:mm:ss
  auto year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
  auto hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
  // Must precede the separator checks: a valid `second` proves that the text has at least 19
  // characters, so t[4] to t[16] exist.
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || t[13] != ':' || t[16] != ':')
    return std::nullopt;
  year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                      std::chrono::day(static_cast<unsigned>(*day))};
  // ok() refuses dates outside the calendar, such as 2025-02-30. A second of 60 is refused too.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  std::size_t at = 19;
  nanoseconds fraction{0};
  if (at < t.size() && t[at] == '.') {
    ++at;
    std::size_t start = at;
    std::int64_t ns = 0;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
      // Digits after the ninth are consumed but dropped, which cuts the fraction to nanoseconds
      // and keeps ns from overflowing.
      if (at - start < 9) ns = ns * 10 + (t[at] - '0');
      ++at;
    }
    // A point must be followed by at least one digit.
    if (at == start) return std::nullopt;
    // Scales a short fraction up to nanoseconds: ".5" gives ns = 5 and eight multiplications by
    // 10, so 500000000.
    for (std::size_t n = at - start; n < 9; ++n) ns *= 10;
    fraction = nanoseconds(ns);
  }
  minutes offset{0};
  if (at < t.size() && (t[at] == 'Z' || t[at] == 'z')) {
    ++at;
  } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
    auto oh = digits(t, at + 1, 2), om = digits(t, at + 4, 2);
    // t[at + 3] is read only after both numbers were found, which proves that the text reaches
    // that far.
    if (!oh || !om || t[at + 3] != ':' || *oh > 23 || *om > 59) return std::nullopt;
    offset = hours(*oh) + minutes(*om);
    if (t[at] == '-') offset = -offset;
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != t.size()) return std::nullopt;
  // The offset is subtracted because local time runs ahead of UTC by it: 10:00:00+02:00 gives
  // 08:00:00, and 10:00:00-02:00 gives 12:00:00.
  return sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) + fraction - offset;
}

std::expected<PersonalAccessTokenSpec, PersonalAccessTokenSpecError> read_personal_access_token_request(Cursor& value) {
  auto spec = read_request(value);
  if (!spec) {
    const yaml::Error& e = spec.error();
    // Errors raised as plain messages, such as a missing field, pass on the message text alone;
    // the other kinds use the full text of the error.
    return std::unexpected(
        PersonalAccessTokenSpecError{e.kind() == yaml::Error::Kind::Message ? e.message_text() : e.text()});
  }
  return std::move(*spec);
}

}  // namespace kvt::yaml_schemas::versions::v20250502::personal_access_token
