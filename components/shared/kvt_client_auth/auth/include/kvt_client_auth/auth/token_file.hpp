#pragma once
// tokens.json: the OAuth tokens of the interactive sign-in, one entry per authorisation server,
// in the per-user configuration directory. Access and refresh tokens are secrets: no event,
// message or error text of this module contains one.
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "files/descriptor.hpp"
#include "http/runtime.hpp"
#include "kvt_client_auth/auth/oauth.hpp"
#include "kvt_client_auth/auth/token_locks.hpp"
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
  friend bool operator==(const SerdeToken&, const SerdeToken&) = default;
};

using TokenMap = std::map<std::string, SerdeToken>;

// The file's content entry by entry. An entry that does not read as a token (another tool's form,
// a hand edit) costs neither the other entries nor itself: it is skipped for use and written back
// as it was, under its key, with its JSON text unchanged.
struct TokenFile {
  TokenMap entries;
  std::map<std::string, std::string> unreadable;  // key -> the entry's JSON text

  void erase(const std::string& key) {
    entries.erase(key);
    unreadable.erase(key);
  }
  void set(std::string key, SerdeToken token) {
    unreadable.erase(key);
    entries.insert_or_assign(std::move(key), std::move(token));
  }
};

// The entry of a token response: its expiry 10 seconds before the end of the stated lifetime.
[[nodiscard]] SerdeToken stored_token_from_response(const TokenResponse& response, Timestamp now = wall_clock_now());

// The written form: compact JSON, no whitespace, no final line feed, absent members left out.
[[nodiscard]] std::string write_tokens_json(const TokenMap& map);
// The read form; the error text is the JSON reader's (it never holds a token).
[[nodiscard]] result::Outcome<TokenMap> read_tokens_json(std::string_view text);
// The read form entry by entry: fails (with the error of read_tokens_json) only when the text is
// not one JSON object; entries that are not tokens land in `unreadable`.
[[nodiscard]] result::Outcome<TokenFile> read_token_file(std::string_view text);
// The written form of the readable entries and, beside them, the unreadable ones as they were read.
[[nodiscard]] std::string write_token_file(const TokenFile& file);

// The key of an auth URL's entry: its serialisation without trailing "/".
[[nodiscard]] result::Outcome<std::string> token_key(std::string_view auth_url);
// Whether the URL's path, without trailing "/", is not empty.
[[nodiscard]] result::Outcome<bool> url_has_path(std::string_view auth_url);
// The URL's host ("localhost" when it has none): the key of entries written by older tools.
[[nodiscard]] result::Outcome<std::string> host_key(std::string_view auth_url);

// Writes `token` under the auth URL's key into tokens.json of the configuration's directory,
// keeping the other entries, the unreadable ones as they were. The file is replaced atomically (a
// temporary file tokens.json.tmp-XXXXXX with mode 0600 in the same directory, flushed to disk,
// renamed over the old one), so a crash or a full disk never leaves it empty; temporary files that
// a killed writer left are removed first. When tokens.json is a symbolic link, the file at the end
// of its links is the one replaced (the links stay links); where that file cannot be replaced (a
// file mounted on its own, a directory the writer may not change) but can be written, it is
// rewritten in place. Everything is read and written with the rights of the directory's owner (a
// run as root in a user's directory does there only what the user could), and a replaced file keeps
// its owner and group where the process may set them. Content that is not a JSON object is kept
// beside the file as tokens.json.unreadable before it is replaced. The caller holds the file's lock
// (lock_token_file).
[[nodiscard]] result::Outcome<void> store_token(SerdeToken token, const Config& config, std::string_view auth_url,
                                                const TokenFileLock& lock);
// The same, taking the lock for the write.
[[nodiscard]] Result<void> store_token(SerdeToken token, const Config& config, std::string_view auth_url,
                                       http::Runtime& rt, const StoredTokenHooks& hooks = {});

// The stored entry of the configuration's auth URL: as stored when unexpired, without expiry or
// without refresh token; renewed with its refresh token (and stored) when it has expired; else
// nothing. Every reason for nothing is a debug event; the one error is a signal (Ctrl-C) that
// ended the refresh or the wait for the lock, which no caller may take for a missing token.
//
// An entry that does not read as a token, or a file that is no token map at all, would otherwise
// silently mean "no token": the user gets a warning on standard error, once per entry (or file)
// and call, naming the entry's key (or the file) and never its content, beside a warn event.
//
// A refresh runs under its authorisation server's lock (lock_auth_server), from a second reading
// of the file to the storing of the renewed entry: an authorisation server may honour a refresh
// token once only, and another thread or process that found the same expired entry would otherwise
// spend it again, be refused and lose the sign-in although the renewed entry is already in the
// file. The caller that waited for the lock finds that entry and uses it. The file's own lock is
// held only while the renewed entry is stored, so a slow server holds up no other server's
// renewals and sign-ins.
[[nodiscard]] Result<std::optional<SerdeToken>> load_or_refresh_stored_token(http::Runtime& rt, const Config& config,
                                                                             const StoredTokenHooks& hooks = {});

// The entry of the auth URL as stored now (the configuration's tokens.json, else the default
// directory's), neither renewed nor written; none when there is none. Unreadable entries are
// warned about as load_or_refresh_stored_token does.
[[nodiscard]] std::optional<SerdeToken> read_stored_entry(http::Runtime& rt, const Config& config,
                                                          std::string_view auth_url);

// Whether tokens.json of the configuration's own directory holds `entry` under the auth URL's key
// already, with nothing a write would tidy (an entry under the host key of a path-less auth URL):
// writing it back would change nothing, so it is not written, and a read-only configuration
// directory with a valid token works.
[[nodiscard]] bool holds_entry(const Config& config, std::string_view auth_url, const SerdeToken& entry);

}  // namespace kvt::kvt_client_auth
