/*
 * Ties C++ function names to property keys. Format GUIDs are constants in shell_column_sets; a
 * macro in TShellColumns joins one of them with a property id to make each column function, and
 * TShellColumnGroups does the same with GUIDs written in place. A property id means something only
 * within its set: 4 is StorageType in Storage, NetworkLocation in ShellDetails and FileSystem in
 * Volume. Names and display texts are not kept here; TShellColumnId finds them in the property
 * table by the key.
 */
#pragma once
// The known columns and the property-group keys, as constants.
//
// Each function gives a new TShellColumnId built from constants, except
// Image_Compression, which is looked up by its canonical name on every call.

#include <cstdint>

#include "columns/ShellColumnId.h"

namespace qel {

namespace shell_column_sets {
// GuidLiteral rejects a malformed literal at compile time, but a wrong digit in a well-formed one
// compiles. The key then normally matches no entry of the property table, and the column has
// neither name nor type.
inline constexpr TGUID Storage = GuidLiteral("{B725F130-47EF-101A-A5F1-02608C9EEBAC}");
// Holds ElementType (11), which is another column than StorageType (4) in Storage; their canonical
// names are System.ItemType and System.ItemTypeText.
inline constexpr TGUID ShellDetails = GuidLiteral("{28636AA6-953D-11D2-B5D6-00C04FD918D0}");
// The set has the same name as its only column function, ItemDate. FileExtension and SearchSummary
// below are such pairs too.
inline constexpr TGUID ItemDate = GuidLiteral("{F7DB74B4-4287-4103-AFBA-F1B13DCD75CF}");
// Most of the mail columns are here, but HasAttachments is in MessageFlags and ConversationID in
// Conversation.
inline constexpr TGUID Message = GuidLiteral("{E3E0584C-B788-4A5A-BB20-7F5A44C9ACDD}");
// Differs from Displaced below in a single digit, 9B174B35 against 9B174B33. Both sets use
// property id 4, for FileSystem here and for Owner there, so a mix-up would still look plausible.
inline constexpr TGUID Volume = GuidLiteral("{9B174B35-40FF-11D2-A27E-00C04FC30871}");
inline constexpr TGUID SummaryInformation = GuidLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}");
// Used by Creator alone. Author is a separate column with its key in SummaryInformation.
inline constexpr TGUID ItemAuthors = GuidLiteral("{D0A04F0A-462A-48A4-BB2F-3706E88DBD7D}");
inline constexpr TGUID Displaced = GuidLiteral("{9B174B33-40FF-11D2-A27E-00C04FC30871}");
inline constexpr TGUID Version = GuidLiteral("{0CEF7D53-FA64-11D1-A203-0000F81FEDEE}");
inline constexpr TGUID FileExtension = GuidLiteral("{E4F10A3C-49E6-405D-8288-A23BD4EEAA6C}");
inline constexpr TGUID MessageFlags = GuidLiteral("{9C1FCF74-2D97-41BA-B4AE-CB2E3661A6E4}");
inline constexpr TGUID Conversation = GuidLiteral("{DC8F80BD-AF1E-4289-85B6-3DFC1B493992}");
// MediaSummary, ImageSummary and AudioSummary differ only in the end of the first GUID field
// (0492, 048F, 0490). Id 3 is Image_HorizontalSize in ImageSummary but Media_Duration in
// AudioSummary.
inline constexpr TGUID MediaSummary = GuidLiteral("{64440492-4C8B-11D1-8B70-080036B11A03}");
inline constexpr TGUID ImageSummary = GuidLiteral("{6444048F-4C8B-11D1-8B70-080036B11A03}");
// The property ids of this set go up to 37386, which no longer fits a signed 16-bit number, so a
// property id must not be narrowed on its way.
inline constexpr TGUID ImageProperties = GuidLiteral("{14B81DA1-0135-4D31-96D9-6CBFC9671A99}");
// For Photo_OrientationText only; Photo_Orientation is a different key, id 274 in ImageProperties.
inline constexpr TGUID OrientationText = GuidLiteral("{A9EA193C-C511-498A-A06B-58E2776DCC28}");
inline constexpr TGUID ExifVersion = GuidLiteral("{D35F743A-EB2E-47F2-A286-844132CB1427}");
inline constexpr TGUID AudioSummary = GuidLiteral("{64440490-4C8B-11D1-8B70-080036B11A03}");
// The set of the music columns, not to be confused with TShellColumnGroups::Music, which has
// another GUID and names a group.
inline constexpr TGUID Music = GuidLiteral("{56A3372E-CE9C-11D2-9F0E-006097C686F6}");
inline constexpr TGUID Link = GuidLiteral("{B9B4B3FC-2B51-4A42-B5D8-324146AFCF25}");
inline constexpr TGUID StorageProvider = GuidLiteral("{E77E90DF-6271-4F5B-834F-2DD1F245DDA4}");
inline constexpr TGUID SearchSummary = GuidLiteral("{560C36C0-503A-11CF-BAA1-00004C752A9A}");
// The drive list's own column, computed by the navigator.
inline constexpr TGUID DriveList = GuidLiteral("{F00DFA49-BAE7-47EA-8A4A-722D0E703962}");
}  // namespace shell_column_sets

