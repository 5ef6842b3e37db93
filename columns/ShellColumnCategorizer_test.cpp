#include "columns/ShellColumnCategorizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Translate.h"

namespace qel {
namespace {

const TColumnType kShellType{ShellColumnTypeId, "Shell/Windows Explorer columns", ""};

std::string HeadingOf(const TShellColumnId& column) {
  return TShellColumnCategorizer::ByShellGroup({column, false, "", ""}, kShellType);
}

TShellColumnId Known(const char* name) {
  const auto column = TShellColumnId::FromString(name);
  EXPECT_TRUE(column.IsValid()) << name << " is not in the property table";
  return column;
}

struct TGroupCase {
  const char* Heading;
  std::vector<TShellColumnId> Members;
};

// Every member of the group table. Most of these would land elsewhere by
// their name's prefix ("System.Photo.CameraModel" as advanced photo), or
// under "Other Columns", so each row shows that the table decides first.
// "System.IsInRead" names no property and is not listed.
std::vector<TGroupCase> GroupTableCases() {
  using C = TShellColumns;
  return {
      {"",
       {Known("System.TitleSortOverride"), Known("System.IsFlaggedComplete"), Known("System.ItemSearchLocation"),
        Known("System.DueDate"), Known("System.EndDate"), Known("System.StartDate")}},
      {"Other Columns", {Known("System.Home.Grouping"), Known("System.HomeGroupSharingStatus")}},
      {"File system",
       {C::Name(),
        Known("System.FileName"),
        C::ElementType(),
        Known("System.ItemType"),
        Known("System.ItemTypeText"),
        C::ParentFolder(),
        Known("System.ItemFolderNameDisplay"),
        Known("System.ItemFolderPathDisplay"),
        Known("System.ItemFolderPathDisplayNarrow"),
        Known("System.ItemNameDisplayWithoutExtension"),
        Known("System.ItemNamePrefix"),
        Known("System.ItemPathDisplay"),
        C::ItemDate(),
        C::CreateTime(),
        C::WriteTime(),
        C::AccessTime(),
        C::Attributes(),
        C::Size(),
        Known("System.OfflineAvailability"),
        Known("System.FileOfflineAvailabilityStatus"),
        Known("System.OfflineStatus"),
        Known("System.SharedWith"),
        Known("System.IsShared"),
        Known("System.StorageProviderState"),
        Known("System.StorageProviderUIStatus"),
        C::Owner(),
        Known("System.FileOwner"),
        Known("System.ComputerName"),
        C::FileExtension(),
        Known("System.FilePlaceholderStatus"),
        Known("System.FolderKind"),
        C::FreeSize(),
        C::Volume_FreeSpace(),
        C::Volume_TotalSpace(),
        Known("System.PercentFull"),
        Known("System.TotalFileSize"),
        Known("System.IsDeleted"),
        Known("System.IsEncrypted"),
        Known("System.PerceivedType"),
        Known("System.FileCount")}},
      {"Origin",
       {C::Author(), Known("System.ItemAuthors"), Known("System.Company"), Known("System.ApplicationName"),
        C::Media_Copyright(), Known("System.CreatorAppId"), Known("System.DateAcquired"), Known("System.DateArchived"),
        Known("System.DateImported"), Known("System.Trademarks"), Known("System.SourceItem")}},
      {"Content",
       {Known("System.Category"), Known("System.ContentStatus"), Known("System.ContentType"),
        Known("System.DateCompleted"), Known("System.HighKeywords"), Known("System.Importance"),
        Known("System.ImportanceText"), Known("System.IsFlagged"), Known("System.IsIncomplete"),
        Known("System.ItemParticipants"), Known("System.ParentalRating"), Known("System.ParentalRatingReason"),
        Known("System.ParentalRatingsOrganization"), Known("System.Project"), Known("System.Sensitivity"),
        Known("System.SensitivityText"), Known("System.IsRead")}},
      {"Description",
       {C::Comment(), Known("System.FileFRN"), C::FileVersion(), Known("System.Keywords"), Known("System.Kind"),
        Known("System.Language"), Known("System.MileageInformation"), Known("System.MimeType"),
        Known("System.Priority"), Known("System.PriorityText"), Known("System.Rating"), Known("System.RatingText"),
        Known("System.SharingStatus"), Known("System.Status"), Known("System.StorageProviderSharingStatus"),
        Known("System.Title"), Known("System.FileDescription"), Known("System.FlagColor"), Known("System.FlagStatus")}},
      {"Messages", {Known("System.IsAttachment"), Known("System.Subject")}},
      {"Camera",
       {Known("System.Photo.CameraManufacturer"), Known("System.Photo.CameraModel"),
        Known("System.Photo.CameraSerialNumber"), Known("System.Photo.LensManufacturer"),
        Known("System.Photo.LensModel"), Known("System.Photo.FNumber"), Known("System.Photo.ExposureTime"),
        Known("System.Photo.ISOSpeed"), Known("System.Photo.ExposureBias"), Known("System.Photo.FocalLength"),
        Known("System.Photo.MaxAperture"), Known("System.Photo.MeteringMode"), Known("System.Photo.SubjectDistance"),
        Known("System.Photo.Flash"), Known("System.Photo.FlashEnergy"), Known("System.Photo.FocalLengthInFilm")}},
  };
}

TEST(TShellColumnCategorizerTest, EveryMemberOfTheGroupTableGetsItsGroupsHeading) {
  std::size_t members = 0;
  for (const auto& group : GroupTableCases()) {
    SCOPED_TRACE(group.Heading);
    for (const auto& column : group.Members) {
      EXPECT_EQ(HeadingOf(column), group.Heading) << column.ToString();
      ++members;
    }
  }
  // All but "System.IsInRead".
  EXPECT_EQ(members, 113u);
}

TEST(TShellColumnCategorizerTest, PrefixRulesAreTestedInOrderAndCaseSensitively) {
  using G = TShellColumnGroups;
  const auto other = TShellColumnCategorizer::OtherColumnsGroup();
  const struct {
    const char* Name;
    TShellColumnId Group;
  } cases[] = {
      {"System.Audio.SampleRate", G::Music()},
      {"System.Calendar.Location", G::Calendar()},
      {"System.Contact.FullName", G::Contact()},
      {"System.Document.PageCount", G::Content()},
      {"System.DRM.IsProtected", G::Content()},
      {"System.GPS.Latitude", G::GPS()},
      {"System.Image.Dimensions", G::Image()},
      {"System.Journal.EntryType", G::Contact()},
      {"System.Link.TargetParsingPath", G::Filesystem()},
      {"System.Media.Duration", G::Media()},
      {"System.Message.FromName", G::Messages()},
      {"System.Music.Artist", G::Music()},
      {"System.Photo.Orientation", G::PhotoAdvanced()},
      {"System.RecordedTV.EpisodeName", G::RecordedTV()},
      {"System.Search.Rank", G::Content()},
      {"System.Software.DateLastUsed", G::Description()},
      {"System.Supplemental.Tag", G::Description()},
      {"System.Task.Owner", G::Description()},
      {"System.Video.FrameRate", G::Video()},
      {"System.Activity.Id", G::Description()},
      {"System.Communication.AccountName", G::Description()},
      {"System.Devices.BatteryLife", G::Description()},
      // A prefix is not a word: "System.AudioX" still starts with "System.Audio".
      {"System.AudioX", G::Music()},
      // "System.Device." is not "System.Devices".
      {"System.DeviceInterface.Name", other},
      {"system.audio.SampleRate", other},
      {"System.Home.Grouping", other},
      {"System.IsFolder", other},
      {"", other},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(TShellColumnCategorizer::GroupOfCanonicalName(entry.Name), entry.Group) << entry.Name;
}

TEST(TShellColumnCategorizerTest, ColumnsOutsideTheTableAreHeadedByTheirPrefixGroupsTitle) {
  const struct {
    const char* Name;
    const char* Heading;
  } cases[] = {
      {"System.Photo.Orientation", "Advanced photo"},
      {"System.Journal.EntryType", "Contact"},
      {"System.Link.TargetParsingPath", "File system"},
      {"System.Link.Comment", "File system"},
      {"System.Contact.EmailAddress", "Contact"},
      {"System.GPS.Longitude", "GPS"},
      {"System.Music.Artist", "Music"},
      {"System.Audio.EncodingBitrate", "Music"},
      {"System.Search.AutoSummary", "Content"},
      {"System.RecordedTV.EpisodeName", "Recorded TV"},
      {"System.IsFolder", "Other Columns"},
      {"System.IsPinnedToNameSpaceTree", "Other Columns"},
  };
  for (const auto& entry : cases) EXPECT_EQ(HeadingOf(Known(entry.Name)), entry.Heading) << entry.Name;

  // Columns the property table does not name.
  EXPECT_EQ(HeadingOf(TShellColumns::Invalid()), "Other Columns");
  EXPECT_EQ(HeadingOf(TViewTypeHelper::ToMetaData(TViewType::vt_Size)), "Other Columns");
  EXPECT_EQ(HeadingOf(TShellColumnCategorizer::OtherColumnsGroup()), "Other Columns");
}

TEST(TShellColumnCategorizerTest, ByCanonicalNameCutsTheLastPartAndTranslatesKnownWords) {
  SetTranslator([](std::string_view text) { return "[" + std::string(text) + "]"; });
  const TColumnType ownType{CustomColumnTypeId, "Tolvane columns", ""};
  const struct {
    const char* CanonicalName;
    const TColumnType* Type;
    const char* Heading;
  } cases[] = {
      {"System.Photo.CameraModel", &kShellType, "[Photo]"},
      {"System.RecordedTV.EpisodeName", &kShellType, "[RecordedTV]"},
      // The cut name "System" lacks the dot after "System".
      {"System.Title", &kShellType, "System"},
      {"System.GPS.Latitude", &kShellType, "GPS"},
      {"System.Media.Sub.Name", &kShellType, "Media.Sub"},
      // Exact words only.
      {"System.photo.CameraModel", &kShellType, "photo"},
      {"Qel.Owner", &kShellType, "Qel"},
      {"NoDot", &kShellType, "NoDot"},
      {"", &kShellType, ""},
      {"System.Photo.CameraModel", &ownType, "Tolvane columns"},
  };
  for (const auto& entry : cases)
    EXPECT_EQ(TShellColumnCategorizer::ByCanonicalName({{}, false, "Caption", entry.CanonicalName}, *entry.Type),
              entry.Heading)
        << entry.CanonicalName;
  SetTranslator({});
}

}  // namespace
}  // namespace qel
