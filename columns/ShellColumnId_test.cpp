/*
 * Checks that column keys, the property table and the named functions of TShellColumns agree with
 * one another. The first tests go from a key to its canonical name and back, in exact and in
 * changed case, and pin some names and keys as literals. The middle ones cover input without an
 * answer: unknown names, null format GUIDs and the program's own columns. The last one walks the
 * property table itself, because the lookups by name and by key give one clear answer only while
 * both are unique there.
 */
#include "columns/ShellColumnId.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "columns/PropertyTable.h"
#include "columns/ShellColumns.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Holds the function and not its result, so the table needs no lookup while static objects are set
// up. Image_Compression searches the property table when it is called, which happens here only
// inside a running test.
struct TKnownColumnCase {
  const char* Name;
  TShellColumnId (*Column)();
};

// The # operator turns the argument into text, so the name in a failure trace cannot differ from
// the function called: Size becomes { "Size", &TShellColumns::Size }.
#define QEL_KNOWN_COLUMN_(Name) \
  { #Name, &TShellColumns::Name }

// Every known column of TShellColumns.
const TKnownColumnCase kKnownColumnCases[] = {
    QEL_KNOWN_COLUMN_(StorageType),
    QEL_KNOWN_COLUMN_(Name),
    QEL_KNOWN_COLUMN_(Size),
    QEL_KNOWN_COLUMN_(Attributes),
    QEL_KNOWN_COLUMN_(WriteTime),
    QEL_KNOWN_COLUMN_(CreateTime),
    QEL_KNOWN_COLUMN_(AccessTime),
    QEL_KNOWN_COLUMN_(NetworkLocation),
    QEL_KNOWN_COLUMN_(ElementType),
    QEL_KNOWN_COLUMN_(Path),
    QEL_KNOWN_COLUMN_(ItemDate),
    QEL_KNOWN_COLUMN_(BCcAddress),
    QEL_KNOWN_COLUMN_(BccName),
    QEL_KNOWN_COLUMN_(CcAddress),
    QEL_KNOWN_COLUMN_(CcName),
    QEL_KNOWN_COLUMN_(ParentFolder),
    QEL_KNOWN_COLUMN_(FromAddress),
    QEL_KNOWN_COLUMN_(FromName),
    QEL_KNOWN_COLUMN_(Store),
    QEL_KNOWN_COLUMN_(ToAddresses),
    QEL_KNOWN_COLUMN_(ToName),
    QEL_KNOWN_COLUMN_(DateSend),
    QEL_KNOWN_COLUMN_(DateReceived),
    QEL_KNOWN_COLUMN_(AttachmentNames),
    QEL_KNOWN_COLUMN_(FreeSize),
    QEL_KNOWN_COLUMN_(Volume_FreeSpace),
    QEL_KNOWN_COLUMN_(FullCapacity),
    QEL_KNOWN_COLUMN_(Volume_TotalSpace),
    QEL_KNOWN_COLUMN_(FileSystem),
    QEL_KNOWN_COLUMN_(Title),
    QEL_KNOWN_COLUMN_(Subject),
    QEL_KNOWN_COLUMN_(Author),
    QEL_KNOWN_COLUMN_(Keywords),
    QEL_KNOWN_COLUMN_(Comment),
    QEL_KNOWN_COLUMN_(LastSavedBy),
    QEL_KNOWN_COLUMN_(LastPrinted),
    QEL_KNOWN_COLUMN_(ContentCreated),
    QEL_KNOWN_COLUMN_(SaveTime),
    QEL_KNOWN_COLUMN_(Creator),
    QEL_KNOWN_COLUMN_(Owner),
    QEL_KNOWN_COLUMN_(FileDescription),
    QEL_KNOWN_COLUMN_(FileVersion),
    QEL_KNOWN_COLUMN_(InternalName),
    QEL_KNOWN_COLUMN_(ProductName),
    QEL_KNOWN_COLUMN_(ProductVersion),
    QEL_KNOWN_COLUMN_(FileExtension),
    QEL_KNOWN_COLUMN_(HasAttachments),
    QEL_KNOWN_COLUMN_(ConversationID),
    QEL_KNOWN_COLUMN_(Media_Rating),
    QEL_KNOWN_COLUMN_(Media_Copyright),
    QEL_KNOWN_COLUMN_(Media_Composer),
    QEL_KNOWN_COLUMN_(Media_Publisher),
    QEL_KNOWN_COLUMN_(ThumbnailLargeUri),
    QEL_KNOWN_COLUMN_(ThumbnailSmallUri),
    QEL_KNOWN_COLUMN_(Image_HorizontalSize),
    QEL_KNOWN_COLUMN_(Image_VerticalSize),
    QEL_KNOWN_COLUMN_(Image_HorizontalResolution),
    QEL_KNOWN_COLUMN_(Image_VerticalResolution),
    QEL_KNOWN_COLUMN_(Image_BitDepth),
    QEL_KNOWN_COLUMN_(Image_Dimensions),
    QEL_KNOWN_COLUMN_(Image_Compression),
    QEL_KNOWN_COLUMN_(Photo_CameraManufacturer),
    QEL_KNOWN_COLUMN_(Photo_CameraModel),
    QEL_KNOWN_COLUMN_(Photo_Orientation),
    QEL_KNOWN_COLUMN_(Photo_Event),
    QEL_KNOWN_COLUMN_(Photo_ExposureTime),
    QEL_KNOWN_COLUMN_(Photo_FNumber),
    QEL_KNOWN_COLUMN_(Photo_ExposureProgram),
    QEL_KNOWN_COLUMN_(Photo_ISOSpeed),
    QEL_KNOWN_COLUMN_(Photo_DateTaken),
    QEL_KNOWN_COLUMN_(Photo_ShutterSpeed),
    QEL_KNOWN_COLUMN_(Photo_Aperture),
    QEL_KNOWN_COLUMN_(Photo_Flash),
    QEL_KNOWN_COLUMN_(Photo_FocalLength),
    QEL_KNOWN_COLUMN_(Photo_OrientationText),
    QEL_KNOWN_COLUMN_(Photo_ExifVersion),
    QEL_KNOWN_COLUMN_(Media_Duration),
    QEL_KNOWN_COLUMN_(Audio_EncodingBitrate),
    QEL_KNOWN_COLUMN_(Audio_SampleRate),
    QEL_KNOWN_COLUMN_(Music_Artist),
    QEL_KNOWN_COLUMN_(Music_AlbumTitle),
    QEL_KNOWN_COLUMN_(Music_Media_Year),
    QEL_KNOWN_COLUMN_(Music_TrackNumber),
    QEL_KNOWN_COLUMN_(Music_Genre),
    QEL_KNOWN_COLUMN_(Music_Lyrics),
    QEL_KNOWN_COLUMN_(Music_AlbumArtist),
    QEL_KNOWN_COLUMN_(Music_BeatsPerMinute),
    QEL_KNOWN_COLUMN_(Music_Mood),
    QEL_KNOWN_COLUMN_(ShortcutTarget),
    QEL_KNOWN_COLUMN_(StorageProviderUIStatus),
    QEL_KNOWN_COLUMN_(StorageProviderState),
    QEL_KNOWN_COLUMN_(SearchSummary),
    QEL_KNOWN_COLUMN_(QelDriveListFreePercentage),
};

#undef QEL_KNOWN_COLUMN_

// Takes each function of the list through ToString and back through FromString. It would not
// notice a column that was given the key of another described property, since that key also makes
// the round trip; the next test pins names for that reason.
TEST(TShellColumnIdTest, EveryKnownColumnHasANameADisplayNameAndATypeAndRoundTrips) {
  // A new column in TShellColumns does not fail here by itself: add it to the list above and raise
  // this number. The 93 entries stand for 91 different keys, because FreeSize and Volume_FreeSpace
  // share one, as do FullCapacity and Volume_TotalSpace.
  EXPECT_EQ(std::size(kKnownColumnCases), 93u);
  for (const auto& c : kKnownColumnCases) {
    SCOPED_TRACE(c.Name);
    const TShellColumnId column = c.Column();
    const std::string name = column.ToString();
    EXPECT_TRUE(column.IsValid());
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(column.DisplayName().empty());
    // PDDT_ENUMERATED is the last enumerator, so this one bound also rejects
    // kNoPropertyDisplayType (255), the answer for a key without description.
    EXPECT_LE(column.GetDisplayType(), static_cast<std::uint8_t>(TPropertyDisplayType::PDDT_ENUMERATED));
    EXPECT_EQ(TShellColumnId::FromString(name), column) << name;
    // A name changed to one case normally misses the exact match, so this line and the next reach
    // the search that ignores case.
    EXPECT_EQ(TShellColumnId::FromString(AsciiUpperCase(name)), column) << name;
    EXPECT_EQ(TShellColumnId::FromString(AsciiLowerCase(name)), column) << name;
    // This holds for QelDriveListFreePercentage too: it is the program's own column, but its
    // format GUID is DriveList and not CustomColumnFmtid.
    EXPECT_FALSE(TShellColumns::IsCustomColumnId(column));
  }
}

// Compares with names written out as literals. The round trip alone would still pass if two
// columns had swapped their keys.
TEST(TShellColumnIdTest, CanonicalNamesOfTheColumnsOtherLayersQuote) {
  struct Case {
    TShellColumnId Column;
    const char* Name;
  };
  // System.FreeSpace stands here twice, once for each function that returns its key; the lookup by
  // name must equal both.
  const Case cases[] = {
      {TShellColumns::Size(), "System.Size"},
      {TShellColumns::StorageType(), "System.ItemTypeText"},
      {TShellColumns::ElementType(), "System.ItemType"},
      {TShellColumns::WriteTime(), "System.DateModified"},
      {TShellColumns::CreateTime(), "System.DateCreated"},
      {TShellColumns::Attributes(), "System.FileAttributes"},
      {TShellColumns::FreeSize(), "System.FreeSpace"},
      {TShellColumns::Volume_FreeSpace(), "System.FreeSpace"},
      {TShellColumns::FullCapacity(), "System.Capacity"},
      {TShellColumns::Image_Compression(), "System.Image.Compression"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Column.ToString(), c.Name);
    EXPECT_EQ(TShellColumnId::FromString(c.Name), c.Column);
  }
  EXPECT_EQ(TShellColumns::FreeSize(), TShellColumns::Volume_FreeSpace());
  EXPECT_EQ(TShellColumns::FullCapacity(), TShellColumns::Volume_TotalSpace());
  EXPECT_EQ(TShellColumnId::FromString("system.SIZE"), TShellColumns::Size());
  // The literal is in lower case while the Storage constant is in upper case, so this also shows
  // that GuidLiteral reads both to the same bytes.
  EXPECT_EQ(TShellColumns::Size(), TShellColumnId(GuidLiteral("{b725f130-47ef-101a-a5f1-02608c9eebac}"), 12));
  // A group key is an ordinary TShellColumnId, and its display name comes from the same method as
  // that of a column.
  EXPECT_EQ(TShellColumnGroups::Camera().DisplayName(), "Camera");
  EXPECT_EQ(TShellColumns::Size().GetDisplayType(), static_cast<std::uint8_t>(TPropertyDisplayType::PDDT_NUMBER));
  EXPECT_EQ(TShellColumns::WriteTime().GetDisplayType(),
            static_cast<std::uint8_t>(TPropertyDisplayType::PDDT_DATETIME));
}

// Names that saved settings, queries and group tables use; some are written
// in another case than the property's own name.
TEST(TShellColumnIdTest, NamesQuotedByOtherLayersResolve) {
  const char* const names[] = {
      "System.FileCount",
      "System.ItemTypeText",
      "System.DateModified",
      "System.Title",
      "System.Author",
      "System.Keywords",
      "System.Document.Version",
      "System.Document.PageCount",
      "System.Document.SlideCount",
      "System.Video.FrameWidth",
      "System.Video.FrameHeight",
      "System.Video.Framerate",
      "System.Video.TotalBitrate",
      "System.Video.EncodingBitrate",
      "System.Music.Artist",
      "System.Contact.EmailAddress",
      "System.MimeType",
      "System.Photo.CameraModel",
      "System.Photo.FocalLengthInFilm",
      "System.Home.Grouping",
      "System.DueDate",
      "System.ParsingName",
      "System.ParsingPath",
      "System.IsFolder",
      "System.ItemType",
      "System.Capacity",
      "System.FreeSpace",
      "System.IsPinnedToNameSpaceTree",
      "System.ItemNameDisplayWithoutExtension",
      "System.HomeGroupSharingStatus",
      "System.StorageProviderSharingStatus",
      "System.FileOwner",
  };
  // An unknown name would give the invalid column, whose ToString is empty, so both checks below
  // would fail for it.
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const TShellColumnId column = TShellColumnId::FromString(name);
    EXPECT_TRUE(column.IsValid());
    // Compared without regard to case, since ToString gives the property's own spelling and not
    // the one that was looked up.
    EXPECT_TRUE(SameTextAscii(column.ToString(), name));
  }
}

