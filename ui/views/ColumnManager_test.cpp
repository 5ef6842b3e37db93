/*
 * Runs the full column catalogue against a real column set and the options of the fixture, with
 * fake folders and roots around it. Show and Hide prepare the view's set, Manager builds a
 * catalogue over it, and the tests compare what is listed with what the set holds before and after
 * changes. The set is shared by the managers within a test, so a change applied through one is
 * visible to the next. Names get their numbers through the options' mapper, which is why expected
 * ids are built from NamedColumn or FindCustomColumnIndex and not written as literals.
 */
#include "ui/views/ColumnManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/text/Placeholders.h"
#include "model/FileAges.h"
#include "model/ResultObjectsTesting.h"
#include "model/RootStatistics.h"
#include "model/ViewTypeColumns.h"
#include "model/results/ColumnInfoProvidersTesting.h"

namespace qel {
namespace {

using testing::TFakeResultRoot;

// A folder that offers one shell column and records the folders it is asked about.
class TOneColumnFolders : public TInterfacedObject, public virtual IQelShellColumnProvider {
 public:
  TShellColumnIdArray GetColumns(const std::shared_ptr<IItemIdList>& folder, bool /*all*/) override {
    FoldersAsked.push_back(folder->Path());
    // The same column for each folder, so a catalogue over two folders has a duplicate to merge.
    return {TShellColumnId::FromString("System.Kind")};
  }
  TColumnInfo GetColumnInfo(const std::shared_ptr<IItemIdList>& /*folder*/, const TShellColumnId& column) override {
    auto info = TColumnInfo::Create(0, column);
    info.fTitle = "Kind";
    return info;
  }
  std::vector<std::string> FoldersAsked;
};

// Returns the keys exactly as given, repeats included, so that merging is left to the catalogue
// under test.
class TKeyStatistics final : public TInterfacedObject, public virtual IRootKeyStatistics {
 public:
  explicit TKeyStatistics(std::vector<std::string> keys) : fKeys(std::move(keys)) {}
  [[nodiscard]] std::vector<std::string> GetKeys() const override { return fKeys; }

 private:
  const std::vector<std::string> fKeys;
};

// A root element that keeps user and extension statistics.
class TStatisticsElement final : public testing::TFakeResultObjectBase,
                                 public virtual IHierarchicalElement,
                                 public virtual IRootStatistics {
 public:
  // The key lists are wrapped once and are never null, even when empty. This element therefore
  // counts as keeping user and extension statistics in any case, while file ages depend on the
  // pointer passed in.
  TStatisticsElement(std::vector<std::string> users, std::vector<std::string> extensions,
                     std::shared_ptr<IInterface> fileAgeStatistics)
      : TFakeResultObjectBase(THierarchicalObjectType::htFolder, "/stats", {}),
        fFileAgeStatistics(std::move(fileAgeStatistics)),
        fUsers(New<TKeyStatistics>(std::move(users))),
        fExtensions(New<TKeyStatistics>(std::move(extensions))) {}

  [[nodiscard]] TFolderStates GetFolderState() const override { return {}; }
  // The catalogue reads statistics only and does not walk the tree, so the navigation methods can
  // return nothing.
  [[nodiscard]] std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel&) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string&, bool,
                                                                   THierarchicalObjectTypes) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IInterface> GetFileAgeStatistics() const override { return fFileAgeStatistics; }
  [[nodiscard]] std::shared_ptr<IRootKeyStatistics> GetExtensionStatistics() const override { return fExtensions; }
  [[nodiscard]] std::shared_ptr<IRootKeyStatistics> GetUserStatistics() const override { return fUsers; }

 private:
  const std::shared_ptr<IInterface> fFileAgeStatistics;
  const std::shared_ptr<IRootKeyStatistics> fUsers;
  const std::shared_ptr<IRootKeyStatistics> fExtensions;
};

// A root that keeps statistics in its element and counts file ages.
class TStatisticsRoot final : public TInterfacedObject, public testing::TStubResultRoot, public virtual IRootFileAges {
 public:
  // The two arguments feed different paths: the element decides whether types are offered and
  // supplies keys, while the file ages are read from the root itself.
  TStatisticsRoot(std::shared_ptr<IHierarchicalElement> element, std::shared_ptr<IFileAges> fileAges)
      : fElement(std::move(element)), fFileAges(std::move(fileAges)) {}

  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return fElement; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return {}; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::shared_ptr<IFileAges> GetFileAges() const override { return fFileAges; }

