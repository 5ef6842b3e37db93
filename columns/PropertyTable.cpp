/*
 * Holds the constant list of known properties and finds entries by key, by exact name, or by name
 * in whatever case. DescribeProperty builds each entry and supplies a width where none is given.
 * The searches do not walk the list: each kind has its own hash map, filled from the list by the
 * first call that needs it and only read afterwards. Both the entries and the maps stay in place
 * between calls, so results can point straight into the list. An unknown key or name is an
 * ordinary outcome, reported as null or an empty optional and not by an exception.
 */
#include "columns/PropertyTable.h"

#include <array>
#include <string>
#include <unordered_map>

#include "columns/ShellColumns.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Widths by display type where an entry gives none.
constexpr std::uint16_t DefaultWidthOfDisplayType(TPropertyDisplayType type) {
  // The widths are in characters, not pixels. There is no default label, so a compiler that warns
  // about unhandled enumerators can point here when a display type is added; until it gets a case,
  // the new type takes the width after the switch.
  switch (type) {
    case TPropertyDisplayType::PDDT_NUMBER:
      // System.FreeSpace gives no width and so gets these 12 characters, which the column tests
      // expect to see as 12 * 8 = 96 pixels. Numbers with few digits carry their own smaller
      // width, as System.Document.PageCount does with 8.
      return 12;
    case TPropertyDisplayType::PDDT_BOOLEAN:
      // All the boolean entries of the table leave their width out, so this value decides for
      // every one of them, whatever the length of the title: "Shared" and "Pinned to navigation
      // pane" both get 8.
      return 8;
    case TPropertyDisplayType::PDDT_DATETIME:
      // No date entry in the table gives a width of its own. A change here therefore changes the
      // default of all the date columns at once, from System.DateModified to
      // System.Software.DateLastUsed.
      return 18;
    case TPropertyDisplayType::PDDT_ENUMERATED:
      // The enumerated entries rely on this value without exception. One that needs more room for
      // its texts can be given a width as the last argument of DescribeProperty, which leaves the
      // others as they are.
      return 15;
    case TPropertyDisplayType::PDDT_STRING:
      // Strings leave the switch and share the general width below. Many string entries override
      // it, since their contents differ so much in length: System.ParsingPath asks for 50,
      // System.ItemNameDisplay for 30 and System.FileExtension for 10.
      break;
  }
  // Reached by strings and also by a value that matches none of the cases, so the function has a
  // result for whatever it is passed. System.Keywords, which gives no width, ends up with 20.
  return 20;
}

// Makes one entry of the table. Name and title are views, so they must refer to text that outlives
// the table; string literals do. The group is whatever key is passed and is not worked out from
// the name: System.Task.Owner is listed under Description and System.Journal.EntryType under
// Contact. Titles may repeat ("Owner", "Path" and "Status" occur more than once), so only the name
// and the key can identify an entry.
constexpr TPropertyDescription DescribeProperty(std::string_view name, TShellColumnId key, std::string_view displayName,
                                                TPropertyDisplayType type, TShellColumnId group,
                                                std::uint16_t width = 0) {
  // A width of 0 means "not given" and cannot be asked for as a real width.
  // System.Music.TrackNumber passes 5 and keeps it; System.Size passes nothing and gets the 12 of
  // its display type. Both arms are std::uint16_t, so the result keeps that type and is not
  // widened to int, which matters because braces reject narrowing conversions. The values are
  // matched to the fields by position, so their order must follow the declaration of
  // TPropertyDescription.
  return {name, key, displayName, type, group, width != 0 ? width : DefaultWidthOfDisplayType(type)};
}

// Spells out a key that is given directly in the table and not through a name in TShellColumns.
// Being consteval, it can run only during compilation: a GUID text that GuidLiteral cannot turn
// into a constant stops the build and never becomes a wrong key at run time.
consteval TShellColumnId PropertyKeyLiteral(std::string_view fmtid, std::uint32_t pid) {
  // Both parts are needed to tell keys apart, because many properties share a format id. Under
  // {28636AA6-953D-11D2-B5D6-00C04FD918D0}, for example, 12 is System.FileCount and 14 is
  // System.TotalFileSize. A mistyped property id still compiles and simply names another property.
  return {GuidLiteral(fmtid), pid};
}

