// tokens.json: its read and written forms, its keys and its writer.
#include "kvt_client_auth/auth/token_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "files/descriptor.hpp"
#include "files/write_all.hpp"
#include "held_locks.hpp"
#include "json/json.hpp"
#include "kvt_client_auth/auth/client_id.hpp"
#include "kvt_client_auth/auth/rfc3339.hpp"
#include "kvt_client_auth/config/files.hpp"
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
  static Result<T> parse(std::string text) {
    auto t = kvt::kvt_client_auth::parse_rfc3339(text);
    if (!t) return fail(invalid_value_error(decode::Found::str(text), "an RFC 3339 timestamp"));
    return *t;
  }
  static Result<T> read(TextReader& r) {
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(r));
    auto out = parse(std::move(text));
    if (!out) return fail(r.fix(std::move(out.error())));
    return out;
  }
  static Result<T> read(const Value& v, Tree mode) {
    KVT_TRY_ASSIGN(text, Codec<std::string>::read(v, mode));
    return parse(std::move(text));
  }
  template <class Sink>
  static bool write(Sink& s, const T& v) {
    return s.str(kvt::kvt_client_auth::format_utc_z(v));
  }
};

template <>
struct kvt::records::RecordOf<kvt::kvt_client_auth::SerdeToken> {
  using T = kvt::kvt_client_auth::SerdeToken;
  static constexpr std::string_view name = "SerdeToken";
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

constexpr std::string_view kFileName = "tokens.json";
constexpr std::int64_t kExpiryMarginSeconds = 10;

result::Outcome<url::Url> parse_url(std::string_view text) {
  KVT_TRY_ASSIGN(u, url::Url::parse(text));
  return std::move(u);
}

std::string without_trailing_slashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

// Gives `fd` the owner and group of the file at `model`, where the process may set them: a run as
// root (sudo with the user's HOME, a root container with the user's directory mounted) leaves the
// user's files the user's. Without that right the file stays the writer's.
void same_owner_as(int fd, const std::string& model) {
  struct stat want{};
  struct stat now{};
  if (::stat(model.c_str(), &want) != 0 || ::fstat(fd, &now) != 0) return;
  if (want.st_uid != now.st_uid || want.st_gid != now.st_gid) (void)::fchown(fd, want.st_uid, want.st_gid);
}

// Creates `dir` and its missing parents, each with mode 0700.
bool make_private_dirs(const std::string& dir) {
  if (dir.empty() || dir == "/" || dir == ".") return true;
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  const std::string parent = parent_dir(dir);
  if (!make_private_dirs(parent)) return false;
  if (::mkdir(dir.c_str(), 0700) != 0) return errno == EEXIST;
  // With the owner of the folder it is made in, where the process may set it (see same_owner_as).
  files::Descriptor made(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (made.valid()) same_owner_as(made.get(), parent.empty() ? "." : parent);
  return true;
}

// The file a write to `path` reaches: `path` itself, or the end of its chain of symbolic links (a
// mounted, rotated secret is such a chain), so that replacing it leaves the links as they are.
result::Outcome<std::string> link_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return result::fail(result::Failure::exception(os_error_text(errno)));
    target.resize(static_cast<std::size_t>(n));
    path = target.starts_with('/') ? std::move(target) : join_path(parent_dir(path), target);
  }
  return result::fail(result::Failure::exception(os_error_text(ELOOP)));
}

// The owner a new or replaced file takes: the old file's, else its directory's.
void keep_owner(int fd, const std::string& replaced) {
  struct stat old{};
  if (::lstat(replaced.c_str(), &old) == 0) return same_owner_as(fd, replaced);
  std::string dir = parent_dir(replaced);
  same_owner_as(fd, dir.empty() ? "." : dir);
}