// Apart from Image_Compression, the functions are constexpr and read nothing but constants, so
// they can be used in constant expressions and do not depend on the property table being ready.
class TShellColumns {
 public:
  // The class only holds static functions, so no object of it can be made.
  TShellColumns() = delete;

  // GUID_NULL with property id 0.
  static constexpr TShellColumnId Invalid() { return {}; }
  // A column of the program's own (CustomColumnFmtid) told apart by pid.
  static constexpr TShellColumnId CreateCustomId(std::int32_t pid) {
    // The cast is needed because braces do not allow a signed variable to narrow to unsigned. It
    // keeps ids distinct: -1 becomes 4294967295, and GetPid returns that unsigned number.
    return {CustomColumnFmtid, static_cast<std::uint32_t>(pid)};
  }
  // The format GUID is the own one; the property id is not looked at.
  static constexpr bool IsCustomColumnId(const TShellColumnId& id) { return id.Fmtid() == CustomColumnFmtid; }
  // The same answer as operator==.
  static constexpr bool IsEqualShellColumnId(const TShellColumnId& id1, const TShellColumnId& id2) {
    return id1 == id2;
  }

// The set is qualified with its namespace because inside the class a bare ItemDate or
// FileExtension would find the member function of that name. QEL_SHELL_COLUMN_(Size, Storage, 12)
// makes a Size() that returns {shell_column_sets::Storage, 12}.
#define QEL_SHELL_COLUMN_(Name, Set, Pid) \
  static constexpr TShellColumnId Name() { return {shell_column_sets::Set, Pid}; }

  // A column added here also belongs in the list of known columns in the unit test, which expects
  // a described property behind each of them. Keys may repeat under several function names,
  // whereas the property table holds each key once.
  QEL_SHELL_COLUMN_(StorageType, Storage, 4)
  QEL_SHELL_COLUMN_(Name, Storage, 10)
  QEL_SHELL_COLUMN_(Size, Storage, 12)
  QEL_SHELL_COLUMN_(Attributes, Storage, 13)
  QEL_SHELL_COLUMN_(WriteTime, Storage, 14)
  QEL_SHELL_COLUMN_(CreateTime, Storage, 15)
  QEL_SHELL_COLUMN_(AccessTime, Storage, 16)

  QEL_SHELL_COLUMN_(NetworkLocation, ShellDetails, 4)
  QEL_SHELL_COLUMN_(ElementType, ShellDetails, 11)
  QEL_SHELL_COLUMN_(Path, ShellDetails, 30)

  QEL_SHELL_COLUMN_(ItemDate, ItemDate, 100)

  QEL_SHELL_COLUMN_(BCcAddress, Message, 2)
  QEL_SHELL_COLUMN_(BccName, Message, 3)
  QEL_SHELL_COLUMN_(CcAddress, Message, 4)
  QEL_SHELL_COLUMN_(CcName, Message, 5)
  QEL_SHELL_COLUMN_(ParentFolder, Message, 6)
  QEL_SHELL_COLUMN_(FromAddress, Message, 13)
  QEL_SHELL_COLUMN_(FromName, Message, 14)
  QEL_SHELL_COLUMN_(Store, Message, 15)
  QEL_SHELL_COLUMN_(ToAddresses, Message, 16)
  QEL_SHELL_COLUMN_(ToName, Message, 17)
  QEL_SHELL_COLUMN_(DateSend, Message, 19)
  QEL_SHELL_COLUMN_(DateReceived, Message, 20)
  QEL_SHELL_COLUMN_(AttachmentNames, Message, 21)

  // FreeSize and Volume_FreeSpace, FullCapacity and Volume_TotalSpace: one
  // key under two names.
  QEL_SHELL_COLUMN_(FreeSize, Volume, 2)
  QEL_SHELL_COLUMN_(Volume_FreeSpace, Volume, 2)
  QEL_SHELL_COLUMN_(FullCapacity, Volume, 3)
  QEL_SHELL_COLUMN_(Volume_TotalSpace, Volume, 3)
  QEL_SHELL_COLUMN_(FileSystem, Volume, 4)

