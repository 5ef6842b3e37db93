/*
 * Pins down the base column catalogue with a scripted folder in place of the real shell: which
 * column types it offers, which shell columns it lists and in what order, and how it refuses
 * unknown types and changes. TFakeFolderColumns returns a fixed list and logs the paths it is
 * asked about, so a test can check both the result and the folders consulted. Two small subclasses
 * each override one hook, to feed in invalid folders and to watch ApplyChanges drive ApplyChange.
 * Entries are looked up by column id, because captions depend on which source supplied them.
 */
#include "ui/views/BaseColumnManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

// A folder that offers a fixed column list; the titles say where they came from.
class TFakeFolderColumns : public TInterfacedObject, public virtual IQelShellColumnProvider {
 public:
  explicit TFakeFolderColumns(TShellColumnIdArray columns) : fColumns(std::move(columns)) {}

  // Reads the path without a null check, so it relies on the manager having dropped null folders
  // before it asks.
  TShellColumnIdArray GetColumns(const std::shared_ptr<IItemIdList>& folder, bool all) override {
    EXPECT_TRUE(all) << "the catalogue offers every column of a folder";
    fFoldersAsked.push_back(folder->Path());
    return fColumns;
  }
  // The title becomes for example "Folder System.Kind". An entry without that prefix was captioned
  // by another source, which is how the tests tell the origins apart.
  TColumnInfo GetColumnInfo(const std::shared_ptr<IItemIdList>& /*folder*/, const TShellColumnId& column) override {
    auto info = TColumnInfo::Create(0, column);
    info.fTitle = "Folder " + column.ToString();
    return info;
  }

  // One path per GetColumns call, in call order and with repeats kept, so comparing the whole
  // vector also proves how often the folder was asked.
  std::vector<std::string> fFoldersAsked;

 private:
  const TShellColumnIdArray fColumns;
};

TShellColumnId Column(const char* name) { return TShellColumnId::FromString(name); }
TShellColumnId Own(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// Returns the first match as a pointer into entries. It is valid only while that array lives
// unchanged, and null when the column is not listed.
const TCanonicalColumnInfo* Find(const TColumnInfoArray& entries, const TShellColumnId& column) {
  const auto found = std::ranges::find(entries, column, &TCanonicalColumnInfo::ColumnID);
  return found == entries.end() ? nullptr : &*found;
}

// Gives entries.size() for a column that is not listed, which is greater than any real position.
// In an EXPECT_LT a missing left column therefore cannot pass.
std::ptrdiff_t PositionOf(const TColumnInfoArray& entries, const TShellColumnId& column) {
  return std::ranges::find(entries, column, &TCanonicalColumnInfo::ColumnID) - entries.begin();
}

TEST(TBaseColumnManagerTest, OffersTheOwnTypeOnlyWithOwnColumnsAndListsEachOnce) {
  const auto none = New<TBaseColumnManager>(TMetaDataArray{}, New<TFakeFolderColumns>(TShellColumnIdArray{}));
  const auto onlyShell = none->GetColumnTypes();
  ASSERT_EQ(onlyShell.size(), 1u);
  EXPECT_EQ(onlyShell[0].ID, ShellColumnTypeId);
  EXPECT_EQ(onlyShell[0].Caption, "Shell/Windows Explorer columns");
  EXPECT_EQ(onlyShell[0].Hint, "");

  // vt_Size is passed twice on purpose: three ids go in and two entries must come out.
  const auto manager =
      New<TBaseColumnManager>(TMetaDataArray{Own(TViewType::vt_Size), Own(TViewType::vt_MD5), Own(TViewType::vt_Size)},
                              New<TFakeFolderColumns>(TShellColumnIdArray{}));
  const auto types = manager->GetColumnTypes();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[1].ID, ViewTypeFmtid);
  EXPECT_EQ(types[1].Caption, "Miscellaneous");

  const auto own = manager->GetColumns(types[1]);
  ASSERT_EQ(own.size(), 2u);
  // The order is that of first mention, so the repeated vt_Size stays in front of vt_MD5.
  const struct {
    TShellColumnId Column;
    const char* CanonicalName;
  } expected[] = {{Own(TViewType::vt_Size), "DSM.Common.Size"}, {Own(TViewType::vt_MD5), "DSM.Checksum.MD5"}};
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(own[i].ColumnID, expected[i].Column);
    EXPECT_EQ(own[i].CanonicalName, expected[i].CanonicalName);
    EXPECT_EQ(own[i].Caption, TMetaDataHelper::GetDisplayName(expected[i].Column));
    EXPECT_FALSE(own[i].Visible);
  }
}

