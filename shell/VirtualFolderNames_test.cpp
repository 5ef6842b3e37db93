#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "shell/DesktopFolder.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/VirtualFolderNames.h"
#include "shell/VirtualFolders.h"

namespace qel {
namespace {

class VirtualFolderNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* home = std::getenv("HOME")) fOldHome = home;
    ::setenv("HOME", "/home/some user", 1);
  }
  void TearDown() override {
    if (fOldHome) ::setenv("HOME", fOldHome->c_str(), 1);
    else ::unsetenv("HOME");
    SetVirtualFolderNameSource({});
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }

 private:
  std::optional<std::string> fOldHome;
};

TEST_F(VirtualFolderNamesTest, ClassIdsGiveDisplayNames) {
  struct TCase {
    TGUID ClassId;
    const char* Name;
  };
  const TCase cases[] = {
      {ComputerFolderClassId(), "This PC"},
      {NetworkFolderClassId(), "Network"},
      {TrashFolderClassId(), "Trash"},
      {QuickAccessFolderClassId(), "Quick Access"},
      {HomeFolderClassId(), "some user"},  // the user's folder name
      // known-folder ids of the special-folder table: the plain name
      {StringToGUID("{FDD39AD0-238F-46AF-ADB4-6C85480369C7}"), "Documents"},
      {StringToGUID("{374de290-123f-4565-9164-39c4925e467b}"), "Downloads"},
      {StringToGUID("{4BD8D571-6D19-48D3-BE97-422220080E43}"), "Music"},
      {StringToGUID("{F42EE2D3-909F-4907-8871-4C22FC0BF756}"), "Documents"},  // an older id of the same folder
      // the known-folder ids of This PC and the recycle bin name our folders
      {StringToGUID("{0AC0837C-BBF8-452A-850D-79D08E667CA7}"), "This PC"},
      {StringToGUID("{B7534046-3ECB-4C18-BE4E-64CD4CB7D6AC}"), "Trash"},
      // a folder of the table without any name, and an unknown class
      {StringToGUID("{F38BF404-1D43-42F2-9305-67DE0B28FC23}"), ""},
      {StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}"), ""},
  };
  for (const TCase& testCase : cases)
    EXPECT_EQ(VirtualFolderDisplayName(testCase.ClassId), testCase.Name) << GUIDToString(testCase.ClassId);
}

TEST_F(VirtualFolderNamesTest, InstallingTheDesktopRootInstallsTheNames) {
  const TItemIdList trash = TItemIdList::FromId(MakeVirtualFolderItemId(TrashFolderClassId()));
  const TItemIdList documents =
      TItemIdList::FromId(MakeVirtualFolderItemId(StringToGUID("{FDD39AD0-238F-46AF-ADB4-6C85480369C7}")));
  EXPECT_EQ(GetItemIdListName(documents, {}, SIGDN_NORMALDISPLAY), "");  // the default source knows only a few
  InstallDesktopRootFolder();
  EXPECT_EQ(GetItemIdListName(documents, {}, SIGDN_NORMALDISPLAY), "Documents");
  struct TCase {
    std::uint32_t Sigdn;
    const char* Name;
  };
  const TCase cases[] = {
      {SIGDN_NORMALDISPLAY, "Trash"},
      {SIGDN_PARENTRELATIVE, "Trash"},
      {SIGDN_PARENTRELATIVEFORADDRESSBAR, "Trash"},
      {SIGDN_DESKTOPABSOLUTEPARSING, "::{645FF040-5081-101B-9F08-00AA002F954E}"},  // parsing forms keep the class id
      {SIGDN_FILESYSPATH, ""},  // no file-system name
  };
  for (const TCase& testCase : cases)
    EXPECT_EQ(GetItemIdListName(trash, {}, testCase.Sigdn), testCase.Name) << std::hex << testCase.Sigdn;
}

}  // namespace
}  // namespace qel