namespace property_table_entries {
using enum TPropertyDisplayType;
using TCols = TShellColumns;
using TGroups = TShellColumnGroups;

// The keys of the Windows property system keep their published values, so
// that names and keys read from stored settings and queries mean the same.
// Two keys have no name there and carry one of the program's own ("Qel."):
// the owner column of the displaced-items set and the drive list's
// free-space percentage.
constexpr auto kPropertyTable = std::to_array<TPropertyDescription>({
    // File system
    DescribeProperty("System.ItemTypeText", TCols::StorageType(), "Type", PDDT_STRING, TGroups::Filesystem()),
    DescribeProperty("System.ItemNameDisplay", TCols::Name(), "Name", PDDT_STRING, TGroups::Filesystem(), 30),
    DescribeProperty("System.Size", TCols::Size(), "Size", PDDT_NUMBER, TGroups::Filesystem()),
    DescribeProperty("System.FileAttributes", TCols::Attributes(), "Attributes", PDDT_STRING, TGroups::Filesystem(), 8),
    DescribeProperty("System.DateModified", TCols::WriteTime(), "Date modified", PDDT_DATETIME, TGroups::Filesystem()),
    DescribeProperty("System.DateCreated", TCols::CreateTime(), "Date created", PDDT_DATETIME, TGroups::Filesystem()),
    DescribeProperty("System.DateAccessed", TCols::AccessTime(), "Date accessed", PDDT_DATETIME, TGroups::Filesystem()),
    DescribeProperty("System.NetworkLocation", TCols::NetworkLocation(), "Network location", PDDT_STRING,
                     TGroups::Filesystem(), 30),
    DescribeProperty("System.ItemType", TCols::ElementType(), "Item type", PDDT_STRING, TGroups::Filesystem(), 15),
    DescribeProperty("System.ParsingPath", TCols::Path(), "Parsing path", PDDT_STRING, TGroups::Filesystem(), 50),
    DescribeProperty("System.ItemDate", TCols::ItemDate(), "Date", PDDT_DATETIME, TGroups::Filesystem()),
    DescribeProperty("System.ItemFolderPathDisplay", TCols::ParentFolder(), "Folder path", PDDT_STRING,
                     TGroups::Filesystem(), 50),
    DescribeProperty("System.FreeSpace", TCols::FreeSize(), "Free space", PDDT_NUMBER, TGroups::Filesystem()),
    DescribeProperty("System.Capacity", TCols::FullCapacity(), "Total size", PDDT_NUMBER, TGroups::Filesystem()),
    DescribeProperty("System.Volume.FileSystem", TCols::FileSystem(), "File system", PDDT_STRING, TGroups::Filesystem(),
                     12),
    DescribeProperty("Qel.Owner", TCols::Owner(), "Owner", PDDT_STRING, TGroups::Filesystem()),
    DescribeProperty("System.FileOwner", PropertyKeyLiteral("{9B174B34-40FF-11D2-A27E-00C04FC30871}", 4), "Owner",
                     PDDT_STRING, TGroups::Filesystem()),
    DescribeProperty("System.FileExtension", TCols::FileExtension(), "File extension", PDDT_STRING,
                     TGroups::Filesystem(), 10),
    DescribeProperty("System.Link.TargetParsingPath", TCols::ShortcutTarget(), "Link target", PDDT_STRING,
                     TGroups::Filesystem(), 50),
    DescribeProperty("System.StorageProviderUIStatus", TCols::StorageProviderUIStatus(), "Status", PDDT_STRING,
                     TGroups::Filesystem(), 15),
    DescribeProperty("System.StorageProviderState", TCols::StorageProviderState(), "Sync state", PDDT_ENUMERATED,
                     TGroups::Filesystem()),
    DescribeProperty("Qel.DriveListFreePercentage", TCols::QelDriveListFreePercentage(), "% free", PDDT_NUMBER,
                     TGroups::Filesystem(), 8),
    DescribeProperty("System.FileCount", PropertyKeyLiteral("{28636AA6-953D-11D2-B5D6-00C04FD918D0}", 12), "File count",
                     PDDT_NUMBER, TGroups::Filesystem(), 10),
    DescribeProperty("System.FileName", PropertyKeyLiteral("{41CF5AE0-F75A-4806-BD87-59C7D9248EB9}", 100), "Filename",
                     PDDT_STRING, TGroups::Filesystem(), 30),
    DescribeProperty("System.ItemFolderNameDisplay", PropertyKeyLiteral("{B725F130-47EF-101A-A5F1-02608C9EEBAC}", 2),
                     "Folder name", PDDT_STRING, TGroups::Filesystem()),
    DescribeProperty("System.ItemFolderPathDisplayNarrow",
                     PropertyKeyLiteral("{DABD30ED-0043-4789-A7F8-D013A4736622}", 100), "Folder", PDDT_STRING,
                     TGroups::Filesystem(), 40),
    DescribeProperty("System.ItemNameDisplayWithoutExtension",
                     PropertyKeyLiteral("{B725F130-47EF-101A-A5F1-02608C9EEBAC}", 24), "Name without extension",
                     PDDT_STRING, TGroups::Filesystem(), 30),
    DescribeProperty("System.ItemNamePrefix", PropertyKeyLiteral("{D7313FF1-A77A-401C-8C99-3DBDD68ADD36}", 100),
                     "Prefix", PDDT_STRING, TGroups::Filesystem(), 10),
    DescribeProperty("System.ItemPathDisplay", PropertyKeyLiteral("{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}", 7), "Path",
                     PDDT_STRING, TGroups::Filesystem(), 50),
    DescribeProperty("System.ParsingName", PropertyKeyLiteral("{28636AA6-953D-11D2-B5D6-00C04FD918D0}", 24),
                     "Parsing name", PDDT_STRING, TGroups::Filesystem(), 30),
    DescribeProperty("System.OfflineAvailability", PropertyKeyLiteral("{A94688B6-7D9F-4570-A648-E3DFC0AB2B3F}", 100),
                     "Availability", PDDT_ENUMERATED, TGroups::Filesystem()),
    DescribeProperty("System.FileOfflineAvailabilityStatus",
                     PropertyKeyLiteral("{FCEFF153-E839-4CF3-A9E7-EA22832094B8}", 100), "Offline availability",
                     PDDT_ENUMERATED, TGroups::Filesystem()),
    DescribeProperty("System.OfflineStatus", PropertyKeyLiteral("{6D24888F-4718-4BDA-AFED-EA0FB4386CD8}", 100),
                     "Offline status", PDDT_ENUMERATED, TGroups::Filesystem()),
    DescribeProperty("System.SharedWith", PropertyKeyLiteral("{EF884C5B-2BFE-41BB-AAE5-76EEDF4F9902}", 200),
                     "Shared with", PDDT_STRING, TGroups::Filesystem()),
    DescribeProperty("System.IsShared", PropertyKeyLiteral("{EF884C5B-2BFE-41BB-AAE5-76EEDF4F9902}", 100), "Shared",
                     PDDT_BOOLEAN, TGroups::Filesystem()),
    DescribeProperty("System.ComputerName", PropertyKeyLiteral("{28636AA6-953D-11D2-B5D6-00C04FD918D0}", 5), "Computer",
                     PDDT_STRING, TGroups::Filesystem()),
    DescribeProperty("System.FilePlaceholderStatus", PropertyKeyLiteral("{B2F9B9D6-FEC4-4DD5-94D7-8957488C807B}", 2),
                     "Placeholder status", PDDT_ENUMERATED, TGroups::Filesystem()),
    DescribeProperty("System.FolderKind", PropertyKeyLiteral("{FCEFF153-E839-4CF3-A9E7-EA22832094B8}", 101),
                     "Folder kind", PDDT_STRING, TGroups::Filesystem(), 15),
    DescribeProperty("System.PercentFull", PropertyKeyLiteral("{9B174B35-40FF-11D2-A27E-00C04FC30871}", 5),
                     "Percent full", PDDT_NUMBER, TGroups::Filesystem(), 10),
    DescribeProperty("System.TotalFileSize", PropertyKeyLiteral("{28636AA6-953D-11D2-B5D6-00C04FD918D0}", 14),
                     "Total file size", PDDT_NUMBER, TGroups::Filesystem()),
    DescribeProperty("System.IsDeleted", PropertyKeyLiteral("{5CDA5FC8-33EE-4FF3-9094-AE7BD8868C4D}", 100),
                     "Is deleted", PDDT_BOOLEAN, TGroups::Filesystem()),
    DescribeProperty("System.IsEncrypted", PropertyKeyLiteral("{90E5E14E-648B-4826-B2AA-ACAF790E3513}", 10),
                     "Encrypted", PDDT_BOOLEAN, TGroups::Filesystem()),
    DescribeProperty("System.PerceivedType", PropertyKeyLiteral("{28636AA6-953D-11D2-B5D6-00C04FD918D0}", 9),
                     "Perceived type", PDDT_ENUMERATED, TGroups::Filesystem()),
    DescribeProperty("System.IsFolder", PropertyKeyLiteral("{09329B74-40A3-4C68-BF07-AF9A572F607C}", 100), "Is folder",
                     PDDT_BOOLEAN, TGroups::Filesystem()),

    // Messages
    DescribeProperty("System.Message.BccAddress", TCols::BCcAddress(), "BCC addresses", PDDT_STRING,
                     TGroups::Messages(), 30),
    DescribeProperty("System.Message.BccName", TCols::BccName(), "BCC", PDDT_STRING, TGroups::Messages(), 30),
    DescribeProperty("System.Message.CcAddress", TCols::CcAddress(), "CC addresses", PDDT_STRING, TGroups::Messages(),
                     30),
    DescribeProperty("System.Message.CcName", TCols::CcName(), "CC", PDDT_STRING, TGroups::Messages(), 30),
    DescribeProperty("System.Message.FromAddress", TCols::FromAddress(), "From addresses", PDDT_STRING,
                     TGroups::Messages(), 30),
    DescribeProperty("System.Message.FromName", TCols::FromName(), "From", PDDT_STRING, TGroups::Messages(), 30),
    DescribeProperty("System.Message.Store", TCols::Store(), "Store", PDDT_STRING, TGroups::Messages()),
    DescribeProperty("System.Message.ToAddress", TCols::ToAddresses(), "To addresses", PDDT_STRING, TGroups::Messages(),
                     30),
    DescribeProperty("System.Message.ToName", TCols::ToName(), "To", PDDT_STRING, TGroups::Messages(), 30),
    DescribeProperty("System.Message.DateSent", TCols::DateSend(), "Date sent", PDDT_DATETIME, TGroups::Messages()),
    DescribeProperty("System.Message.DateReceived", TCols::DateReceived(), "Date received", PDDT_DATETIME,
                     TGroups::Messages()),
    DescribeProperty("System.Message.AttachmentNames", TCols::AttachmentNames(), "Attachments", PDDT_STRING,
                     TGroups::Messages(), 30),
    DescribeProperty("System.Message.HasAttachments", TCols::HasAttachments(), "Has attachments", PDDT_BOOLEAN,
                     TGroups::Messages()),
    DescribeProperty("System.Message.ConversationID", TCols::ConversationID(), "Conversation ID", PDDT_STRING,
                     TGroups::Messages()),
    DescribeProperty("System.IsAttachment", PropertyKeyLiteral("{F23F425C-71A1-4FA8-922F-678EA4A60408}", 100),
                     "Is attachment", PDDT_BOOLEAN, TGroups::Messages()),
    DescribeProperty("System.Subject", TCols::Subject(), "Subject", PDDT_STRING, TGroups::Messages(), 30),

    // Description
    DescribeProperty("System.Title", TCols::Title(), "Title", PDDT_STRING, TGroups::Description(), 30),
    DescribeProperty("System.Keywords", TCols::Keywords(), "Tags", PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.Comment", TCols::Comment(), "Comments", PDDT_STRING, TGroups::Description(), 30),
    DescribeProperty("System.FileDescription", TCols::FileDescription(), "File description", PDDT_STRING,
                     TGroups::Description(), 30),
    DescribeProperty("System.FileVersion", TCols::FileVersion(), "File version", PDDT_STRING, TGroups::Description(),
                     15),
    DescribeProperty("System.InternalName", TCols::InternalName(), "Internal name", PDDT_STRING,
                     TGroups::Description()),
    DescribeProperty("System.Software.ProductName", TCols::ProductName(), "Product name", PDDT_STRING,
                     TGroups::Description()),
    DescribeProperty("System.Software.ProductVersion", TCols::ProductVersion(), "Product version", PDDT_STRING,
                     TGroups::Description(), 15),
    DescribeProperty("System.Rating", TCols::Media_Rating(), "Rating", PDDT_NUMBER, TGroups::Description(), 10),
    DescribeProperty("System.FileFRN", PropertyKeyLiteral("{B725F130-47EF-101A-A5F1-02608C9EEBAC}", 21),
                     "File reference number", PDDT_NUMBER, TGroups::Description()),
    DescribeProperty("System.Kind", PropertyKeyLiteral("{1E3EE840-BC2B-476C-8237-2ACD1A839B22}", 3), "Kind",
                     PDDT_STRING, TGroups::Description(), 15),
    DescribeProperty("System.Language", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 28), "Language",
                     PDDT_STRING, TGroups::Description(), 15),
    DescribeProperty("System.MileageInformation", PropertyKeyLiteral("{FDF84370-031A-4ADD-9E91-0D775F1C6605}", 100),
                     "Mileage", PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.MIMEType", PropertyKeyLiteral("{0B63E350-9CCC-11D0-BCDB-00805FCCCE04}", 5), "MIME type",
                     PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.Priority", PropertyKeyLiteral("{9C1FCF74-2D97-41BA-B4AE-CB2E3661A6E4}", 5), "Priority",
                     PDDT_ENUMERATED, TGroups::Description()),
    DescribeProperty("System.PriorityText", PropertyKeyLiteral("{D98BE98B-B86B-4095-BF52-9D23B2E0A752}", 100),
                     "Priority text", PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.RatingText", PropertyKeyLiteral("{90197CA7-FD8F-4E8C-9DA3-B57E1E609295}", 100),
                     "Rating text", PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.SharingStatus", PropertyKeyLiteral("{EF884C5B-2BFE-41BB-AAE5-76EEDF4F9902}", 300),
                     "Sharing status", PDDT_ENUMERATED, TGroups::Description()),
    DescribeProperty("System.Status", PropertyKeyLiteral("{000214A1-0000-0000-C000-000000000046}", 9), "Status",
                     PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.StorageProviderSharingStatus",
                     PropertyKeyLiteral("{FCEFF153-E839-4CF3-A9E7-EA22832094B8}", 117), "Storage sharing status",
                     PDDT_ENUMERATED, TGroups::Description()),
    DescribeProperty("System.FlagColor", PropertyKeyLiteral("{67DF94DE-0CA7-4D6F-B792-053A3E4F03CF}", 100),
                     "Flag color", PDDT_ENUMERATED, TGroups::Description()),
    DescribeProperty("System.FlagStatus", PropertyKeyLiteral("{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}", 12),
                     "Flag status", PDDT_ENUMERATED, TGroups::Description()),

    // Origin
    DescribeProperty("System.Author", TCols::Author(), "Authors", PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.Document.LastAuthor", TCols::LastSavedBy(), "Last saved by", PDDT_STRING,
                     TGroups::Origin()),
    DescribeProperty("System.Document.DatePrinted", TCols::LastPrinted(), "Last printed", PDDT_DATETIME,
                     TGroups::Origin()),
    DescribeProperty("System.Document.DateCreated", TCols::ContentCreated(), "Content created", PDDT_DATETIME,
                     TGroups::Origin()),
    DescribeProperty("System.Document.DateSaved", TCols::SaveTime(), "Date last saved", PDDT_DATETIME,
                     TGroups::Origin()),
    DescribeProperty("System.ItemAuthors", TCols::Creator(), "Creators", PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.Copyright", TCols::Media_Copyright(), "Copyright", PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.Photo.DateTaken", TCols::Photo_DateTaken(), "Date taken", PDDT_DATETIME,
                     TGroups::Origin()),
    DescribeProperty("System.Company", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 15), "Company",
                     PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.ApplicationName", PropertyKeyLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}", 18),
                     "Program name", PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.CreatorAppId", PropertyKeyLiteral("{C2EA046E-033C-4E91-BD5B-D4942F6BBE49}", 2),
                     "Creator application", PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.DateAcquired", PropertyKeyLiteral("{2CBAA8F5-D81F-47CA-B17A-F8D822300131}", 100),
                     "Date acquired", PDDT_DATETIME, TGroups::Origin()),
    DescribeProperty("System.DateArchived", PropertyKeyLiteral("{43F8D7B7-A444-4F87-9383-52271C9B915C}", 100),
                     "Date archived", PDDT_DATETIME, TGroups::Origin()),
    DescribeProperty("System.DateImported", PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 18258),
                     "Date imported", PDDT_DATETIME, TGroups::Origin()),
    DescribeProperty("System.Trademarks", PropertyKeyLiteral("{0CEF7D53-FA64-11D1-A203-0000F81FEDEE}", 9),
                     "Legal trademarks", PDDT_STRING, TGroups::Origin()),
    DescribeProperty("System.SourceItem", PropertyKeyLiteral("{668CDFA5-7A1B-4323-AE4B-E527393A1D81}", 100),
                     "Source item", PDDT_STRING, TGroups::Origin()),

    // Content
    DescribeProperty("System.Search.AutoSummary", TCols::SearchSummary(), "Summary", PDDT_STRING, TGroups::Content(),
                     40),
    DescribeProperty("System.ParentalRating", PropertyKeyLiteral("{64440492-4C8B-11D1-8B70-080036B11A03}", 21),
                     "Parental rating", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.Category", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 2), "Category",
                     PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.ContentStatus", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 27),
                     "Content status", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.ContentType", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 26),
                     "Content type", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.DateCompleted", PropertyKeyLiteral("{72FAB781-ACDA-43E5-B155-B2434F85E678}", 100),
                     "Date completed", PDDT_DATETIME, TGroups::Content()),
    DescribeProperty("System.HighKeywords", PropertyKeyLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}", 24),
                     "High keywords", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.Importance", PropertyKeyLiteral("{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}", 11),
                     "Importance", PDDT_ENUMERATED, TGroups::Content()),
    DescribeProperty("System.ImportanceText", PropertyKeyLiteral("{A3B29791-7713-4E1D-BB40-17DB85F01831}", 100),
                     "Importance text", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.IsFlagged", PropertyKeyLiteral("{5DA84765-E3FF-4278-86B0-A27967FBDD03}", 100),
                     "Is flagged", PDDT_BOOLEAN, TGroups::Content()),
    DescribeProperty("System.IsFlaggedComplete", PropertyKeyLiteral("{A6F360D2-55F9-48DE-B909-620E090A647C}", 100),
                     "Is flagged complete", PDDT_BOOLEAN, TGroups::Content()),
    DescribeProperty("System.IsIncomplete", PropertyKeyLiteral("{346C8BD1-2E6A-4C45-89A4-61B78E8E700F}", 100),
                     "Is incomplete", PDDT_BOOLEAN, TGroups::Content()),
    DescribeProperty("System.IsRead", PropertyKeyLiteral("{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}", 10), "Is read",
                     PDDT_BOOLEAN, TGroups::Content()),
    DescribeProperty("System.ItemParticipants", PropertyKeyLiteral("{D4D0AA16-9948-41A4-AA85-D97FF9646993}", 100),
                     "Participants", PDDT_STRING, TGroups::Content(), 30),
    DescribeProperty("System.ParentalRatingReason", PropertyKeyLiteral("{10984E0A-F9F2-4321-B7EF-BAF195AF4319}", 100),
                     "Parental rating reason", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.ParentalRatingsOrganization",
                     PropertyKeyLiteral("{A7FE0840-1344-46F0-8D37-52ED712A4BF9}", 100), "Parental ratings organization",
                     PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.Project", PropertyKeyLiteral("{39A7F922-477C-48DE-8BC8-B28441E342E3}", 100), "Project",
                     PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.Sensitivity", PropertyKeyLiteral("{F8D3F6AC-4874-42CB-BE59-AB454B30716A}", 100),
                     "Sensitivity", PDDT_ENUMERATED, TGroups::Content()),
    DescribeProperty("System.SensitivityText", PropertyKeyLiteral("{D0C7F054-3F72-4725-8527-129A577CB269}", 100),
                     "Sensitivity text", PDDT_STRING, TGroups::Content()),
    DescribeProperty("System.Document.PageCount", PropertyKeyLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}", 14),
                     "Pages", PDDT_NUMBER, TGroups::Content(), 8),
    DescribeProperty("System.Document.SlideCount", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 7),
                     "Slides", PDDT_NUMBER, TGroups::Content(), 8),
    DescribeProperty("System.Document.Version", PropertyKeyLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}", 29),
                     "Version", PDDT_STRING, TGroups::Content(), 15),

    // Camera
    DescribeProperty("System.Photo.CameraManufacturer", TCols::Photo_CameraManufacturer(), "Camera maker", PDDT_STRING,
                     TGroups::Camera()),
    DescribeProperty("System.Photo.CameraModel", TCols::Photo_CameraModel(), "Camera model", PDDT_STRING,
                     TGroups::Camera()),
    DescribeProperty("System.Photo.CameraSerialNumber",
                     PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 273), "Camera serial number",
                     PDDT_STRING, TGroups::Camera()),
    DescribeProperty("System.Photo.LensManufacturer", PropertyKeyLiteral("{E6DDCAF7-29C5-4F0A-9A68-D19412EC7090}", 100),
                     "Lens maker", PDDT_STRING, TGroups::Camera()),
    DescribeProperty("System.Photo.LensModel", PropertyKeyLiteral("{E1277516-2B5F-4869-89B1-2E585BD38B7A}", 100),
                     "Lens model", PDDT_STRING, TGroups::Camera()),
    DescribeProperty("System.Photo.FNumber", TCols::Photo_FNumber(), "F-stop", PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.ExposureTime", TCols::Photo_ExposureTime(), "Exposure time", PDDT_NUMBER,
                     TGroups::Camera()),
    DescribeProperty("System.Photo.ISOSpeed", TCols::Photo_ISOSpeed(), "ISO speed", PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.ExposureBias", PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 37380),
                     "Exposure bias", PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.FocalLength", TCols::Photo_FocalLength(), "Focal length", PDDT_NUMBER,
                     TGroups::Camera()),
    DescribeProperty("System.Photo.MaxAperture", PropertyKeyLiteral("{08F6D7C2-E3F2-44FC-AF1E-5AA5C81A2D3E}", 100),
                     "Max aperture", PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.MeteringMode", PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 37383),
                     "Metering mode", PDDT_ENUMERATED, TGroups::Camera()),
    DescribeProperty("System.Photo.SubjectDistance",
                     PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 37382), "Subject distance",
                     PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.Flash", TCols::Photo_Flash(), "Flash mode", PDDT_ENUMERATED, TGroups::Camera()),
    DescribeProperty("System.Photo.FlashEnergy", PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 41483),
                     "Flash energy", PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.FocalLengthInFilm",
                     PropertyKeyLiteral("{A0E74609-B84D-4F49-B860-462BD9971F98}", 100), "35mm focal length",
                     PDDT_NUMBER, TGroups::Camera()),
    DescribeProperty("System.Photo.ExposureProgram", TCols::Photo_ExposureProgram(), "Exposure program",
                     PDDT_ENUMERATED, TGroups::Camera()),
    DescribeProperty("System.Photo.ShutterSpeed", TCols::Photo_ShutterSpeed(), "Shutter speed", PDDT_NUMBER,
                     TGroups::Camera()),
    DescribeProperty("System.Photo.Aperture", TCols::Photo_Aperture(), "Aperture", PDDT_NUMBER, TGroups::Camera()),

    // Advanced photo
    DescribeProperty("System.Photo.Orientation", TCols::Photo_Orientation(), "Orientation", PDDT_ENUMERATED,
                     TGroups::PhotoAdvanced()),
    DescribeProperty("System.Photo.OrientationText", TCols::Photo_OrientationText(), "Orientation text", PDDT_STRING,
                     TGroups::PhotoAdvanced()),
    DescribeProperty("System.Photo.Event", TCols::Photo_Event(), "Event", PDDT_STRING, TGroups::PhotoAdvanced()),
    DescribeProperty("System.Photo.EXIFVersion", TCols::Photo_ExifVersion(), "EXIF version", PDDT_STRING,
                     TGroups::PhotoAdvanced(), 10),

    // Image
    DescribeProperty("System.Image.HorizontalSize", TCols::Image_HorizontalSize(), "Width", PDDT_NUMBER,
                     TGroups::Image(), 8),
    DescribeProperty("System.Image.VerticalSize", TCols::Image_VerticalSize(), "Height", PDDT_NUMBER, TGroups::Image(),
                     8),
    DescribeProperty("System.Image.HorizontalResolution", TCols::Image_HorizontalResolution(), "Horizontal resolution",
                     PDDT_NUMBER, TGroups::Image()),
    DescribeProperty("System.Image.VerticalResolution", TCols::Image_VerticalResolution(), "Vertical resolution",
                     PDDT_NUMBER, TGroups::Image()),
    DescribeProperty("System.Image.BitDepth", TCols::Image_BitDepth(), "Bit depth", PDDT_NUMBER, TGroups::Image(), 8),
    DescribeProperty("System.Image.Dimensions", TCols::Image_Dimensions(), "Dimensions", PDDT_STRING, TGroups::Image(),
                     15),
    DescribeProperty("System.Image.Compression", PropertyKeyLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}", 259),
                     "Compression", PDDT_ENUMERATED, TGroups::Image()),

    // Media, audio, music, video
    DescribeProperty("System.Media.Duration", TCols::Media_Duration(), "Length", PDDT_NUMBER, TGroups::Media(), 10),
    DescribeProperty("System.Media.Publisher", TCols::Media_Publisher(), "Publisher", PDDT_STRING, TGroups::Media()),
    DescribeProperty("System.Media.Year", TCols::Music_Media_Year(), "Year", PDDT_NUMBER, TGroups::Media(), 8),
    DescribeProperty("System.Media.ThumbnailLargeUri", TCols::ThumbnailLargeUri(), "Large thumbnail address",
                     PDDT_STRING, TGroups::Media(), 40),
    DescribeProperty("System.Media.ThumbnailSmallUri", TCols::ThumbnailSmallUri(), "Small thumbnail address",
                     PDDT_STRING, TGroups::Media(), 40),
    DescribeProperty("System.Audio.EncodingBitrate", TCols::Audio_EncodingBitrate(), "Bit rate", PDDT_NUMBER,
                     TGroups::Audio(), 10),
    DescribeProperty("System.Audio.SampleRate", TCols::Audio_SampleRate(), "Audio sample rate", PDDT_NUMBER,
                     TGroups::Audio(), 10),
    DescribeProperty("System.Music.Artist", TCols::Music_Artist(), "Contributing artists", PDDT_STRING,
                     TGroups::Music(), 30),
    DescribeProperty("System.Music.AlbumTitle", TCols::Music_AlbumTitle(), "Album", PDDT_STRING, TGroups::Music(), 30),
    DescribeProperty("System.Music.TrackNumber", TCols::Music_TrackNumber(), "#", PDDT_NUMBER, TGroups::Music(), 5),
    DescribeProperty("System.Music.Genre", TCols::Music_Genre(), "Genre", PDDT_STRING, TGroups::Music()),
    DescribeProperty("System.Music.Lyrics", TCols::Music_Lyrics(), "Lyrics", PDDT_STRING, TGroups::Music(), 40),
    DescribeProperty("System.Music.AlbumArtist", TCols::Music_AlbumArtist(), "Album artist", PDDT_STRING,
                     TGroups::Music(), 30),
    DescribeProperty("System.Music.BeatsPerMinute", TCols::Music_BeatsPerMinute(), "Beats-per-minute", PDDT_STRING,
                     TGroups::Music(), 10),
    DescribeProperty("System.Music.Mood", TCols::Music_Mood(), "Mood", PDDT_STRING, TGroups::Music()),
    DescribeProperty("System.Music.Composer", TCols::Media_Composer(), "Composers", PDDT_STRING, TGroups::Music()),
    DescribeProperty("System.Video.FrameWidth", PropertyKeyLiteral("{64440491-4C8B-11D1-8B70-080036B11A03}", 3),
                     "Frame width", PDDT_NUMBER, TGroups::Video(), 10),
    DescribeProperty("System.Video.FrameHeight", PropertyKeyLiteral("{64440491-4C8B-11D1-8B70-080036B11A03}", 4),
                     "Frame height", PDDT_NUMBER, TGroups::Video(), 10),
    DescribeProperty("System.Video.FrameRate", PropertyKeyLiteral("{64440491-4C8B-11D1-8B70-080036B11A03}", 6),
                     "Frame rate", PDDT_NUMBER, TGroups::Video(), 10),
    DescribeProperty("System.Video.EncodingBitrate", PropertyKeyLiteral("{64440491-4C8B-11D1-8B70-080036B11A03}", 8),
                     "Data rate", PDDT_NUMBER, TGroups::Video(), 10),
    DescribeProperty("System.Video.TotalBitrate", PropertyKeyLiteral("{64440491-4C8B-11D1-8B70-080036B11A03}", 43),
                     "Total bitrate", PDDT_NUMBER, TGroups::Video(), 10),

    // Contact, dates of tasks and the shell's own views
    DescribeProperty("System.Contact.EmailAddress", PropertyKeyLiteral("{F8FA7FA3-D12B-4785-8A4E-691A94F7A3E7}", 100),
                     "E-mail address", PDDT_STRING, TGroups::Contact(), 30),
    DescribeProperty("System.DueDate", PropertyKeyLiteral("{3F8472B5-E0AF-4DB2-8071-C53FE76AE7CE}", 100), "Due date",
                     PDDT_DATETIME, TGroups::General()),
    DescribeProperty("System.StartDate", PropertyKeyLiteral("{48FD6EC8-8A12-4CDF-A03E-4EC5A511EDDE}", 100),
                     "Start date", PDDT_DATETIME, TGroups::General()),
    DescribeProperty("System.EndDate", PropertyKeyLiteral("{C75FAA05-96FD-49E7-9CB4-9F601082D553}", 100), "End date",
                     PDDT_DATETIME, TGroups::General()),
    DescribeProperty("System.TitleSortOverride", PropertyKeyLiteral("{F0F7984D-222E-4AD2-82AB-1DD8EA40E57E}", 300),
                     "Sort title", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.ItemSearchLocation", PropertyKeyLiteral("{23620678-CCD4-47C0-9963-95A8405678A3}", 100),
                     "Search location", PDDT_STRING, TGroups::General(), 30),
    DescribeProperty("System.IsPinnedToNameSpaceTree", PropertyKeyLiteral("{5D76B67F-9B3D-44BB-B6AE-25DA4F638A67}", 2),
                     "Pinned to navigation pane", PDDT_BOOLEAN, TGroups::General()),
    DescribeProperty("System.Home.Grouping", PropertyKeyLiteral("{30C8EEF4-A832-41E2-AB32-E3C3CA28FD29}", 2), "Group",
                     PDDT_ENUMERATED, TGroups::General()),
    DescribeProperty("System.HomeGroupSharingStatus", PropertyKeyLiteral("{4AC903F8-E780-4E4B-B7B8-4D00A99804FC}", 100),
                     "Homegroup sharing status", PDDT_ENUMERATED, TGroups::General()),

    // Location, calendar, journal, rights, recorded TV, tasks, communication,
    // software, search and link details.
    DescribeProperty("System.GPS.Latitude", PropertyKeyLiteral("{8727CFFF-4868-4EC6-AD5B-81B98521D1AB}", 100),
                     "Latitude", PDDT_NUMBER, TGroups::GPS()),
    DescribeProperty("System.GPS.Longitude", PropertyKeyLiteral("{C4C4DBB2-B593-466B-BBDA-D03D27D5E43A}", 100),
                     "Longitude", PDDT_NUMBER, TGroups::GPS()),
    DescribeProperty("System.Calendar.Location", PropertyKeyLiteral("{F6272D18-CECC-40B1-B26A-3911717AA7BD}", 100),
                     "Location", PDDT_STRING, TGroups::Calendar()),
    DescribeProperty("System.Contact.FullName", PropertyKeyLiteral("{635E9051-50A5-4BA2-B9DB-4ED056C77296}", 100),
                     "Full name", PDDT_STRING, TGroups::Contact()),
    DescribeProperty("System.Journal.EntryType", PropertyKeyLiteral("{95BEB1FC-326D-4644-B396-CD3ED90E6DDF}", 100),
                     "Entry type", PDDT_STRING, TGroups::Contact()),
    DescribeProperty("System.DRM.IsProtected", PropertyKeyLiteral("{AEAC19E4-89AE-4508-B9B7-BB867ABEE2ED}", 2),
                     "Protected", PDDT_BOOLEAN, TGroups::Content()),
    DescribeProperty("System.RecordedTV.EpisodeName",
                     PropertyKeyLiteral("{6D748DE2-8D38-4CC3-AC60-F009B057C557}", 2), "Episode name", PDDT_STRING,
                     TGroups::RecordedTV(), 30),
    DescribeProperty("System.Task.Owner", PropertyKeyLiteral("{08C7CC5F-60F2-4494-AD75-55E3E0B5ADD0}", 100),
                     "Task owner", PDDT_STRING, TGroups::Description()),
    DescribeProperty("System.Communication.AccountName",
                     PropertyKeyLiteral("{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}", 9), "Account name", PDDT_STRING,
                     TGroups::Description()),
    DescribeProperty("System.Software.DateLastUsed", PropertyKeyLiteral("{841E4F90-FF59-4D16-8947-E81BBFFAB36D}", 16),
                     "Date last used", PDDT_DATETIME, TGroups::Description()),
    DescribeProperty("System.Search.Rank", PropertyKeyLiteral("{49691C90-7E17-101A-A91C-08002B2ECDA9}", 3), "Rank",
                     PDDT_NUMBER, TGroups::Content(), 8),
    DescribeProperty("System.Link.Comment", PropertyKeyLiteral("{B9B4B3FC-2B51-4A42-B5D8-324146AFCF25}", 5),
                     "Link comment", PDDT_STRING, TGroups::Filesystem(), 30),

    // The group keys themselves, so that a group has a title.
    DescribeProperty("System.PropGroup.Audio", TGroups::Audio(), "Audio", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Calendar", TGroups::Calendar(), "Calendar", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Camera", TGroups::Camera(), "Camera", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Contact", TGroups::Contact(), "Contact", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Content", TGroups::Content(), "Content", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Description", TGroups::Description(), "Description", PDDT_STRING,
                     TGroups::General()),
    DescribeProperty("System.PropGroup.FileSystem", TGroups::Filesystem(), "File system", PDDT_STRING,
                     TGroups::General()),
    DescribeProperty("System.PropGroup.General", TGroups::General(), "General", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.GPS", TGroups::GPS(), "GPS", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Image", TGroups::Image(), "Image", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Media", TGroups::Media(), "Media", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.MediaAdvanced", TGroups::MediaAdvanced(), "Advanced media", PDDT_STRING,
                     TGroups::General()),
    DescribeProperty("System.PropGroup.Message", TGroups::Messages(), "Messages", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Music", TGroups::Music(), "Music", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.Origin", TGroups::Origin(), "Origin", PDDT_STRING, TGroups::General()),
    DescribeProperty("System.PropGroup.PhotoAdvanced", TGroups::PhotoAdvanced(), "Advanced photo", PDDT_STRING,
                     TGroups::General()),
    DescribeProperty("System.PropGroup.RecordedTV", TGroups::RecordedTV(), "Recorded TV", PDDT_STRING,
                     TGroups::General()),
    DescribeProperty("System.PropGroup.Video", TGroups::Video(), "Video", PDDT_STRING, TGroups::General()),
});
}  // namespace property_table_entries

