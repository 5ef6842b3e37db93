/*
 * Checks the translation between paths and item ID lists against fixed mount tables and the
 * current one. Simple lists store bare names, so their cases need no real folders; tests of find
 * data create entries in a temporary folder. Several cases go out and back: a path becomes a list,
 * and the list must give the normalised path again. The last tests feed in lists and damaged ids
 * that must yield no path. Loops trace their case, so a failure shows which one broke.
 */
#include "shell/ItemIdListPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/FileAttributes.h"
#include "shell/ItemIds.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

platform::TMountEntry ItemIdListPathsTestMount(const std::string& mountPoint) {
  platform::TMountEntry mount;
  mount.MountPoint = mountPoint;
  mount.FileSystemType = "ext4";
  return mount;
}

// The names of a list's ids after the computer folder: the drive's mount
// point, then the entries.
std::vector<std::string> ItemIdListPathsTestNames(const TItemIdList& list) {
  std::vector<std::string> names;
  for (int index = 1; index < list.Depth(); ++index) {
    // The "drive " prefix keeps a mount point apart from an entry name in the expected lists. An
    // id of neither kind adds nothing, so it shows up as a missing name.
    if (const auto drive = ReadDriveItemId(list.Id(index))) names.push_back("drive " + *drive);
    if (const auto entry = ReadFileSystemItemId(list.Id(index))) names.push_back(entry->Name);
  }
  return names;
}

// The table nests three mounts, so "/data/deep/b" fits all of them and must pick the longest.
// "/database/a" shares letters with "/data" but not a whole name, and has to stay on the root
// drive. The last four cases are relative, empty or hold dot parts, and give no list.
TEST(ItemIdListPathsTest, APathLiesBelowTheDriveOfItsInnermostMount) {
  const TMountEntries mounts = {ItemIdListPathsTestMount("/"), ItemIdListPathsTestMount("/data"),
                                ItemIdListPathsTestMount("/data/deep")};
  struct TCase {
    const char* Path;
    std::vector<std::string> Names;  // empty: no list
    const char* Back;                // the path the list gives back
  };
  const std::vector<TCase> cases = {
      {"/", {"drive /"}, "/"},
      {"/etc/x", {"drive /", "etc", "x"}, "/etc/x"},
      {"/data", {"drive /data"}, "/data"},
      {"/data/", {"drive /data"}, "/data"},
      {"/data//a/", {"drive /data", "a"}, "/data/a"},
      {"/database/a", {"drive /", "database", "a"}, "/database/a"},
      {"/data/deep/b", {"drive /data/deep", "b"}, "/data/deep/b"},
      {"relative/a", {}, ""},
      {"", {}, ""},
      {"/data/../etc", {}, ""},
      {"/data/./a", {}, ""},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Path);
    const std::optional<TItemIdList> list = SimplePathToItemIdList(testCase.Path, mounts);
    ASSERT_EQ(list.has_value(), !testCase.Names.empty());
    if (!list) continue;
    EXPECT_EQ(ReadVirtualFolderItemId(list->Id(0)), ComputerFolderClassId());
    EXPECT_EQ(ItemIdListPathsTestNames(*list), testCase.Names);
    // Back is the normalised form, so "/data//a/" returns as "/data/a" and "/data/" as "/data".
    EXPECT_EQ(ItemIdListToPath(*list), testCase.Back);
  }
}

// The shortcut in Child must give the same list as building the path from scratch. Folders and
// names are crossed so that both ways through Child run: "/data" with "a" appends to the stored
// list, while "/data" with "deep" or an empty name goes through the full path. Refused folders
// such as "relative" must give no list on both sides.
TEST(ItemIdListPathsTest, AFoldersChildListsEqualThoseMadeFromTheirPaths) {
  // A mount below the folder and one that is a name of it: the child that
  // is a mount point lies on its own drive.
  const TScopedMountTable table({ItemIdListPathsTestMount("/"), ItemIdListPathsTestMount("/data"),
                                 ItemIdListPathsTestMount("/data/deep")});
  for (const char* folder : {"/", "/data", "/data/", "/etc/x/", "/data/deep", "/data/../etc", "relative"}) {
    const TSimpleChildItemIdLists children(folder);
    for (const char* name : {"a", "deep", "deeper", "b c", ".", "..", "", "with/slash"}) {
      SCOPED_TRACE(std::string(folder) + " + " + name);
      const std::string path = std::string(folder) + (std::string_view(folder).ends_with('/') ? "" : "/") + name;
      EXPECT_EQ(children.Child(name), SimplePathToItemIdList(path));
    }
  }
}

