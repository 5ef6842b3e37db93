/*
 * Checks the view types against a table of expected captions, widths, alignments and groups, and
 * checks their mapping to shell columns, the parsing of their names and their hash types. The
 * table and the loops run over the ordinals from 0 up to kViewTypeCount, so a view type appended
 * to the enumeration fails the first test until it has a row. The translation test replaces the
 * translator that the captions go through and puts it back before it ends, since the other tests
 * compare plain English texts.
 */
#include "columns/ViewTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {
namespace {

using enum TViewType;
constexpr TAlignment L = TAlignment::taLeftJustify, R = TAlignment::taRightJustify, C = TAlignment::taCenter;

// One row per view type, in ordinal order: what the column dialogs and lists show.
struct ViewTypeRow {
  // Must equal the row's own index in kViewTypeRows; the first test stops at a row that is out of
  // place.
  TViewType viewType;
  const char* shortCaption;
  const char* longCaption;  // nullptr: the same as the short one
  std::uint32_t width;
  TAlignment alignment;
  const char* group;
};

// A new view type needs its row at the end, in the order of the enumeration. The captions are the
// untranslated texts, so they hold only while no translator is set.
const ViewTypeRow kViewTypeRows[] = {
    {vt_Name, "Name", nullptr, 150, L, "Common"},
    {vt_DisplayPath, "Path", nullptr, 280, L, "Common"},
    {vt_Size, "Size", "Real Size", 85, R, "Common"},
    {vt_Allocated, "Allocated", "Allocated Space", 85, R, "Common"},
    {vt_Percent, "% of Parent", nullptr, 85, C, "Others"},
    {vt_Wasted, "Wasted", "Wasted Space", 85, R, "Others"},
    {vt_CDSize, "Optical media size", nullptr, 85, R, "Others"},
    {vt_Files, "Files", nullptr, 55, R, "Others"},
    {vt_Folders, "Folders", nullptr, 55, R, "Others"},
    {vt_LastChange, "Last Modified", "Last Modified Date", 100, L, "Date and Time"},
    {vt_LastAccess, "Last Accessed", "Last Accessed Date", 100, L, "Date and Time"},
    {vt_CreationDate, "Creation Date", nullptr, 100, L, "Date and Time"},
    {vt_Owner, "Owner", nullptr, 125, L, "Common"},
    {vt_Attributes, "Attributes", nullptr, 70, L, "Common"},
    {vt_FileType, "Type", nullptr, 140, L, "Others"},
    {vt_Extension, "File Extension", nullptr, 80, L, "Common"},
    {vt_DisplayPathWithoutName, "Folder Path", "Path (Without Name)", 280, L, "Common"},
    {vt_CompressionRate, "Compression Rate", nullptr, 60, C, "Others"},
    {vt_Permissions, "Permissions", nullptr, 500, L, "Permissions"},
    {vt_DirLevel, "Dir Level (Relative)", nullptr, 55, R, "Others"},
    {vt_AverageFileSize, "Avg. File Size", nullptr, 85, R, "Others"},
    {vt_Version, "File Version", nullptr, 115, L, "Others"},
    {vt_Error, "Error", nullptr, 280, L, "Others"},
    {vt_Annotation, "Annotation", nullptr, 180, L, "Others"},
    {vt_Title, "Title", nullptr, 180, L, "Others"},
    {vt_CurrentDate, "Current Date", nullptr, 100, L, "Others"},
    {vt_Hardlinks, "Hardlinks", nullptr, 85, R, "Others"},
    {vt_ADS, "Alternate Data Streams", nullptr, 85, R, "Others"},
    {vt_MD5, "MD5 Checksum", nullptr, 125, L, "Checksum"},
    {vt_UserFullName, "Full User Name", nullptr, 180, L, "Others"},
    {vt_UserComment, "User Comment", nullptr, 180, L, "Others"},
    {vt_OfficeAuthor, "Author", nullptr, 180, L, "Others"},
    {vt_OfficeLastSaveDate, "Last Save Date", nullptr, 100, L, "Others"},
    {vt_SizeChange, "Growth", nullptr, 90, R, "Others"},
    {vt_SizeChangePercent, "% Growth", nullptr, 90, R, "Others"},
    {vt_SizeChangeLastWeek, "Growth last Week", nullptr, 90, R, "Others"},
    {vt_SizeChangeLastMonth, "Growth last Month", nullptr, 90, R, "Others"},
    {vt_PathLength, "Path Length", nullptr, 100, R, "Others"},
    {vt_SHA256, "SHA256 Checksum", nullptr, 180, L, "Checksum"},
    {vt_InheritPermissions, "Inherited Permissions", nullptr, 400, L, "Permissions"},
    {vt_OwnPermissions, "Own Permissions", nullptr, 300, L, "Permissions"},
    {vt_LinkTarget, "Link Target", nullptr, 280, L, "Others"},
    {vt_FilesChange, "Files Increase", nullptr, 55, R, "Others"},
    {vt_FRN, "File Reference Number", nullptr, 150, R, "Others"},
    {vt_UserQuotaUsage, "Quota Usage", nullptr, 150, R, "Others"},
    {vt_UserQuotaLimit, "Quota Limit", nullptr, 150, R, "Others"},
    {vt_LongHintText, "Long Hint", nullptr, 150, R, "Others"},
    {vt_Cost, "Cost (Allocated)", nullptr, 100, R, "Others"},
    {vt_Description, "Description", nullptr, 150, L, "Others"},
    {vt_OwnerSID, "Owner SID", nullptr, 150, R, "Others"},
    {vt_EffectiveFullPath, "Effective Path", nullptr, 150, R, "Others"},
    {vt_DirLevelAbsolute, "Dir Level", nullptr, 150, R, "Others"},
    {vt_MatchReason, "Match reason", nullptr, 150, R, "Others"},
    {vt_NameWithoutExtension, "Name without Extension", nullptr, 150, L, "Others"},
    {vt_VersionCount, "Number of Versions", nullptr, 150, R, "Others"},
    {vt_ProtocolPrefix, "Protocol prefix", nullptr, 150, R, "Others"},
    {vt_LocalPathOnRemoteSystem, "Local path on remote system", nullptr, 150, L, "Others"},
    {vt_FullPath, "Path (encoded)", nullptr, 280, L, "Others"},
    {vt_PathWithoutName, "Folder Path (encoded)", nullptr, 280, L, "Others"},
    {vt_ErrorCode, "Error Code", nullptr, 55, R, "Others"},
    {vt_ObjectID, "Object ID", nullptr, 150, R, "Others"},
    {vt_ImageIndex, "Image Index", nullptr, 150, R, "Others"},
    {vt_PathDelimiter, "Path Delimiter", nullptr, 150, R, "Others"},
    {vt_GroupID, "Group ID", nullptr, 150, R, "Others"},
    {vt_NameLength, "Name length", nullptr, 150, R, "Others"},
    {vt_SimilarFilename, "Similar Filename", nullptr, 150, R, "Others"},
};

// Each row is checked along two ways: through TViewTypeHelper directly, and through
// TMetaDataHelper with the column id made by ToMetaData, which must lead to the same short
// caption.
TEST(ViewTypesTest, EveryViewTypeHasItsCaptionsGroupAndColumnDefaults) {
  // Fatal on purpose: the loop indexes the table up to kViewTypeCount and would read past its end
  // if a row were absent.
  ASSERT_EQ(std::size(kViewTypeRows), kViewTypeCount);
  for (std::size_t ordinal = 0; ordinal < kViewTypeCount; ++ordinal) {
    const auto& row = kViewTypeRows[ordinal];
    // Names the view type in a failure message, as the loop otherwise gives no hint which row
    // failed.
    SCOPED_TRACE(EnumToString(row.viewType));
    ASSERT_EQ(static_cast<std::size_t>(row.viewType), ordinal);
    const auto column = TViewTypeHelper::ToMetaData(row.viewType);
    // The property id is the ordinal itself: vt_Size is the third member, so its column is
    // (ViewTypeFmtid, 2).
    EXPECT_EQ(column, TShellColumnId(ViewTypeFmtid, static_cast<std::uint32_t>(ordinal)));
    EXPECT_EQ(TViewTypeHelper::GetCaption(row.viewType), row.shortCaption);
    // A row without a long caption expects the short one in both forms: vt_Name gives "Name"
    // twice, while vt_Size gives "Size" and then "Real Size".
    EXPECT_EQ(TViewTypeHelper::GetCaption(row.viewType, true), row.longCaption ? row.longCaption : row.shortCaption);
    EXPECT_EQ(TMetaDataHelper::GetDisplayName(column), row.shortCaption);
    EXPECT_EQ(TMetaDataHelper::GetGroupName(column), row.group);
    const auto info = TMetaDataHelper::GetColumnInfo(column);
    EXPECT_EQ(info.fTitle, row.shortCaption);
    EXPECT_EQ(info.fWidth, row.width);
    EXPECT_EQ(info.fAlignment, row.alignment);
  }
}

// The translator set here puts angle brackets around each text it is given, which makes visible
// which parts of a caption pass through it.
TEST(ViewTypesTest, CaptionsAreTranslatedExceptTheFixedOnes) {
  SetTranslator([](std::string_view text) { return "<" + std::string(text) + ">"; });
  EXPECT_EQ(TViewTypeHelper::GetCaption(vt_Size, true), "<Real Size>");
  // This caption is put together from two texts translated one by one; the brackets and the blank
  // between them stay outside the translation. Without a translator it reads "Cost (Allocated)",
  // as in the table.
  EXPECT_EQ(TViewTypeHelper::GetCaption(vt_Cost), "<Cost> (<Allocated>)");
  // This caption and the next two come back without angle brackets, so they are the same in each
  // language.
  EXPECT_EQ(TViewTypeHelper::GetCaption(vt_ProtocolPrefix), "Protocol prefix");
  EXPECT_EQ(TViewTypeHelper::GetCaption(vt_ImageIndex), "Image Index");
  EXPECT_EQ(TViewTypeHelper::GetCaption(vt_PathDelimiter), "Path Delimiter");
  // Reached even when a check above fails, because EXPECT does not leave the test; a translator
  // left in place would spoil the captions in other tests.
  SetTranslator({});
  // kViewTypeCount is one past the last ordinal, the smallest value outside the enumeration. The
  // cast to void is there because the result is marked nodiscard.
  EXPECT_THROW((void)TViewTypeHelper::GetCaption(static_cast<TViewType>(kViewTypeCount)), EUnknownEnumException);
}

TEST(ViewTypesTest, ShellColumnsOfViewTypesAndBack) {
  // Lists just the view types with a shell column; one that is absent here is expected to give
  // TShellColumns::Invalid(). Path and ParentFolder appear twice, which matters for the way back
  // below.
  const std::map<TViewType, TShellColumnId> expected = {
      {vt_Name, TShellColumns::Name()},
      {vt_DisplayPath, TShellColumns::Path()},
      {vt_FullPath, TShellColumns::Path()},
      {vt_Size, TShellColumns::Size()},
      {vt_Allocated, {GuidLiteral("{B725F130-47EF-101A-A5F1-02608C9EEBAC}"), 18}},
      {vt_Files, TShellColumnId::FromString("System.FileCount")},
      {vt_LastChange, TShellColumns::WriteTime()},
      {vt_LastAccess, TShellColumns::AccessTime()},
      {vt_CreationDate, TShellColumns::CreateTime()},
      {vt_Owner, TShellColumns::Owner()},
      {vt_Attributes, TShellColumns::Attributes()},
      {vt_FileType, TShellColumns::ElementType()},
      {vt_Extension, TShellColumns::FileExtension()},
      {vt_DisplayPathWithoutName, TShellColumns::ParentFolder()},
      {vt_PathWithoutName, TShellColumns::ParentFolder()},
      {vt_Version, TShellColumns::FileVersion()},
      {vt_OfficeAuthor, TShellColumns::Author()},
      {vt_OfficeLastSaveDate, TShellColumns::SaveTime()},
      {vt_LinkTarget, TShellColumns::ShortcutTarget()},
      {vt_Description, TShellColumns::Title()},
  };
  // Makes the vt_Files row meaningful: if the name did not resolve, an invalid id could stand on
  // both sides of the comparison and the check would pass without proving anything.
  ASSERT_TRUE(TShellColumnId::FromString("System.FileCount").IsValid());
  for (std::size_t ordinal = 0; ordinal < kViewTypeCount; ++ordinal) {
    const auto viewType = static_cast<TViewType>(ordinal);
    SCOPED_TRACE(EnumToString(viewType));
    const auto found = expected.find(viewType);
    const auto shellColumn = found != expected.end() ? found->second : TShellColumns::Invalid();
    EXPECT_EQ(TViewTypeHelper::ToShellColumnId(viewType), shellColumn);
    // Normalizing a view type's own column must agree with ToShellColumnId, including the invalid
    // id for a view type without a shell column.
    EXPECT_EQ(TMetaDataHelper::Normalized(TViewTypeHelper::ToMetaData(viewType)), shellColumn);
  }
  // Two view types share a shell column: the first one wins.
  TViewType back{};
  ASSERT_TRUE(TViewTypeHelper::TryFromShellColumn(TShellColumns::Path(), back));
  EXPECT_EQ(back, vt_DisplayPath);
  ASSERT_TRUE(TViewTypeHelper::TryFromShellColumn(TShellColumns::ParentFolder(), back));
  EXPECT_EQ(back, vt_DisplayPathWithoutName);
  // Many view types map to the invalid column, the first of them vt_Percent, so a plain search for
  // an equal shell column would wrongly find that one. The invalid column must count as no match.
  EXPECT_FALSE(TViewTypeHelper::TryFromShellColumn(TShellColumns::Invalid(), back));
  // A valid shell column that no view type stands for is refused as well, yet normalizing it
  // returns it unchanged.
  EXPECT_FALSE(TViewTypeHelper::TryFromShellColumn(TShellColumns::Keywords(), back));
  EXPECT_EQ(TMetaDataHelper::Normalized(TShellColumns::Keywords()), TShellColumns::Keywords());
}

// The cases cover each source of names and the order between them. "FullPath" in exactly this case
// is the member name and gives vt_FullPath, while "Fullpath" and "FULLPATH" are the old name and
// give vt_DisplayPath.
TEST(ViewTypesTest, ParsesNamesCaptionsAndOldNames) {
  const struct {
    const char* text;
    TViewType expected;
  } cases[] = {
      {"Size", vt_Size},           {"vt_Size", vt_Size},
      {"size", vt_Size},           {"Real Size", vt_Size},
      {"real size", vt_Size},      {"\"Path\"", vt_DisplayPath},
      {"Fullpath", vt_DisplayPath}, {"FULLPATH", vt_DisplayPath},
      {"FullPath", vt_FullPath},   {"Path (encoded)", vt_FullPath},
      {"System.FileCount", vt_Files}, {"system.filecount", vt_Files},
      {"Path (Without Name)", vt_DisplayPathWithoutName}, {"Cost (Allocated)", vt_Cost},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    // Starts as vt_Name, which no case expects, so a parse that reports success without setting
    // the result is noticed.
    TViewType parsed{};
    ASSERT_TRUE(TViewTypeHelper::TryParse(testCase.text, parsed));
    EXPECT_EQ(parsed, testCase.expected);
  }
  TViewType parsed{};
  // A text that merely begins with a known name is no match; the whole text has to be equal.
  EXPECT_FALSE(TViewTypeHelper::TryParse("Sizes", parsed));
  EXPECT_FALSE(TViewTypeHelper::TryParse("", parsed));
  // A lone quote is not an enclosing pair and must be refused, not taken apart as if it had a
  // partner.
  EXPECT_FALSE(TViewTypeHelper::TryParse("\"", parsed));
}

TEST(ViewTypesTest, OnlyTheHashColumnsHaveAHashType) {
  EXPECT_EQ(ViewTypeToHashType(vt_MD5), THashType::ht_md5);
  EXPECT_EQ(ViewTypeToHashType(vt_SHA256), THashType::ht_sha256);
  // Caught by hand instead of with EXPECT_THROW because the message is compared too.
  try {
    (void)ViewTypeToHashType(vt_Size);
    // FAIL returns from the test and throws nothing here, so the handler below cannot hide it.
    FAIL() << "no exception";
  } catch (const EUnknownEnumException& error) {
    // The message names the enumeration and the member with its "vt_" prefix.
    EXPECT_STREQ(error.what(), "Unexpected flag found for enum type TViewType: vt_Size");
  }
}

}  // namespace
}  // namespace qel