using property_table_entries::kPropertyTable;

// Index from key to entry, made on first use.
const std::unordered_map<TShellColumnId, const TPropertyDescription*>& PropertyTableByKey() {
  // The lambda runs once, when control first passes here, and a second thread arriving meanwhile
  // waits for it. Should it throw, for instance for lack of memory, the static counts as not
  // initialised and the next call tries again.
  static const auto index = [] {
    // The values are pointers and not copies of the entries. This holds because kPropertyTable is
    // a constant array of static storage, which is neither moved nor resized. The map uses the
    // standard hash and equality of TShellColumnId, so a std::hash specialisation for it must be
    // visible here.
    std::unordered_map<TShellColumnId, const TPropertyDescription*> result;
    // Makes room for the whole table before filling, so the map does not have to rehash while it
    // grows. The size is an upper limit: a repeated key would only leave a little room unused.
    result.reserve(kPropertyTable.size());
    // The loop variable has to be a reference, because its address is stored; with a copy, each
    // pointer would refer to a variable that ends with its pass of the loop. emplace leaves an
    // existing key alone, so if two entries had the same key, the one nearer the top of the table
    // would be found and the other could no longer be reached by key.
    for (const auto& entry : kPropertyTable) result.emplace(entry.Key, &entry);
    return result;
  }();
  // Handed out as a const reference: callers share this one map and cannot alter it, which is what
  // lets several threads search it at the same time once it is filled.
  return index;
}

