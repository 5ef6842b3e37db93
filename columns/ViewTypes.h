#pragma once
// The view types: the program's own columns, each a column of ViewTypeFmtid
// whose property id is the ordinal, with their captions, the shell columns
// they stand for and the names they are parsed from.

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "columns/InternalColumns.h"
#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/streams/HashDigest.h"

namespace qel {

// The order is persisted (property ids, saved column sets): append only.
QEL_ENUM(TViewType, vt_Name, vt_DisplayPath, vt_Size, vt_Allocated, vt_Percent, vt_Wasted, vt_CDSize, vt_Files,
         vt_Folders, vt_LastChange, vt_LastAccess, vt_CreationDate, vt_Owner, vt_Attributes, vt_FileType, vt_Extension,
         vt_DisplayPathWithoutName, vt_CompressionRate, vt_Permissions, vt_DirLevel, vt_AverageFileSize, vt_Version,
         vt_Error, vt_Annotation, vt_Title, vt_CurrentDate, vt_Hardlinks, vt_ADS, vt_MD5, vt_UserFullName,
         vt_UserComment, vt_OfficeAuthor, vt_OfficeLastSaveDate, vt_SizeChange, vt_SizeChangePercent,
         vt_SizeChangeLastWeek, vt_SizeChangeLastMonth, vt_PathLength, vt_SHA256, vt_InheritPermissions,
         vt_OwnPermissions, vt_LinkTarget, vt_FilesChange, vt_FRN, vt_UserQuotaUsage, vt_UserQuotaLimit,
         vt_LongHintText, vt_Cost, vt_Description, vt_OwnerSID, vt_EffectiveFullPath, vt_DirLevelAbsolute,
         vt_MatchReason, vt_NameWithoutExtension, vt_VersionCount, vt_ProtocolPrefix, vt_LocalPathOnRemoteSystem,
         vt_FullPath, vt_PathWithoutName, vt_ErrorCode, vt_ObjectID, vt_ImageIndex, vt_PathDelimiter, vt_GroupID,
         vt_NameLength, vt_SimilarFilename);

inline constexpr std::size_t kViewTypeCount = static_cast<std::size_t>(TViewType::vt_SimilarFilename) + 1;

// A set of view types (more than fit into one 64-bit EnumSet).
class TViewTypes {
 public:
  TViewTypes() noexcept = default;
  TViewTypes(std::initializer_list<TViewType> viewTypes) noexcept {
    for (const auto viewType : viewTypes) fBits.set(static_cast<std::size_t>(viewType));
  }
  // False for an ordinal outside the enumeration.
  [[nodiscard]] bool Contains(TViewType viewType) const noexcept {
    const auto ordinal = static_cast<std::size_t>(viewType);
    return ordinal < kViewTypeCount && fBits.test(ordinal);
  }

 private:
  std::bitset<kViewTypeCount> fBits;
};

class TViewTypeHelper {
 public:
  TViewTypeHelper() = delete;

  // (ViewTypeFmtid, ordinal).
  [[nodiscard]] static constexpr TShellColumnId ToMetaData(TViewType viewType) noexcept {
    return {ViewTypeFmtid, static_cast<std::uint32_t>(viewType)};
  }
  // The standard shell column that shows the same value; TShellColumns::Invalid()
  // for a view type without one.
  [[nodiscard]] static TShellColumnId ToShellColumnId(TViewType viewType);
  // The first view type (in ordinal order) whose shell column is the column:
  // TShellColumns::Path() gives vt_DisplayPath, not vt_FullPath.
  [[nodiscard]] static bool TryFromShellColumn(const TShellColumnId& column, TViewType& viewType);
  // The translated caption, in its long form where one exists ("Real Size"
  // for vt_Size). An ordinal outside the enumeration raises EUnknownEnumException.
  [[nodiscard]] static std::string GetCaption(TViewType viewType, bool longForm = false);
  // The member name without "vt_" ("DisplayPath").
  [[nodiscard]] static std::string GetName(TViewType viewType);
  // A name or caption, ignoring case and one pair of enclosing double quotes:
  // "Fullpath" (the old name of the displayed path, in any case but the
  // member name "FullPath" itself) gives vt_DisplayPath, "System.FileCount"
  // vt_Files; then the member name with or without "vt_"; then the short and the long
  // caption of each view type in ordinal order.
  [[nodiscard]] static bool TryParse(std::string_view text, TViewType& viewType);
};

// The digest a hash column shows: vt_MD5 ht_md5, vt_SHA256 ht_sha256; any
// other view type raises EUnknownEnumException.
[[nodiscard]] THashType ViewTypeToHashType(TViewType viewType);

}  // namespace qel
