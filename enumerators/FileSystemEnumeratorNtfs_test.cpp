// The attribute words that both file-system enumerators report on an
// ntfs-3g mount, checked against what ntfsinfo reads from the image itself.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "enumerators/FileSystemEnumeratorTesting.h"
#include "platform/DirectoryReader.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

// Every item below the folder, walked through the child enumerators, with
// the attribute word reported for it.
void CollectNtfsTestWords(IHierarchicalEnumerator& enumerator, std::map<std::string, std::uint32_t>& words) {
  while (enumerator.Next()) {
    std::string path = enumerator.GetFullPath();
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    words[path] = enumerator.GetAttributes().Bits();
    if (!enumerator.IsFolder()) continue;
    if (const auto child = enumerator.GetChildHierarchicalEnumerator()) CollectNtfsTestWords(*child, words);
  }
}

constexpr std::int64_t kNtfsTestRootRecord = 5;

// What one enumerator reported of one record, and whether it is a folder.
struct TNtfsTestReport {
  std::string Path;
  std::uint32_t Word = 0;
  bool Folder = false;
};

TEST(FileSystemEnumeratorNtfsTest, TheWordsAreTheOnesTheVolumeKeeps) {
  const auto& sample = tolvane::testing::SampleVolume();
  const tolvane::testing::TTemporaryFolder folder;
  const auto mountPoint = folder.Path() / "mnt";
  std::filesystem::create_directory(mountPoint);
  // Per enumerator kind, by record number.
  std::map<bool, std::map<std::int64_t, TNtfsTestReport>> reports;
  std::map<bool, std::set<std::int64_t>> shownAsLinks;
  {
    const tolvane::testing::TFuseMount mount(sample.Image, mountPoint);
    if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g could not mount the test image (no FUSE, or no rights for it)";
    const qel::testing::TScopedFileSystemEnumerators classes;
    for (const bool legacy : {false, true}) {
      THierarchicalEnumeratorFlags flags;
      if (legacy) flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
      const auto top = THierarchicalEnumeratorFactory::CreateForPath(
          mountPoint.string(), THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
      ASSERT_NE(top, nullptr);
      std::map<std::string, std::uint32_t> words;
      CollectNtfsTestWords(*top, words);
      for (const auto& [path, word] : words) {
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0) << path;
        // What the driver shows as a link keeps the rules of every file system.
        if (S_ISLNK(status.st_mode)) {
          shownAsLinks[legacy].insert(static_cast<std::int64_t>(status.st_ino));
          continue;
        }
        reports[legacy][static_cast<std::int64_t>(status.st_ino)] = {path, word, S_ISDIR(status.st_mode)};
      }
    }
  }
  // ntfsinfo reads the image once the driver has let go of it.
  std::set<std::int64_t> everyRecord;
  for (const auto& entry : tolvane::testing::ListWithNtfsls(sample.Image)) everyRecord.insert(entry.Record);
  std::map<std::int64_t, std::uint32_t> stored;
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "find-file" : "NT API");
    const auto& byRecord = reports[legacy];
    // The walk reached every object of the volume.
    std::set<std::int64_t> reached = shownAsLinks[legacy];
    for (const auto& [record, report] : byRecord) reached.insert(record);
    EXPECT_EQ(reached, everyRecord);
    for (const auto& [record, report] : byRecord) {
      if (!stored.contains(record))
        stored[record] = tolvane::testing::InfoWithNtfsinfo(sample.Image, record).Attributes;
      // The folder bit lives in the record, not among these attributes; 0x8000
      // is the program's own marker; recalled on access also means offline.
      std::uint32_t expected = stored[record] | (report.Folder ? fileattr::FILE_ATTRIBUTE_DIRECTORY : 0u);
      expected = FileSystemEnumeratorListingWord(expected);
      EXPECT_EQ(report.Word, expected == 0 ? 0x80u : expected) << report.Path;
    }
    // The oracle saw the compressed and the sparse file.
    ASSERT_TRUE(byRecord.contains(sample.Packed));
    ASSERT_TRUE(byRecord.contains(sample.Sparse));
    EXPECT_TRUE(byRecord.at(sample.Packed).Word & fileattr::FILE_ATTRIBUTE_COMPRESSED);
    EXPECT_TRUE(byRecord.at(sample.Sparse).Word & fileattr::FILE_ATTRIBUTE_SPARSE_FILE);
    EXPECT_TRUE(byRecord.contains(sample.Report));
  }
}

// A folder on a file system without NTFS attribute words is not asked for
// them entry by entry; a volume mounted in it still reports its own.
TEST(FileSystemEnumeratorNtfsTest, AMountPointInAPlainFolderKeepsItsVolumesWord) {
  const auto& sample = tolvane::testing::SampleVolume();
  const tolvane::testing::TTemporaryFolder folder;
  const auto mountPoint = folder.Path() / "mnt";
  std::filesystem::create_directory(mountPoint);
  {
    platform::TDirectoryHandle plain;
    ASSERT_EQ(plain.Open(folder.Path().string()), 0u);
    if (platform::MayKeepNtfsAttributeWord(plain.Get()))
      GTEST_SKIP() << "the temporary folder lies on a file system that may keep NTFS attribute words";
  }
  std::map<bool, std::uint32_t> words;
  {
    const tolvane::testing::TFuseMount mount(sample.Image, mountPoint);
    if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g could not mount the test image (no FUSE, or no rights for it)";
    const qel::testing::TScopedFileSystemEnumerators classes;
    for (const bool legacy : {false, true}) {
      THierarchicalEnumeratorFlags flags;
      if (legacy) flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
      const auto top = THierarchicalEnumeratorFactory::CreateForPath(
          folder.Path().string(), THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
      ASSERT_NE(top, nullptr);
      while (top->Next())
        if (top->GetObjectName() == "mnt") words[legacy] = top->GetAttributes().Bits();
    }
  }
  const std::uint32_t expected = FileSystemEnumeratorListingWord(
      tolvane::testing::InfoWithNtfsinfo(sample.Image, kNtfsTestRootRecord).Attributes | fileattr::FILE_ATTRIBUTE_DIRECTORY);
  // The root of an NTFS volume is hidden and a system folder, which no
  // plain Linux folder can be.
  ASSERT_TRUE(expected & fileattr::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(words[false], expected);
  EXPECT_EQ(words[true], expected);
}

}  // namespace
}  // namespace qel