// Index from the canonical name, spelled exactly as in the table, to the key. "System.Size" is
// found and "system.size" is not; for the latter there is FindPropertyKeyIgnoringCase.
const std::unordered_map<std::string_view, TShellColumnId>& PropertyTableByExactName() {
  // Separate from the index by key, so a program run that never looks up a name exactly does not
  // pay for this map.
  static const auto index = [] {
    // The map's keys are views of the names in the table, so no text is copied. That works only
    // while the names are literals; a name put together at run time would need a map that owns its
    // strings, like the one in FindPropertyKeyIgnoringCase.
    std::unordered_map<std::string_view, TShellColumnId> result;
    result.reserve(kPropertyTable.size());
    // The first of two equal names would win here, whereas the index that ignores case lets the
    // last one win. Names must therefore stay unique in the table, or the two searches could give
    // different keys for the same text.
    for (const auto& entry : kPropertyTable) result.emplace(entry.CanonicalName, entry.Key);
    return result;
  }();
  return index;
}

}  // namespace

// The whole table in its written order, for callers that want to walk it; no index is built for
// this. The span refers to the constant array itself and stays valid throughout the program. The
// group keys at the end of the table are entries as well, so a walk meets them as if they were
// properties. System.PropGroup.General names itself as its group, so code that climbs from group
// to group has to stop there.
std::span<const TPropertyDescription> PropertyDescriptions() noexcept { return kPropertyTable; }

