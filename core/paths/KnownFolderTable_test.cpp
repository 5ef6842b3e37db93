#include "core/paths/KnownFolderTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

using enum TQelShellFolder;

TEST(KnownFolderTableTest, EveryFolderHasOneRowAndNamesAreUnique) {
  std::vector<int> rowsPerFolder(kQelShellFolderCount);
  std::vector<std::string> names;
  for (const TSpecialFolderRow& row : SpecialFolderRows()) {
    ++rowsPerFolder[static_cast<int>(row.Folder)];
    for (const std::string_view name : row.Names) {
      if (name.empty()) continue;
      EXPECT_EQ(FindSpecialFolderByName(name), row.Folder) << name;
      names.emplace_back(name);
    }
  }
  for (int folder = 0; folder < kQelShellFolderCount; ++folder)
    EXPECT_EQ(rowsPerFolder[folder], 1) << EnumToString(static_cast<TQelShellFolder>(folder));
  // Ids two folders share go to the first in the order of the values; the
  // older ids of a folder win.
  EXPECT_EQ(FindSpecialFolderByKnownFolderId("{b4bfcc3a-db2c-424c-b029-7fe99a87c641}"), SF_DESKTOP);
  EXPECT_EQ(FindSpecialFolderByKnownFolderId("{0AC0837C-BBF8-452A-850D-79D08E667CA7}"), SF_DRIVES);
  EXPECT_EQ(FindSpecialFolderByKnownFolderId("{679F85CB-0220-4080-B29B-5540CC05AAB6}"), SF_QUICKACCESS);
  EXPECT_EQ(FindSpecialFolderByKnownFolderId("{20D04FE0-3AEA-1069-A2D8-08002B30309D}"), std::nullopt);
  EXPECT_EQ(FindSpecialFolderByName(""), std::nullopt);
}

}  // namespace
}  // namespace qel
