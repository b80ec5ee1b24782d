/*
 * Opens real files in a scratch folder through MappedFile and reads them back as zero-terminated
 * text. Sizes around the page size, paths that cannot be mapped, and files that grow or shrink
 * while mapped are covered. Text and Size are used after a successful Open; a failed one leaves
 * its reason in Error.
 */
#include "platform/MappedFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "testsupport/ScratchFolder.h"

using platform::MappedFile;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Holds no zero byte, which the tests below count on when they look for the ending zero or count
// zeros. The period of 26 does not divide a power-of-two page size, so bytes from the wrong page
// would not match.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

}  // namespace

TEST(MappedFile, HoldsTheBytesFollowedByANulWhateverTheSize) {
  ScratchFolder scratch;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // An exact multiple of the page size leaves no room in the file's last page for the ending zero,
  // and an empty file cannot go through mmap, which refuses length 0.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, page - 1, page, page + 1, 3 * page, 3 * page + 7}) {
    const auto path = scratch.path() / ("f" + std::to_string(size));
    const std::string bytes = Pattern(size);
    WriteFile(path, bytes);
    MappedFile file;
    ASSERT_TRUE(file.Open(path)) << size << " " << file.Error();
    ASSERT_EQ(file.Size(), size);
    EXPECT_EQ(std::string(file.Text(), size), bytes) << size;
    EXPECT_EQ(file.Text()[size], '\0') << size;
    EXPECT_FALSE(file.Incomplete());
  }
}

TEST(MappedFile, RefusesWhatItCannotMapAndSaysWhy) {
  ScratchFolder scratch;
  MappedFile file;
  EXPECT_FALSE(file.Open(scratch.path() / "missing"));
  EXPECT_NE(file.Error().find("open"), std::string::npos);
  EXPECT_FALSE(file.Open(scratch.path()));  // a folder
  EXPECT_EQ(file.Text(), nullptr);
  const auto fifo = scratch.path() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // so that opening for reading does not wait
  EXPECT_FALSE(file.Open(fifo));
  EXPECT_EQ(file.Error(), "not a regular file");
  ::close(writer);
}

TEST(MappedFile, AFileGrowingMeanwhileKeepsTheTextItHad) {
  ScratchFolder scratch;
  const auto path = scratch.path() / "growing";
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::string bytes = Pattern(2 * page + 10);
  WriteFile(path, bytes);
  MappedFile file;
  ASSERT_TRUE(file.Open(path));
  std::ofstream(path, std::ios::binary | std::ios::app) << "appended line\n";
  // Built up to the first zero byte, so the comparison also fails if the appended line took the
  // place of the ending zero.
  EXPECT_EQ(std::string(file.Text()), bytes);
  EXPECT_FALSE(file.Incomplete());
}

TEST(MappedFile, AFileShortenedMeanwhileReadsAsZerosAndSaysSo) {
  ScratchFolder scratch;
  const auto path = scratch.path() / "shortened";
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  WriteFile(path, Pattern(4 * page + 10));
  MappedFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(page)), 0);
  // Reading the pages cut off would end the process without the guard.
  std::size_t zeros = 0;
  // From the first byte cut off up to a page border: 3 full pages, with the last 10 bytes left
  // out.
  for (std::size_t i = page; i < 4 * page; ++i) zeros += file.Text()[i] == '\0' ? 1 : 0;
  EXPECT_EQ(zeros, 3 * page);
  EXPECT_EQ(file.Text()[0], 'a');
  EXPECT_TRUE(file.Incomplete());

  // The guard is per file: another file mapped afterwards starts complete.
  WriteFile(path, Pattern(2 * page));
  MappedFile other;
  ASSERT_TRUE(other.Open(path));
  EXPECT_FALSE(other.Incomplete());
}