// Gives the entry of a key, or null when the table has none, so the caller must test the result
// before using it. The pointer leads into the table: nobody has to free it, and it may be kept. It
// also finds the title of a group when given the Group of another entry. For that, each group in
// use needs a System.PropGroup entry of its own.
const TPropertyDescription* FindPropertyDescription(const TShellColumnId& key) {
  // Bound as a reference, as a plain auto would copy the whole map on every call. The first call
  // also fills the map and so may allocate, which is a reason the function is not noexcept, unlike
  // PropertyDescriptions.
  const auto& index = PropertyTableByKey();
  const auto found = index.find(key);
  // The stored value is already the pointer to the entry, so it is returned as it is. Testing
  // against end() first is essential, because the end iterator must not be dereferenced.
  return found == index.end() ? nullptr : found->second;
}

// The strict search by name, for text that is known to have the table's spelling. It compares the
// given view directly and makes no changed copy of the text, which makes it the cheaper of the two
// name searches. Prefixes are not added either: "Keywords" finds nothing, "System.Keywords" does.
std::optional<TShellColumnId> FindPropertyKeyExact(std::string_view canonicalName) {
  const auto& index = PropertyTableByExactName();
  const auto found = index.find(canonicalName);
  // An empty optional keeps "no such name" apart from every possible key, so the caller needs no
  // special key value to recognise a miss. An empty text takes this way too, since no entry has an
  // empty name.
  if (found == index.end()) return std::nullopt;
  // Returns the key by value. A caller that also wants the title, width or group passes it on to
  // FindPropertyDescription.
  return found->second;
}