 private:
  const std::shared_ptr<IHierarchicalElement> fElement;
  const std::shared_ptr<IFileAges> fFileAges;
};

TShellColumnId OwnColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// Media other than the screen, for columns the tests add.
TMediaTypes AllButScreen() {
  TMediaTypes media;
  // Written independently of the helper in the code under test, so an error there is not mirrored
  // in the expected result.
  for (const auto medium : kColumnSetMedia)
    if (medium != TMediaType::cmScreen) media.Include(medium);
  return media;
}

bool VisibleIn(const IViewTypeColumnsPtr& set, const TShellColumnId& column, TMediaType medium) {
  return set->GetColumn(column)->GetSettings(medium)->GetVisible();
}

class ColumnManagerTest : public testing::ColumnInfoProvidersFixture {
 protected:
  // A column set of the view: columns are added shown on the screen only,
  // or hidden everywhere.
  void Show(const TShellColumnId& column) { fView->Add(column, AllButScreen()); }
  void Hide(const TShellColumnId& column) {
    // Adding with the other media excluded leaves the screen as the only medium showing the
    // column; the next line switches that off too. The column stays in the set, which is what
    // separates hidden from absent in these tests.
    fView->Add(column, AllButScreen());
    fView->GetColumn(column)->GetSettings(TMediaType::cmScreen)->SetVisible(false);
    // Needed because the setting was changed directly on the column; without it the set could go
    // on using an order that still contains the column.
    fView->InvalidateOrder();
  }

  [[nodiscard]] std::shared_ptr<TColumnManager> Manager(TMetaDataArray ownColumns = {},
                                                        std::vector<TGUID> supported = {},
                                                        std::shared_ptr<IHierarchicalRoot> root = nullptr) {
    // A root keeps the scan roots of the container (other tests may register
    // some) out of the catalogue.
    if (!root) root = TFakeResultRoot::Create(fFolder.Path());
    // The medium is fixed to the screen, so changes made through this manager must leave the other
    // media alone. fFolders is shared and keeps logging across managers of one test.
    return New<TColumnManager>(std::move(root), ownColumns, fView, TMediaType::cmScreen, std::move(supported),
                               fFolders);
  }

  // Reduces the types to their ids so that presence and order can be compared in a single
  // expectation.
  [[nodiscard]] static std::vector<TGUID> Ids(const TColumnTypes& types) {
    std::vector<TGUID> ids;
    for (const auto& type : types) ids.push_back(type.ID);
    return ids;
  }

  const IViewTypeColumnsPtr fView = New<TViewTypeColumns>();
  const std::shared_ptr<TOneColumnFolders> fFolders = New<TOneColumnFolders>();
};