// Writes `content` to `path` through a temporary file of mode 0600 beside it, flushed to disk and
// renamed over `path`, so that readers see the old or the new content and never a part of either.
// A link at `path` stays: the file it leads to is the one replaced.
result::Outcome<void> replace_file(const std::string& path, std::string_view content,
                                              const std::string& open_error_prefix) {
  auto resolved = link_target(path);
  if (!resolved) return result::fail(result::Failure::exception(open_error_prefix + resolved.error().text));
  const std::string& target = *resolved;
  std::string temp = target + ".XXXXXX";
  files::Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return result::fail(result::Failure::exception(open_error_prefix + os_error_text(errno)));
  auto fail = [&](std::string text) -> result::Outcome<void> {
    fd.reset();
    ::unlink(temp.c_str());
    return result::fail(result::Failure::exception(std::move(text)));
  };
  keep_owner(fd.get(), target);
  if (::fchmod(fd.get(), 0600) != 0) return fail(os_error_text(errno));
  if (auto w = files::write_all(fd.get(), content); !w) return fail(os_error_text(w.error() != 0 ? w.error() : EIO));
  if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
  if (::close(fd.release()) != 0) return fail(os_error_text(errno));
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(os_error_text(errno));
  // The rename itself reaches the disk with the directory.
  std::string dir = parent_dir(target);
  files::Descriptor dfd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() >= 0) (void)::fsync(dfd.get());
  return {};
}

// How long a wait for the lock pauses between two attempts: short enough that Ctrl-C acts at
// once, long enough that the waiting costs nothing.
constexpr std::chrono::milliseconds kLockPause{50};

// A lock file beside tokens.json: its name followed by `suffix`.
std::string lock_path_of(const Config& config, std::string_view suffix) {
  return join_path(config.config_dir, kFileName) + std::string(suffix);
}

ProviderError lock_error(const std::string& lock_path, std::string reason) {
  return ProviderError{"Unable to open file " + lock_path + ". " + std::move(reason), {}, false};
}

