/*
 * Checks what the providers of the five custom column sets write into a column record, which
 * columns count as relative, and how the group set's validator follows the file type groups of the
 * options. Most tests run on the fixture, which creates the options object before it builds the
 * service container; names become property ids through the mapper of those options. A provider is
 * then resolved by its set's GUID text, or reached through TMetaDataHelper. The two plain tests
 * call static functions and need neither options nor container.
 */
#include "model/results/ColumnInfoProviders.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/PropertyTable.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/xml/Guid.h"
#include "filters/FileTypeGroups.h"
#include "model/ColumnSetTesting.h"
#include "model/FileAges.h"
#include "model/results/ColumnInfoProvidersTesting.h"
#include "tests/ConcurrentTesting.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

using testing::ViewColumnId;

class ColumnInfoProvidersTest : public testing::ColumnInfoProvidersFixture {
 protected:
  // Resolves by the GUID text of the set, the name each provider is registered under, so the
  // container must have been built by the fixture's SetUp.
  [[nodiscard]] static std::shared_ptr<IColumnInfoProvider> ProviderOf(const TGUID& fmtid) {
    return TQelGlobalContainer::Resolve<IColumnInfoProvider>(GUIDToString(fmtid));
  }
  // The group set's provider seen through its validator interface, not a second object; Supports
  // gives null for a provider without that interface, as the user set's is shown to be below.
  [[nodiscard]] static std::shared_ptr<IValueValidator<TShellColumnId>> GroupValidator() {
    return Supports<IValueValidator<TShellColumnId>>(ProviderOf(FileTypeGroupColumnFmtid));
  }
};

TEST_F(ColumnInfoProvidersTest, EachSetsProviderFillsCaptionWidthAndAlignment) {
  // The roots' free-space and capacity widths are expected as eight times the property table's
  // DefaultWidth (15 would give 120), so they follow the table, while 85 and 150 are fixed.
  const TPropertyDescription* freeSpace = FindPropertyDescription(TShellColumns::FreeSize());
  const TPropertyDescription* capacity = FindPropertyDescription(TShellColumns::FullCapacity());
  ASSERT_NE(freeSpace, nullptr);
  ASSERT_NE(capacity, nullptr);
  using enum TAlignment;
  const struct {
    const char* name;
    // In the age set the property id is the age in days itself, not a number from the mapper. An
    // age of 7 still belongs to the interval that ends at 7, and 10 to the one from 7 to 30.
    // 4000000000 lies above the signed 32-bit maximum, so reading it as signed would make it
    // negative and miss the last interval.
    TShellColumnId column;
    std::string title;
    std::uint32_t width;
    TAlignment alignment;
  } cases[] = {
      {"group", NamedColumn(FileTypeGroupColumnFmtid, "Documents"), "Documents", 85, taRightJustify},
      {"extension", NamedColumn(ExtensionColumnFmtid, ".pdf"), "*.pdf", 85, taRightJustify},
      {"user", NamedColumn(UserColumnFmtid, "Administrators"), "Administrators", 85, taRightJustify},
      // Default intervals 1, 7, 30, 182, 365, 730 days and unlimited.
      {"age on a boundary", {FileAgeColumnFmtid, 7}, "1 day - 1 week", 85, taRightJustify},
      {"age inside an interval", {FileAgeColumnFmtid, 10}, "1 week - 1 month", 85, taRightJustify},
      {"age of the first interval", {FileAgeColumnFmtid, 0}, "1 day", 85, taRightJustify},
      {"age beyond every boundary", {FileAgeColumnFmtid, 4000000000U}, "> 2 years", 85, taRightJustify},
      {"root volume", {RootColumnFmtid, RootVolumeColumnPid}, "Volume", 150, taLeftJustify},
      {"root free space", {RootColumnFmtid, 2}, "Free space", freeSpace->DefaultWidth * 8U, taRightJustify},
      {"root capacity", {RootColumnFmtid, 3}, "Total size", capacity->DefaultWidth * 8U, taRightJustify},
      {"other root value", {RootColumnFmtid, 1}, "", 85, taRightJustify},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = TColumnInfo::Create(7, c.column);
    // A caption left from before must be overwritten even where the new one is empty, as for
    // property 1 of the root set.
    info.fTitle = "stale";
    info.fVisibleByDefault = true;
    ProviderOf(c.column.Fmtid())->GetColumnInfo(c.column, info);
    EXPECT_EQ(info.fTitle, c.title);
    EXPECT_EQ(info.fWidth, c.width);
    EXPECT_EQ(info.fAlignment, c.alignment);
    // The lookup that lists and column sets use finds the same provider.
    const TColumnInfo looked = TMetaDataHelper::GetColumnInfo(c.column);
    EXPECT_EQ(looked.fTitle, c.title);
    EXPECT_EQ(looked.fWidth, c.width);
    EXPECT_EQ(looked.fAlignment, c.alignment);
  }
}

