/*
 * Builds a ZIP archive in a string by giving libzip two callback sources: one stands for the
 * output and keeps its bytes in a `Sink`, the other reads a project file from disk. Adding an
 * entry records its name, mode and time; files are opened, read and compressed only inside
 * `finish()`, so their errors surface there. The callbacks can only tell libzip that something
 * failed, so they leave the precise cause in the shared `State`, and `writer_failure` picks it up.
 * Create first, then add entries, then finish once; a failed or abandoned archive is discarded by
 * the destructor of `State`.
 */
#include "data_product/launch/bundle/zip_archive.hpp"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <ctime>
#include <optional>

namespace kvt::kvt_py::launch {

namespace {

// Modes carry the file type bits as well as the permissions. They are shifted left by 16 when set,
// because the upper half of an entry's external attributes holds the Unix mode: 0100755 is 0x81ED
// and becomes 0x81ED0000.
constexpr std::uint32_t kFileMode = 0100755;
constexpr std::uint32_t kDirectoryMode = 0040755;
constexpr std::uint32_t kDeflateLevel = 6;
// libzip writes ZIP64 records for an entry of this size or more; the bundle never holds one.
constexpr std::uint64_t kLargestEntry = 0xFFFFFFFFull;
// The largest archive whose room is reserved before writing.
constexpr std::size_t kReservedAtMost = 64 * 1024 * 1024;
// How much of a file is read between two interrupt checks.
constexpr std::uint64_t kReadBetweenChecks = 4 * 1024 * 1024;

// The system error that stands for a packed file's refusal: a link leaving the project counts as
// a refused link (ELOOP); a file that has become a FIFO or device since it was listed, as EINVAL.
int refused_errno(const ProjectPathFailure& failure) {
  const auto* refused = std::get_if<files::ReadFailure>(&failure);
  if (refused == nullptr) return ELOOP;
  return refused->kind == files::ReadFailure::Kind::not_regular ? EINVAL : refused->errnum;
}

}  // namespace

// Lives on the heap behind `state_`, so its address survives a move of the `ZipArchive`. libzip
// keeps pointers to `sink` and to each `File`, and each `File` points back here.
struct ZipArchive::State {
  // The archive's bytes: libzip writes them here (seeking back to complete each local header).
  struct Sink {
    // What stat and read see. Bytes in `writing` reach it only on commit, so a rolled-back write
    // leaves it as it was.
    std::string committed;
    std::string writing;
    std::size_t write_at = 0;
    std::size_t read_at = 0;
    std::size_t limit = 0;
    // Tells a write refused for size from other write errors, which libzip's error code alone
    // would not show.
    bool too_big = false;
    zip_error_t error{};
  };

  // A packed file: opened, read and closed while the archive is finished.
  struct File {
    State* owner = nullptr;
    std::string path;
    // The size given to `add_file`; the stat command reports it without looking at the file again.
    std::uint64_t size = 0;
    files::Descriptor file;
    zip_error_t error{};
  };

  Sink sink;
  ProjectDirectory project;
  InterruptCheck interrupted;
  // Bytes read since the last interrupt check, counted for the whole archive; each check sets it
  // back to zero.
  std::uint64_t read_since_check = 0;
  std::deque<File> files;  // addresses stay put: libzip holds them
  // The first cause noted by a file callback. Later ones do not replace it.
  std::optional<ZipFailure> file_failure;
  // Null before opening succeeds and again after a successful finish; the destructor discards it
  // only when it is set.
  zip_t* archive = nullptr;

  State(ProjectDirectory project, InterruptCheck interrupted)
      : project(std::move(project)), interrupted(std::move(interrupted)) {
    zip_error_init(&sink.error);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    // Discarding comes first because it frees the sources, which calls back into `sink` and
    // `files`; both, with their error records, must still be alive.
    if (archive != nullptr) zip_discard(archive);
    for (File& f : files) zip_error_fini(&f.error);
    zip_error_fini(&sink.error);
  }

  static zip_int64_t sink_callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
  static zip_int64_t file_callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd);

  // Whether packing must stop; records why for the caller.
  bool stop_requested(zip_error_t* error) {
    read_since_check = 0;
    if (!interrupted || !interrupted()) return false;
    if (!file_failure) file_failure = zip_failure::Interrupted{};
    zip_error_set(error, ZIP_ER_READ, EINTR);
    return true;
  }

  ZipFailure writer_failure();
};

ZipFailure ZipArchive::State::writer_failure() {
  // The causes recorded here go before libzip's own error, which would report them as plain write,
  // open or read errors. The last step needs a non-null `archive`.
  if (sink.too_big) return zip_failure::TooBig{};
  if (file_failure) return *file_failure;
  zip_error_t* e = zip_get_error(archive);
  return zip_failure::Writer{zip_error_code_zip(e), zip_error_code_system(e)};
}

