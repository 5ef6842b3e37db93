#include "columns/ShellColumnCategorizer.h"

#include <array>
#include <span>
#include <unordered_map>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumns.h"
#include "core/Translate.h"

namespace qel {
namespace {

// A member of a group: by canonical name, or by key where the name is empty.
struct TCategoryMember {
  std::string_view Name;
  TShellColumnId Column;
};

constexpr TCategoryMember Named(std::string_view name) { return {name, {}}; }
constexpr TCategoryMember Keyed(TShellColumnId column) { return {{}, column}; }

struct TCategoryGroup {
  TShellColumnId Key;
  std::span<const TCategoryMember> Members;
};

using TCols = TShellColumns;
using TGroups = TShellColumnGroups;

// Columns that get no heading.
constexpr auto kNoHeadingMembers = std::to_array<TCategoryMember>({
    Named("System.TitleSortOverride"),
    Named("System.IsFlaggedComplete"),
    Named("System.ItemSearchLocation"),
    Named("System.DueDate"),
    Named("System.EndDate"),
    Named("System.StartDate"),
});

constexpr auto kOtherColumnsMembers = std::to_array<TCategoryMember>({
    Named("System.Home.Grouping"),
    Named("System.HomeGroupSharingStatus"),
});

constexpr auto kFilesystemMembers = std::to_array<TCategoryMember>({
    Keyed(TCols::Name()),
    Named("System.FileName"),
    Keyed(TCols::ElementType()),
    Named("System.ItemType"),
    Named("System.ItemTypeText"),
    Keyed(TCols::ParentFolder()),
    Named("System.ItemFolderNameDisplay"),
    Named("System.ItemFolderPathDisplay"),
    Named("System.ItemFolderPathDisplayNarrow"),
    Named("System.ItemNameDisplayWithoutExtension"),
    Named("System.ItemNamePrefix"),
    Named("System.ItemPathDisplay"),
    Keyed(TCols::ItemDate()),
    Keyed(TCols::CreateTime()),
    Keyed(TCols::WriteTime()),
    Keyed(TCols::AccessTime()),
    Keyed(TCols::Attributes()),
    Keyed(TCols::Size()),
    Named("System.OfflineAvailability"),
    Named("System.FileOfflineAvailabilityStatus"),
    Named("System.OfflineStatus"),
    Named("System.SharedWith"),
    Named("System.IsShared"),
    Named("System.StorageProviderState"),
    Named("System.StorageProviderUIStatus"),
    Keyed(TCols::Owner()),
    Named("System.FileOwner"),
    Named("System.ComputerName"),
    Keyed(TCols::FileExtension()),
    Named("System.FilePlaceholderStatus"),
    Named("System.FolderKind"),
    Keyed(TCols::FreeSize()),
    Keyed(TCols::Volume_FreeSpace()),
    Keyed(TCols::Volume_TotalSpace()),
    Named("System.PercentFull"),
    Named("System.TotalFileSize"),
    Named("System.IsDeleted"),
    Named("System.IsEncrypted"),
    Named("System.PerceivedType"),
    Named("System.FileCount"),
});

constexpr auto kOriginMembers = std::to_array<TCategoryMember>({
    Keyed(TCols::Author()),
    Named("System.ItemAuthors"),
    Named("System.Company"),
    Named("System.ApplicationName"),
    Keyed(TCols::Media_Copyright()),
    Named("System.CreatorAppId"),
    Named("System.DateAcquired"),
    Named("System.DateArchived"),
    Named("System.DateImported"),
    Named("System.Trademarks"),
    Named("System.SourceItem"),
});

// "System.ParentalRatingsOrganization" is the property's name; a member
// written without the "s" would name no property and match nothing.
constexpr auto kContentMembers = std::to_array<TCategoryMember>({
    Named("System.Category"),
    Named("System.ContentStatus"),
    Named("System.ContentType"),
    Named("System.DateCompleted"),
    Named("System.HighKeywords"),
    Named("System.Importance"),
    Named("System.ImportanceText"),
    Named("System.IsFlagged"),
    Named("System.IsIncomplete"),
    Named("System.IsInRead"),
    Named("System.ItemParticipants"),
    Named("System.ParentalRating"),
    Named("System.ParentalRatingReason"),
    Named("System.ParentalRatingsOrganization"),
    Named("System.Project"),
    Named("System.Sensitivity"),
    Named("System.SensitivityText"),
    Named("System.IsRead"),
});

constexpr auto kDescriptionMembers = std::to_array<TCategoryMember>({
    Keyed(TCols::Comment()),
    Named("System.FileFRN"),
    Keyed(TCols::FileVersion()),
    Named("System.Keywords"),
    Named("System.Kind"),
    Named("System.Language"),
    Named("System.MileageInformation"),
    Named("System.MimeType"),
    Named("System.Priority"),
    Named("System.PriorityText"),
    Named("System.Rating"),
    Named("System.RatingText"),
    Named("System.SharingStatus"),
    Named("System.Status"),
    Named("System.StorageProviderSharingStatus"),
    Named("System.Title"),
    Named("System.FileDescription"),
    Named("System.FlagColor"),
    Named("System.FlagStatus"),
});

constexpr auto kMessagesMembers = std::to_array<TCategoryMember>({
    Named("System.IsAttachment"),
    Named("System.Subject"),
});

constexpr auto kCameraMembers = std::to_array<TCategoryMember>({
    Named("System.Photo.CameraManufacturer"),
    Named("System.Photo.CameraModel"),
    Named("System.Photo.CameraSerialNumber"),
    Named("System.Photo.LensManufacturer"),
    Named("System.Photo.LensModel"),
    Named("System.Photo.FNumber"),
    Named("System.Photo.ExposureTime"),
    Named("System.Photo.ISOSpeed"),
    Named("System.Photo.ExposureBias"),
    Named("System.Photo.FocalLength"),
    Named("System.Photo.MaxAperture"),
    Named("System.Photo.MeteringMode"),
    Named("System.Photo.SubjectDistance"),
    Named("System.Photo.Flash"),
    Named("System.Photo.FlashEnergy"),
    Named("System.Photo.FocalLengthInFilm"),
});

// The other-columns key: the own custom set with property id 1.
constexpr TShellColumnId kOtherColumnsKey = TShellColumns::CreateCustomId(1);

constexpr auto kCategoryGroups = std::to_array<TCategoryGroup>({
    {TShellColumns::Invalid(), kNoHeadingMembers},
    {kOtherColumnsKey, kOtherColumnsMembers},
    {TGroups::Filesystem(), kFilesystemMembers},
    {TGroups::Origin(), kOriginMembers},
    {TGroups::Content(), kContentMembers},
    {TGroups::Description(), kDescriptionMembers},
    {TGroups::Messages(), kMessagesMembers},
    {TGroups::Camera(), kCameraMembers},
});

struct TPrefixRule {
  std::string_view Prefix;
  TShellColumnId Group;
};

// Tested in this order; the first match decides.
constexpr auto kPrefixRules = std::to_array<TPrefixRule>({
    {"System.Audio", TGroups::Music()},
    {"System.Calendar", TGroups::Calendar()},
    {"System.Contact", TGroups::Contact()},
    {"System.Document", TGroups::Content()},
    {"System.DRM", TGroups::Content()},
    {"System.GPS", TGroups::GPS()},
    {"System.Image", TGroups::Image()},
    {"System.Journal", TGroups::Contact()},
    {"System.Link", TGroups::Filesystem()},
    {"System.Media", TGroups::Media()},
    {"System.Message", TGroups::Messages()},
    {"System.Music", TGroups::Music()},
    {"System.Photo", TGroups::PhotoAdvanced()},
    {"System.RecordedTV", TGroups::RecordedTV()},
    {"System.Search", TGroups::Content()},
    {"System.Software", TGroups::Description()},
    {"System.Supplemental", TGroups::Description()},
    {"System.Task", TGroups::Description()},
    {"System.Video", TGroups::Video()},
    {"System.Activity", TGroups::Description()},
    {"System.Communication", TGroups::Description()},
    {"System.Devices", TGroups::Description()},
});

// The words of canonical names that the dialog shows translated.
constexpr auto kTranslatedNameWords = std::to_array<std::string_view>({
    "Artist", "Audio", "Calendar",   "Communication", "Contact",  "Devices",  "Document",        "DRM",
    "Home",   "Image", "Journal",    "Link",          "Media",    "Message",  "Microsoft Visio", "Music",
    "Note",   "Photo", "RecordedTV", "Search",        "Security", "Software", "System",          "Task",
    "Video",
});

// Member key to group key. A member named by a canonical name the property
// table does not know is left out: it could match no offered column.
const std::unordered_map<TShellColumnId, TShellColumnId>& GroupOfMember() {
  static const auto table = [] {
    std::unordered_map<TShellColumnId, TShellColumnId> result;
    for (const auto& group : kCategoryGroups)
      for (const auto& member : group.Members) {
        const auto column = member.Name.empty() ? member.Column : TShellColumnId::FromString(member.Name);
        if (column.IsValid()) result.try_emplace(column, group.Key);
      }
    return result;
  }();
  return table;
}

}  // namespace

TShellColumnId TShellColumnCategorizer::OtherColumnsGroup() noexcept { return kOtherColumnsKey; }

TShellColumnId TShellColumnCategorizer::GroupOfCanonicalName(std::string_view canonicalName) {
  for (const auto& rule : kPrefixRules)
    if (canonicalName.starts_with(rule.Prefix)) return rule.Group;
  return kOtherColumnsKey;
}

TShellColumnId TShellColumnCategorizer::GroupOf(const TShellColumnId& column) {
  const auto& table = GroupOfMember();
  if (const auto found = table.find(column); found != table.end()) return found->second;
  return GroupOfCanonicalName(column.ToString());
}

std::string TShellColumnCategorizer::ByShellGroup(const TCanonicalColumnInfo& columnInfo,
                                                  const TColumnType& /*columnType*/) {
  const auto group = GroupOf(columnInfo.ColumnID);
  if (!group.IsValid()) return {};
  if (group == kOtherColumnsKey) return Translate("Other Columns");
  return GetColumnInfoFromPropertySystem(group).fTitle;
}

std::string TShellColumnCategorizer::ByCanonicalName(const TCanonicalColumnInfo& columnInfo,
                                                     const TColumnType& columnType) {
  if (columnType.ID != ShellColumnTypeId) return columnType.Caption;
  const std::string_view name = columnInfo.CanonicalName;
  const auto lastDot = name.rfind('.');
  const auto cut = lastDot == std::string_view::npos ? name : name.substr(0, lastDot);
  constexpr std::string_view kSystemPrefix = "System.";
  if (!cut.starts_with(kSystemPrefix)) return std::string(cut);
  const auto word = cut.substr(kSystemPrefix.size());
  for (const auto translated : kTranslatedNameWords)
    if (word == translated) return Translate(word);
  return std::string(word);
}

}  // namespace qel