// The tolerant search by name: table names and the searched text both go through AsciiLowerCase,
// so "SYSTEM.SIZE" and "system.size" lead to the same key as "System.Size". Only the case is
// forgiven; the prefix and the dots must still be there, and surrounding blanks are not removed.
std::optional<TShellColumnId> FindPropertyKeyIgnoringCase(std::string_view canonicalName) {
  // Built by the first caller that needs it; a function-local static is
  // initialised exactly once, and other threads wait until it is complete.
  // A later equal name replaces an earlier one.
  static const auto index = [] {
    // Owns its strings, unlike the index by exact name, because the lower-case form of a name
    // exists nowhere in the table. Views would refer to temporaries that are gone as soon as the
    // entry has been inserted.
    std::unordered_map<std::string, TShellColumnId> result;
    result.reserve(kPropertyTable.size());
    // Two names that differ only in case fall together here, although the exact index keeps them
    // apart. If "System.Size" and "System.SIZE" were both listed, the key of the lower one in the
    // table would answer for both spellings.
    for (const auto& entry : kPropertyTable) result.insert_or_assign(AsciiLowerCase(entry.CanonicalName), entry.Key);
    return result;
  }();
  // The searched text must be converted by the same function as the names in the index, or equal
  // names would not meet. This conversion is made anew on each call, also when the text is lower
  // case already.
  const auto found = index.find(AsciiLowerCase(canonicalName));
  if (found == index.end()) return std::nullopt;
  // The key is copied out of the map, so the caller holds nothing that belongs to the index. The
  // spelling used in the table is not returned; it can be had as the CanonicalName of the entry
  // that FindPropertyDescription gives for this key.
  return found->second;
}

}  // namespace qel