TEST(TShellColumnIdTest, UnknownNamesNullKeysAndOwnColumnsHaveNoNameOrType) {
  // The lookup neither adds the "System." prefix nor trims: "Size" and "System.Size " with its
  // trailing space are both unknown, and so is the empty name.
  for (const char* name : {"System.NoSuchProperty", "", "Size", "System.Size "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TShellColumnId::FromString(name), TShellColumns::Invalid());
    EXPECT_FALSE(TShellColumnId::FromString(name).IsValid());
  }
  EXPECT_EQ(TShellColumns::Invalid().ToString(), "");
  EXPECT_EQ(TShellColumns::Invalid().GetDisplayType(), kNoPropertyDisplayType);

  // A null format GUID makes a key invalid whatever its property id, yet this key differs from
  // Invalid(), which has id 0. Code that asks whether a column is usable must therefore call
  // IsValid and not compare with Invalid().
  const TShellColumnId nullWithPid(GUID_NULL, 5);
  EXPECT_FALSE(nullWithPid.IsValid());
  EXPECT_NE(nullWithPid, TShellColumns::Invalid());
  EXPECT_EQ(nullWithPid.GetDisplayType(), kNoPropertyDisplayType);
  EXPECT_EQ(nullWithPid.DisplayName(), "");

  // The opposite case: a custom column is valid although the property table has no name, display
  // name or type for it. IsValid does not promise that ToString returns text.
  const TShellColumnId custom = TShellColumns::CreateCustomId(7);
  EXPECT_TRUE(custom.IsValid());
  EXPECT_EQ(custom.DisplayName(), "");
  EXPECT_EQ(custom.ToString(), "");
  EXPECT_EQ(custom.GetDisplayType(), kNoPropertyDisplayType);
}