TEST_F(ColumnInfoProvidersTest, FieldsBesideCaptionWidthAndAlignmentKeepTheCallersValues) {
  for (const TShellColumnId& column : {NamedColumn(UserColumnFmtid, "root"), TShellColumnId{FileAgeColumnFmtid, 1},
                                       TShellColumnId{RootColumnFmtid, RootVolumeColumnPid}}) {
    // The record is made for the name column but passed in with a different column, so a provider
    // that wrote the requested column or its own index into the record would be caught.
    auto info = TColumnInfo::Create(7, ViewColumnId(TViewType::vt_Name));
    info.fVisibleByDefault = true;
    info.fFlags = 3;
    ProviderOf(column.Fmtid())->GetColumnInfo(column, info);
    EXPECT_EQ(info.fShellIndex, 7);
    EXPECT_EQ(info.fShellColumn, ViewColumnId(TViewType::vt_Name));
    EXPECT_TRUE(info.fVisibleByDefault);
    EXPECT_EQ(info.fFlags, 3U);
  }
}

TEST_F(ColumnInfoProvidersTest, EachSetHasOneSharedProviderUnderItsName) {
  // The literal pins the registration name: the interface's name directly followed by the GUID
  // text. A change to either would make lookups by name miss.
  EXPECT_EQ(TQelGlobalContainer::ServiceName<IColumnInfoProvider>(GUIDToString(RootColumnFmtid)),
            "IColumnInfoProvider{EE078ABB-E874-41A0-8C36-0A0B1F756184}");
  std::vector<std::shared_ptr<IColumnInfoProvider>> providers;
  for (const TGUID& fmtid :
       {FileTypeGroupColumnFmtid, ExtensionColumnFmtid, UserColumnFmtid, FileAgeColumnFmtid, RootColumnFmtid}) {
    const auto provider = ProviderOf(fmtid);
    // Resolving twice must give the same pointer. Sharing one object is what makes the per-thread
    // value of the group validator necessary.
    EXPECT_EQ(ProviderOf(fmtid), provider) << GUIDToString(fmtid);
    // Each provider is compared with those collected before it, 0+1+2+3+4 = 10 comparisons for the
    // five sets.
    for (const auto& other : providers) EXPECT_NE(other, provider) << GUIDToString(fmtid);
    providers.push_back(provider);
  }
  // Only the group columns are validated.
  EXPECT_NE(GroupValidator(), nullptr);
  EXPECT_EQ(Supports<IValueValidator<TShellColumnId>>(ProviderOf(UserColumnFmtid)), nullptr);
}

TEST_F(ColumnInfoProvidersTest, NameNumberThatTheMapperDoesNotKnowFailsTheRequest) {
  // Only the sets whose property id stands for a name are tried, since any number is a usable age.
  // The mapper has given out no 999 here, and its exception has to reach the caller instead of
  // ending as an empty caption.
  for (const TGUID& fmtid : {FileTypeGroupColumnFmtid, ExtensionColumnFmtid, UserColumnFmtid}) {
    EXPECT_THROW((void)TMetaDataHelper::GetColumnInfo({fmtid, 999}), EArgumentOutOfRangeException)
        << GUIDToString(fmtid);
  }
}