// Serves libzip's commands on the archive's bytes. A write runs from begin, through writes and
// seeks, to commit or rollback. A result of -1 makes libzip ask for the details with
// `ZIP_SOURCE_ERROR`, so each failing path fills in `error` first.
zip_int64_t ZipArchive::State::sink_callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<Sink*>(user);
  switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                                            ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE;
      st->size = s->committed.size();
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
      s->read_at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // The inner minimum keeps the subtraction from wrapping if `read_at` is past the end. With
      // 100 bytes committed, `read_at` 90 and `len` 50, 10 bytes are given; at the end the result
      // is 0, which means end of file.
      std::size_t n = std::min<std::size_t>(len, s->committed.size() - std::min(s->read_at, s->committed.size()));
      if (n > 0) s->committed.copy(static_cast<char*>(data), n, s->read_at);
      s->read_at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_SEEK: {
      // `data` holds an offset and its origin (start, current position or end). libzip's helper
      // turns them into an absolute position and refuses one outside 0 to the current size.
      zip_int64_t at = zip_source_seek_compute_offset(s->read_at, s->committed.size(), data, len, &s->error);
      if (at < 0) return -1;
      s->read_at = static_cast<std::size_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(s->read_at);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
      s->writing.clear();
      s->write_at = 0;
      // Room for the whole archive up front: growing by doubling would copy it and could hold
      // twice the limit. Pages are only taken as they are written.
      if (s->limit <= kReservedAtMost) s->writing.reserve(s->limit);
      return 0;
    case ZIP_SOURCE_WRITE: {
      // The limit applies to the end position, not to the bytes written in total, so going back to
      // complete a header costs nothing. With a limit of 100 and `write_at` 90, 10 bytes fit and
      // 11 are refused.
      std::size_t end = s->write_at + len;
      if (end > s->limit) {
        s->too_big = true;
        zip_error_set(&s->error, ZIP_ER_WRITE, 0);
        return -1;
      }
      // Grow only when writing past the end. A write after seeking back overwrites in place and
      // leaves the bytes behind it alone.
      if (end > s->writing.size()) s->writing.resize(end);
      s->writing.replace(s->write_at, len, static_cast<const char*>(data), len);
      s->write_at = end;
      return static_cast<zip_int64_t>(len);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
      zip_int64_t at = zip_source_seek_compute_offset(s->write_at, s->writing.size(), data, len, &s->error);
      if (at < 0) return -1;
      s->write_at = static_cast<std::size_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(s->write_at);
    case ZIP_SOURCE_COMMIT_WRITE:
      // The buffer is handed over without a copy; the assignment after it gives the moved-from
      // string a definite empty value.
      s->committed = std::move(s->writing);
      s->writing = std::string();
      return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
      s->writing = std::string();
      return 0;
    case ZIP_SOURCE_REMOVE:
      s->committed = std::string();
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      return 0;  // owned by the State
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Serves one packed file to libzip, front to back: seeking is not among the supported commands.
// The descriptor exists only between open and close, so the number of entries does not add up to
// open files.
zip_int64_t ZipArchive::State::file_callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* f = static_cast<File*>(user);
  switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE;
      st->size = f->size;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN: {
      // Asking at every open covers projects of many small files, which might never reach the byte
      // count that triggers a check during reading.
      if (f->owner->stop_requested(&f->error)) return -1;
      // The link rule is applied now, when the file is really read, since the path may have
      // changed after it was listed.
      auto opened = f->owner->project.open(f->path);
      if (!opened) {
        int errnum = refused_errno(opened.error());
        if (!f->owner->file_failure) f->owner->file_failure = zip_failure::Open{errnum};
        zip_error_set(&f->error, ZIP_ER_OPEN, errnum);
        return -1;
      }
      f->file = std::move(*opened);
      return 0;
    }
    case ZIP_SOURCE_READ: {
      // Checked before reading, once enough bytes have gone by: with reads of 8 KiB, 512 of them
      // make 4 MiB and the 513th asks first.
      if (f->owner->read_since_check >= kReadBetweenChecks && f->owner->stop_requested(&f->error)) return -1;
      while (true) {
        ssize_t n = ::read(f->file.get(), data, len);
        if (n >= 0) {
          f->owner->read_since_check += static_cast<std::uint64_t>(n);
          return n;
        }
        // A signal alone does not end packing; the read is repeated, and only the interrupt check
        // decides to stop.
        if (errno == EINTR) continue;
        if (!f->owner->file_failure) f->owner->file_failure = zip_failure::Read{errno};
        zip_error_set(&f->error, ZIP_ER_READ, errno);
        return -1;
      }
    }
    case ZIP_SOURCE_CLOSE:
      f->file.reset();
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&f->error, data, len);
    case ZIP_SOURCE_FREE:
      return 0;  // owned by the State
    default:
      zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

std::string zip_writer_text(const zip_failure::Writer& failure) {
  switch (failure.code) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_REMOVE:
    case ZIP_ER_RENAME:
    case ZIP_ER_EOF:
    case ZIP_ER_TELL:
      return "i/o error";
    case ZIP_ER_NOENT:
      return "specified file not found in archive";
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
      return "provided password is incorrect";
    default:
      break;
  }
  // The text is made from the code alone, leaving out `failure.system`. It must be copied into
  // `reason` before the record is finalised, as it may belong to that record.
  zip_error_t e;
  zip_error_init_with_code(&e, failure.code);
  std::string reason = zip_error_strerror(&e);
  zip_error_fini(&e);
  bool unsupported = failure.code == ZIP_ER_COMPNOTSUPP || failure.code == ZIP_ER_ENCRNOTSUPP ||
                     failure.code == ZIP_ER_OPNOTSUPP || failure.code == ZIP_ER_MULTIDISK;
  return (unsupported ? "unsupported Zip archive: " : "invalid Zip archive: ") + reason;
}