  QEL_SHELL_COLUMN_(Title, SummaryInformation, 2)
  QEL_SHELL_COLUMN_(Subject, SummaryInformation, 3)
  QEL_SHELL_COLUMN_(Author, SummaryInformation, 4)
  QEL_SHELL_COLUMN_(Keywords, SummaryInformation, 5)
  QEL_SHELL_COLUMN_(Comment, SummaryInformation, 6)
  QEL_SHELL_COLUMN_(LastSavedBy, SummaryInformation, 8)
  QEL_SHELL_COLUMN_(LastPrinted, SummaryInformation, 11)
  QEL_SHELL_COLUMN_(ContentCreated, SummaryInformation, 12)
  QEL_SHELL_COLUMN_(SaveTime, SummaryInformation, 13)

  QEL_SHELL_COLUMN_(Creator, ItemAuthors, 100)
  QEL_SHELL_COLUMN_(Owner, Displaced, 4)

  QEL_SHELL_COLUMN_(FileDescription, Version, 3)
  QEL_SHELL_COLUMN_(FileVersion, Version, 4)
  QEL_SHELL_COLUMN_(InternalName, Version, 5)
  QEL_SHELL_COLUMN_(ProductName, Version, 7)
  QEL_SHELL_COLUMN_(ProductVersion, Version, 8)

  QEL_SHELL_COLUMN_(FileExtension, FileExtension, 100)
  QEL_SHELL_COLUMN_(HasAttachments, MessageFlags, 8)
  QEL_SHELL_COLUMN_(ConversationID, Conversation, 100)

  QEL_SHELL_COLUMN_(Media_Rating, MediaSummary, 9)
  QEL_SHELL_COLUMN_(Media_Copyright, MediaSummary, 11)
  QEL_SHELL_COLUMN_(Media_Composer, MediaSummary, 19)
  QEL_SHELL_COLUMN_(Media_Publisher, MediaSummary, 30)
  QEL_SHELL_COLUMN_(ThumbnailLargeUri, MediaSummary, 48)
  QEL_SHELL_COLUMN_(ThumbnailSmallUri, MediaSummary, 50)

  QEL_SHELL_COLUMN_(Image_HorizontalSize, ImageSummary, 3)
  QEL_SHELL_COLUMN_(Image_VerticalSize, ImageSummary, 4)
  QEL_SHELL_COLUMN_(Image_HorizontalResolution, ImageSummary, 5)
  QEL_SHELL_COLUMN_(Image_VerticalResolution, ImageSummary, 6)
  QEL_SHELL_COLUMN_(Image_BitDepth, ImageSummary, 7)
  QEL_SHELL_COLUMN_(Image_Dimensions, ImageSummary, 13)

  QEL_SHELL_COLUMN_(Photo_CameraManufacturer, ImageProperties, 271)
  QEL_SHELL_COLUMN_(Photo_CameraModel, ImageProperties, 272)
  QEL_SHELL_COLUMN_(Photo_Orientation, ImageProperties, 274)
  QEL_SHELL_COLUMN_(Photo_Event, ImageProperties, 18248)
  QEL_SHELL_COLUMN_(Photo_ExposureTime, ImageProperties, 33434)
  QEL_SHELL_COLUMN_(Photo_FNumber, ImageProperties, 33437)
  QEL_SHELL_COLUMN_(Photo_ExposureProgram, ImageProperties, 34850)
  QEL_SHELL_COLUMN_(Photo_ISOSpeed, ImageProperties, 34855)
  QEL_SHELL_COLUMN_(Photo_DateTaken, ImageProperties, 36867)
  QEL_SHELL_COLUMN_(Photo_ShutterSpeed, ImageProperties, 37377)
  QEL_SHELL_COLUMN_(Photo_Aperture, ImageProperties, 37378)
  QEL_SHELL_COLUMN_(Photo_Flash, ImageProperties, 37385)
  QEL_SHELL_COLUMN_(Photo_FocalLength, ImageProperties, 37386)
  QEL_SHELL_COLUMN_(Photo_OrientationText, OrientationText, 100)
  QEL_SHELL_COLUMN_(Photo_ExifVersion, ExifVersion, 100)

  QEL_SHELL_COLUMN_(Media_Duration, AudioSummary, 3)
  QEL_SHELL_COLUMN_(Audio_EncodingBitrate, AudioSummary, 4)
  QEL_SHELL_COLUMN_(Audio_SampleRate, AudioSummary, 5)