// The table writes one mount as "/data/" with a trailing slash, and the name "data" in "/" must
// still match it. "deeper" and "database" start with a mount's letters without being one. "x" in
// "/data/deep" lies on the mount the folder is on already, so the answer is false.
TEST(ItemIdListPathsTest, AFolderTellsWhichOfItsNamesAreMountPoints) {
  const TScopedMountTable table({ItemIdListPathsTestMount("/"), ItemIdListPathsTestMount("/data/"),
                                 ItemIdListPathsTestMount("/data/deep")});
  struct TCase {
    const char* Folder;
    const char* Name;
    bool MountPoint;
  };
  for (const TCase& testCase : std::vector<TCase>{{"/", "data", true},
                                                  {"/", "database", false},
                                                  {"/", "etc", false},
                                                  {"/data", "deep", true},
                                                  {"/data/", "deeper", false},
                                                  {"/data/deep", "x", false},
                                                  {"/etc", "data", false}}) {
    SCOPED_TRACE(std::string(testCase.Folder) + " + " + testCase.Name);
    EXPECT_EQ(TSimpleChildItemIdLists(testCase.Folder).IsMountPoint(testCase.Name), testCase.MountPoint);
  }
}

TEST(ItemIdListPathsTest, EntriesCarryTheirFindDataAndMissingOnesGiveNoList) {
  testing::TTemporaryFolder folder;
  std::filesystem::create_directory(folder / "sub");
  std::ofstream(folder / "sub/file.txt") << "12345";
  // The link's target is never created, so a status query that followed the link would fail and
  // give no list.
  std::filesystem::create_symlink(folder / "missing", folder / "link");
  const TMountEntries mounts = {ItemIdListPathsTestMount("/")};

  const std::optional<TItemIdList> file = FileSystemPathToItemIdList(folder / "sub/file.txt", mounts);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(ItemIdListToPath(*file), folder / "sub/file.txt");
  const std::optional<TFileSystemItemId> fileEntry = ReadFileSystemItemId(file->LastId());
  ASSERT_TRUE(fileEntry.has_value());
  EXPECT_EQ(fileEntry->FindData.Size, 5u);
  EXPECT_FALSE(fileEntry->IsFolder());
  EXPECT_TRUE(fileEntry->FindData.LastWriteTime.Date() != 0);
  // The last id is the file, so Depth() - 2 is the index of its parent, the id of "sub".
  const std::optional<TFileSystemItemId> folderEntry = ReadFileSystemItemId(file->Id(file->Depth() - 2));
  ASSERT_TRUE(folderEntry.has_value());
  EXPECT_TRUE(folderEntry->IsFolder());

  // A dangling link is an entry of its own; what it points to is not read.
  const std::optional<TItemIdList> link = FileSystemPathToItemIdList(folder / "link", mounts);
  ASSERT_TRUE(link.has_value());
  EXPECT_NE(ReadFileSystemItemId(link->LastId())->FindData.Attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT, 0u);

  EXPECT_FALSE(FileSystemPathToItemIdList(folder / "missing", mounts).has_value());
  EXPECT_FALSE(FileSystemPathToItemIdList(folder / "missing/below", mounts).has_value());
  // Without reading: the same names, no find data.
  const std::optional<TItemIdList> simple = SimplePathToItemIdList(folder / "missing/below", mounts);
  ASSERT_TRUE(simple.has_value());
  EXPECT_EQ(ItemIdListToPath(*simple), folder / "missing/below");
  EXPECT_TRUE(ReadFileSystemItemId(simple->LastId())->Simple);
}

TEST(ItemIdListPathsTest, TheCurrentMountTableGivesEveryPathOneList) {
  testing::TTemporaryFolder folder;
  std::filesystem::create_directory(folder / "a b");
  const std::optional<TItemIdList> list = FileSystemPathToItemIdList(folder / "a b");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(ItemIdListToPath(*list), folder / "a b");
  const std::string mountPoint = *ReadDriveItemId(list->Id(1));
  const platform::TMountEntry* const mount = FindMountOf(folder / "a b", *CurrentMountTable());
  ASSERT_NE(mount, nullptr);
  EXPECT_EQ(mountPoint, mount->MountPoint);
  // The drive of a mount point of the table is that mount point alone.
  const std::optional<TItemIdList> root = FileSystemPathToItemIdList(mountPoint);
  ASSERT_TRUE(root.has_value());
  // Two ids: the computer folder and the drive, with no names left after the mount point.
  EXPECT_EQ(root->Depth(), 2);
  // A file URL names the same folder. Its find data is read again, and the
  // first read may have moved the folder's access time, so the lists are
  // compared by what they name.
  const std::optional<TItemIdList> fromUrl = PathToItemIdList("file://" + folder.Path() + "/a%20b");
  ASSERT_TRUE(fromUrl.has_value());
  // The %20 in the URL must have become a space for the paths to match.
  EXPECT_EQ(ItemIdListToPath(*fromUrl), folder / "a b");
  EXPECT_EQ(fromUrl->Depth(), list->Depth());
}

