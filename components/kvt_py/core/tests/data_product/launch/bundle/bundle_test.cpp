// The launch bundle's archive: the size limit at its exact boundary, packing that stops as soon as
// the limit is passed, the stand-in requirements.txt removed on every path, and the writer's texts.
#include "data_product/launch/bundle/bundle.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "result/try.hpp"

namespace kvt::kvt_py::launch {
namespace {

namespace fs = std::filesystem;

// Owns a fresh directory for one test. The destructor deletes the whole tree, so files that the
// code under test leaves behind go with it.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/kvt_bundle_XXXXXX";
    // mkdtemp fills in the X's inside `name` itself, which is why that is a writable array; path_
    // copies the result before the array goes out of scope.
    path_ = ::mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path_); }
  [[nodiscard]] const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::string& content) const {
    fs::path p = fs::path(path_) / name;
    // Lets `name` contain subdirectories.
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

 private:
  std::string path_;
};

// A fixed seed gives the same bytes on each run. Random bytes hardly compress, so a file of n
// bytes passes a limit well below n whether or not the archive compresses it.
std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

// Packs `names` from `dir` in the given order and returns the archive's bytes, or the first
// failure from creating, adding or finishing.
std::expected<std::string, ZipFailure> archive_of(const TempDir& dir, const std::vector<std::string>& names,
                                                  std::size_t limit, InterruptCheck interrupted = {}) {
  KVT_TRY_ASSIGN(archive, ZipArchive::create(limit, ProjectDirectory(dir.path()), std::move(interrupted)));
  for (const auto& name : names) {
    std::string path = dir.path() + "/" + name;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // When the size cannot be read, 0 is passed instead of giving up here, so that the failure a
    // test sees is the one add_file reports. The constant DosTime{} keeps file times out of the
    // bytes, which lets two archives be compared.
    KVT_TRY(archive.add_file(name, path, ec ? 0 : size, DosTime{}));
  }
  return std::move(archive).finish();
}