bool only_whitespace(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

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
  if (r.peek_ws() != '{') return result::fail(std::move(whole.error()));
  auto walked = r.in_object<bool>([&](json::TextReader::Map& members) -> json::Result<bool> {
    std::string_view name;
    for (;;) {
      KVT_TRY_ASSIGN(more, members.next_key(name));
      if (!more) return true;
      std::string key(name);
      KVT_TRY(members.colon());
      (void)r.peek_ws();
      const std::size_t start = r.index();
      KVT_TRY(r.skip_value(true));
      std::string_view entry_text = r.text().substr(start, r.index() - start);
      if (auto entry = json::from_text<SerdeToken>(entry_text)) {
        file.set(std::move(key), std::move(*entry));
      } else {
        file.entries.erase(key);
        file.unreadable.insert_or_assign(std::move(key), std::string(entry_text));
      }
    }
  });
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
    if (out.size() > 1) out.push_back(',');
    if (kept == file.unreadable.end() || (token != file.entries.end() && token->first < kept->first)) {
      json::append_text(out, token->first);
      out.push_back(':');
      json::append_text(out, token->second);
      ++token;
    } else {
      json::append_text(out, kept->first);
      out.push_back(':');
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

namespace {

// The byte of the sign-in lock file that stands for `key`: FNV-1a, the same in every process.
off_t byte_of(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  return static_cast<off_t>(h & 0x3fffffff);
}

// One attempt at the lock: the whole file (flock) or, given a byte, that byte alone.
bool try_lock(int fd, std::optional<off_t> byte) {
  if (!byte) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = *byte;
  range.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
  return false;
}

Result<TokenFileLock> lock_beside_tokens(http::Runtime& rt, const Config& config, std::string_view suffix,
                                         std::optional<off_t> byte, const StoredTokenHooks& hooks) {
  const std::string path = lock_path_of(config, suffix);
  if (path.find('\0') != std::string::npos) return std::unexpected(lock_error(path, std::string(kNulInPath)));
  // Without its directory a completed sign-in could never be saved.
  if (!make_private_dirs(config.config_dir)) {
    return std::unexpected(lock_error(join_path(config.config_dir, kFileName), os_error_text(errno)));
  }
  int opened = -1;
  do {
    opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return std::unexpected(lock_error(path, os_error_text(errno)));
  held_locks::add(opened);
  TokenFileLock lock(opened);
  // A lock file made by a run as root must not shut the user out of every later renewal and sign-in.
  same_owner_as(opened, config.config_dir.empty() ? "." : config.config_dir);
  // Never a blocking flock: its wait could neither be interrupted by Ctrl-C (the call is made again
  // after EINTR) nor let the interpreter's other threads run. Attempts with pauses between them.
  for (;;) {
    if (try_lock(opened, byte)) return lock;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return std::unexpected(lock_error(path, os_error_text(errno)));
    bool go_on = hooks.lock_pause ? hooks.lock_pause(rt, kLockPause) : rt.sleep(kLockPause).has_value();
    if (!go_on) return std::unexpected(ProviderError{"interrupted", {}, true});
  }
}

}  // namespace

TokenFileLock::~TokenFileLock() { held_locks::release(fd_); }

Result<TokenFileLock> lock_token_file(http::Runtime& rt, const Config& config, const StoredTokenHooks& hooks) {
  return lock_beside_tokens(rt, config, ".lock", std::nullopt, hooks);
}

Result<TokenFileLock> lock_sign_in(http::Runtime& rt, const Config& config, std::string_view auth_url,
                                   const StoredTokenHooks& hooks) {
  auto key = token_key(auth_url);
  return lock_beside_tokens(rt, config, ".sign-in.lock", byte_of(key ? *key : auth_url), hooks);
}

result::Outcome<void> store_token(SerdeToken token, const Config& config, std::string_view auth_url,
                                  const TokenFileLock& /*lock*/) {
  const std::string path = join_path(config.config_dir, kFileName);
  const std::string open_error = "Unable to open file " + path + ". ";
  if (path.find('\0') != std::string::npos) return result::fail(result::Failure::exception(open_error + std::string(kNulInPath)));
  KVT_TRY_ASSIGN(has_path, url_has_path(auth_url));
  KVT_TRY_ASSIGN(key, token_key(auth_url));

  TokenFile file;
  auto old = read_file(path);
  if (!old && files::failure_text(old.error()) != os_error_text(ENOENT)) {
    return result::fail(result::Failure::exception(open_error + files::failure_text(old.error())));
  }
  if (old) {
    if (auto read = read_token_file(*old)) {
      file = std::move(*read);
    } else if (!only_whitespace(*old)) {
      // Other tools share this file: keep what they wrote rather than lose it.
      std::string kept = path + ".unreadable";
      KVT_TRY(replace_file(kept, *old, "Unable to open file " + kept + ". "));
      tracing::event(tracing::Level::warn, kAuthTarget, "Unreadable token file kept",
                     {{"path", std::string_view(kept)}});
    }
  }
  if (!has_path) {
    if (auto host = host_key(auth_url)) file.erase(*host);
  }
  file.set(std::move(key), std::move(token));
  return replace_file(path, write_token_file(file), open_error);
}

Result<void> store_token(SerdeToken token, const Config& config, std::string_view auth_url, http::Runtime& rt,
                         const StoredTokenHooks& hooks) {
  // Both keys first: a URL that is not one changes nothing on disk.
  if (auto key = token_key(auth_url); !key) return std::unexpected(ProviderError{std::move(key.error().text), {}, false});
  const std::string path = join_path(config.config_dir, kFileName);
  if (path.find('\0') != std::string::npos) {
    return std::unexpected(ProviderError{"Unable to open file " + path + ". " + std::string(kNulInPath), {}, false});
  }
  KVT_TRY_ASSIGN(lock, lock_token_file(rt, config, hooks));
  auto stored = store_token(std::move(token), config, auth_url, lock);
  if (!stored) return std::unexpected(ProviderError{std::move(stored.error().text), {}, false});
  return {};
}

bool holds_entry(const Config& config, std::string_view auth_url, const SerdeToken& entry) {
  auto key = token_key(auth_url);
  auto has_path = url_has_path(auth_url);
  if (!key || !has_path) return false;
  auto text = read_file(join_path(config.config_dir, kFileName));
  if (!text) return false;
  auto file = read_token_file(*text);
  if (!file) return false;
  auto it = file->entries.find(*key);
  if (it == file->entries.end() || !(it->second == entry)) return false;
  if (*has_path) return true;
  auto host = host_key(auth_url);
  return host && !file->entries.contains(*host) && !file->unreadable.contains(*host);
}

}  // namespace kvt::kvt_client_auth