  QEL_SHELL_COLUMN_(Music_Artist, Music, 2)
  QEL_SHELL_COLUMN_(Music_AlbumTitle, Music, 4)
  QEL_SHELL_COLUMN_(Music_Media_Year, Music, 5)
  QEL_SHELL_COLUMN_(Music_TrackNumber, Music, 7)
  QEL_SHELL_COLUMN_(Music_Genre, Music, 11)
  QEL_SHELL_COLUMN_(Music_Lyrics, Music, 12)
  QEL_SHELL_COLUMN_(Music_AlbumArtist, Music, 13)
  QEL_SHELL_COLUMN_(Music_BeatsPerMinute, Music, 35)
  QEL_SHELL_COLUMN_(Music_Mood, Music, 39)

  QEL_SHELL_COLUMN_(ShortcutTarget, Link, 2)
  QEL_SHELL_COLUMN_(StorageProviderUIStatus, StorageProvider, 2)
  QEL_SHELL_COLUMN_(StorageProviderState, StorageProvider, 3)
  QEL_SHELL_COLUMN_(SearchSummary, SearchSummary, 2)
  // The drive list's free-space percentage.
  QEL_SHELL_COLUMN_(QelDriveListFreePercentage, DriveList, 2)

#undef QEL_SHELL_COLUMN_

  // The key named "System.Image.Compression", looked up on every call.
  static TShellColumnId Image_Compression();
};

// The property-group keys under which the property table groups columns; all
// have property id 100.
class TShellColumnGroups {
 public:
  // As with TShellColumns, there are only static functions and no objects.
  TShellColumnGroups() = delete;

// The GUID is written at the place of use, since each one serves a single group. GuidLiteral is
// consteval, so a malformed text stops the build instead of failing at run time.
#define QEL_SHELL_COLUMN_GROUP_(Name, Guid) \
  static constexpr TShellColumnId Name() { return {GuidLiteral(Guid), 100}; }

  // Property id 100 alone does not mark a group: columns such as ItemDate and FileExtension have
  // it too. Only the format GUID tells a group key from a column key. A new group must also be
  // entered in the unit test, which counts 18 and requires that each table entry belongs to one of
  // them.
  QEL_SHELL_COLUMN_GROUP_(Audio, "{2804D469-788F-48AA-8570-71B9C187E138}")
  QEL_SHELL_COLUMN_GROUP_(Calendar, "{9973D2B5-BFD8-438A-BA94-5349B293181A}")
  QEL_SHELL_COLUMN_GROUP_(Camera, "{DE00DE32-547E-4981-AD4B-542F2E9007D8}")
  QEL_SHELL_COLUMN_GROUP_(Contact, "{DF975FD3-250A-4004-858F-34E29A3E37AA}")
  QEL_SHELL_COLUMN_GROUP_(Content, "{D0DAB0BA-368A-4050-A882-6C010FD19A4F}")
  QEL_SHELL_COLUMN_GROUP_(Description, "{8969B275-9475-4E00-A887-FF93B8B41E44}")
  QEL_SHELL_COLUMN_GROUP_(Filesystem, "{E3A7D2C1-80FC-4B40-8F34-30EA111BDC2E}")
  QEL_SHELL_COLUMN_GROUP_(General, "{CC301630-B192-4C22-B372-9F4C6D338E07}")
  QEL_SHELL_COLUMN_GROUP_(GPS, "{F3713ADA-90E3-4E11-AAE5-FDC17685B9BE}")
  QEL_SHELL_COLUMN_GROUP_(Image, "{E3690A87-0FA8-4A2A-9A9F-FCE8827055AC}")
  QEL_SHELL_COLUMN_GROUP_(Media, "{61872CF7-6B5E-4B4B-AC2D-59DA84459248}")
  QEL_SHELL_COLUMN_GROUP_(MediaAdvanced, "{8859A284-DE7E-4642-99BA-D431D044B1EC}")
  QEL_SHELL_COLUMN_GROUP_(Messages, "{7FD7259D-16B4-4135-9F97-7C96ECD2FA9E}")
  QEL_SHELL_COLUMN_GROUP_(Music, "{68DD6094-7216-40F1-A029-43FE7127043F}")
  QEL_SHELL_COLUMN_GROUP_(Origin, "{2598D2FB-5569-4367-95DF-5CD3A177E1A5}")
  QEL_SHELL_COLUMN_GROUP_(PhotoAdvanced, "{0CB2BF5A-9EE7-4A86-8222-F01E07FDADAF}")
  QEL_SHELL_COLUMN_GROUP_(RecordedTV, "{E7B33238-6584-4170-A5C0-AC25EFD9DA56}")
  QEL_SHELL_COLUMN_GROUP_(Video, "{BEBE0920-7671-4C54-A3EB-49FDDFC191EE}")

#undef QEL_SHELL_COLUMN_GROUP_
};

}  // namespace qel