TEST_F(ColumnManagerTest, OffersTheTypesTheCallerSupportsAndTheViewOrTheRootsNeed) {
  const std::vector<TGUID> kAll{ShellColumnTypeId,    CustomColumnTypeId, FileTypeGroupColumnFmtid,
                                ExtensionColumnFmtid, UserColumnFmtid,    FileAgeColumnFmtid};
  // Shell and file-group columns need neither statistics nor own columns, so these two types are
  // the minimum without a restriction.
  EXPECT_EQ(Ids(Manager()->GetColumnTypes()), (std::vector<TGUID>{ShellColumnTypeId, FileTypeGroupColumnFmtid}))
      << "no own columns, no statistics";

  const auto withOwn = Manager({OwnColumn(TViewType::vt_Size)})->GetColumnTypes();
  EXPECT_EQ(Ids(withOwn), (std::vector<TGUID>{ShellColumnTypeId, CustomColumnTypeId, FileTypeGroupColumnFmtid}));
  EXPECT_EQ(withOwn[1].Caption, FormatPlaceholders("{0} columns", TProductInfo::ProductName(0)));
  // The placeholder must still be in the hint, whereas the caption checked above has its
  // placeholder filled.
  EXPECT_EQ(withOwn[2].Hint, "Space occupied by file group \"{0}\"");

  // Hidden statistics columns do not count; the set's own columns join the offer.
  Hide(NamedColumn(UserColumnFmtid, "alice"));
  // Hidden, yet it brings the own-column type into the offer. A hidden user column does not do the
  // same for its type, because only visible statistics columns count.
  Hide(OwnColumn(TViewType::vt_MD5));
  EXPECT_EQ(Ids(Manager()->GetColumnTypes()),
            (std::vector<TGUID>{ShellColumnTypeId, CustomColumnTypeId, FileTypeGroupColumnFmtid}));

  Show(NamedColumn(FileAgeColumnFmtid, "30"));
  Show(NamedColumn(UserColumnFmtid, "bob"));
  Show(NamedColumn(ExtensionColumnFmtid, ".pdf"));
  // The fake root keeps no statistics, so the last three types are there solely because the view
  // shows a column of each.
  EXPECT_EQ(Ids(Manager()->GetColumnTypes()), kAll);
  EXPECT_EQ(Ids(Manager({}, {ShellColumnTypeId})->GetColumnTypes()), std::vector<TGUID>{ShellColumnTypeId});
  // The caller names users first, but the result follows the catalogue's fixed order, with own
  // columns ahead.
  EXPECT_EQ(Ids(Manager({}, {UserColumnFmtid, CustomColumnTypeId})->GetColumnTypes()),
            (std::vector<TGUID>{CustomColumnTypeId, UserColumnFmtid}));
}

TEST_F(ColumnManagerTest, StatisticsListsHoldTheViewsVisibleColumnsCaptionedByTheirProviders) {
  const auto bob = NamedColumn(UserColumnFmtid, "bob");
  const auto pdf = NamedColumn(ExtensionColumnFmtid, ".pdf");
  Show(bob);
  Show(pdf);
  Hide(NamedColumn(UserColumnFmtid, "carol"));
  // Built after the columns were added, over a root without statistics, so each listed entry has
  // to come from the view.
  const auto manager = Manager();

  const auto users = manager->GetColumns(TColumnManager::UserColumnType());
  // bob is listed and carol is not. ASSERT protects the index access that follows.
  ASSERT_EQ(users.size(), 1u) << "hidden columns are not listed";
  EXPECT_EQ(users[0].ColumnID, bob);
  EXPECT_TRUE(users[0].Visible);
  EXPECT_EQ(users[0].Caption, TMetaDataHelper::GetColumnInfo(bob).fTitle);
  // The previous check would also hold for two equally wrong captions, so this one ties the
  // caption to the name itself.
  EXPECT_NE(users[0].Caption.find("bob"), std::string::npos);
  EXPECT_EQ(users[0].CanonicalName, "Users." + users[0].Caption);

  const auto extensions = manager->GetColumns(TColumnManager::ExtensionColumnType());
  ASSERT_EQ(extensions.size(), 1u);
  EXPECT_EQ(extensions[0].ColumnID, pdf);
  EXPECT_EQ(extensions[0].Caption, TMetaDataHelper::GetColumnInfo(pdf).fTitle);
  const auto groups = fOptions->GetFileTypes();
  // The expected group is found with an ordinary file name, while the catalogue asks with the bare
  // extension ".pdf". Both must lead to the same group.
  const auto pdfGroup = groups->GetItem(groups->IndexOfMatchingGroup("report.pdf"))->GetCaption();
  EXPECT_EQ(extensions[0].CanonicalName, "Extensions." + pdfGroup + ".pdf");

  // The type is known but has no entries, and that gives an empty list and no exception.
  EXPECT_TRUE(manager->GetColumns(TColumnManager::FileAgeColumnType()).empty());
}