TEST(TBaseColumnManagerTest, ShellListHoldsTheFoldersColumnsThenTheMediaFamiliesOfThePropertySystem) {
  const TShellColumnIdArray folderColumns{
      Column("System.Music.Artist"), Column("System.Kind"),
      // Show own columns' values (vt_Size, vt_Title): the own list offers them.
      TShellColumns::Size(), Column("System.Title"),
      // Hidden families, even where the folder offers them.
      Column("System.Contact.EmailAddress"), Column("System.Search.Rank"),
      // Offered as an own column as well.
      Column("System.Photo.CameraModel"), Column("System.Kind")};
  // Kept in a variable so that its log can be read after the manager has used it. System.Kind
  // appears twice in its list, which gives the duplicate check at the end something to catch.
  const auto folder = New<TFakeFolderColumns>(folderColumns);
  const auto manager = New<TBaseColumnManager>(TMetaDataArray{Column("System.Photo.CameraModel")}, folder);
  const auto entries = manager->GetColumns(TBaseColumnManager::ShellColumnType());

  // Exactly one entry: without an override of the folder list, the file-system root is the only
  // folder consulted, and it is consulted once.
  EXPECT_EQ(folder->fFoldersAsked, std::vector<std::string>{"/"});

  // ASSERT rather than EXPECT, because the next line dereferences the pointer that Find returns.
  ASSERT_NE(Find(entries, Column("System.Kind")), nullptr) << "a folder column outside the families stays";
  EXPECT_EQ(Find(entries, Column("System.Kind"))->Caption, "Folder System.Kind");
  ASSERT_NE(Find(entries, Column("System.Music.Artist")), nullptr);
  EXPECT_EQ(Find(entries, Column("System.Music.Artist"))->Caption, "Folder System.Music.Artist")
      << "the folder's entry comes first and stays";
  ASSERT_NE(Find(entries, Column("System.Music.AlbumTitle")), nullptr) << "from the property system";
  // No "Folder " prefix: the fake folder does not offer this column, so the caption has to come
  // from the property system.
  EXPECT_EQ(Find(entries, Column("System.Music.AlbumTitle"))->Caption, "Album");
  for (const char* name : {"System.GPS.Latitude", "System.Document.PageCount", "System.Link.Comment",
                           "System.Photo.Orientation", "System.Video.FrameRate", "System.Image.Dimensions"})
    EXPECT_NE(Find(entries, Column(name)), nullptr) << name;
  // The first five names are offered by the folder and must be filtered out. The last three are
  // not in its list, so they could only slip in from the property system.
  for (const char* name :
       {"System.Contact.EmailAddress", "System.Search.Rank", "System.Photo.CameraModel", "System.Size", "System.Title",
        "System.Category", "System.Contact.FullName", "System.PropGroup.Music"})
    EXPECT_EQ(Find(entries, Column(name)), nullptr) << name;
  EXPECT_LT(PositionOf(entries, Column("System.Kind")), PositionOf(entries, Column("System.Music.AlbumTitle")));

  std::unordered_set<TShellColumnId> seen;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.CanonicalName);
    // insert reports false in second for an id already in the set, so a repeated column fails here
    // under its canonical name from SCOPED_TRACE.
    EXPECT_TRUE(seen.insert(entry.ColumnID).second) << "listed twice";
    EXPECT_FALSE(entry.Visible);
    EXPECT_EQ(entry.CanonicalName, entry.ColumnID.ToString());
    // Only needed as the output argument. The check is the false result, meaning that no shell
    // entry doubles an own column.
    TViewType viewType{};
    EXPECT_FALSE(TViewTypeHelper::TryFromShellColumn(entry.ColumnID, viewType));
  }
}

// Replaces the folder list through the protected hook and has no own columns, so the tests control
// exactly which folders reach the provider.
class TManagerOverFolders : public TBaseColumnManager {
 public:
  TManagerOverFolders(std::vector<std::shared_ptr<IItemIdList>> folders,
                      std::shared_ptr<IQelShellColumnProvider> provider)
      : TBaseColumnManager({}, std::move(provider)), fFolders(std::move(folders)) {}

