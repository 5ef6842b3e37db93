#include "shell/ItemNames.h"

#include <gtest/gtest.h>

#include <string>

#include "core/paths/MountTable.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"

namespace qel {
namespace {

platform::TMountEntry ItemNamesTestMount(const std::string& mountPoint) {
  platform::TMountEntry mount;
  mount.MountPoint = mountPoint;
  mount.FileSystemType = "ext4";
  return mount;
}

TEST(ItemNamesTest, OnlyAServerRootLosesItsLastSlash) {
  const struct {
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"ftp://host/", "ftp://host"},       {"ftp://host/dir/", "ftp://host/dir/"},
      {"ftp://host", "ftp://host"},        {"/a/b/", "/a/b/"},
      {"/a/", "/a/"},                      {"", ""},
      {"smb://server/", "smb://server"},   {"//x/", "//x/"},
  };
  for (const auto& test : cases) EXPECT_EQ(TrimServerRootSlash(test.Name), test.Expected) << test.Name;
}

TEST(ItemNamesTest, RootsAndMountPointsAreNamedWhole) {
  const TScopedMountTable mounts({ItemNamesTestMount("/"), ItemNamesTestMount("/media/usb stick")});
  EXPECT_EQ(ItemNameOfPath("/"), "/");
  EXPECT_EQ(ItemNameOfPath("/media/usb stick"), "/media/usb stick");
  EXPECT_EQ(ItemNameOfPath("/media/usb stick/"), "/media/usb stick/");
  EXPECT_EQ(ItemNameOfPath("/media/usb stick/a.txt"), "a.txt");
  EXPECT_EQ(ItemNameOfPath("/media"), "media");
  EXPECT_EQ(ItemNameOfPath("smb://server/share"), "smb://server/share");
  EXPECT_EQ(ItemNameOfPath(""), "");
}

TEST(ItemNamesTest, ListsAreNamedInEachForm) {
  const TScopedMountTable mounts({ItemNamesTestMount("/")});
  const std::optional<TItemIdList> computer = PathToItemIdList("");
  const std::optional<TItemIdList> file = SimplePathToItemIdList("/srv/data/a.txt");
  ASSERT_TRUE(computer && file);
  const std::string computerParsing = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
  const struct {
    const TItemIdList* List;
    const char* Path;
    std::uint32_t Sigdn;
    std::string Expected;
  } cases[] = {
      {&*file, "/srv/data/a.txt", SIGDN_NORMALDISPLAY, "a.txt"},
      {&*file, "/srv/data/a.txt", SIGDN_PARENTRELATIVE, "a.txt"},
      {&*file, "/srv/data/a.txt", SIGDN_PARENTRELATIVEPARSING, "a.txt"},
      {&*file, "/srv/data/a.txt", SIGDN_FILESYSPATH, "/srv/data/a.txt"},
      {&*file, "/srv/data/a.txt", SIGDN_DESKTOPABSOLUTEPARSING, "/srv/data/a.txt"},
      {&*file, "/srv/data/a.txt", SIGDN_DESKTOPABSOLUTEEDITING, "/srv/data/a.txt"},
      {&*computer, "", SIGDN_NORMALDISPLAY, "This PC"},
      {&*computer, "", SIGDN_PARENTRELATIVEFORADDRESSBAR, "This PC"},
      {&*computer, "", SIGDN_PARENTRELATIVEPARSING, computerParsing},
      {&*computer, "", SIGDN_DESKTOPABSOLUTEPARSING, computerParsing},
      {&*computer, "", SIGDN_FILESYSPATH, ""},
  };
  for (const auto& test : cases)
    EXPECT_EQ(GetItemIdListName(*test.List, test.Path, test.Sigdn), test.Expected)
        << test.Path << " " << std::hex << test.Sigdn;
  EXPECT_EQ(GetItemIdListName(TItemIdList(), "", SIGDN_NORMALDISPLAY), "Desktop");
}

TEST(ItemNamesTest, AnInstalledSourceNamesOtherVirtualFolders) {
  const TGUID trash = StringToGUID("{645FF040-5081-101B-9F08-00AA002F954E}");
  const TItemIdList list = TItemIdList().Append(MakeVirtualFolderItemId(trash));
  EXPECT_EQ(GetItemIdListName(list, "", SIGDN_NORMALDISPLAY), "") << "unknown without a source";
  SetVirtualFolderNameSource([&](const TGUID& classId, std::uint32_t) {
    return classId == trash ? std::string("Trash") : std::string();
  });
  EXPECT_EQ(GetItemIdListName(list, "", SIGDN_NORMALDISPLAY), "Trash");
  EXPECT_EQ(GetItemIdListName(list, "", SIGDN_PARENTRELATIVEPARSING), "::{645FF040-5081-101B-9F08-00AA002F954E}");
  EXPECT_EQ(GetItemIdListName(*PathToItemIdList(""), "", SIGDN_NORMALDISPLAY), "This PC") << "default kept";
  SetVirtualFolderNameSource({});
  EXPECT_EQ(GetItemIdListName(list, "", SIGDN_NORMALDISPLAY), "");
}

}  // namespace
}  // namespace qel