TEST(TShellColumnIdTest, CustomIdsAreTheOwnSetWhateverThePid) {
  EXPECT_TRUE(TShellColumns::IsCustomColumnId(TShellColumns::CreateCustomId(7)));
  EXPECT_TRUE(TShellColumns::IsCustomColumnId(TShellColumns::CreateCustomId(0)));
  EXPECT_FALSE(TShellColumns::IsCustomColumnId(TShellColumns::Name()));
  EXPECT_FALSE(TShellColumns::IsCustomColumnId(TShellColumns::Invalid()));
  // StringToGUID reads the text at run time and GuidLiteral read it at compile time, so the two
  // readers are checked against each other.
  EXPECT_EQ(TShellColumns::CreateCustomId(7).Fmtid(), StringToGUID("{4D91EDC5-E746-417F-8005-102A96A266C2}"));
  EXPECT_NE(TShellColumns::CreateCustomId(7), TShellColumns::CreateCustomId(0));
  // SetPid replaces only the property id; the format GUID stays, so the changed key equals one
  // created with id 7.
  TShellColumnId changed = TShellColumns::CreateCustomId(0);
  changed.SetPid(7);
  EXPECT_EQ(changed, TShellColumns::CreateCustomId(7));
  EXPECT_EQ(changed.GetPid(), 7u);
}

