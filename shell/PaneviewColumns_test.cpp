/*
 * Checks the navigator's columns against three kinds of folder: a real temporary folder, a fake
 * folder with a schema made for the test, and the virtual folders. The same column is asked for by
 * number and by key, so that the two ways in and the mapping between them have to agree. Expected
 * titles come from the property table and expected file values from the file's status, not from
 * fixed texts. The tests that depend on the environment set the time zone or the configuration
 * folder for their own duration, before the navigator reads anything.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/threading/QuietEnvironment.h"
#include "shell/ColumnSchema.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/Paneview.h"
#include "shell/ShellFolderTesting.h"
#include "shell/VirtualFolders.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Reads the zone rules again when made and when dropped, after the TZ
// variable beside it has been set or restored.
struct PaneviewColumnsZoneReload {
  PaneviewColumnsZoneReload() { ::tzset(); }
  ~PaneviewColumnsZoneReload() { ::tzset(); }
  PaneviewColumnsZoneReload(const PaneviewColumnsZoneReload&) = delete;
  PaneviewColumnsZoneReload& operator=(const PaneviewColumnsZoneReload&) = delete;
};

// A folder of named children with a column set of its own.
class PaneviewColumnsSchemaFolder : public testing::TFakeShellFolder, public IColumnSchemaFolder {
 public:
  PaneviewColumnsSchemaFolder(std::vector<TChild> children, TColumnSchema schema)
      : TFakeShellFolder(std::move(children)), fSchema(std::move(schema)) {}
  // Each call hands out a copy, so a caller that changes its schema leaves the folder's own as it
  // was.
  TColumnSchema GetColumnSchema() override { return fSchema; }

 private:
  const TColumnSchema fSchema;
};

std::string PaneviewColumnsTitle(const TShellColumnId& key) {
  return TQelShellColumnProvider::GetColumnInfoFromPropertySystem(key).fTitle;
}

class PaneviewColumnsFiles : public ::testing::Test {
 protected:
  // The members already exist when this runs, so TZ names Berlin by now. The C library must read
  // it here, before the first local time is worked out.
  void SetUp() override {
    ::tzset();
    fRoot.WriteFile("a.txt", std::string(3000, 'x'));
    // 2021-07-01 12:00:00 UTC: 14:00:00 in Berlin, in summer time.
    const timespec times[2] = {{1625140800, 0}, {1625140800, 0}};
    // The first of the two times is the access time, the second the modification time that the
    // tests read back. Fixing it in July makes the two-hour summer offset part of the check.
    ASSERT_EQ(::utimensat(AT_FDCWD, (fRoot / "a.txt").c_str(), times, 0), 0);
    fNavigator.SetFolder(fRoot.Path());
    fNavigator.SetObjectName("a.txt");
  }

  // The order of this member and the next matters. Members are destroyed in reverse, so fZone puts
  // TZ back first and fReload then reads the restored zone; swapped, later tests would keep
  // running on Berlin time.
  PaneviewColumnsZoneReload fReload;
  testing::TQuietScopedEnvironment fZone{"TZ", "Europe/Berlin"};
  testing::TTemporaryFolder fRoot;
  TPaneview fNavigator;
};

TEST_F(PaneviewColumnsFiles, TextsOfAFileAreThoseOfItsStatusInLocalTime) {
  struct stat status {};
  ASSERT_EQ(::stat((fRoot / "a.txt").c_str(), &status), 0);
  std::tm local{};
  ASSERT_NE(::localtime_r(&status.st_mtime, &local), nullptr);
  // The C structure counts years from 1900 and months from 0, so July 2021 arrives as 121 and 6
  // and needs both additions.
  const TDateTime modified = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                            local.tm_min, local.tm_sec, 0);
  const std::string modifiedText = TShellPropertyValue::FromDate(modified).ToString();
  // This tests the expectation itself: if the zone had not been loaded, the expected and the
  // actual text could both be in UTC and still agree.
  EXPECT_NE(modifiedText.find("14:00:00"), std::string::npos) << modifiedText;
  const std::string sizeText = TShellControlHelper::VariantToString(
      TShellPropertyValue::FromUInt64(static_cast<std::uint64_t>(status.st_size)), TShellColumns::Size());

  const struct {
    TShellColumnId Key;
    std::string Expected;
  } cases[] = {
      {TShellColumns::Name(), "a.txt"},
      {TShellColumns::Size(), sizeText},
      {TShellColumns::WriteTime(), modifiedText},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(PaneviewColumnsTitle(item.Key));
    // The key is turned into a number first, so the text by number below also proves that the
    // number leads back to the same column.
    const std::int32_t index = fNavigator.GetIndexOfShColumnId(item.Key);
    ASSERT_GE(index, 0);
    EXPECT_EQ(fNavigator.GetColumnText(index, false), item.Expected);
    TShellPropertyValue value;
    EXPECT_EQ(fNavigator.GetColumnText(item.Key, false, value), item.Expected);
  }
  // The value comes back as a date and not as a file time, because GetColumnValue converts the
  // time columns to local time.
  EXPECT_EQ(fNavigator.GetColumnValue(TShellColumns::WriteTime()).AsDate(), modified);
  EXPECT_EQ(fNavigator.GetColumnValue(TShellColumns::Size()).AsUInt64(), static_cast<std::uint64_t>(status.st_size));

  // The free percentage has its number in a file-system folder too; a file
  // has no value for it.
  EXPECT_EQ(fNavigator.GetShColumnIdFromColumnNumber(TPaneview::kPaneviewFreePercentageColumn),
            TShellColumns::QelDriveListFreePercentage());
  EXPECT_EQ(fNavigator.GetColumnText(TPaneview::kPaneviewFreePercentageColumn, false), "");
}

TEST_F(PaneviewColumnsFiles, ANumberOutsideTheFolderGivesNothing) {
  // The list leaves out 256, the free percentage, which has a key without being in the schema. The
  // number 9 requires that this folder's schema has no more than nine entries.
  for (const std::int32_t column : {-1, 9, 255, 319, 320}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(fNavigator.GetColumnText(column, false), "");
    EXPECT_EQ(fNavigator.GetColumnText(column, true), "");
    EXPECT_EQ(fNavigator.GetDefaultColumnState(column), 0u);
    // The odd start value shows that the width is really written: a number beyond the schema gives
    // 0, while a folder without a schema gives the start width.
    std::int32_t width = -5;
    EXPECT_EQ(fNavigator.GetColumnInfo(column, width), TAlignment::taLeftJustify);
    EXPECT_EQ(width, 0);
  }
}

// Shown, on by default but hidden, offered only; a right-aligned free space.
TColumnSchema PaneviewColumnsFakeSchema() {
  // A column's number is its position in this list, so the order here has to match the order of
  // the cases in the test below.
  return {
      {TShellColumns::Name(), 30, TAlignment::taLeftJustify, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
      {TShellColumns::FreeSize(), 12, TAlignment::taRightJustify, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
      {TShellColumns::Owner(), 20, TAlignment::taCenter,
       SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT | SHCOLSTATE_HIDDEN},
      {TShellColumns::CreateTime(), 20, TAlignment::taLeftJustify, SHCOLSTATE_TYPE_DATE},
  };
}

TEST(PaneviewColumnsSchema, HeadersWidthsAndVisibilityFollowTheFolderSchema) {
  TPaneview navigator;
  navigator.SetShellFolder(std::make_shared<PaneviewColumnsSchemaFolder>(
      std::vector<testing::TFakeShellFolder::TChild>{{"one", 0}}, PaneviewColumnsFakeSchema()));
  const struct {
    TShellColumnId Key;
    std::int32_t Width96;  // as the record gives it
    std::int32_t ListWidth96;  // as a list starts it: 0 when not shown
    TAlignment Alignment;
    bool Visible;
  } cases[] = {
      {TShellColumns::Name(), 30 * 8 + 100, 30 * 8 + 100, TAlignment::taLeftJustify, true},
      {TShellColumns::FreeSize(), 12 * 8, 12 * 8, TAlignment::taRightJustify, true},
      {TShellColumns::Owner(), 20 * 8, 0, TAlignment::taCenter, false},
      {TShellColumns::CreateTime(), 20 * 8, 0, TAlignment::taLeftJustify, false},
  };
  for (std::int32_t index = 0; index < static_cast<std::int32_t>(std::size(cases)); ++index) {
    const auto& item = cases[index];
    SCOPED_TRACE(index);
    EXPECT_EQ(navigator.GetIndexOfShColumnId(item.Key), index);
    EXPECT_EQ(navigator.GetShColumnIdFromColumnNumber(index), item.Key);
    EXPECT_EQ(navigator.GetColumnText(index, true), PaneviewColumnsTitle(item.Key));
    EXPECT_EQ(navigator.GetColumnText(item.Key, true), PaneviewColumnsTitle(item.Key));
    EXPECT_EQ(navigator.GetDefaultColumnState(index), PaneviewColumnsFakeSchema()[index].State);

    std::int32_t width = -1;
    EXPECT_EQ(navigator.GetColumnInfo(index, width), item.Alignment);
    // The list width is scaled to the screen, and a column that is not shown stays at 0.
    EXPECT_EQ(width, item.ListWidth96 == 0 ? 0 : TShellControlHelper::ScaledPixels(item.ListWidth96));

    TColumnInfo info;
    navigator.GetColumnInfo(index, info);
    // The record keeps the width at 96 dpi and does so for hidden columns too: the name gets 30 *
    // 8 + 100 = 340, and the owner 160 although its list width is 0.
    EXPECT_EQ(info.fWidth, static_cast<std::uint32_t>(item.Width96));
    EXPECT_EQ(info.fAlignment, item.Alignment);
    EXPECT_EQ(info.fVisibleByDefault, item.Visible);
    EXPECT_EQ(info.fTitle, PaneviewColumnsTitle(item.Key));
  }

  // The free percentage: number 256 both ways, titled after the free space.
  const TShellColumnId percentage = TShellColumns::QelDriveListFreePercentage();
  // The schema has four entries, so 256 can come only from the fixed number of the free percentage
  // and not from the search.
  EXPECT_EQ(navigator.GetIndexOfShColumnId(percentage), 256);
  EXPECT_EQ(navigator.GetShColumnIdFromColumnNumber(256), percentage);
  // The title is built from the free space's header, which the schema must contain; without it
  // only the percent sign and the space would remain.
  EXPECT_EQ(navigator.GetColumnText(percentage, true), "% " + PaneviewColumnsTitle(TShellColumns::FreeSize()));
  EXPECT_EQ(navigator.GetColumnText(256, true), "% " + PaneviewColumnsTitle(TShellColumns::FreeSize()));

  EXPECT_EQ(navigator.GetIndexOfShColumnId(TShellColumns::Invalid()), -1);
  EXPECT_EQ(navigator.GetIndexOfShColumnId(TShellColumns::Size()), -1);
  EXPECT_EQ(navigator.GetColumnText(TShellColumns::Size(), true), "");
  EXPECT_EQ(navigator.GetSortColumn(), 0u);
}

TEST(PaneviewColumnsSchema, AFolderWithoutSchemaStillNamesItsObject) {
  // Network has no columns; here it gathers one share, a temp folder.
  testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "one");
  TPaneview navigator;
  navigator.SetShellFolder(std::make_shared<TGatheredFolder>(
      TItemIdList::FromId(MakeVirtualFolderItemId(NetworkFolderClassId())),
      std::vector<TGatheredFolder::TEntry>{{root / "one", ""}}));
  // The navigator has no object until this step, and the name expected below is that of the object
  // it moves to.
  ASSERT_TRUE(navigator.Next());
  EXPECT_EQ(navigator.GetColumnText(0, false), "one");
  // The name of an object needs no schema, but the header of the same column does.
  EXPECT_EQ(navigator.GetColumnText(0, true), "");
  EXPECT_EQ(navigator.GetColumnText(1, false), "");
  EXPECT_EQ(navigator.GetIndexOfShColumnId(TShellColumns::Name()), -1);
  // Without a schema even the fixed number 256 leads to no key, since the schema is asked for
  // first.
  EXPECT_EQ(navigator.GetShColumnIdFromColumnNumber(256), TShellColumns::Invalid());
  EXPECT_EQ(navigator.GetDefaultColumnState(0), 0u);
  EXPECT_TRUE(navigator.GetColumnValue(TShellColumns::Size()).IsEmpty());
  std::int32_t width = 0;
  EXPECT_EQ(navigator.GetColumnInfo(0, width), TAlignment::taLeftJustify);
  // This is the start width, neither scaled nor set to 0, because there is no schema to say
  // anything about the column.
  EXPECT_EQ(width, 120);
}

TEST(PaneviewColumnsSchema, AColumnRecordNeedsAValidFolder) {
  TPaneview navigator;
  TColumnInfo info;
  info.fTitle = "stale";
  // The message is compared as well as the type, and FAIL covers the case that nothing is thrown.
  try {
    navigator.GetColumnInfo(0, info);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(), "GetColumnInfo() can only be called if a valid folder was set.");
  }
  // Without a folder the text of any column is empty, not an exception.
  EXPECT_EQ(navigator.GetColumnText(0, false), "");
  EXPECT_EQ(navigator.GetColumnText(3, true), "");
}

// No schema and an empty schema both give an empty list, which is why the network folder is
// checked through the optional itself.
std::vector<TShellColumnId> PaneviewColumnsKeys(const std::optional<TColumnSchema>& schema) {
  std::vector<TShellColumnId> keys;
  if (schema)
    for (const auto& entry : *schema) keys.push_back(entry.Key);
  return keys;
}

TEST(PaneviewColumnsVirtual, TheDesktopRootAndQuickAccessHaveColumnsNetworkHasNone) {
  testing::TTemporaryFolder root;
  const testing::TQuietScopedEnvironment config("XDG_CONFIG_HOME", root / "config");
  std::filesystem::create_directories(root / "config/gtk-3.0");
  std::filesystem::create_directories(root / "work");
  // The temporary stream is closed at the end of this statement, so the bookmark is on disk before
  // the Quick Access folder is made.
  std::ofstream(root / "config/gtk-3.0/bookmarks") << "file://" << (root / "work") << " Work\n";

  EXPECT_EQ(PaneviewColumnsKeys(ColumnSchemaOfFolder(std::make_shared<TDesktopRootFolder>())),
            (std::vector<TShellColumnId>{TShellColumns::Name(), TShellColumns::StorageType()}));
  const std::shared_ptr<IShellFolder> quick = CreateQuickAccessFolder();
  EXPECT_EQ(PaneviewColumnsKeys(ColumnSchemaOfFolder(quick)),
            (std::vector<TShellColumnId>{TShellColumns::Name(), TShellColumns::ParentFolder(),
                                         TShellColumns::WriteTime()}));
  EXPECT_FALSE(ColumnSchemaOfFolder(CreateNetworkFolder()));

  // Quick Access reads its item's columns through the item itself.
  TPaneview navigator;
  navigator.SetShellFolder(quick);
  ASSERT_TRUE(navigator.Next());
  // The bookmark points to the folder work, so its parent column shows the temporary root.
  EXPECT_EQ(navigator.GetColumnText(1, false), root.Path());
  EXPECT_EQ(navigator.GetColumnText(1, true), PaneviewColumnsTitle(TShellColumns::ParentFolder()));
  EXPECT_FALSE(navigator.GetColumnText(2, false).empty());
}

}  // namespace
}  // namespace qel
