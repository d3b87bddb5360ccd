// tokens.json: its read and written forms, its keys and its writer.
#include "kvt_client_auth/auth/token_file.hpp"

#include <cerrno>
#include <cstdint>

#include "files/descriptor.hpp"
#include "files/folder_owner.hpp"
#include "files/write_all.hpp"
#include "json/json.hpp"
#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "private_files.hpp"
#include "result/try.hpp"
#include "tracing/tracing.hpp"
#include "url/url.hpp"

// The token type: any text, kept as it is.
template <>
struct kvt::json::Codec<kvt::kvt_client_auth::TokenType> {
  using T = kvt::kvt_client_auth::TokenType;
  static Result<T> read(TextReader& r) {
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(r));
    return T{std::move(text)};
  }
  static Result<T> read(const Value& v, Tree mode) {
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(v, mode));
    return T{std::move(text)};
  }
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return s.str(v.text);
  }
};

// An instant as an RFC 3339 text with a UTC offset.
template <>
struct kvt::json::Codec<kvt::kvt_client_auth::Timestamp> {
  using T = kvt::kvt_client_auth::Timestamp;
  // Both read forms end here. The text is passed to the parser without being moved, because the
  // error quotes it.
  static Result<T> parse(std::string text) {
    auto t = kvt::kvt_client_auth::parse_rfc3339(text);
    if (!t) return fail(invalid_value_error(decode::Found::str(text), "an RFC 3339 timestamp"));
    return *t;
  }
  static Result<T> read(TextReader& r) {
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(r));
    auto out = parse(std::move(text));
    // parse builds its error from the text alone, so this form passes it through the reader before
    // it leaves; the tree form returns it unchanged.
    if (!out) return fail(r.fix(std::move(out.error())));
    return out;
  }
  static Result<T> read(const Value& v, Tree mode) {
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(v, mode));
    return parse(std::move(text));
  }
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    // Writing keeps the instant, not the text: an expiry read as 2026-01-05T12:20:30+02:00 goes
    // back to the file as 2026-01-05T10:20:30Z.
    return s.str(kvt::kvt_client_auth::format_utc_z(v));
  }
};

// An entry without an access token or a token type fails to read, and read_token_file then keeps
// its raw text. The other two fields may be absent.
template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::SerdeToken> {
  using T = kvt::kvt_client_auth::SerdeToken;
  static constexpr std::string_view name = "SerdeToken";
  // Further keys do not make an entry unreadable, but SerdeToken has no place for them, so they
  // are gone once the file is written again.
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field<&T::access_token>("access_token").required(),
      field<&T::token_type>("token_type").required(),
      field<&T::refresh_token>("refresh_token").optional(),
      field<&T::expiry>("expiry").optional(),
  };
};