TEST_F(ColumnManagerTest, FileGroupsWithoutANumberCarryMinusOneUntilAppliedForTheMediumOnly) {
  const auto groups = fOptions->GetFileTypes();
  // The test needs one group without a number and another one with a number, and indexes both
  // directly.
  ASSERT_GE(groups->Count(), 2);
  const auto first = groups->GetItem(0)->GetCaption();
  const auto second = groups->GetItem(1)->GetCaption();
  // The second group's name is known in other letter case and shown.
  std::string otherCase = second;
  // Toggles bit 0x20 for lower-case ASCII letters only: 'a' is 0x61 and becomes 0x41, 'A'. Other
  // characters are combined with 0 and stay the same.
  std::ranges::transform(otherCase, otherCase.begin(), [](char c) { return c ^ ((c >= 'a' && c <= 'z') ? 0x20 : 0); });
  const auto secondColumn = NamedColumn(FileTypeGroupColumnFmtid, otherCase);
  Show(secondColumn);
  const auto manager = Manager();

  auto entries = manager->GetColumns(TColumnManager::FileGroupColumnType());
  // One entry per group whether or not it has a number, in the order of the options, so the
  // indexes below match first and second.
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(groups->Count()));
  // 0xFFFFFFFF is -1 as an unsigned property id. Merely listing the group must not have given it a
  // number.
  EXPECT_EQ(entries[0].ColumnID, (TShellColumnId{FileTypeGroupColumnFmtid, 0xFFFFFFFFu}));
  EXPECT_FALSE(entries[0].Visible);
  EXPECT_EQ(entries[0].Caption, first);
  EXPECT_EQ(entries[0].CanonicalName, "FileTypeGroups." + first);
  // Found although the mapper holds the name in the other letter case, so the lookup ignores case.
  // An exact comparison would give -1 here.
  EXPECT_EQ(entries[1].ColumnID, secondColumn);
  EXPECT_TRUE(entries[1].Visible);

  EXPECT_TRUE(manager->ApplyChange(entries[0], true));
  // Looked up only after the change, since the number does not exist before it.
  const auto firstColumn = TShellColumnId{FileTypeGroupColumnFmtid,
                                          static_cast<std::uint32_t>(TColumnManager::FindCustomColumnIndex(first))};
  ASSERT_NE(firstColumn.GetPid(), 0xFFFFFFFFu) << "the name got a number";
  // A new number must not collide with the one the second group already has, or both groups would
  // address one column.
  ASSERT_NE(firstColumn, secondColumn);
  EXPECT_TRUE(VisibleIn(fView, firstColumn, TMediaType::cmScreen));
  for (const auto medium : kColumnSetMedia) {
    if (medium != TMediaType::cmScreen) {
      EXPECT_FALSE(VisibleIn(fView, firstColumn, medium));
    }
  }

  // Listed afresh, because the old entries still carry the id -1 from before the change.
  entries = manager->GetColumns(TColumnManager::FileGroupColumnType());
  EXPECT_EQ(entries[0].ColumnID, firstColumn);
  EXPECT_TRUE(entries[0].Visible);
  EXPECT_FALSE(manager->ApplyChange(entries[0], true)) << "already shown";
}

TEST_F(ColumnManagerTest, ApplyChangesChangesExactlyTheColumnsWhoseVisibilityDiffers) {
  const auto size = OwnColumn(TViewType::vt_Size);
  const auto md5 = OwnColumn(TViewType::vt_MD5);
  const auto owner = OwnColumn(TViewType::vt_Owner);
  const auto attributes = OwnColumn(TViewType::vt_Attributes);
  const auto artist = TShellColumnId::FromString("System.Music.Artist");
  Show(size);
  Hide(md5);
  Show(owner);
  // attributes is offered by the manager but is missing from the view's set, which covers hiding a
  // column that the set does not hold.
  const auto manager = Manager({attributes});

  const TColumnInfoArray choice{
      {size, true, "Size", ""},               // shown already
      {md5, true, "MD5", ""},                 // hidden: shown
      {owner, false, "Owner", ""},            // shown: hidden, kept in the set
      {attributes, false, "Attributes", ""},  // not in the set: nothing to hide
      {artist, true, "Artist", ""},           // not in the set: added
  };
  EXPECT_TRUE(manager->ApplyChanges(choice));
  // Four columns and not five: hiding attributes adds nothing, owner stays although hidden, and
  // artist goes to the end.
  EXPECT_EQ(fView->GetColumnIndexAll(), (TMetaDataArray{size, md5, owner, artist}));
  EXPECT_TRUE(VisibleIn(fView, size, TMediaType::cmScreen));
  EXPECT_TRUE(VisibleIn(fView, md5, TMediaType::cmScreen));
  EXPECT_FALSE(VisibleIn(fView, md5, TMediaType::cmExcel)) << "other media keep their settings";
  EXPECT_FALSE(VisibleIn(fView, owner, TMediaType::cmScreen));
  EXPECT_TRUE(VisibleIn(fView, artist, TMediaType::cmScreen));
  EXPECT_FALSE(VisibleIn(fView, artist, TMediaType::cmExcel));
  // size, md5 and artist. Three were visible in turn only if showing md5 and hiding owner both
  // reached the cached order.
  EXPECT_EQ(fView->GetVisibleColumnCount(TMediaType::cmScreen), 3) << "the visible order was rebuilt";

  // Applying is idempotent: each visibility now equals the request, and hiding the absent
  // attributes is still no change.
  EXPECT_FALSE(manager->ApplyChanges(choice)) << "the same choice again changes nothing";

  // What the catalogue lists is what the view shows.
  TColumnInfoArray listed;
  // Feeds the complete catalogue back as a choice. If any entry reported a visibility other than
  // the view's, applying it would count as a change.
  for (const auto& type : manager->GetColumnTypes()) {
    const auto entries = manager->GetColumns(type);
    listed.insert(listed.end(), entries.begin(), entries.end());
  }
  EXPECT_FALSE(manager->ApplyChanges(listed));
  // Also no column was added on the way, so entries that are not in the view were listed as
  // hidden.
  EXPECT_EQ(fView->GetCount(), 4);
}