 protected:
  std::vector<std::shared_ptr<IItemIdList>> GetColumnFolders() override { return fFolders; }

 private:
  const std::vector<std::shared_ptr<IItemIdList>> fFolders;
};

TEST(TBaseColumnManagerTest, InvalidFoldersAreSkipped) {
  const auto provider = New<TFakeFolderColumns>(TShellColumnIdArray{Column("System.Kind")});
  // Covers both forms of an invalid folder, the null item and a null pointer, placed before the
  // valid one so that skipping must continue rather than stop.
  const auto manager =
      New<TManagerOverFolders>(std::vector<std::shared_ptr<IItemIdList>>{TQelItemIdList::NullItem(), nullptr,
                                                                         TQelItemIdList::CreateFromPath("/")},
                               provider);
  const auto entries = manager->GetColumns(TBaseColumnManager::ShellColumnType());
  EXPECT_EQ(provider->fFoldersAsked, std::vector<std::string>{"/"});
  EXPECT_NE(Find(entries, Column("System.Kind")), nullptr);
}

TEST(TBaseColumnManagerTest, TheShellsOwnFileSystemRootOffersNoOwnEquivalents) {
  // No provider is passed, so the columns come from the manager's default source. The checks
  // therefore name just one expected column and otherwise test a property that must hold for each
  // entry.
  const auto manager = New<TBaseColumnManager>(TMetaDataArray{});
  const auto entries = manager->GetColumns(TBaseColumnManager::ShellColumnType());
  EXPECT_NE(Find(entries, Column("System.Music.Artist")), nullptr);
  for (const auto& entry : entries) {
    TViewType viewType{};
    EXPECT_FALSE(TViewTypeHelper::TryFromShellColumn(entry.ColumnID, viewType)) << entry.CanonicalName;
  }
}

TEST(TBaseColumnManagerTest, UnknownTypesAndChangesRaise) {
  const auto manager =
      New<TBaseColumnManager>(TMetaDataArray{Own(TViewType::vt_Size)}, New<TFakeFolderColumns>(TShellColumnIdArray{}));
  // A try block instead of EXPECT_THROW, since the message matters too. The id is a genuine
  // property group but not a column type, and the message must carry the caption, not the id.
  try {
    (void)manager->GetColumns({TShellColumnGroups::Music().Fmtid(), "Music things", ""});
    FAIL() << "no raise";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(), "Unknown column type requested: Music things");
  }
  const TCanonicalColumnInfo size{Own(TViewType::vt_Size), true, "Size", "DSM.Common.Size"};
  const char* const kMessage = "Base class cannot apply changes, as it doesn't know the columns.";
  try {
    manager->ApplyChange(size, true);
    FAIL() << "no raise";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_STREQ(error.what(), kMessage);
  }
  // One entry is enough to reach ApplyChange and raise. The empty list on the next line never
  // calls it and reports that nothing changed.
  EXPECT_THROW(manager->ApplyChanges({size}), sys::ENotImplemented);
  EXPECT_FALSE(manager->ApplyChanges({}));
}

// Records the changes asked for; the second one changes the view.
class TRecordingManager : public TBaseColumnManager {
 public:
  TRecordingManager() : TBaseColumnManager({}, New<TFakeFolderColumns>(TShellColumnIdArray{})) {}
  bool ApplyChange(const TCanonicalColumnInfo& columnInfo, bool visible) override {
    fApplied.emplace_back(columnInfo.Caption, visible);
    // True only for the second call: the sizes after recording A, B and C are 1, 2 and 3, which
    // gives false, true, false.
    return fApplied.size() == 2;
  }
  std::vector<std::pair<std::string, bool>> fApplied;
};

TEST(TBaseColumnManagerTest, ApplyChangesAppliesEveryEntryWithItsVisibility) {
  const auto manager = New<TRecordingManager>();
  // The last call returns false, yet the total must be true, so the results have to be combined. C
  // must still be recorded, so the loop may not stop at the first change.
  EXPECT_TRUE(manager->ApplyChanges({{{}, true, "A", ""}, {{}, false, "B", ""}, {{}, true, "C", ""}}));
  const std::vector<std::pair<std::string, bool>> expected{{"A", true}, {"B", false}, {"C", true}};
  EXPECT_EQ(manager->fApplied, expected) << "entries after a change are applied too";
}

}  // namespace
}  // namespace qel
