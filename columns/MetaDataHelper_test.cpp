/*
 * Checks the column helpers against expected values held in the tests: names and captions with
 * their way back, search fields, list defaults, sets of columns, and the hash of a column id. Most
 * tests walk a local array of cases and put the current case into SCOPED_TRACE, so a failure in a
 * loop tells which row it came from. ASSERT is used where the following lines need the result,
 * EXPECT elsewhere. One test registers a column info provider in the global container and does not
 * take it out again; the others only call the helpers.
 */
#include "columns/MetaDataHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "options/locator/ServiceLocator.h"

namespace qel {
namespace {

using enum TViewType;
using enum TPatternTarget;

constexpr TShellColumnId ViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }
// Not constexpr like ViewColumn, because TPatternTargetHelper::ToMetaData is an ordinary function
// defined in its own source file.
TShellColumnId TargetColumn(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

// Each row is followed in both directions: target to column and caption, then column and caption
// back to the target. The property ids do not follow the ordinals (ptaFolderName is 55,
// ptaParentFolderName 57), so they are written out instead of computed.
TEST(MetaDataHelperTest, PatternTargetsHaveTheirColumnsCaptionsAndWayBack) {
  const struct {
    TPatternTarget target;
    TShellColumnId column;
    const char* caption;
  } rows[] = {
      {ptaFileName, {PatternTargetFmtid, 54}, "File Name"},
      {ptaFullPath, ViewColumn(vt_DisplayPath), "Path"},
      {ptaOwner, ViewColumn(vt_Owner), "Owner"},
      {ptaParentFolderName, {PatternTargetFmtid, 57}, "Parent Folder Name"},
      {ptaAnyParentFolderName, {PatternTargetFmtid, 58}, "Any Parent Folder Name"},
      {ptaFolderName, {PatternTargetFmtid, 55}, "Folder Name"},
      {ptaObjectName, {PatternTargetFmtid, 61}, "File or Folder Name"},
      {ptaFileContent, {PatternTargetFmtid, 59}, "File Content"},
      {ptaFileContentCaseInsensitive, {PatternTargetFmtid, 60}, "File Content (Case Insensitive)"},
      {ptaFileType, {PatternTargetFmtid, 56}, "File Group"},
  };
  // Ties the rows to the enumeration: a change of kPatternTargetCount fails here until the rows
  // follow.
  ASSERT_EQ(std::size(rows), kPatternTargetCount);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.caption);
    EXPECT_EQ(TPatternTargetHelper::ToMetaData(row.target), row.column);
    EXPECT_EQ(TPatternTargetHelper::GetCaption(row.target), row.caption);
    EXPECT_EQ(TMetaDataHelper::ToPatternTarget(row.column), row.target);
    TPatternTarget parsed{};
    // The return value has to be checked as well as the target: parsed starts as the zero value,
    // which is ptaFileName, so for the first row the comparison alone would also pass after a
    // failed parse.
    ASSERT_TRUE(TPatternTargetHelper::TryParse(row.caption, parsed));
    EXPECT_EQ(parsed, row.target);
  }
  // This mapping goes one way only. ptaObjectName's own column has property id 61, so vt_Name
  // cannot stand in the rows above.
  EXPECT_EQ(TMetaDataHelper::ToPatternTarget(ViewColumn(vt_Name)), ptaObjectName);
  TPatternTarget parsed{};
  // Captions are compared with their case, so "file name" does not find "File Name".
  EXPECT_FALSE(TPatternTargetHelper::TryParse("file name", parsed));

  // Written as try and catch instead of EXPECT_THROW because the message text is checked too.
  try {
    (void)TMetaDataHelper::ToPatternTarget(ViewColumn(vt_Size));
    FAIL() << "no exception";
  } catch (const EUnknownValueException& error) {
    EXPECT_STREQ(error.what(), "Given TMetaData cannot be converted to TPatternTarget");
  }
  // The format id alone does not make a column a target: 62 is one past 61, the highest property
  // id in the rows.
  EXPECT_THROW((void)TMetaDataHelper::ToPatternTarget({PatternTargetFmtid, 62}), EUnknownValueException);
  // The ordinals run from 0 to 9, so 10 is the first value outside them and tests the edge of the
  // range check.
  try {
    (void)TPatternTargetHelper::ToMetaData(static_cast<TPatternTarget>(10));
    FAIL() << "no exception";
  } catch (const EUnknownEnumException& error) {
    EXPECT_STREQ(error.what(), "TPatternTarget 10 cannot be converted to TMetaData");
  }
}

