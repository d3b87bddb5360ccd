/*
 * Helpers for splitting and joining paths as plain text, and for reading a whole file of bounded
 * size into memory. The path functions never ask the file system. read_utf8_file builds on
 * read_file, and both hand failures back as a files::ReadFailure carrying a kind and an errno
 * value.
 */
#include "kvt_client_auth/config/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "decode/utf8.hpp"
#include "files/whole_file.hpp"

namespace kvt::kvt_client_auth {

std::string join_path(std::string_view base, std::string_view name) {
  std::string out(base);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

// "a/b//c/" gives "a/b", a bare name gives "", and "/x", "/" and "" all give "/".
std::string parent_dir(std::string_view path) {
  // The last component, without trailing separators, is dropped; what precedes it is the parent.
  std::string_view p = path;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  if (p.empty() || p == "/") return "/";
  auto slash = p.rfind('/');
  if (slash == std::string_view::npos) return "";
  std::string_view parent = p.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  return parent.empty() ? "/" : std::string(parent);
}

std::expected<std::string, files::ReadFailure> read_file(const std::string& path) {
  using Kind = files::ReadFailure::Kind;
  auto file = files::open_for_reading(path);
  if (!file) return std::unexpected(file.error());
  struct stat st{};
  // Asking the open descriptor rather than the path makes the checks apply to the very file that
  // is read below.
  if (::fstat(file->get(), &st) != 0) return std::unexpected(files::ReadFailure{Kind::read, errno});
  if (S_ISDIR(st.st_mode)) return std::unexpected(files::ReadFailure{Kind::read, EISDIR});
  const auto too_large = std::unexpected(files::ReadFailure{Kind::read, EFBIG});
  if (st.st_size > static_cast<off_t>(kMaxFileBytes)) return too_large;
  // The size is only what the file held when it was asked: the reading stops at the bound too.
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(file->get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(files::ReadFailure{Kind::read, errno});
    if (n == 0) return text;
    // Checked before appending, so text never grows past kMaxFileBytes; a file of exactly that
    // size still passes.
    if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) return too_large;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

std::expected<std::string, files::ReadFailure> read_utf8_file(const std::string& path) {
  auto text = read_file(path);
  // A read failure passes through unchanged; the errno is 0 here because no system call failed.
  if (text && !decode::is_utf8(*text)) return std::unexpected(files::ReadFailure{files::ReadFailure::Kind::not_utf8, 0});
  return text;
}

}  // namespace kvt::kvt_client_auth
