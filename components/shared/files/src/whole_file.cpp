/*
 * Builds the readers in layers: open_for_reading yields a Descriptor, read_to_end drains one,
 * read_whole_file joins the two, and read_utf8_file checks the bytes afterwards. Failures pass up
 * through the layers unchanged as ReadFailure, and failure_text words them at the end. The file
 * type is tested in both lower layers, since read_to_end also takes descriptors opened elsewhere.
 */
#include "files/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "decode/utf8.hpp"
#include "files/os_error.hpp"

namespace kvt::files {

namespace {

using Kind = ReadFailure::Kind;

std::unexpected<ReadFailure> fail(Kind kind, int errnum = 0) { return std::unexpected(ReadFailure{kind, errnum}); }

// Directories pass so that read itself fails on them and the caller gets the system's EISDIR.
bool readable_kind(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode); }

}  // namespace

std::string failure_text(const ReadFailure& failure) {
  switch (failure.kind) {
    case Kind::nul_in_name:
      return std::string(kNulInName);
    case Kind::not_regular:
      return std::string(kNotRegularFile);
    case Kind::not_utf8:
      return std::string(kNotUtf8);
    case Kind::open:
    case Kind::read:
      break;
  }
  return os_error_text(failure.errnum);
}

std::expected<Descriptor, ReadFailure> open_for_reading(const std::string& path, int extra_flags) {
  // The system would stop the name at the first NUL and open another file than the one named.
  if (path.find('\0') != std::string::npos) return fail(Kind::nul_in_name);
  int fd = -1;
  do {
    // Non-blocking, or opening a FIFO would wait for a writer that may never come.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extra_flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(Kind::open, errno);
  // Takes ownership before the checks, so that the early returns below do not leak fd.
  Descriptor file(fd);
  struct stat st{};
  if (::fstat(fd, &st) != 0) return fail(Kind::open, errno);
  if (!readable_kind(st.st_mode)) return fail(Kind::not_regular);
  // F_SETFL replaces the status flags as a whole, so they are read first and only O_NONBLOCK is
  // taken out.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(Kind::open, errno);
  return file;
}

std::expected<std::string, ReadFailure> read_to_end(int fd) {
  std::string text;
  struct stat st{};
  if (::fstat(fd, &st) != 0) return fail(Kind::read, errno);
  if (!readable_kind(st.st_mode)) return fail(Kind::not_regular);
  // Only a hint: files under /proc report size 0 yet have content, which the loop still reads.
  if (S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Kind::read, errno);
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

std::expected<std::string, ReadFailure> read_whole_file(const std::string& path) {
  auto file = open_for_reading(path);
  if (!file) return std::unexpected(file.error());
  return read_to_end(file->get());
}

std::expected<std::string, ReadFailure> read_utf8_file(const std::string& path) {
  auto text = read_whole_file(path);
  if (text && !decode::is_utf8(*text)) return fail(Kind::not_utf8);
  return text;
}

}  // namespace kvt::files