TEST_F(ColumnManagerTest, AShellColumnWithAnOwnEquivalentChangesTheOwnColumn) {
  const auto size = OwnColumn(TViewType::vt_Size);
  Show(size);
  const auto manager = Manager();
  // The entry says false while the argument says true: the argument decides, and the own column is
  // already shown, so nothing changes.
  EXPECT_FALSE(manager->ApplyChange({TShellColumns::Size(), false, "Size", "System.Size"}, true));
  // Passes the id of the shell's size column, but the setting that changes belongs to the own
  // column checked below.
  EXPECT_TRUE(manager->ApplyChange({TShellColumns::Size(), true, "Size", "System.Size"}, false));
  EXPECT_FALSE(VisibleIn(fView, size, TMediaType::cmScreen));
  EXPECT_EQ(fView->GetCount(), 1) << "the shell column is not added";
}

TEST_F(ColumnManagerTest, WithoutAColumnSetNothingIsVisibleAndNothingApplies) {
  // Built directly because the fixture's Manager always passes its column set, and here the set
  // has to be null.
  const auto manager =
      New<TColumnManager>(TFakeResultRoot::Create(fFolder.Path()), TMetaDataArray{OwnColumn(TViewType::vt_Size)},
                          nullptr, TMediaType::cmScreen, std::vector<TGUID>{}, fFolders);
  // Listing must keep working without a set, for each type on offer; only applying a change
  // raises.
  for (const auto& type : manager->GetColumnTypes())
    for (const auto& entry : manager->GetColumns(type)) EXPECT_FALSE(entry.Visible) << entry.CanonicalName;
  try {
    manager->ApplyChange({OwnColumn(TViewType::vt_Size), true, "Size", ""}, true);
    FAIL() << "no raise";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(), "ViewTypeColumns are required to apply changes.");
  }
}

