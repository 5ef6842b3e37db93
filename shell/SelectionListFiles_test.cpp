/*
 * Compares two ways of describing a folder entry on a real temporary folder: DescribeListedEntry
 * works from the directory reader's entry alone, DescribeFolderEntry from the open folder handle
 * and a name. Where the listing can tell, both must agree on the name, on three attribute bits and
 * on what several search criteria match. The second test fixes which search options make
 * ReadsSizesOrDates answer true.
 */
#include "shell/SelectionListFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/files/FileAttributes.h"
#include "platform/DirectoryReader.h"
#include "shell/FileSearchOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(SelectionListFiles, TheListingTellsTheBitsTheSearchCriteriaReadAsTheStatusDoes) {
  const testing::TTemporaryFolder folder;
  folder.WriteFile("plain.txt", "some bytes");
  folder.WriteFile(".hidden.txt", "x");
  folder.WriteFile("read only.txt", "x");
  std::filesystem::permissions(folder / "read only.txt", std::filesystem::perms::owner_read);
  std::filesystem::create_directory(folder / "folder");
  std::filesystem::create_directory(folder / ".hidden folder");
  std::filesystem::create_symlink(folder / "plain.txt", folder / "link to file");
  std::filesystem::create_directory_symlink(folder / "folder", folder / "link to folder");
  // The target is never created, so the expected bits can only come from the link itself, not from
  // what it leads to.
  std::filesystem::create_symlink(folder / "missing", folder / ".dangling");
  // A pipe is the one kind here that the listing entry cannot describe; the full description must
  // still succeed and give none of the compared bits.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

  // Per name: whether the listing tells it, and the bits both must give.
  const std::map<std::string, std::pair<bool, std::uint32_t>> expected = {
      {"plain.txt", {true, 0}},
      {".hidden.txt", {true, fileattr::FILE_ATTRIBUTE_HIDDEN}},
      {"read only.txt", {true, 0}},
      {"folder", {true, fileattr::FILE_ATTRIBUTE_DIRECTORY}},
      {".hidden folder", {true, fileattr::FILE_ATTRIBUTE_DIRECTORY | fileattr::FILE_ATTRIBUTE_HIDDEN}},
      {"link to file", {true, fileattr::FILE_ATTRIBUTE_REPARSE_POINT}},
      {"link to folder", {true, fileattr::FILE_ATTRIBUTE_REPARSE_POINT}},
      {".dangling", {true, fileattr::FILE_ATTRIBUTE_REPARSE_POINT | fileattr::FILE_ATTRIBUTE_HIDDEN}},
      {"pipe", {false, 0}},
  };
  // Attribute bits outside this mask are not compared, which is why the read-only file expects 0
  // whatever else is set for it.
  constexpr std::uint32_t kReadBits = fileattr::FILE_ATTRIBUTE_DIRECTORY | fileattr::FILE_ATTRIBUTE_HIDDEN | fileattr::FILE_ATTRIBUTE_REPARSE_POINT;
  // The first options keep their defaults; the others cover hidden entries, files only, and
  // folders with hidden ones.
  std::vector<TQelSearchOptions> criteria(4);
  criteria[1].SetIncludeHidden(true);
  criteria[2].SetFilesAndFolders(TFilesFolders::ffFilesOnly);
  criteria[3].SetFilesAndFolders(TFilesFolders::ffFoldersOnly);
  criteria[3].SetIncludeHidden(true);

  platform::TDirectoryHandle handle;
  ASSERT_EQ(handle.Open(folder.Path()), 0U);
  platform::TDirectoryReader reader(handle.Get());
  platform::TDirectoryEntry entry;
  std::size_t seen = 0;
  while (reader.Next(entry) == 0) {
    SCOPED_TRACE(entry.Name);
    ++seen;
    const auto wanted = expected.find(entry.Name);
    // Stops before the end iterator is read, and also fails if the reader gives "." or "..", which
    // are not in the table.
    ASSERT_NE(wanted, expected.end());
    TSelectionFindData full;
    ASSERT_TRUE(DescribeFolderEntry(handle.Get(), folder.Path() + "/", entry.Name, full));
    EXPECT_EQ(full.Name, entry.Name);
    EXPECT_EQ(full.FindData.Attributes & kReadBits, wanted->second.second);
    TSelectionFindData listed;
    ASSERT_EQ(DescribeListedEntry(entry, listed), wanted->second.first);
    if (!wanted->second.first) continue;
    EXPECT_EQ(listed.Name, entry.Name);
    EXPECT_EQ(listed.FindData.Attributes & kReadBits, wanted->second.second);
    EXPECT_EQ(listed.IsFolder(), full.IsFolder());
    // The two answers are compared with each other, not with a fixed result, so the test holds
    // whatever the criteria decide.
    for (const TQelSearchOptions& options : criteria)
      EXPECT_EQ(options.Matches(listed.Name, listed.FindData, folder.Path() + "/"),
                options.Matches(full.Name, full.FindData, folder.Path() + "/"));
  }
  // Nine names must turn up; a reader that skips one would otherwise pass unnoticed.
  EXPECT_EQ(seen, expected.size());
  // A name that is gone has no status.
  TSelectionFindData gone;
  EXPECT_FALSE(DescribeFolderEntry(handle.Get(), folder.Path() + "/", "missing", gone));
}

TEST(SelectionListFiles, OnlySizeAndDateBoundsMakeTheCriteriaReadTheStatus) {
  // Starts from fresh options on each call, so one setter cannot stand in for another.
  const auto reads = [](auto change) {
    TQelSearchOptions options;
    change(options);
    return options.ReadsSizesOrDates();
  };
  EXPECT_FALSE(reads([](TQelSearchOptions& options) {
    options.SetIncludeHidden(true);
    options.SetFilter("*.txt");
    options.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
  }));
  // Each bound alone: a bound the walk overlooked would let every entry pass it.
  using TSetter = void (TQelSearchOptions::*)(TDateTime);
  for (const TSetter setter :
       {&TQelSearchOptions::SetCreationDateMin, &TQelSearchOptions::SetCreationDateMax,
        &TQelSearchOptions::SetAccessDateMin, &TQelSearchOptions::SetAccessDateMax,
        &TQelSearchOptions::SetLastWriteDateMin, &TQelSearchOptions::SetLastWriteDateMax})
    EXPECT_TRUE(reads([setter](TQelSearchOptions& options) { (options.*setter)(40000); }));
  EXPECT_TRUE(reads([](TQelSearchOptions& options) { options.SetMinFileSize(1); }));
  // A maximum of 0 is a real bound, not a sign for none.
  EXPECT_TRUE(reads([](TQelSearchOptions& options) { options.SetMaxFileSize(0); }));
  EXPECT_FALSE(reads([](TQelSearchOptions& options) { options.SetLastWriteDateMin(1.0); })) << "1.0 is no bound";
}

}  // namespace
}  // namespace qel
