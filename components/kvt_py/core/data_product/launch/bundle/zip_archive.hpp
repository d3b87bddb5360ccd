#pragma once
// A ZIP archive written into memory with libzip. Entries are recorded as they are added; libzip
// reads, compresses and writes them when the archive is finished, one file at a time, and the
// archive stops growing (the write fails) as soon as it passes its size limit, so that a project
// too large to send is not compressed in full first.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "data_product/launch/project_directory.hpp"

namespace kvt::kvt_py::launch {

namespace zip_failure {
// The archive passed its size limit.
struct TooBig {};
// A packed file could not be opened, or failed while it was read (errno). A file that has become a
// link leaving the project since it was listed is not opened: ELOOP, as for a refused link; one that
// has become a FIFO or device is not read: EINVAL.
struct Open {
  int errnum;
};
struct Read {
  int errnum;
};
// The interrupt check asked to stop (Ctrl-C).
struct Interrupted {};
// libzip's own failure: its error code (ZIP_ER_*) and the system error beside it, if any.
struct Writer {
  int code;
  int system;
};
}  // namespace zip_failure

using ZipFailure = std::variant<zip_failure::TooBig, zip_failure::Open, zip_failure::Read, zip_failure::Interrupted,
                                zip_failure::Writer>;

// True when packing must stop: called between files and every few MiB within one, so that Ctrl-C
// does not wait for a large file to be read and compressed in full.
using InterruptCheck = std::function<bool()>;

// The text of an archive writer's failure: "i/o error" for any input/output failure (the inner
// error is not shown), "invalid Zip archive: ...", "unsupported Zip archive: ...",
// "specified file not found in archive", "provided password is incorrect".
[[nodiscard]] std::string zip_writer_text(const zip_failure::Writer& failure);

// The DOS date and time of an entry (two-second resolution, years 1980 to 2107).
struct DosTime {
  std::uint16_t time = 0;
  std::uint16_t date = (1 << 5) | 1;  // 1980-01-01 00:00:00
  // The UTC time of `unix_seconds`; 1980-01-01 when it cannot be represented.
  [[nodiscard]] static DosTime utc(std::int64_t unix_seconds);
};

class ZipArchive {
 public:
  // An empty archive that may grow to `limit` bytes, whose files are opened through `project`'s
  // link rule.
  [[nodiscard]] static std::expected<ZipArchive, ZipFailure> create(std::size_t limit, ProjectDirectory project,
                                                                    InterruptCheck interrupted = {});

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  // A directory entry: `name` followed by "/" (unless it already ends with one), stored, with
  // Unix mode 0o040755.
  [[nodiscard]] std::expected<void, ZipFailure> add_directory(std::string_view name, DosTime time);
  // A file entry read from `path` when the archive is finished: Deflate level 6, Unix mode 0o100755.
  [[nodiscard]] std::expected<void, ZipFailure> add_file(std::string_view name, std::string path, std::uint64_t size,
                                                         DosTime time);
  // Writes the entries and the central directory; gives the archive's bytes.
  [[nodiscard]] std::expected<std::string, ZipFailure> finish() &&;

 private:
  struct State;
  explicit ZipArchive(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kvt::kvt_py::launch