TEST(TShellColumnIdTest, EqualityTakesThePidAndEveryByteOfTheFormatGuid) {
  const TShellColumnId size = TShellColumns::Size();
  // Differs from Size in the lowest bit of the last GUID byte, and firstWord below in the highest
  // bit of the first field. A comparison that stopped early or dropped high bits would call one of
  // them equal.
  TGUID lastByte = size.Fmtid();
  lastByte.D4[7] ^= 1;
  TGUID firstWord = size.Fmtid();
  firstWord.D1 ^= 0x80000000u;
  struct Case {
    TShellColumnId Other;
    bool Equal;
  };
  const Case cases[] = {
      {TShellColumnId(size.Fmtid(), 12), true},
      {TShellColumnId(size.Fmtid(), 13), false},
      {TShellColumnId(lastByte, 12), false},
      {TShellColumnId(firstWord, 12), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ShellColumnIdToDebugText(c.Other));
    EXPECT_EQ(size == c.Other, c.Equal);
    // The named function, operator== and operator<=> have to agree, or sorted and hashed
    // containers would disagree on which keys are the same.
    EXPECT_EQ(TShellColumns::IsEqualShellColumnId(size, c.Other), c.Equal);
    EXPECT_EQ((size <=> c.Other) == 0, c.Equal);
    // Only equal keys must have equal hashes. Different keys may collide, so nothing is asked of
    // them.
    if (c.Equal) {
      EXPECT_EQ(std::hash<TShellColumnId>{}(size), std::hash<TShellColumnId>{}(c.Other));
    }
  }
}