// Packs the time as hour (5 bits), minute (6), seconds halved (5), and the date as years since
// 1980 (7), month (4), day (5). 2024-03-15 13:45:30 gives time 0x6DAF and date 0x586F; 13:45:31
// gives the same time.
DosTime DosTime::utc(std::int64_t unix_seconds) {
  DosTime out;
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return out;
  int year = tm.tm_year + 1900;
  // Seven bits hold 0 to 127 years after 1980. Outside that range the default of `out` is returned
  // rather than a wrapped year.
  if (year < 1980 || year > 2107) return out;
  out.time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  out.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  return out;
}

// Defined here, where `State` is complete: the header only declares it, and `unique_ptr` needs the
// full type to destroy it.
ZipArchive::ZipArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::expected<ZipArchive, ZipFailure> ZipArchive::create(std::size_t limit, ProjectDirectory project,
                                                        InterruptCheck interrupted) {
  auto state = std::make_unique<State>(std::move(project), std::move(interrupted));
  state->sink.limit = limit;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&State::sink_callback, &state->sink, &error);
  if (source == nullptr) {
    zip_failure::Writer failure{zip_error_code_zip(&error), zip_error_code_system(&error)};
    zip_error_fini(&error);
    return std::unexpected(failure);
  }
  // On success the archive owns `source`; on failure it is still ours and is freed below. Errors
  // are taken from the local record because there is no archive yet for `writer_failure` to ask.
  state->archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  if (state->archive == nullptr) {
    zip_source_free(source);
    zip_failure::Writer failure{zip_error_code_zip(&error), zip_error_code_system(&error)};
    zip_error_fini(&error);
    return std::unexpected(failure);
  }
  zip_error_fini(&error);
  return ZipArchive(std::move(state));
}

std::expected<void, ZipFailure> ZipArchive::add_directory(std::string_view name, DosTime time) {
  zip_t* za = state_->archive;
  // A `string_view` need not end in a null character, which libzip's C interface requires.
  std::string entry(name);
  zip_int64_t index = zip_dir_add(za, entry.c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0 ||
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, kDirectoryMode << 16) < 0 ||
      zip_file_set_dostime(za, static_cast<zip_uint64_t>(index), time.time, time.date, 0) < 0) {
    return std::unexpected(state_->writer_failure());
  }
  return {};
}

std::expected<void, ZipFailure> ZipArchive::add_file(std::string_view name, std::string path, std::uint64_t size,
                                                     DosTime time) {
  if (size >= kLargestEntry) return std::unexpected(zip_failure::Writer{ZIP_ER_WRITE, EFBIG});
  zip_t* za = state_->archive;
  // The `File` must be in its final place and filled in before the source is made, because libzip
  // keeps its address and may call back at once. Its error record is set up in every case, since
  // the destructor finalises them all.
  State::File& file = state_->files.emplace_back();
  file.owner = state_.get();
  file.path = std::move(path);
  file.size = size;
  zip_error_init(&file.error);
  zip_source_t* source = zip_source_function(za, &State::file_callback, &file);
  if (source == nullptr) return std::unexpected(state_->writer_failure());
  std::string entry(name);
  // Takes over `source` only on success, hence the free below. No overwrite flag is given, so a
  // name already in the archive fails with `ZIP_ER_EXISTS`.
  zip_int64_t index = zip_file_add(za, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return std::unexpected(state_->writer_failure());
  }
  auto i = static_cast<zip_uint64_t>(index);
  // From here the archive owns the source, so a failure must not free it.
  if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, kDeflateLevel) < 0 ||
      zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16) < 0 ||
      zip_file_set_dostime(za, i, time.time, time.date, 0) < 0) {
    return std::unexpected(state_->writer_failure());
  }
  return {};
}

std::expected<std::string, ZipFailure> ZipArchive::finish() && {
  // All reading, compressing and writing happens in this call. When it fails, libzip leaves the
  // archive open, so its error can still be read and the destructor discards it.
  if (zip_close(state_->archive) < 0) return std::unexpected(state_->writer_failure());
  state_->archive = nullptr;  // closed and freed by libzip
  std::string bytes = std::move(state_->sink.committed);
  // libzip writes nothing for an archive without entries (a project whose every entry was left
  // out): the platform still gets a ZIP file, its end-of-central-directory record alone.
  if (bytes.empty()) bytes.assign("PK\x05\x06" + std::string(18, '\0'));
  return bytes;
}

}  // namespace kvt::kvt_py::launch
