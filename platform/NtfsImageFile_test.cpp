#include "platform/NtfsImageFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FifoTesting.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

std::vector<char> NtfsImageFileBytes(const fs::path& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(count);
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void NtfsImageFileWrite(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files cut from a real volume image (its boot sector whole, cut short, or
// with the signature wiped), and things that are no image file at all.
TEST(NtfsImageFileTest, OnlyARegularFileThatStartsWithAWholeNtfsBootSectorIsAnImage) {
  const tolvane::testing::TTemporaryFolder folder;
  const fs::path image = folder.Path() / "win.img";
  try {
    tolvane::testing::FormatNtfsImage(image);
  } catch (const std::runtime_error& error) {
    GTEST_SKIP() << "mkntfs cannot make a test image here: " << error.what();
  }
  const std::vector<char> boot = NtfsImageFileBytes(image, 512);
  ASSERT_EQ(boot.size(), 512U);

  // Exactly one sector is enough: nothing beyond it is read.
  NtfsImageFileWrite(folder.Path() / "boot-only.bin", boot);
  std::vector<char> unsigned_ = boot;
  unsigned_[510] = 0;
  unsigned_[511] = 0;
  NtfsImageFileWrite(folder.Path() / "no-signature.bin", unsigned_);
  NtfsImageFileWrite(folder.Path() / "short.bin", std::vector<char>(boot.begin(), boot.begin() + 100));
  NtfsImageFileWrite(folder.Path() / "just-short.bin", std::vector<char>(boot.begin(), boot.begin() + 511));
  // An ext2 volume keeps its first kilobyte empty.
  NtfsImageFileWrite(folder.Path() / "zeros.img", std::vector<char>(4096, 0));
  std::vector<char> otherName = boot;
  otherName[3] = 'M';
  NtfsImageFileWrite(folder.Path() / "other-name.img", otherName);
  NtfsImageFileWrite(folder.Path() / "empty.img", {});
  fs::create_directory(folder.Path() / "folder.img");
  fs::create_symlink(image, folder.Path() / "link.img");
  NtfsImageFileWrite(folder.Path() / "locked.img", boot);
  fs::permissions(folder.Path() / "locked.img", fs::perms::none);

  struct TCase {
    std::string Path;
    bool Image;
  };
  const TCase cases[] = {
      {image.string(), true},
      {(folder.Path() / "boot-only.bin").string(), true},
      {(folder.Path() / "link.img").string(), true},
      {(folder.Path() / "no-signature.bin").string(), false},
      {(folder.Path() / "short.bin").string(), false},
      {(folder.Path() / "just-short.bin").string(), false},
      {(folder.Path() / "zeros.img").string(), false},
      {(folder.Path() / "other-name.img").string(), false},
      {(folder.Path() / "empty.img").string(), false},
      {(folder.Path() / "folder.img").string(), false},
      {(folder.Path() / "missing.img").string(), false},
      {image.string() + "/", false},
      {"", false},
      // Unreadable, unless the superuser reads it anyway.
      {(folder.Path() / "locked.img").string(), ::geteuid() == 0},
      {"/dev/null", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(platform::IsNtfsImageFile(c.Path), c.Image) << c.Path;
}

TEST(NtfsImageFileTest, AFifoIsNoImageAndDoesNotHoldTheCaller) {
  const tolvane::testing::TTemporaryFolder folder;
  const std::string fifo = (folder.Path() / "win.img").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(testing::CallBesideFifo(fifo, [&fifo] { return platform::IsNtfsImageFile(fifo); }));
}

}  // namespace
}  // namespace qel
