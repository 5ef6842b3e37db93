/*
 * Maps view types to shell columns, captions, names and hash types, and finds view types from
 * columns or text. The reverse lookups, TryFromShellColumn and the caption search of TryParse,
 * walk the ordinals from 0 and call the forward functions, so a change there changes both
 * directions. The caption table is indexed by ordinal, so its order must follow the enum. Both Try
 * methods write their result only on success.
 */
#include "columns/ViewTypes.h"

#include <array>
#include <cstdint>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Short captions in ordinal order; vt_Cost is composed (see GetCaption).
constexpr std::array<std::string_view, kViewTypeCount> kViewTypeShortCaptions = {
    "Name", "Path", "Size", "Allocated", "% of Parent", "Wasted", "Optical media size", "Files", "Folders",
    "Last Modified", "Last Accessed", "Creation Date", "Owner", "Attributes", "Type", "File Extension",
    "Folder Path", "Compression Rate", "Permissions", "Dir Level (Relative)", "Avg. File Size", "File Version",
    "Error", "Annotation", "Title", "Current Date", "Hardlinks", "Alternate Data Streams", "MD5 Checksum",
    "Full User Name", "User Comment", "Author", "Last Save Date", "Growth", "% Growth", "Growth last Week",
    "Growth last Month", "Path Length", "SHA256 Checksum", "Inherited Permissions", "Own Permissions",
    "Link Target", "Files Increase", "File Reference Number", "Quota Usage", "Quota Limit", "Long Hint", "Cost",
    "Description", "Owner SID", "Effective Path", "Dir Level", "Match reason", "Name without Extension",
    "Number of Versions", "Protocol prefix", "Local path on remote system", "Path (encoded)",
    "Folder Path (encoded)", "Error Code", "Object ID", "Image Index", "Path Delimiter", "Group ID", "Name length",
    "Similar Filename"};

// Lists just the types with a long caption of their own; the rest share the short one. The ordinal
// indexes the table unchecked, so callers must have tested the range, as GetCaption does.
std::string_view ViewTypeLongCaptionText(TViewType viewType) {
  switch (viewType) {
    case TViewType::vt_Size: return "Real Size";
    case TViewType::vt_Allocated: return "Allocated Space";
    case TViewType::vt_Wasted: return "Wasted Space";
    case TViewType::vt_LastChange: return "Last Modified Date";
    case TViewType::vt_LastAccess: return "Last Accessed Date";
    case TViewType::vt_DisplayPathWithoutName: return "Path (Without Name)";
    default: return kViewTypeShortCaptions[static_cast<std::size_t>(viewType)];
  }
}

// Captions that stay the same in every language: GetCaption does not pass them to Translate.
bool ViewTypeCaptionIsFixed(TViewType viewType) {
  return viewType == TViewType::vt_ProtocolPrefix || viewType == TViewType::vt_ImageIndex ||
         viewType == TViewType::vt_PathDelimiter;
}

