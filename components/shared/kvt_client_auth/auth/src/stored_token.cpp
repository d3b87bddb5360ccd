// Reading the stored entry of the configured authorisation server, renewed when it has expired.
#include "kvt_client_auth/auth/token_file.hpp"

#include <unistd.h>

#include "decode/terminal_text.hpp"
#include "files/folder_owner.hpp"
#include "files/write_all.hpp"
#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "kvt_client_auth/config/service_url.hpp"
#include "kvt_client_auth/token_provider/sign_in_client.hpp"
#include "private_files.hpp"
#include "result/try.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

namespace kvt::kvt_client_auth {

namespace {

void debug(const std::string& message) {
  if (tracing::enabled()) tracing::event(tracing::Level::debug, kAuthTarget, message);
}

// A warning line for the user on standard error, once per call.
void warn_once(http::Runtime& rt, const std::string& line) {
  // A closed or full standard error costs the call nothing.
  if (rt.first_time(line)) (void)files::write_all(STDERR_FILENO, line);
}

// The content of the file at `path`, read with the rights of the owner of `dir`, its folder: a run
// as root reads in a user's folder only what the user could (see folder_owner.hpp).
std::expected<std::string, files::ReadFailure> read_as_owner(const std::string& path, const std::string& dir) {
  auto rights = files::FolderOwnerRights::take(dir);
  if (!rights) return std::unexpected(files::ReadFailure{files::ReadFailure::Kind::open, rights.error()});
  return read_file(path);
}

// The token map of the configuration's file, else of the default directory's file. An entry that
// does not read as a token is left out with a warning that names its key, never its content (the
// reader's own text is not given: it may quote a token); the others are used.
std::optional<TokenMap> read_map(http::Runtime& rt, const Config& config) {
  std::string path = join_path(config.config_dir, kTokenFileName);
  std::string read_path = path;
  auto text = read_as_owner(path, config.config_dir);
  if (!text) {
    debug("Unable to open file " + path + ". " + files::failure_text(text.error()));
    debug("Getting default file");
    auto dir = config_dir();
    if (!dir) {
      debug("Unable to get default config dir " + dir.error().text());
      return std::nullopt;
    }
    read_path = join_path(*dir, kTokenFileName);
    text = read_as_owner(read_path, *dir);
    if (!text) {
      debug("Unable to open file " + read_path + ". " + files::failure_text(text.error()));
      return std::nullopt;
    }
  }
  const std::string shown_path = decode::terminal_safe(read_path);
  auto file = read_token_file(*text);
  if (!file) {
    debug("Unable to deserialize json from " + path + ". " + file.error().text);
    // An empty file holds no entry to miss.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) return TokenMap{};
    tracing::event(tracing::Level::warn, kAuthTarget, "Unreadable token file skipped",
                   {{"path", std::string_view(read_path)}});
    warn_once(rt, "skipping token file " + shown_path + ": it cannot be read as stored tokens\n");
    return TokenMap{};
  }
  for (const auto& [key, entry_text] : file->unreadable) {
    tracing::event(tracing::Level::warn, kAuthTarget, "Unreadable token entry skipped", {{"key", std::string_view(key)}});
    warn_once(rt, "skipping token entry \"" + decode::terminal_safe(url::shown(key)) + "\" of " + shown_path +
                      ": it cannot be read as a stored token\n");
  }
  return std::move(file->entries);
}

bool needs_refresh(const SerdeToken& entry, Timestamp now) {
  return entry.expiry && entry.refresh_token && *entry.expiry < now;
}

bool same_tokens(const SerdeToken& a, const SerdeToken& b) {
  return a.access_token == b.access_token && a.refresh_token == b.refresh_token;
}

std::optional<SerdeToken> find_entry(TokenMap& map, std::string_view auth_url) {
  if (auto key = token_key(auth_url)) {
    if (auto it = map.find(*key); it != map.end()) return std::move(it->second);
  }
  auto has_path = url_has_path(auth_url);
  if (!has_path || *has_path) return std::nullopt;
  auto host = host_key(auth_url);
  if (!host) return std::nullopt;
  if (auto it = map.find(*host); it != map.end()) return std::move(it->second);
  return std::nullopt;
}

// The entry of the auth URL in the file as it is now, when there is one.
std::optional<SerdeToken> read_entry(http::Runtime& rt, const Config& config, std::string_view auth_url) {
  auto map = read_map(rt, config);
  if (!map) return std::nullopt;
  return find_entry(*map, auth_url);
}

// The renewed entry of `entry`, stored under the auth URL (the caller holds the server's lock; the
// storing takes the file's); nothing when the exchange or the storing fails (with its debug event).
Result<std::optional<SerdeToken>> refresh(http::Runtime& rt, const Config& config, const std::string& auth_url,
                                          const SerdeToken& entry, const StoredTokenHooks& hooks) {
  debug("Refreshing token with expiry of " + format_utc_z(*entry.expiry));
  auto client_id = fetch_client_id(rt, auth_url);
  if (!client_id) {
    if (client_id.error().interrupted) return std::unexpected(std::move(client_id.error()));
    debug("Unable to get client id " + client_id.error().text);
    return std::nullopt;
  }
  std::string endpoint = auth_url + "/oauth2/token";
  if (auto u = url::Url::parse(endpoint); !u) {
    debug("Unable to create valid token url from " + url::shown(auth_url) + ". " + std::string(url::message(u.error())));
    return std::nullopt;
  }
  const auto& client = sign_in_http_client();
  if (!client) {
    debug("Unable to exchange refresh token. " + client.error().text);
    return std::nullopt;
  }
  auto answer = request_token(rt, *client, endpoint,
                              {{"grant_type", "refresh_token"}, {"refresh_token", *entry.refresh_token},
                               {"client_id", *client_id}});
  if (!answer) {
    if (answer.error().is_interrupted()) return std::unexpected(ProviderError{"interrupted", {}, true});
    debug("Unable to exchange refresh token. " + answer.error().debug());
    return std::nullopt;
  }
  SerdeToken renewed = stored_token_from_response(*answer, hooks.clock());
  if (auto stored = store_token(renewed, config, auth_url, rt, hooks); !stored) {
    if (stored.error().interrupted) return std::unexpected(std::move(stored.error()));
    debug("Unable to save new token. " + stored.error().text);
    return std::nullopt;
  }
  return renewed;
}

}  // namespace

Result<std::optional<SerdeToken>> load_or_refresh_stored_token(http::Runtime& rt, const Config& config,
                                                               const StoredTokenHooks& hooks) {
  auto map = read_map(rt, config);
  if (!map) return std::nullopt;
  auto auth_url = service_url(config.effective_url(), "auth");
  if (!auth_url) {
    debug(auth_url.error().text());
    return std::nullopt;
  }
  auto entry = find_entry(*map, *auth_url);
  if (!entry) return std::nullopt;
  if (!needs_refresh(*entry, hooks.clock())) return entry;

  // One exchange with the server at a time: under its lock, the file is read again, and an entry
  // that another thread or process renewed meanwhile is taken as it is.
  auto lock = lock_auth_server(rt, config, *auth_url, hooks);
  if (!lock) {
    if (lock.error().interrupted) return std::unexpected(std::move(lock.error()));
    debug("Unable to save new token. " + lock.error().text);
    return std::nullopt;
  }
  if (auto now = read_entry(rt, config, *auth_url); now && !same_tokens(*now, *entry)) {
    entry = std::move(now);
    if (!needs_refresh(*entry, hooks.clock())) return entry;
  }
  KVT_TRY_ASSIGN(renewed, refresh(rt, config, *auth_url, *entry, hooks));
  if (renewed) return renewed;
  // Refused: a tool that writes the file without this lock may have spent the refresh token and
  // stored its renewal meanwhile.
  if (auto now = read_entry(rt, config, *auth_url); now && !same_tokens(*now, *entry) && !needs_refresh(*now, hooks.clock())) {
    return now;
  }
  return std::nullopt;
}

std::optional<SerdeToken> read_stored_entry(http::Runtime& rt, const Config& config, std::string_view auth_url) {
  return read_entry(rt, config, auth_url);
}

}  // namespace kvt::kvt_client_auth
