/*
 * Runs the readers against real files, FIFOs, a device, a directory and a symbolic link, checking
 * failures by kind, error number or text. Each fixture test gets its own temporary directory, and
 * the helpers return the full path of what they create, so their calls nest straight into the
 * reader under test. The last test needs no fixture: it follows one descriptor number through
 * moves and a reset.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/whole_file.hpp"

using namespace kvt::files;
using Kind = ReadFailure::Kind;

namespace {

// A temporary directory, with an alarm that ends the process should a read ever block: a hang
// becomes a failed test.
class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in place, so the string must be writable and holds the real
    // name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvt-files-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ::alarm(20);
  }
  void TearDown() override {
    ::alarm(0);
    std::filesystem::remove_all(dir_);
  }
  std::string path(std::string_view name) const { return (dir_ / name).native(); }
  std::string write(std::string_view name, const std::string& content) const {
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before anyone reads it.
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }
  std::string fifo(std::string_view name) const {
    EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
    return path(name);
  }

  std::filesystem::path dir_;
};

TEST_F(WholeFile, ReadsRegularFilesWholeWhateverTheirSize) {
  // 65536 fills read_to_end's buffer exactly, so the end shows only on a further read; 200001
  // needs at least four reads (3 * 65536 + 3393).
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200001}}) {
    std::string content(size, 'x');
    // 65536 leaves 16 when divided by 26, so successive full buffers start at a, q, g and w, and a
    // lost or swapped one shows.
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
    auto text = read_whole_file(write("f", content));
    ASSERT_TRUE(text) << size;
    EXPECT_EQ(*text, content);
  }
}

TEST_F(WholeFile, RefusalsCarryTheirKindAndText) {
  struct Case {
    std::string name;
    std::string path;
    Kind kind;
    int errnum;
    std::string text;
  };
  // errnum is 0 where no system call failed. The NUL is appended as a string of its own because a
  // plain literal would end at it.
  const Case cases[] = {
      {"missing", path("absent"), Kind::open, ENOENT, "No such file or directory (os error 2)"},
      {"NUL in name", path("a") + std::string(1, '\0') + "b", Kind::nul_in_name, 0, std::string(kNulInName)},
      {"directory", dir_.native(), Kind::read, EISDIR, "Is a directory (os error 21)"},
      {"FIFO without a writer", fifo("pipe"), Kind::not_regular, 0, std::string(kNotRegularFile)},
      {"character device", "/dev/zero", Kind::not_regular, 0, std::string(kNotRegularFile)},
  };
  for (const Case& c : cases) {
    auto text = read_whole_file(c.path);
    ASSERT_FALSE(text) << c.name;
    EXPECT_EQ(text.error().kind, c.kind) << c.name;
    EXPECT_EQ(text.error().errnum, c.errnum) << c.name;
    EXPECT_EQ(failure_text(text.error()), c.text) << c.name;
  }
}

TEST_F(WholeFile, FifoWithAWriterIsRefusedWithNothingRead) {
  std::string pipe = fifo("pipe");
  int writer_end = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);  // holds both ends: no open blocks
  ASSERT_GE(writer_end, 0);
  Descriptor writer(writer_end);
  // With bytes waiting, a reader that skipped the type check would return "abc" or block, not
  // fail.
  ASSERT_EQ(::write(writer.get(), "abc", 3), 3);
  auto text = read_whole_file(pipe);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind, Kind::not_regular);
  // An already open FIFO handed to the reader is refused too, rather than read until its writer leaves.
  auto rest = read_to_end(writer.get());
  ASSERT_FALSE(rest);
  EXPECT_EQ(rest.error().kind, Kind::not_regular);
}

TEST_F(WholeFile, OpenedRegularFileReadsBlockingAndHonoursExtraFlags) {
  std::string target = write("target", "content");
  auto file = open_for_reading(target);
  ASSERT_TRUE(file);
  EXPECT_EQ(::fcntl(file->get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(file->get(), F_GETFD) & FD_CLOEXEC, 0);
  auto text = read_to_end(file->get());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "content");

  ASSERT_EQ(::symlink(target.c_str(), path("link").c_str()), 0);
  // The link leads to a readable regular file, so ELOOP can only come from O_NOFOLLOW having
  // reached open.
  auto linked = open_for_reading(path("link"), O_NOFOLLOW);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().kind, Kind::open);
  EXPECT_EQ(linked.error().errnum, ELOOP);
}

TEST_F(WholeFile, Utf8ReaderRefusesOtherBytes) {
  // C3 A9 is a complete two-byte sequence; the C3 alone below is a lead byte with no continuation.
  EXPECT_EQ(read_utf8_file(write("ok", "caf\xC3\xA9")).value(), "caf\xC3\xA9");
  auto bad = read_utf8_file(write("bad", "caf\xC3"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(failure_text(bad.error()), "stream did not contain valid UTF-8");
}

TEST(DescriptorGuard, ClosesOnceAndMovesOwnership) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[1]);
  Descriptor a(fds[0]);
  Descriptor b(std::move(a));
  // The source must give up the number, or both objects would close it.
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(b.get(), fds[0]);
  Descriptor c;
  c = std::move(b);
  EXPECT_EQ(c.get(), fds[0]);
  c.reset();
  // Nothing opens a descriptor after the reset, so the number cannot have been reused and EBADF
  // shows it was closed.
  EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