std::string_view WithoutEnclosingQuotes(std::string_view text) {
  // The length test keeps a lone quote as it is: it is both front and back, and size() - 2 would
  // wrap around.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

TShellColumnId TViewTypeHelper::ToShellColumnId(TViewType viewType) {
  using enum TViewType;
  // Some view types share one column (vt_DisplayPath and vt_FullPath both give Path), so the way
  // back cannot tell which of them was meant.
  switch (viewType) {
    case vt_Name: return TShellColumns::Name();
    case vt_DisplayPath:
    case vt_FullPath: return TShellColumns::Path();
    case vt_Size: return TShellColumns::Size();
    // The file allocation size of the storage set.
    case vt_Allocated: return {shell_column_sets::Storage, 18};
    case vt_Files: return TShellColumnId::FromString("System.FileCount");
    case vt_LastChange: return TShellColumns::WriteTime();
    case vt_LastAccess: return TShellColumns::AccessTime();
    case vt_CreationDate: return TShellColumns::CreateTime();
    case vt_Owner: return TShellColumns::Owner();
    case vt_Attributes: return TShellColumns::Attributes();
    case vt_FileType: return TShellColumns::ElementType();
    case vt_Extension: return TShellColumns::FileExtension();
    case vt_DisplayPathWithoutName:
    case vt_PathWithoutName: return TShellColumns::ParentFolder();
    case vt_Version: return TShellColumns::FileVersion();
    case vt_OfficeAuthor: return TShellColumns::Author();
    case vt_OfficeLastSaveDate: return TShellColumns::SaveTime();
    case vt_LinkTarget: return TShellColumns::ShortcutTarget();
    case vt_Description: return TShellColumns::Title();
    default: return TShellColumns::Invalid();
  }
}

bool TViewTypeHelper::TryFromShellColumn(const TShellColumnId& column, TViewType& viewType) {
  for (std::size_t ordinal = 0; ordinal < kViewTypeCount; ++ordinal) {
    const auto candidate = static_cast<TViewType>(ordinal);
    const auto shellColumn = ToShellColumnId(candidate);
    // Without the validity test an invalid column would match the first view type that has no
    // shell column. Where types share a column, the lowest ordinal wins.
    if (shellColumn.IsValid() && shellColumn == column) {
      viewType = candidate;
      return true;
    }
  }
  return false;
}

std::string TViewTypeHelper::GetCaption(TViewType viewType, bool longForm) {
  // Must come first: both caption sources below index the table with this value.
  if (static_cast<std::size_t>(viewType) >= kViewTypeCount) throw EUnknownEnumException::CreateFor(viewType);
  // Composed of two translated words, so the table's plain "Cost" is not returned for this type.
  if (viewType == TViewType::vt_Cost) return Translate("Cost") + " (" + Translate("Allocated") + ")";
  const auto caption =
      longForm ? ViewTypeLongCaptionText(viewType) : kViewTypeShortCaptions[static_cast<std::size_t>(viewType)];
  return ViewTypeCaptionIsFixed(viewType) ? std::string(caption) : Translate(caption);
}

std::string TViewTypeHelper::GetName(TViewType viewType) {
  const auto name = EnumToString(viewType);
  // "vt_Size" becomes "Size", a form that TryParse accepts again.
  return name.starts_with("vt_") ? name.substr(3) : name;
}

bool TViewTypeHelper::TryParse(std::string_view text, TViewType& viewType) {
  const auto name = WithoutEnclosingQuotes(text);
  // Spelling decides: "fullpath" or "Fullpath" means vt_DisplayPath, while the exact "FullPath"
  // passes on to the enum lookup and gives vt_FullPath.
  if (SameTextAscii(name, "Fullpath") && name != "FullPath") {
    viewType = TViewType::vt_DisplayPath;
    return true;
  }
  // The dotted shell name cannot be an enum member, so it needs its own test; ToShellColumnId uses
  // the same name for vt_Files.
  if (SameTextAscii(name, "System.FileCount")) {
    viewType = TViewType::vt_Files;
    return true;
  }
  // Tries the short form first ("Size" as "vt_Size"), then the text as it stands, for names that
  // already carry the prefix.
  auto member = EnumFromString<TViewType>("vt_" + std::string(name), true);
  if (!member) member = EnumFromString<TViewType>(name, true);
  if (member) {
    viewType = *member;
    return true;
  }
  // Captions come last, so a member name wins over an equal caption of another type. They are
  // compared in their translated form; untranslated, "Real Size" finds vt_Size by its long
  // caption. On equal captions the lowest ordinal wins.
  for (std::size_t ordinal = 0; ordinal < kViewTypeCount; ++ordinal) {
    const auto candidate = static_cast<TViewType>(ordinal);
    if (SameTextLocale(name, GetCaption(candidate, false)) || SameTextLocale(name, GetCaption(candidate, true))) {
      viewType = candidate;
      return true;
    }
  }
  return false;
}

THashType ViewTypeToHashType(TViewType viewType) {
  switch (viewType) {
    case TViewType::vt_MD5: return THashType::ht_md5;
    case TViewType::vt_SHA256: return THashType::ht_sha256;
    // Throws instead of picking a default, so callers must pass one of the two checksum types.
    default: throw EUnknownEnumException::CreateFor(viewType);
  }
}

}  // namespace qel