TEST_F(ColumnManagerTest, RootStatisticsAreListedOncePerTypeAndNameAndMergedWithTheView) {
  const auto bob = NamedColumn(UserColumnFmtid, "bob");
  Show(bob);
  // The same object serves twice below: as the element's statistics, where only its being non-null
  // counts, and as the ages the root supplies.
  const auto fileAges = New<TFileAges>(true);
  ASSERT_GT(fileAges->GetCount(), 0);
  const auto root =
      New<TStatisticsRoot>(New<TStatisticsElement>(std::vector<std::string>{"alice", "bob", "dave", "alice"},
                                                   std::vector<std::string>{"pdf"}, fileAges),
                           fileAges);
  const auto manager = Manager({}, {}, root);
  // The own-column type is missing because there are no own columns: bob is a user column and does
  // not join them.
  EXPECT_EQ(Ids(manager->GetColumnTypes()),
            (std::vector<TGUID>{ShellColumnTypeId, FileTypeGroupColumnFmtid, ExtensionColumnFmtid, UserColumnFmtid,
                                FileAgeColumnFmtid}));

  const auto users = manager->GetColumns(TColumnManager::UserColumnType());
  const TShellColumnId unnumbered{UserColumnFmtid, 0xFFFFFFFFu};
  // The root gives alice, bob, dave, alice. The second alice equals the first by caption, and the
  // view's bob equals the root's by id, which leaves three entries in the order of first mention.
  ASSERT_EQ(users.size(), 3u) << "alice twice and bob from both the root and the view are listed once";
  EXPECT_EQ(users[0].ColumnID, unnumbered);
  EXPECT_EQ(users[0].Caption, "alice");
  EXPECT_EQ(users[0].CanonicalName, "Users.alice");
  EXPECT_FALSE(users[0].Visible);
  // The root supplies only the name "bob"; its number and visibility are found through the mapper
  // and the view.
  EXPECT_EQ(users[1].ColumnID, bob);
  EXPECT_TRUE(users[1].Visible);
  EXPECT_EQ(users[2].ColumnID, unnumbered) << "dave shares the id -1 with alice and is kept by his name";
  EXPECT_EQ(users[2].Caption, "dave");

  const auto extensions = manager->GetColumns(TColumnManager::ExtensionColumnType());
  ASSERT_EQ(extensions.size(), 1u);
  // The star belongs to the caption alone; the canonical name checked next ends in ".pdf".
  EXPECT_EQ(extensions[0].Caption, "*pdf");
  const auto groups = fOptions->GetFileTypes();
  EXPECT_EQ(extensions[0].CanonicalName,
            "Extensions." + groups->GetItem(groups->IndexOfMatchingGroup("report.pdf"))->GetCaption() + ".pdf");

  const auto ages = manager->GetColumns(TColumnManager::FileAgeColumnType());
  // The view shows no age column, so the list holds exactly the ages of the root.
  ASSERT_EQ(ages.size(), static_cast<std::size_t>(fileAges->GetCount()));
  const auto firstAge = *fileAges->begin();
  // Ages carry their value as the property id and need no number from the mapper.
  EXPECT_EQ(ages[0].ColumnID, (TShellColumnId{FileAgeColumnFmtid, static_cast<std::uint32_t>(firstAge)}));
  EXPECT_EQ(ages[0].Caption, fileAges->GetLabel(fileAges->GetIndexOfMatchingInterval(firstAge)));
  EXPECT_EQ(ages[0].CanonicalName, "FileAges." + ages[0].Caption);

  // Showing both unnumbered users gives each its own number and column.
  EXPECT_TRUE(manager->ApplyChanges({{unnumbered, true, "alice", ""}, {unnumbered, true, "dave", ""}}));
  // Both entries came in with the same id -1, so only their captions can have led to separate
  // numbers. The lookup now finds them by name.
  const auto alice =
      TShellColumnId{UserColumnFmtid, static_cast<std::uint32_t>(TColumnManager::FindCustomColumnIndex("alice"))};
  const auto dave =
      TShellColumnId{UserColumnFmtid, static_cast<std::uint32_t>(TColumnManager::FindCustomColumnIndex("dave"))};
  EXPECT_NE(alice, dave);
  // bob was there first; the two new columns follow in the order in which they were applied.
  EXPECT_EQ(fView->GetColumnIndexAll(), (TMetaDataArray{bob, alice, dave}));
}

TEST_F(ColumnManagerTest, ColumnFoldersAreTheFileSystemRootAndTheRootsFolder) {
  const auto manager = Manager();
  const auto entries = manager->GetColumns(TBaseColumnManager::ShellColumnType());
  // The file-system root is asked before the root's own folder, and each exactly once.
  EXPECT_EQ(fFolders->FoldersAsked, (std::vector<std::string>{"/", fFolder.Path()}));
  // Both folders return System.Kind, so a count of 2 would mean that their lists were joined
  // without merging.
  EXPECT_EQ(std::ranges::count(entries, TShellColumnId::FromString("System.Kind"), &TCanonicalColumnInfo::ColumnID), 1)
      << "a column both folders offer is listed once";
  // An id that matches no column type raises instead of giving an empty list.
  EXPECT_THROW((void)manager->GetColumns({GUID_NULL, "Nothing", ""}), EInvalidOperation);
}

}  // namespace
}  // namespace qel