namespace kvt::kvt_client_auth {

namespace {

constexpr std::int64_t kExpiryMarginSeconds = 10;

result::Outcome<url::Url> parse_url(std::string_view text) {
  KVT_TRY_ASSIGN(u, url::Url::parse(text));
  return std::move(u);
}

// Cuts every slash at the end, so "/" becomes empty; url_has_path relies on that.
std::string without_trailing_slashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

// True for an empty text too, since nothing is found in it. store_token uses this to keep no copy
// of a blank file.
bool only_whitespace(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// The expiry is now plus the lifetime minus the margin: with a lifetime of 9 s it is now - 1, so
// the entry counts as expired at once. Without a lifetime the expiry stays empty. The refresh
// token is the response's own; an earlier one is not carried over.
SerdeToken stored_token_from_response(const TokenResponse& response, Timestamp now) {
  SerdeToken out;
  out.access_token = response.access_token;
  out.token_type = TokenType{response.token_type};
  out.refresh_token = response.refresh_token;
  if (response.expires_in) {
    Timestamp end = add_seconds(now, *response.expires_in);
    // A lifetime beyond the range never expires; the margin moves every other end earlier.
    out.expiry = end == NEVER_EXPIRES ? end : Timestamp{end.seconds - kExpiryMarginSeconds, end.nanos};
  }
  return out;
}

std::string write_tokens_json(const TokenMap& map) { return json::to_text(map); }

// All or nothing: one entry that breaks the read form fails the whole map. read_token_file adds
// the reading entry by entry.
result::Outcome<TokenMap> read_tokens_json(std::string_view text) {
  KVT_TRY_ASSIGN(map, json::from_text<TokenMap>(text));
  return std::move(map);
}

result::Outcome<TokenFile> read_token_file(std::string_view text) {
  TokenFile file;
  auto whole = read_tokens_json(text);
  if (whole) {
    file.entries = std::move(*whole);
    return file;
  }
  // Some entry breaks the read form, or the text is no object at all: walk the object's members,
  // reading each entry on its own. A repeated key keeps its later entry, as in the whole reading.
  json::TextReader r(text);
  // A text such as "garbage" has no members to walk, so the error of the whole reading is the
  // answer.
  if (r.peek_ws() != '{') return result::fail(std::move(whole.error()));
  auto walked = r.in_object<bool>([&](json::TextReader::Map& members) -> json::Result<bool> {
    std::string_view name;
    for (;;) {
      KVT_TRY_ASSIGN(more, members.next_key(name));
      if (!more) return true;
      // Copied before the reader moves on, as name is only a view and the key is needed after the
      // value has been skipped.
      std::string key(name);
      KVT_TRY(members.colon());
      (void)r.peek_ws();
      // Taken after the whitespace, so that the slice cut below begins with the value itself.
      const std::size_t start = r.index();
      // Broken JSON inside a value ends the walk here; an entry that is sound JSON but has the
      // wrong form gets past and is sorted out below.
      KVT_TRY(r.skip_value(true));
      std::string_view entry_text = r.text().substr(start, r.index() - start);
      if (auto entry = json::from_text<SerdeToken>(entry_text)) {
        file.set(std::move(key), std::move(*entry));
      } else {
        // For a repeated key whose later entry is unreadable, the earlier good one must go, or the
        // key would stand in both maps and be written twice. The erase comes first because the
        // next line moves the key away.
        file.entries.erase(key);
        file.unreadable.insert_or_assign(std::move(key), std::string(entry_text));
      }
    }
  });
  // Text after the closing brace fails the file as well. The caller gets the error of the first,
  // whole reading, not that of the walk.
  if (!walked || !r.end()) return result::fail(std::move(whole.error()));
  return file;
}

std::string write_token_file(const TokenFile& file) {
  if (file.unreadable.empty()) return write_tokens_json(file.entries);
  // Both maps in key order, merged: each key stands in one of them only.
  std::string out = "{";
  auto token = file.entries.begin();
  auto kept = file.unreadable.begin();
  while (token != file.entries.end() || kept != file.unreadable.end()) {
    // The opening brace is the first character, so a longer text already holds a member and needs
    // a comma.
    if (out.size() > 1) out.push_back(',');
    // The end checks come before the key comparison, so neither iterator is read at its end.
    // Entries a and c with an unreadable b come out as a, b, c.
    if (kept == file.unreadable.end() || (token != file.entries.end() && token->first < kept->first)) {
      json::append_text(out, token->first);
      out.push_back(':');
      json::append_text(out, token->second);
      ++token;
    } else {
      json::append_text(out, kept->first);
      out.push_back(':');
      // Appended raw: this is already the JSON text of a value, and append_text would quote it as
      // a string.
      out.append(kept->second);
      ++kept;
    }
  }
  out.push_back('}');
  return out;
}

result::Outcome<std::string> token_key(std::string_view auth_url) {
  KVT_TRY_ASSIGN(u, parse_url(auth_url));
  return without_trailing_slashes(u.href());
}

result::Outcome<bool> url_has_path(std::string_view auth_url) {
  KVT_TRY_ASSIGN(u, parse_url(auth_url));
  return !without_trailing_slashes(u.path()).empty();
}

result::Outcome<std::string> host_key(std::string_view auth_url) {
  KVT_TRY_ASSIGN(u, parse_url(auth_url));
  if (u.host_kind() == url::HostKind::none) return std::string("localhost");
  return std::string(u.host());
}

// The lock is not used in the body; asking for it makes the caller hold it over the whole read,
// change and replace, so that two writers do not drop each other's entries. The URL and path
// checks come before any access to the disk.
result::Outcome<void> store_token(SerdeToken token, const Config& config, std::string_view auth_url,
                                  const TokenFileLock& /*lock*/) {
  const std::string path = join_path(config.config_dir, kTokenFileName);
  const std::string open_error = "Unable to open file " + path + ". ";
  // A C path ends at its first NUL, so the system would open a different, shorter name.
  if (path.find('\0') != std::string::npos) return result::fail(result::Failure::exception(open_error + std::string(kNulInPath)));
  KVT_TRY_ASSIGN(has_path, url_has_path(auth_url));
  KVT_TRY_ASSIGN(key, token_key(auth_url));
  // Everything below reads and writes with the rights of the directory's owner: see folder_owner.hpp.
  auto rights = files::FolderOwnerRights::take(config.config_dir);
  if (!rights) return result::fail(result::Failure::exception(open_error + os_error_text(rights.error())));

  // The lock is held: a temporary file beside tokens.json is what a killed writer left.
  remove_leftover_temporaries(path);
  remove_leftover_temporaries(path + ".unreadable");
  TokenFile file;
  auto old = read_file(path);
  // A missing file just means starting with no entries. Any other read error must stop here, or
  // the write below would replace entries that were never read.
  if (!old && files::failure_text(old.error()) != os_error_text(ENOENT)) {
    return result::fail(result::Failure::exception(open_error + files::failure_text(old.error())));
  }
  if (old) {
    if (auto read = read_token_file(*old)) {
      file = std::move(*read);
    } else if (!only_whitespace(*old)) {
      // Other tools share this file: keep what they wrote rather than lose it.
      std::string kept = path + ".unreadable";
      // If this copy fails, the function returns before tokens.json is replaced, so the old text
      // still exists.
      KVT_TRY(replace_file(kept, *old, "Unable to open file " + kept + ". "));
      tracing::event(tracing::Level::warn, kAuthTarget, "Unreadable token file kept",
                     {{"path", std::string_view(kept)}});
    }
  }
  // Without a path, the new key takes the place of the old host key, whose entry is dropped. With
  // a path, an entry under the bare host is left alone.
  if (!has_path) {
    if (auto host = host_key(auth_url)) file.erase(*host);
  }
  file.set(std::move(key), std::move(token));
  return replace_file(path, write_token_file(file), open_error);
}

// Takes the file's lock itself. The checks come before it because locking already creates the
// directory and the lock file.
Result<void> store_token(SerdeToken token, const Config& config, std::string_view auth_url, http::Runtime& rt,
                         const StoredTokenHooks& hooks) {
  // Both keys first: a URL that is not one changes nothing on disk.
  if (auto key = token_key(auth_url); !key) return std::unexpected(ProviderError{std::move(key.error().text), {}, false});
  const std::string path = join_path(config.config_dir, kTokenFileName);
  if (path.find('\0') != std::string::npos) {
    return std::unexpected(ProviderError{"Unable to open file " + path + ". " + std::string(kNulInPath), {}, false});
  }
  // Held until the return, thus past the write. An interrupted wait keeps its own error here,
  // while the failures built in this function are marked as not interrupted.
  KVT_TRY_ASSIGN(lock, lock_token_file(rt, config, hooks));
  auto stored = store_token(std::move(token), config, auth_url, lock);
  if (!stored) return std::unexpected(ProviderError{std::move(stored.error().text), {}, false});
  return {};
}

// Tells whether storing the entry would change nothing. Each failure answers false, so the caller
// goes on to store_token, which reports the cause. No lock is taken for this reading.
bool holds_entry(const Config& config, std::string_view auth_url, const SerdeToken& entry) {
  auto key = token_key(auth_url);
  auto has_path = url_has_path(auth_url);
  if (!key || !has_path) return false;
  auto rights = files::FolderOwnerRights::take(config.config_dir);
  if (!rights) return false;
  auto text = read_file(join_path(config.config_dir, kTokenFileName));
  if (!text) return false;
  auto file = read_token_file(*text);
  if (!file) return false;
  auto it = file->entries.find(*key);
  if (it == file->entries.end() || !(it->second == entry)) return false;
  if (*has_path) return true;
  auto host = host_key(auth_url);
  // An old host entry in either map still has to be removed, so the file does not count as up to
  // date.
  return host && !file->entries.contains(*host) && !file->unreadable.contains(*host);
}

}  // namespace kvt::kvt_client_auth