// Saved filters and query texts store columns by name: each one must come
// back as the same column.
TEST(MetaDataHelperTest, EveryOwnColumnRoundTripsThroughItsPropertyName) {
  // Collects the columns first, so that one loop can put them all through the same round trip.
  TMetaDataArray columns;
  for (std::size_t ordinal = 0; ordinal < kViewTypeCount; ++ordinal)
    columns.push_back(ViewColumn(static_cast<TViewType>(ordinal)));
  // ptaFullPath and ptaOwner add the columns of vt_DisplayPath and vt_Owner a second time; the
  // repeats do no harm, as each column is checked on its own.
  for (std::size_t ordinal = 0; ordinal < kPatternTargetCount; ++ordinal)
    columns.push_back(TargetColumn(static_cast<TPatternTarget>(ordinal)));
  columns.push_back(ChildCountColumn);
  columns.push_back(ItemCountColumn);
  // Stands for the columns whose names come from the property table instead of from an
  // enumeration.
  columns.push_back(TShellColumns::Keywords());

  for (const auto& column : columns) {
    const auto name = TMetaDataHelper::GetPropertyName(column);
    SCOPED_TRACE(name);
    TShellColumnId parsed;
    // Stops at the first name that cannot be read, since parsed would then hold nothing worth
    // comparing.
    ASSERT_TRUE(TMetaDataHelper::TryParse(name, parsed));
    EXPECT_EQ(parsed, column);
  }
  EXPECT_EQ(TMetaDataHelper::GetPropertyName(ViewColumn(vt_DisplayPath)), "DisplayPath");
  EXPECT_EQ(TMetaDataHelper::GetPropertyName(TargetColumn(ptaFileName)), "FileName");
  // "FileType" is vt_FileType's name already.
  EXPECT_EQ(TMetaDataHelper::GetPropertyName(TargetColumn(ptaFileType)), "ptaFileType");
  EXPECT_EQ(TMetaDataHelper::GetPropertyName(ChildCountColumn), "Qel.ChildCount");
  EXPECT_EQ(TMetaDataHelper::GetPropertyName(ItemCountColumn), "Qel.ItemCount");
  EXPECT_EQ(TMetaDataHelper::GetPropertyName(TShellColumns::Keywords()), "System.Keywords");
}

// Covers the forms of text beyond the stable name: captions ("File Group"), another case
// ("qel.itemcount") and names without their prefix ("keywords"). "System.Document.DateSaved" is
// the special case, as it gives a view type although the property table has an entry of that name.
TEST(MetaDataHelperTest, ParsesNamesCaptionsAndPropertyNames) {
  const struct {
    const char* text;
    TShellColumnId expected;
  } cases[] = {
      {"Size", ViewColumn(vt_Size)},
      {"Fullpath", ViewColumn(vt_DisplayPath)},
      {"File Group", TargetColumn(ptaFileType)},
      {"ChildCount", ChildCountColumn},
      {"qel.itemcount", ItemCountColumn},
      {"FileCount", TShellColumnId::FromString("System.FileCount")},
      {"System.Keywords", TShellColumns::Keywords()},
      {"keywords", TShellColumns::Keywords()},
      {"System.Document.DateSaved", ViewColumn(vt_OfficeLastSaveDate)},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    TShellColumnId parsed;
    ASSERT_TRUE(TMetaDataHelper::TryParse(testCase.text, parsed));
    EXPECT_EQ(parsed, testCase.expected);
  }
  // One unknown name without the "System." prefix and one with it, so both spellings are seen to
  // fail.
  TShellColumnId parsed;
  EXPECT_FALSE(TMetaDataHelper::TryParse("NoSuchColumn", parsed));
  EXPECT_FALSE(TMetaDataHelper::TryParse("System.NoSuchColumn", parsed));
}

// Several columns share a field, so a field name cannot be turned back into one column. Near
// relatives can also differ: ptaObjectName gives "filename" but ptaFileName "unknown", and
// vt_OfficeAuthor gives "CreatedBy" but TShellColumns::Author() "unknown".
TEST(MetaDataHelperTest, SearchServiceFieldNames) {
  const struct {
    TShellColumnId column;
    const char* field;
  } cases[] = {
      {ViewColumn(vt_Name), "filename"},
      {TargetColumn(ptaObjectName), "filename"},
      {ViewColumn(vt_FullPath), "parentlink"},
      {ViewColumn(vt_DisplayPath), "parentlink"},
      {ViewColumn(vt_DisplayPathWithoutName), "parentlink"},
      {ViewColumn(vt_PathWithoutName), "parentlink"},
      {TargetColumn(ptaParentFolderName), "parentlink"},
      {TargetColumn(ptaAnyParentFolderName), "parentlink"},
      {ViewColumn(vt_FileType), "filetype"},
      {ViewColumn(vt_Extension), "filetype"},
      {TargetColumn(ptaFileType), "filetype"},
      {ViewColumn(vt_Size), "size"},
      {ViewColumn(vt_LastAccess), "DisplayDate"},
      {ViewColumn(vt_CreationDate), "created"},
      {ViewColumn(vt_LastChange), "LastModifiedTime"},
      {ViewColumn(vt_Owner), "CreatedBy"},
      {ViewColumn(vt_OfficeAuthor), "CreatedBy"},
      {TargetColumn(ptaFileContent), "body"},
      {TargetColumn(ptaFileContentCaseInsensitive), "body"},
      {TShellColumns::LastSavedBy(), "LastModifiedBy"},
      {TShellColumns::Photo_DateTaken(), "ImageDateCreated"},
      {TShellColumns::Keywords(), "keywords"},
      {TargetColumn(ptaFileName), "unknown"},
      {TargetColumn(ptaFolderName), "unknown"},
      {ViewColumn(vt_Allocated), "unknown"},
      {TShellColumns::Author(), "unknown"},
  };
  for (const auto& testCase : cases) {
    // Traces the column, not the field, because a field such as "parentlink" occurs in many rows.
    SCOPED_TRACE(ShellColumnIdToDebugText(testCase.column));
    EXPECT_EQ(TMetaDataHelper::GetSearchServiceFieldName(testCase.column), testCase.field);
  }
}