// Collects the group GUIDs first, because each table entry is then checked for belonging to one of
// them.
TEST(TPropertyTableTest, NamesAndKeysAreUniqueAndEveryEntryIsComplete) {
  std::set<TGUID> groups;
  for (const auto group :
       {TShellColumnGroups::Audio(), TShellColumnGroups::Calendar(), TShellColumnGroups::Camera(),
        TShellColumnGroups::Contact(), TShellColumnGroups::Content(), TShellColumnGroups::Description(),
        TShellColumnGroups::Filesystem(), TShellColumnGroups::General(), TShellColumnGroups::GPS(),
        TShellColumnGroups::Image(), TShellColumnGroups::Media(), TShellColumnGroups::MediaAdvanced(),
        TShellColumnGroups::Messages(), TShellColumnGroups::Music(), TShellColumnGroups::Origin(),
        TShellColumnGroups::PhotoAdvanced(), TShellColumnGroups::RecordedTV(), TShellColumnGroups::Video()}) {
    EXPECT_EQ(group.GetPid(), 100u);
    groups.insert(group.Fmtid());
  }
  // The set drops duplicates, so 18 also proves that no two groups share a format GUID. A new
  // group has to be added to the list above and counted here.
  EXPECT_EQ(groups.size(), 18u);

  std::unordered_set<std::string> names;
  std::unordered_set<TShellColumnId> keys;
  // Bound by reference on purpose: the address check below compares with the element inside the
  // table, and a copy would have another address.
  for (const auto& entry : PropertyDescriptions()) {
    SCOPED_TRACE(std::string(entry.CanonicalName));
    // Put in lower case first, since two names that differ only in case would make the search that
    // ignores case ambiguous.
    EXPECT_TRUE(names.insert(AsciiLowerCase(entry.CanonicalName)).second) << "name twice";
    EXPECT_TRUE(keys.insert(entry.Key).second) << "key twice";
    EXPECT_TRUE(entry.Key.IsValid());
    EXPECT_FALSE(entry.DisplayName.empty());
    EXPECT_GT(entry.DefaultWidth, 0);
    EXPECT_EQ(entry.Group.GetPid(), 100u);
    EXPECT_EQ(groups.count(entry.Group.Fmtid()), 1u);
    // Expects the very element of the table, not an equal one, so the result of the search points
    // into the table.
    EXPECT_EQ(FindPropertyDescription(entry.Key), &entry);
    EXPECT_EQ(TShellColumnId::FromString(entry.CanonicalName), entry.Key);
  }
}

}  // namespace
}  // namespace qel