TEST(ZipArchive, LimitIsInclusive) {
  TempDir dir;
  dir.write("a.bin", random_bytes(50'000, 1));
  dir.write("b.txt", std::string(100'000, 'x'));
  auto unlimited = archive_of(dir, {"a.bin", "b.txt"}, SIZE_MAX);
  ASSERT_TRUE(unlimited);
  // The boundary is measured rather than written down, so the test does not depend on how well the
  // writer compresses: `size` must pass and `size - 1` must fail.
  std::size_t size = unlimited->size();
  auto exact = archive_of(dir, {"a.bin", "b.txt"}, size);
  ASSERT_TRUE(exact);
  EXPECT_EQ(*exact, *unlimited);
  auto over = archive_of(dir, {"a.bin", "b.txt"}, size - 1);
  ASSERT_FALSE(over);
  EXPECT_TRUE(std::holds_alternative<zip_failure::TooBig>(over.error()));
}

TEST(ZipArchive, StopsAtTheLimit) {
  // The first file alone passes the limit: the second is never opened (it does not even exist).
  TempDir dir;
  dir.write("big.bin", random_bytes(300'000, 2));
  auto archive = ZipArchive::create(100'000, ProjectDirectory(dir.path()));
  ASSERT_TRUE(archive);
  // Passing the limit is not an error of add_file: this call and the next both succeed, and only
  // finish() answers TooBig. Had gone.bin been opened, an Open failure would show up instead.
  ASSERT_TRUE(archive->add_file("big.bin", dir.path() + "/big.bin", 300'000, DosTime{}));
  ASSERT_TRUE(archive->add_file("gone.bin", dir.path() + "/gone.bin", 10, DosTime{}));
  auto bytes = std::move(*archive).finish();
  ASSERT_FALSE(bytes);
  EXPECT_TRUE(std::holds_alternative<zip_failure::TooBig>(bytes.error()));
}

TEST(ZipArchive, FileFailures) {
  TempDir dir;
  auto missing = archive_of(dir, {"nope.txt"}, SIZE_MAX);
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<zip_failure::Open>(missing.error()));
  // The failure carries the errno of the call that failed: ENOENT from opening here, EISDIR from
  // reading below.
  EXPECT_EQ(std::get<zip_failure::Open>(missing.error()).errnum, ENOENT);
  // A directory opens but cannot be read.
  fs::create_directories(dir.path() + "/d");
  auto unreadable = archive_of(dir, {"d"}, SIZE_MAX);
  ASSERT_FALSE(unreadable);
  ASSERT_TRUE(std::holds_alternative<zip_failure::Read>(unreadable.error()));
  EXPECT_EQ(std::get<zip_failure::Read>(unreadable.error()).errnum, EISDIR);
}

TEST(ZipArchive, InterruptedBetweenFilesAndWithinALargeFile) {
  // The check is asked before each file is opened and again after every few MiB read.
  TempDir dir;
  dir.write("a.txt", "a");
  dir.write("b.txt", "b");
  dir.write("large.bin", std::string(9 * 1024 * 1024, '\0'));
  struct Case {
    std::vector<std::string> files;
    int stop_at_call;  // the call of the check that answers true
  };
  // Call 1 comes before the first file is opened. Call 2 is then the one before b.txt in the first
  // case, and the first check inside large.bin in the second; call 3 is the second check inside
  // it.
  const Case cases[] = {{{"a.txt", "b.txt"}, 2}, {{"large.bin"}, 2}, {{"large.bin"}, 3}};
  for (const Case& c : cases) {
    int calls = 0;
    auto packed = archive_of(dir, c.files, SIZE_MAX, [&] { return ++calls == c.stop_at_call; });
    ASSERT_FALSE(packed) << c.stop_at_call;
    EXPECT_TRUE(std::holds_alternative<zip_failure::Interrupted>(packed.error()));
    // Equality also proves that the check is not asked again once it has answered true.
    EXPECT_EQ(calls, c.stop_at_call);
  }
  int calls = 0;
  ASSERT_TRUE(archive_of(dir, {"a.txt", "large.bin"}, SIZE_MAX, [&] { return ++calls > 100; }));
  EXPECT_GE(calls, 4);  // two opens, two checks within the large file
}

TEST(ZipArchive, WriterTexts) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {ZIP_ER_WRITE, "i/o error"},
      {ZIP_ER_READ, "i/o error"},
      {ZIP_ER_NOENT, "specified file not found in archive"},
      {ZIP_ER_WRONGPASSWD, "provided password is incorrect"},
      {ZIP_ER_COMPNOTSUPP, "unsupported Zip archive: Compression method not supported"},
      {ZIP_ER_INCONS, "invalid Zip archive: Zip archive inconsistent"},
  };
  // Read and write errors share one text, while the unsupported and inconsistent cases put a
  // general prefix before their detail.
  for (const Case& c : cases) EXPECT_EQ(zip_writer_text({c.code, 0}), c.text) << c.code;
}

TEST(DosTime, UtcFieldsAndTheRepresentableRange) {
  DosTime t = DosTime::utc(1'700'000'000);  // 2023-11-14 22:13:20 UTC
  // The date holds years since 1980 from bit 9, the month from bit 5 and the day below: 43 * 512 +
  // 11 * 32 + 14 = 22382.
  EXPECT_EQ(t.date, ((2023 - 1980) << 9) | (11 << 5) | 14);
  // Seconds are stored in units of two, so 20 becomes 10 and an odd second could not be
  // represented.
  EXPECT_EQ(t.time, (22 << 11) | (13 << 5) | (20 / 2));
  DosTime before = DosTime::utc(0);  // 1970: earlier than the format allows
  // A time before 1980 falls back to the default date at midnight instead of wrapping the year
  // field.
  EXPECT_EQ(before.date, DosTime{}.date);
  EXPECT_EQ(before.time, 0);
}

TEST(PackBundle, StandInRequirementsRemovedOnEveryPath) {
  TempDir dir;
  dir.write("manifest.yaml", "m");
  dir.write("deployment-spec.yaml", "d");
  std::string requirements = dir.path() + "/requirements.txt";
  SkippedEntry none;
  // Success: packed without it, and gone afterwards.
  auto ok = pack_bundle(dir.path(), none);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(fs::exists(requirements));
  // Over the limit, and with a name that is not UTF-8: gone as well.
  dir.write("big.bin", random_bytes(200'000, 3));
  // 200,000 random bytes against a limit of 50,000, so packing fails after it has begun.
  auto too_big = pack_bundle(dir.path(), none, 50'000);
  ASSERT_FALSE(too_big);
  EXPECT_FALSE(fs::exists(requirements));
  fs::remove(dir.path() + "/big.bin");
  // The byte 0xff never occurs in valid UTF-8. Both required files are still there, so the name
  // alone makes this call fail.
  dir.write("bad\xff.txt", "x");
  auto invalid = pack_bundle(dir.path(), none);
  ASSERT_FALSE(invalid);
  EXPECT_TRUE(std::holds_alternative<bundle_failure::InvalidPath>(invalid.error()));
  EXPECT_FALSE(fs::exists(requirements));
}

TEST(PackBundle, RequiredFilesFirst) {
  TempDir dir;
  dir.write("manifest.yaml", "m");
  auto missing = pack_bundle(dir.path(), SkippedEntry{});
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<bundle_failure::RequiredFileMissing>(missing.error()));
  // manifest.yaml exists, so the failure must name the other required file. No requirements.txt
  // may be left behind on this path either.
  EXPECT_EQ(std::get<bundle_failure::RequiredFileMissing>(missing.error()).name, "deployment-spec.yaml");
  EXPECT_FALSE(fs::exists(dir.path() + "/requirements.txt"));
}

}  // namespace
}  // namespace kvt::kvt_py::launch