TEST(MetaDataHelperTest, InternalAndPatternTargetColumnsHaveNamesGroupsAndDefaults) {
  const struct {
    TShellColumnId column;
    const char* title;
    std::uint32_t width;
    TAlignment alignment;
    const char* group;
  } cases[] = {
      {ChildCountColumn, "Child item count", 55, TAlignment::taRightJustify, "Common"},
      {ItemCountColumn, "Items total", 55, TAlignment::taRightJustify, "Common"},
      {UserGroupColumn, "User/Group", 160, TAlignment::taLeftJustify, "Others"},
      {PermissionAddedColumn, "Permission added", 180, TAlignment::taLeftJustify, "Others"},
      {PermissionRemovedColumn, "Permission removed", 180, TAlignment::taLeftJustify, "Others"},
      {InheritanceColumn, "Inheritance", 80, TAlignment::taLeftJustify, "Others"},
      // From the property table (12 characters of 8 pixels), right-justified.
      {TShellColumns::FreeSize(), "Free space", 96, TAlignment::taRightJustify, "Others"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.title);
    const auto info = TMetaDataHelper::GetColumnInfo(testCase.column);
    EXPECT_EQ(info.fTitle, testCase.title);
    EXPECT_EQ(info.fWidth, testCase.width);
    EXPECT_EQ(info.fAlignment, testCase.alignment);
    // These columns are neither view types nor pattern targets, so the display name is expected to
    // fall through to the title of GetColumnInfo.
    EXPECT_EQ(TMetaDataHelper::GetDisplayName(testCase.column), testCase.title);
    EXPECT_EQ(TMetaDataHelper::GetGroupName(testCase.column), testCase.group);
  }
  EXPECT_EQ(TMetaDataHelper::GetDisplayName(TargetColumn(ptaFileContent)), "File Content");
  EXPECT_EQ(TMetaDataHelper::GetGroupName(TargetColumn(ptaFileType)), "Common");
  EXPECT_EQ(TMetaDataHelper::GetGroupName(TargetColumn(ptaFileName)), "Others");
}

// Makes title and width out of the property id, so a test picks the width it wants by the id it
// asks for.
class TNarrowColumnInfoProvider : public TInterfacedObject, public IColumnInfoProvider {
 public:
  void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) override {
    columnInfo.fTitle = "Age " + std::to_string(column.GetPid());
    columnInfo.fWidth = column.GetPid();
    columnInfo.fAlignment = TAlignment::taCenter;
  }
};

TEST(MetaDataHelperTest, ColumnsOfOtherSetsAskTheProviderRegisteredForTheirSet) {
  constexpr TGUID kAgeSet = GuidLiteral("{5A3C2B1D-0E0F-4A4B-9C9D-112233445566}");
  // The text must spell the same GUID as kAgeSet, since the provider is looked up by the format id
  // of the column. Registration comes before Build, and the lookups after it.
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TNarrowColumnInfoProvider>(
      "{5A3C2B1D-0E0F-4A4B-9C9D-112233445566}");
  TQelGlobalContainer::Build();

  const auto wide = TMetaDataHelper::GetColumnInfo({kAgeSet, 40});
  EXPECT_EQ(wide.fTitle, "Age 40");
  EXPECT_EQ(wide.fWidth, 40u);
  EXPECT_EQ(wide.fAlignment, TAlignment::taCenter);
  // Too narrow a width from any source becomes 100.
  EXPECT_EQ(TMetaDataHelper::GetColumnInfo({kAgeSet, 19}).fWidth, 100u);
  // The display name reaches the provider as well; the narrow width 7 has no influence on the
  // title.
  EXPECT_EQ(TMetaDataHelper::GetDisplayName({kAgeSet, 7}), "Age 7");

  // No provider and no description: the property system's title of an unknown key.
  const TShellColumnId unknown{GuidLiteral("{00000001-0000-0000-0000-000000000000}"), 3};
  // With nothing known about the key, its own text serves as the title: the format id in braces, a
  // comma and the property id.
  EXPECT_EQ(TMetaDataHelper::GetColumnInfo(unknown).fTitle, "{00000001-0000-0000-0000-000000000000},3");
  EXPECT_EQ(TMetaDataHelper::GetColumnInfo(TShellColumns::Keywords()).fTitle, "Tags");
}