TEST_F(ColumnInfoProvidersTest, ProvidersNeedTheOptionsObject) {
  // Made while the options still exist, because NamedColumn asks their mapper for the number.
  const TShellColumnId column = NamedColumn(UserColumnFmtid, "root");
  // The fixture's pointer is what keeps the options alive; a provider holding its own reference
  // would make the next request succeed.
  fOptions.reset();
  EXPECT_THROW((void)TMetaDataHelper::GetColumnInfo(column), EInvalidOperation);
  // The roots' columns do not read the options.
  EXPECT_EQ(TMetaDataHelper::GetColumnInfo({RootColumnFmtid, RootVolumeColumnPid}).fTitle, "Volume");
}

TEST(FileAgesColumInfoProviderTest, IntervalsOfTheGivenListNameTheColumn) {
  const auto ages = New<TFileAges>();
  ages->SetAsString("30;365");
  TColumnInfo info;
  // 31 lies past the 30 of the list, in its last interval, which is captioned by its lower bound
  // alone: "> 1 month", not a range up to 365.
  TFileAgesColumInfoProvider::GetColumnInfoForFileAges({FileAgeColumnFmtid, 31}, *ages, info);
  EXPECT_EQ(info.fTitle, "> 1 month");
  // Without intervals there is nothing to name.
  info.fTitle = "stale";
  TFileAgesColumInfoProvider::GetColumnInfoForFileAges({FileAgeColumnFmtid, 31}, *New<TFileAges>(), info);
  EXPECT_EQ(info.fTitle, "");
  EXPECT_EQ(info.fWidth, 85U);
  EXPECT_EQ(info.fAlignment, TAlignment::taRightJustify);
}