TEST(ItemIdListPathsTest, ShellTextsAndListsWithoutPaths) {
  EXPECT_EQ(PathToItemIdList(""), TItemIdList::FromId(MakeVirtualFolderItemId(ComputerFolderClassId())));
  EXPECT_EQ(PathToItemIdList("\\\\*"), TItemIdList::FromId(MakeVirtualFolderItemId(NetworkFolderClassId())));
  EXPECT_EQ(PathToItemIdList("::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}"), PathToItemIdList("\\\\*"));
  EXPECT_EQ(PathToItemIdList("::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}\\server"), std::nullopt);
  EXPECT_EQ(PathToItemIdList("no/absolute/path"), std::nullopt);

  const TItemIdList computer = TItemIdList::FromId(MakeVirtualFolderItemId(ComputerFolderClassId()));
  TFileSystemItemId entry;
  entry.Name = "x";
  // Lists of fewer than two ids fail the depth test in ItemIdListToPath. The entry straight below
  // the computer folder has two ids and passes it, but its second id is neither a drive nor a
  // volume id, so the mount point stays empty.
  const struct {
    const char* Name;
    TItemIdList List;
  } noPath[] = {
      {"desktop", TItemIdList()},
      {"computer folder", computer},
      {"drive outside the computer folder", TItemIdList::FromId(MakeDriveItemId("/"))},
      {"entry straight below the computer folder", computer.Append(MakeFileSystemItemId(entry))},
      {"relative entry", TItemIdList::FromId(MakeFileSystemItemId(entry))},
      {"network folder", TItemIdList::FromId(MakeVirtualFolderItemId(NetworkFolderClassId()))},
  };
  for (const auto& testCase : noPath) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(ItemIdListToPath(testCase.List), "");
  }
}

// Ids read from stored or dropped bytes are checked: a name that would climb
// out of its folder, or fields that run past the id, give no path.
TEST(ItemIdListPathsTest, CorruptIdsGiveNoPath) {
  const TItemIdList drive = TItemIdList::FromId(MakeVirtualFolderItemId(ComputerFolderClassId()))
                                .Append(MakeDriveItemId("/srv"));
  TFileSystemItemId entry;
  entry.Name = "ok";
  const TItemIdBytes good = MakeFileSystemItemId(entry);
  // The undamaged id has to work first; otherwise the empty paths below would prove nothing about
  // the changed names.
  ASSERT_EQ(ItemIdListToPath(drive.Append(good)), "/srv/ok");

  // Builds an id with a name that MakeFileSystemItemId would throw on. It keeps the bytes of good
  // between the two-byte size field and the name, adds the new name and has MakeItemId wrap the
  // result again, so the name is the one thing wrong.
  const auto withName = [&good](const std::string& name) {
    TItemIdBytes payload(good.begin() + 2, good.end() - 2);  // without size field and "ok"
    for (const char character : name) payload.push_back(std::byte(character));
    return MakeItemId(payload);
  };
  // The length 3 keeps the NUL and the "b" after it; from a plain literal the string would end at
  // "a".
  for (const std::string& name : std::vector<std::string>{"..", ".", "a/../../etc", std::string("a\0b", 3)}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadFileSystemItemId(withName(name)).has_value());
    EXPECT_EQ(ItemIdListToPath(drive.Append(withName(name))), "");
    EXPECT_THROW((void)MakeFileSystemItemId(TFileSystemItemId{name, {}, false}), EArgumentException);
  }
  // An id cut before its name, and one with only its kind.
  EXPECT_FALSE(ReadFileSystemItemId(MakeItemId(std::span(good).subspan(2, 20))).has_value());
  EXPECT_FALSE(ReadDriveItemId(MakeItemId(std::span(good).subspan(2, 0))).has_value());
  // Five payload bytes are too few to hold the sixteen of a GUID.
  EXPECT_FALSE(ReadVirtualFolderItemId(MakeItemId(std::span(good).subspan(2, 5))).has_value());
  EXPECT_THROW((void)MakeDriveItemId("relative"), EArgumentException);
}

}  // namespace
}  // namespace qel
