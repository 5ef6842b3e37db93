// The attribute word of objects on an ntfs-3g mount, checked against what
// ntfsinfo reads from the image itself.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/files/File.h"
#include "core/files/FilesTesting.h"
#include "platform/SecurityXattr.h"

namespace qel {
namespace {

using namespace fileattr;
using testing::TTemporaryFolder;

// Runs a shell command line; its exit code and everything it printed.
struct TNtfsToolRun {
  int ExitCode = -1;
  std::string Output;
};

TNtfsToolRun RunNtfsTool(const std::string& commandLine) {
  TNtfsToolRun run;
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = ::fread(buffer.data(), 1, buffer.size(), pipe)) run.Output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The $STANDARD_INFORMATION attributes of a record as ntfsinfo shows them:
// the first "File attributes:" line, "... (0x00000026)".
std::optional<std::uint32_t> NtfsinfoAttributeWord(const std::string& image, std::uint64_t record) {
  const TNtfsToolRun run = RunNtfsTool("ntfsinfo -i " + std::to_string(record) + " '" + image + "'");
  if (run.ExitCode != 0) return std::nullopt;
  const auto line = run.Output.find("File attributes:");
  if (line == std::string::npos) return std::nullopt;
  const auto open = run.Output.find("(0x", line);
  if (open == std::string::npos) return std::nullopt;
  return static_cast<std::uint32_t>(std::stoul(run.Output.substr(open + 1, 10), nullptr, 16));
}

std::uint64_t NtfsTestInodeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

void StoreNtfsWord(const std::string& path, std::uint32_t word) {
  const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                        static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
  ASSERT_EQ(platform::WriteExtendedAttribute(path, "system.ntfs_attrib", bytes), 0u) << path;
}

// A freshly formatted image mounted read-write, with compression allowed,
// until Unmount or the object's end.
class TNtfsAttributesMount {
 public:
  explicit TNtfsAttributesMount(const TTemporaryFolder& folder)
      : fImage(folder / "volume.img"), fMountPoint(folder / "mnt") {
    if (RunNtfsTool("truncate -s 16M '" + fImage + "'").ExitCode != 0) {
      fReason = "no image file";
      return;
    }
    if (const auto run = RunNtfsTool("mkntfs -F -f -Q '" + fImage + "'"); run.ExitCode != 0) {
      fReason = "mkntfs failed: " + run.Output;
      return;
    }
    ::mkdir(fMountPoint.c_str(), 0755);
    const auto run = RunNtfsTool("timeout 20 ntfs-3g -o compression '" + fImage + "' '" + fMountPoint + "'");
    fMounted = run.ExitCode == 0;
    if (!fMounted) fReason = "ntfs-3g could not mount the test image: " + run.Output;
  }
  ~TNtfsAttributesMount() { Unmount(); }
  TNtfsAttributesMount(const TNtfsAttributesMount&) = delete;
  TNtfsAttributesMount& operator=(const TNtfsAttributesMount&) = delete;

  void Unmount() {
    if (fMounted) (void)RunNtfsTool("fusermount -u '" + fMountPoint + "'");
    fMounted = false;
  }

  [[nodiscard]] bool Mounted() const noexcept { return fMounted; }
  [[nodiscard]] const std::string& Reason() const noexcept { return fReason; }
  [[nodiscard]] const std::string& Image() const noexcept { return fImage; }
  [[nodiscard]] std::string operator/(const std::string& name) const { return fMountPoint + "/" + name; }

 private:
  std::string fImage;
  std::string fMountPoint;
  std::string fReason;
  bool fMounted = false;
};

TEST(NtfsAttributesTest, TheWordIsTheOneTheVolumeKeeps) {
  TTemporaryFolder folder;
  TNtfsAttributesMount mount(folder);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Reason();

  const auto write = [&](const std::string& name, std::size_t size) {
    const std::string path = mount / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'a');
    return path;
  };
  // name → what the object is made with; the word is then read from the image.
  std::map<std::string, std::string> objects;
  objects["plain.txt"] = write("plain.txt", 100);
  objects["marked.txt"] = write("marked.txt", 100);
  StoreNtfsWord(objects["marked.txt"], FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  objects["locked.txt"] = write("locked.txt", 100);
  StoreNtfsWord(objects["locked.txt"], FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // A dot-name is not hidden on NTFS unless the volume says so.
  objects[".dotted"] = write(".dotted", 10);
  objects["folder"] = mount / "folder";
  ASSERT_EQ(::mkdir(objects["folder"].c_str(), 0755), 0);
  objects["packed"] = mount / "packed";
  ASSERT_EQ(::mkdir(objects["packed"].c_str(), 0755), 0);
  StoreNtfsWord(objects["packed"], FILE_ATTRIBUTE_COMPRESSED);
  objects["packed/log.txt"] = write("packed/log.txt", 20000);
  {
    // Only the last byte written: NTFS keeps the file sparse.
    objects["sparse.img"] = mount / "sparse.img";
    std::ofstream sparse(objects["sparse.img"], std::ios::binary);
    sparse.seekp(1 << 20);
    sparse << 'x';
  }

  std::map<std::string, std::pair<std::uint64_t, std::uint32_t>> read;
  for (const auto& [name, path] : objects) read[name] = {NtfsTestInodeOf(path), TFile::GetAttributes(path)};
  // A link on the volume keeps the rules of every file system.
  ASSERT_EQ(::symlink("folder", (mount / "to-folder").c_str()), 0);
  EXPECT_EQ(TFile::GetAttributes(mount / "to-folder"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  mount.Unmount();

  for (const auto& [name, values] : read) {
    const auto [record, word] = values;
    const auto stored = NtfsinfoAttributeWord(mount.Image(), record);
    ASSERT_TRUE(stored.has_value()) << name;
    // NTFS keeps the folder bit in the record, not among these attributes.
    const std::uint32_t expected = name == "folder" || name == "packed" ? *stored | FILE_ATTRIBUTE_DIRECTORY : *stored;
    EXPECT_EQ(word, expected == 0 ? FILE_ATTRIBUTE_NORMAL : expected) << name;
  }
  // The oracle saw what was made.
  EXPECT_EQ(read["marked.txt"].second, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(read["locked.txt"].second, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(read["packed/log.txt"].second & FILE_ATTRIBUTE_COMPRESSED);
  EXPECT_TRUE(read["sparse.img"].second & FILE_ATTRIBUTE_SPARSE_FILE);
  EXPECT_FALSE(read[".dotted"].second & FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace
}  // namespace qel