TEST(MetaDataHelperTest, ViewTypeSetsAndArrays) {
  EXPECT_TRUE(TMetaDataHelper::IsSizeChangeColumn(ViewColumn(vt_FilesChange)));
  EXPECT_TRUE(TMetaDataHelper::IsSizeChangeColumn(ViewColumn(vt_SizeChangeLastMonth)));
  EXPECT_FALSE(TMetaDataHelper::IsSizeChangeColumn(ViewColumn(vt_Size)));
  // A property id counts as a view type only together with ViewTypeFmtid, so 33 in another set is
  // no growth column.
  EXPECT_FALSE(TMetaDataHelper::IsSizeChangeColumn({PatternTargetFmtid, 33}));
  EXPECT_TRUE(TMetaDataHelper::IsViewTypeIn(ViewColumn(vt_SimilarFilename), {vt_SimilarFilename}));
  EXPECT_FALSE(TMetaDataHelper::IsViewTypeIn({ViewTypeFmtid, 72}, {vt_Name}));
  // 66 + 64 is 130. A set that wrapped its ordinals at 64 would take 130 for 66, which is why
  // IsViewTypeIn compares the property id with kViewTypeCount before it asks the set.
  EXPECT_FALSE(TMetaDataHelper::IsViewTypeIn({ViewTypeFmtid, 66 + 64}, {vt_DisplayPath}));

  EXPECT_FALSE(TMetaDataHelper::Normalized(ViewColumn(vt_Percent)).IsValid());

  const auto size = ViewColumn(vt_Size);
  const auto name = ViewColumn(vt_Name);
  // The second size and the invalid column drop out, and what is left keeps its order.
  EXPECT_EQ(TMetaDataArrayHelper::Unique({size, TShellColumns::Invalid(), size, name}), (TMetaDataArray{size, name}));
  EXPECT_EQ(TMetaDataArrayHelper::Without({size, name}, {name}), TMetaDataArray{size});
  EXPECT_TRUE(TMetaDataArrayHelper::IsEmpty({}));
  EXPECT_TRUE(TMetaDataHelper::IsInArray(name, {size, name}));
  EXPECT_FALSE(TMetaDataHelper::IsInArray(name, {size}));
}

TEST(MetaDataHelperTest, ComparerHashesTheTwentyBytesOfTheIdWithLookup3) {
  // The published test values of lookup3's hashlittle.
  EXPECT_EQ(BobJenkinsHash("", 0, 0), 0xDEADBEEFu);
  // The text has 30 characters; its closing zero is not hashed. The next line changes only the
  // seed and must give another value.
  EXPECT_EQ(BobJenkinsHash("Four score and seven years ago", 30, 0), 0x17770551u);
  EXPECT_EQ(BobJenkinsHash("Four score and seven years ago", 30, 1), 0xCD628161u);

  const auto comparer = TMetaDataHelper::GetComparer();
  // The GUID is chosen so that its bytes in memory count up from 1: on a little-endian machine
  // 0x04030201 is stored as 1, 2, 3, 4, and 0x14131211 supplies 17 to 20 after the 16 bytes of the
  // GUID.
  const TShellColumnId id{GuidLiteral("{04030201-0605-0807-090A-0B0C0D0E0F10}"), 0x14131211};
  const std::uint8_t bytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  EXPECT_EQ(comparer.GetHashCode(id), BobJenkinsHash(bytes, sizeof bytes, 0));
  EXPECT_TRUE(comparer.Equals(id, TShellColumnId(id.Fmtid(), id.GetPid())));
  EXPECT_FALSE(comparer.Equals(id, TShellColumnId(id.Fmtid(), 1)));

  // The comparer is named twice because it serves both as the hash and as the equality of the set.
  std::unordered_set<TShellColumnId, TShellColumnIdComparer, TShellColumnIdComparer> set;
  set.insert(ViewColumn(vt_Size));
  set.insert(ViewColumn(vt_Size));
  set.insert(TShellColumns::Size());
  // The repeated view type counts once, while the shell column for the size stays an entry of its
  // own: the comparer does not normalize columns.
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace qel
