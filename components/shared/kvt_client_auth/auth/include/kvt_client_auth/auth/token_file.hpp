#pragma once
// tokens.json: the OAuth tokens of the interactive sign-in, one entry per authorisation server,
// in the per-user configuration directory. Access and refresh tokens are secrets: no event,
// message or error text of this module contains one.
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "http/runtime.hpp"
#include "kvt_client_auth/auth/oauth.hpp"
#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/token_provider/provider.hpp"
#include "result/failure.hpp"

namespace kvt::kvt_client_auth {

// "bearer", "mac", or any other type kept as its text (compared case-sensitively).
struct TokenType {
  std::string text = "bearer";
  friend bool operator==(const TokenType&, const TokenType&) = default;
};

// One stored entry.
struct SerdeToken {
  std::string access_token;
  TokenType token_type;
  std::optional<std::string> refresh_token;
  std::optional<Timestamp> expiry;  // none: valid for ever
};

using TokenMap = std::map<std::string, SerdeToken>;

// The entry of a token response: its expiry 10 seconds before the end of the stated lifetime.
[[nodiscard]] SerdeToken stored_token_from_response(const TokenResponse& response, Timestamp now = wall_clock_now());

// The written form: compact JSON, no whitespace, no final line feed, absent members left out.
[[nodiscard]] std::string write_tokens_json(const TokenMap& map);
// The read form; the error text is the JSON reader's (it never holds a token).
[[nodiscard]] result::Outcome<TokenMap> read_tokens_json(std::string_view text);

// The key of an auth URL's entry: its serialisation without trailing "/".
[[nodiscard]] result::Outcome<std::string> token_key(std::string_view auth_url);
// Whether the URL's path, without trailing "/", is not empty.
[[nodiscard]] result::Outcome<bool> url_has_path(std::string_view auth_url);
// The URL's host ("localhost" when it has none): the key of entries written by older tools.
[[nodiscard]] result::Outcome<std::string> host_key(std::string_view auth_url);

// Writes `token` under the auth URL's key into tokens.json of the configuration's directory,
// keeping the other entries. The file is replaced atomically (a temporary file with mode 0600 in
// the same directory, flushed to disk, renamed over the old one), so a crash or a full disk never
// leaves it empty; the directory is created with mode 0700 when it is missing. Content that cannot
// be read as a token map is kept beside the file as tokens.json.unreadable before it is replaced.
// The read-change-replace holds an exclusive advisory lock (flock) on tokens.json.lock beside it,
// so that writers in other processes that overlap, each signing in against its own authorisation
// server, keep every entry instead of the last writer's reading alone.
[[nodiscard]] result::Outcome<void> store_token(SerdeToken token, const Config& config,
                                                           std::string_view auth_url);

// How the stored-token reader tells the time and fetches; tests replace them.
struct StoredTokenHooks {
  Clock clock = wall_clock_now;
};

// The stored entry of the configuration's auth URL: as stored when unexpired, without expiry or
// without refresh token; renewed with its refresh token (and stored) when it has expired; else
// nothing. Every reason for nothing is a debug event; the one error is a signal (Ctrl-C) that
// ended the refresh, which no caller may take for a missing token.
[[nodiscard]] Result<std::optional<SerdeToken>> load_or_refresh_stored_token(http::Runtime& rt, const Config& config,
                                                                             const StoredTokenHooks& hooks = {});

}  // namespace kvt::kvt_client_auth