TEST(ColumInfoProviderRelativeTest, RelativeColumnsAreTheGrowthColumnsPercentAndTheFourCustomSets) {
  using enum TViewType;
  // A custom set counts as a whole, whatever the property id: 12345 and 0xFFFFFFFF are relative
  // without any mapper or interval knowing them. View types are relative one by one and only under
  // their own set. The root set is not relative.
  const struct {
    TShellColumnId column;
    bool relative;
  } cases[] = {
      {ViewColumnId(vt_Size), false},
      {ViewColumnId(vt_Allocated), false},
      {ViewColumnId(vt_FilesChange), false},
      {TShellColumns::FreeSize(), false},
      {{RootColumnFmtid, RootVolumeColumnPid}, false},
      {ViewColumnId(vt_Percent), true},
      {ViewColumnId(vt_SizeChange), true},
      {ViewColumnId(vt_SizeChangePercent), true},
      {ViewColumnId(vt_SizeChangeLastWeek), true},
      {ViewColumnId(vt_SizeChangeLastMonth), true},
      // The property id of a view type read under another set does not count.
      {{TShellColumns::FreeSize().Fmtid(), static_cast<std::uint32_t>(vt_Percent)}, false},
      {{FileTypeGroupColumnFmtid, 0}, true},
      {{ExtensionColumnFmtid, 12345}, true},
      {{FileAgeColumnFmtid, 0xFFFFFFFFU}, true},
      {{UserColumnFmtid, 1}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TBaseColumInfoProvider::ShouldIncludeRelativeViewType(c.column), c.relative) << c.column.ToString();
}

TEST_F(ColumnInfoProvidersTest, GroupColumnIsValidWhileAGroupOfItsNameExistsInAnyCase) {
  const auto groups = fOptions->GetFileTypes();
  const auto photos = New<TFileTypeGroup>("Holiday Photos", "*.jpg", "", "*.jpg");
  groups->AddGroupBeforeLast(photos);
  // The number stands for the name, not for the group object, so the column goes on meaning
  // "Holiday Photos" after the group gets another caption.
  const TShellColumnId column = NamedColumn(FileTypeGroupColumnFmtid, "Holiday Photos");
  const auto validator = GroupValidator();
  // Set once for the whole test: each IsValid below has to look at the groups as they are at that
  // moment, not at a result remembered from here.
  validator->SetValue(column);
  EXPECT_EQ(validator->GetValue(), column);
  EXPECT_TRUE(validator->IsValid());

  photos->SetCaption("Trips");
  EXPECT_FALSE(validator->IsValid());
  // A different group object whose name differs only in case makes the column valid again.
  groups->AddGroupBeforeLast(New<TFileTypeGroup>("HOLIDAY photos", "*.png", "", ""));
  EXPECT_TRUE(validator->IsValid());
  // FindGroup has to find "HOLIDAY photos" through the other spelling, since the first group is
  // called "Trips" by now.
  groups->Delete(groups->IndexOf(groups->FindGroup("Holiday Photos")));
  EXPECT_FALSE(validator->IsValid());

  EXPECT_THROW((void)validator->ErrorMessage(), ENotImplemented);
}

// Column sets are cleaned up on several threads at once, each setting its
// column and then asking whether it is valid through the one shared provider.
TEST_F(ColumnInfoProvidersTest, ThreadsValidatingGroupColumnsAtOnceEachSeeTheirOwnColumn) {
  const auto groups = fOptions->GetFileTypes();
  groups->AddGroupBeforeLast(New<TFileTypeGroup>("Present", "*.present", "", ""));
  // The mapper numbers "Absent" too, although no group has that name, so both columns are well
  // formed and differ only in validity.
  const TShellColumnId columns[] = {NamedColumn(FileTypeGroupColumnFmtid, "Present"),
                                    NamedColumn(FileTypeGroupColumnFmtid, "Absent")};
  const auto validator = GroupValidator();
  // Holds both threads until each has set its column. Without it one thread could set and read
  // back before the other writes, and a value shared between threads would go unnoticed.
  std::latch bothSet(2);
  TShellColumnId seen[2];
  // Starts as the opposite of the expected results, so a thread that stored nothing fails the
  // test.
  bool valid[2] = {false, true};
  testing::RunConcurrently(2, [&](int thread) {
    validator->SetValue(columns[thread]);
    bothSet.arrive_and_wait();
    seen[thread] = validator->GetValue();
    valid[thread] = validator->IsValid();
  });
  EXPECT_EQ(seen[0], columns[0]);
  EXPECT_EQ(seen[1], columns[1]);
  EXPECT_TRUE(valid[0]);
  EXPECT_FALSE(valid[1]);
  // Another thread's value does not reach this one.
  EXPECT_EQ(validator->GetValue(), TShellColumnId());
}

TEST_F(ColumnInfoProvidersTest, ColumnSetCleanUpDropsTheColumnsOfGroupsThatAreGone) {
  const auto groups = fOptions->GetFileTypes();
  const auto kept = New<TFileTypeGroup>("Kept", "*.kept", "", "");
  const auto renamed = New<TFileTypeGroup>("Renamed", "*.renamed", "", "");
  groups->AddGroupBeforeLast(kept);
  groups->AddGroupBeforeLast(renamed);
  const auto set = testing::ViewColumnSet({TViewType::vt_Name});
  const TShellColumnId keptColumn = NamedColumn(FileTypeGroupColumnFmtid, "Kept");
  const TShellColumnId renamedColumn = NamedColumn(FileTypeGroupColumnFmtid, "Renamed");
  set->Add(keptColumn, {});
  set->Add(renamedColumn, {});
  // Renamed only after its column is in the set, which leaves that column with the number of a
  // name no group bears.
  renamed->SetCaption("Something else");
  // Has to drop just that column; the name column and the one of "Kept" stay in their order.
  set->Sanitize();
  EXPECT_EQ(set->GetColumnIndexAll(), (TMetaDataArray{ViewColumnId(TViewType::vt_Name), keptColumn}));
}

}  // namespace
}  // namespace qel
