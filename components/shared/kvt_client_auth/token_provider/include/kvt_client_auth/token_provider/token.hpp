#pragma once
// The token a provider hands out: request headers and the moment they stop being valid.
#include <compare>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "http/error.hpp"
#include "http/headers.hpp"

namespace kvt::kvt_client_auth {

// Seconds since the Unix epoch and nanoseconds (0..999999999).
struct Timestamp {
  std::int64_t seconds = 0;
  std::int32_t nanos = 0;
  friend constexpr auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

// The two ends of the timestamp range: tokens that never expire, and a new provider's placeholder.
inline constexpr Timestamp NEVER_EXPIRES{253402207200, 999999999};
inline constexpr Timestamp ALWAYS_EXPIRED{-377705023201, 0};

[[nodiscard]] Timestamp wall_clock_now();
// `t` plus whole seconds, NEVER_EXPIRES when that lies beyond the range.
[[nodiscard]] Timestamp add_seconds(Timestamp t, std::uint64_t seconds);
// The instant `ms` milliseconds after the epoch, clamped to the range.
[[nodiscard]] Timestamp from_unix_millis(std::int64_t ms);

struct ProviderToken {
  http::HeaderMap headers;
  Timestamp expires_at;
};
using TokenRef = std::shared_ptr<const ProviderToken>;

// What a provider reports when it cannot produce a token. The text never holds a secret.
struct ProviderError {
  std::string text;
  std::string cause;         // diagnostic detail (the JSON reader's message, libcurl's reason)
  bool interrupted = false;  // a signal ended the wait: never swallowed, not even by a chain

  [[nodiscard]] static ProviderError from(const http::Error& e) {
    return ProviderError{e.display(), e.debug(), e.is_interrupted()};
  }
  [[nodiscard]] std::string debug() const;
};

// Where a caller gives it no meaning of its own: an Exception with its text.
[[nodiscard]] inline result::Failure to_failure(const ProviderError& error) { return result::Failure::exception(error.text); }

template <class T>
using Result = std::expected<T, ProviderError>;

}  // namespace kvt::kvt_client_auth
