/*
 * Builds file records in memory, parses them and compares the resulting items field by field with
 * the expected names, sizes, dates and attribute bits. Most tests start a record with File(), add
 * attributes in the order the parser shall meet them, and hand the bytes to Parse, which fills a
 * fresh item. Tables of cases cover DOS names, stream sizes and damage, and one test changes
 * random bytes. The later tests work on the filled items themselves: taking out single entries,
 * reset, merging the records of one file, and entries filled from an enumerated item instead of a
 * record. The tests share no state, only constants and helpers.
 */
#include "ntfs/MftItemData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "columns/VariantMetaDataProvider.h"
#include "ntfs/MftItemDataTesting.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

using qel::testing::TMftFakeItem;
using qel::testing::TMftFakeItemEnumerator;
using tolvane::testing::kSampleFileTime;
using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNameSpace;
using tolvane::testing::TNonResidentLayout;

namespace attribute = file_attribute;

// A file reference keeps the record number in its low 48 bits and the sequence number in the high
// 16. Expected parents are therefore 64 and 65, and the sequence numbers above 0 make a parser
// that does not cut them off fail.
constexpr std::uint64_t kDocuments = 0x0002000000000040ull;  // record 64, sequence 2
constexpr std::uint64_t kPictures = 0x0001000000000041ull;   // record 65

// Result is kept beside the item because the two answer different questions: a damaged record can
// still return true, and then only Item.Damaged tells of the damage.
struct TParse {
  TMultiMftItemData Item;
  bool Result = false;
};

// Parses without volume limits, so no parent or size is ruled out for being too large for the
// volume. The default number 100 is what the tests expect back as MftRecordNumber.
TParse Parse(std::vector<std::byte> record, bool skipDOSNames = true, std::int64_t number = 100) {
  TParse parse;
  parse.Result = parse.Item.ProcessFileRecord(FILE_RECORD_HEADER(record), number, skipDOSNames);
  return parse;
}

// Counts up to NumberOfHardlinks and not to the size of the array, which may hold spare slots with
// names that do not belong to this record.
std::vector<std::string> Names(const TMultiMftItemData& item) {
  std::vector<std::string> names;
  for (int i = 0; i < item.NumberOfHardlinks; ++i) names.push_back(item.MftUniqueHardlinkData[i].Name);
  return names;
}

// Starts a record with $STANDARD_INFORMATION, since a base record that begins with anything else
// counts as damaged. The three dates differ by 1 so that swapped fields show, and 0x20 is the
// archive bit.
TFileRecordBuilder File() {
  TFileRecordBuilder builder;
  builder.StandardInformation(kSampleFileTime, kSampleFileTime + 1, kSampleFileTime + 2, 0x20);
  return builder;
}

// Describes a non-resident stream with a single run. A compression unit of 0 means plain storage;
// the tests of compressed form pass 4 together with the compressed size, which is then what counts
// as space on disk.
TNonResidentLayout Stream(std::int64_t allocated, std::int64_t size, std::uint8_t compressionUnit = 0,
                        std::optional<std::int64_t> compressed = std::nullopt) {
  TNonResidentLayout layout;
  layout.AllocatedSize = allocated;
  layout.DataSize = layout.InitializedSize = size;
  layout.CompressionUnit = compressionUnit;
  layout.CompressedSize = compressed;
  // The second number is the run's length in clusters of 4096 bytes: 8192 allocated bytes give 2.
  // The lower bound of 1 keeps the run from being empty when a test passes an allocated size of
  // -1, where the division gives 0.
  layout.Runs = {{1000, std::max<std::int64_t>(1, allocated / 4096)}};
  return layout;
}

TEST(ProcessFileRecord, DatesAttributesAndRecordNumber) {
  // The data attribute is needed even though the test is about dates: a file in one record without
  // data would be marked damaged and lose its sizes.
  const auto parse = Parse(File().FileName(kDocuments, u"report.txt").ResidentData(u"", 100).BuildFixedUp());
  ASSERT_TRUE(parse.Result);
  const auto& common = parse.Item.MftCommonHardlinkData;
  EXPECT_EQ(common.MftRecordNumber, 100);
  EXPECT_EQ(common.CreationDate.Date(), kSampleFileTime);
  EXPECT_EQ(common.LastChangeDate.Date(), kSampleFileTime + 1);
  EXPECT_EQ(common.LastAccessDate.Date(), kSampleFileTime + 2);
  EXPECT_EQ(common.Attributes.Bits(), 0x20u);
  EXPECT_EQ(Names(parse.Item), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(parse.Item.MftUniqueHardlinkData[0].ParentFRN, 64);
  // Resident content lies inside the file record, so 100 bytes of data take 0 bytes on disk.
  EXPECT_EQ(parse.Item.MftFileSizeData, (TMftFileSizeData{100, 0, 0}));
  for (const std::uint32_t typeCode : {0x10u, 0x30u, 0x80u}) EXPECT_TRUE(parse.Item.MftEntryAttributes.Contains(typeCode));

  // A word with all bits set would answer yes to every mask, also to the folder bit. It has to
  // become the single "not known" bit instead.
  const auto unknown = Parse(TFileRecordBuilder().StandardInformation(1, 2, 3, 0xFFFFFFFF).BuildFixedUp());
  EXPECT_EQ(unknown.Item.MftCommonHardlinkData.Attributes.Bits(), attribute::kUnknown);
}

TEST(ProcessFileRecord, DosAndLongNames) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::u16string, TNameSpace>> Names;
    bool SkipDOSNames;
    std::vector<std::string> Expected;
    std::vector<bool> DosFlags;
  };
  // When DOS names are kept, the order in the record matters: a long name that follows the short
  // one takes over its slot, which leaves one name, while a short name that follows the long one
  // gets a slot of its own. When they are skipped, both orders give the same result. DosFlags
  // needs one flag for each expected name.
  const std::vector<Case> cases = {
      {"long then short, skipped", {{u"Long Name.docx", TNameSpace::Win32}, {u"LONGNA~1.DOC", TNameSpace::Dos}}, true,
       {"Long Name.docx"}, {false}},
      {"short then long, skipped", {{u"LONGNA~1.DOC", TNameSpace::Dos}, {u"Long Name.docx", TNameSpace::Win32}}, true,
       {"Long Name.docx"}, {false}},
      {"short then long, kept: the long one replaces it",
       {{u"LONGNA~1.DOC", TNameSpace::Dos}, {u"Long Name.docx", TNameSpace::Win32}}, false, {"Long Name.docx"}, {false}},
      {"long then short, kept: both", {{u"Long Name.docx", TNameSpace::Win32}, {u"LONGNA~1.DOC", TNameSpace::Dos}},
       false, {"Long Name.docx", "LONGNA~1.DOC"}, {false, true}},
      {"only a DOS name, kept", {{u"README.TXT", TNameSpace::Dos}}, false, {"README.TXT"}, {true}},
      {"only a DOS name, skipped", {{u"README.TXT", TNameSpace::Dos}}, true, {}, {}},
      {"one name for both namespaces", {{u"README.TXT", TNameSpace::Win32AndDos}}, true, {"README.TXT"}, {false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto builder = File();
    for (const auto& [name, nameSpace] : c.Names) builder.FileName(kDocuments, name, nameSpace);
    const auto parse = Parse(builder.BuildFixedUp(), c.SkipDOSNames);
    EXPECT_TRUE(parse.Result);
    EXPECT_EQ(Names(parse.Item), c.Expected);
    for (std::size_t i = 0; i < c.DosFlags.size(); ++i)
      EXPECT_EQ(parse.Item.MftUniqueHardlinkData[i].DOSName, c.DosFlags[i]);
    // 0 means either that the first stored name is no DOS name or that there is none at all, so
    // the cases with only a DOS name also give 0.
    EXPECT_EQ(parse.Item.GetFirstNonDOSNamePosition(), 0);
    // The name attribute is noted only when a name was stored. A record whose only name was
    // skipped still returns true, because its $STANDARD_INFORMATION was read.
    EXPECT_EQ(parse.Item.MftEntryAttributes.Contains(0x30), !c.Expected.empty());
  }
}

// The last parent needs more than 32 bits: 0x0003123456789ABC without its sequence number is
// 0x123456789ABC, while a cut to 32 bits would leave 0x56789ABC.
TEST(ProcessFileRecord, HardLinksKeepAll48BitsOfTheirParents) {
  const auto parse = Parse(File()
                               .FileName(kDocuments, u"a.txt")
                               .FileName(kPictures, u"b.txt")
                               .FileName(0x0005000000000005ull, u"c.txt")
                               .FileName(0x0003123456789ABCull, u"d.txt")
                               .BuildFixedUp());
  // Stops the test on a wrong count, since the lines below index the array by position.
  ASSERT_EQ(parse.Item.NumberOfHardlinks, 4);
  EXPECT_EQ(parse.Item.MftUniqueHardlinkData[0].ParentFRN, 64);
  EXPECT_EQ(parse.Item.MftUniqueHardlinkData[1].ParentFRN, 65);
  EXPECT_EQ(parse.Item.MftUniqueHardlinkData[2].ParentFRN, 5);
  EXPECT_EQ(parse.Item.MftUniqueHardlinkData[3].ParentFRN, 0x123456789ABC);
}

// The folder symbol is a surrogate pair in UTF-16 and must become one character of four bytes, not
// two of three. The last name ends in a high surrogate, where a search for the partner must not go
// past the end of the name.
TEST(ProcessFileRecord, UnicodeNamesBecomeUtf8) {
  const auto parse = Parse(File()
                               .FileName(kDocuments, u"Ünïcödé – café.txt")
                               .FileName(kDocuments, u"\U0001F4C1 notes")
                               .FileName(kDocuments, std::u16string(1, u'\xD800') + u"x")
                               .FileName(kDocuments, u"y" + std::u16string(1, u'\xDC00'))
                               .FileName(kDocuments, u"z" + std::u16string(1, u'\xD800'))
                               .BuildFixedUp());
  // A surrogate without its partner becomes U+FFFD, wherever it stands.
  EXPECT_EQ(Names(parse.Item), (std::vector<std::string>{"Ünïcödé – café.txt", "\xF0\x9F\x93\x81 notes",
                                                         "\xEF\xBF\xBDx", "y\xEF\xBF\xBD", "z\xEF\xBF\xBD"}));
}

TEST(ProcessFileRecord, SizesOfStreams) {
  struct Case {
    const char* Name;
    TFileRecordBuilder Record;
    TMftFileSizeData Sizes;
    std::uint32_t Attributes;
  };
  // A folder is known by the flag in its name attribute, 0x10000000, which the parser turns into
  // the ordinary directory bit 0x10. The name has to come before the streams, as these are judged
  // by it.
  const auto folder = [] {
    auto builder = File();
    builder.FileName(kDocuments, u"Folder", TNameSpace::Win32, file_attribute::kFileNameIsDirectory);
    return builder;
  };
  // 0x820 is the compressed bit 0x800 together with the archive bit 0x20.
  const auto compressedFile = [] {
    TFileRecordBuilder builder;
    builder.StandardInformation(1, 2, 3, 0x820);
    return builder;
  };
  std::vector<Case> cases;
  const std::uint32_t archive = 0x20;
  cases.push_back({"resident", File().ResidentData(u"", 100), {100, 0, 0}, archive});
  cases.push_back({"non-resident", File().NonResidentData(u"", Stream(8192, 5000)), {5000, 8192, 0}, archive});
  // The stream claims 1 MiB allocated, but only its compressed size of 8192 bytes is stored and
  // counted.
  cases.push_back({"sparse: compressed size", File().NonResidentData(u"", Stream(1 << 20, 1 << 20, 4, 8192)),
                   {1 << 20, 8192, 0}, archive});
  cases.push_back({"compressed attribute, no compression unit",
                   compressedFile().NonResidentData(u"", Stream(8192, 5000)), {5000, 0, 0}, 0x820});
  // A resident named stream adds nothing to the space of named streams, yet it sets the bit for
  // alternate streams. That bit, not a size above 0, tells that such streams exist.
  cases.push_back({"resident named stream", File().ResidentData(u"", 10).ResidentData(u"Zone.Identifier", 26),
                   {10, 0, 0}, archive | attribute::kAlternateStreams});
  cases.push_back({"non-resident named stream",
                   File().ResidentData(u"", 10).NonResidentData(u"thumbnail", Stream(12288, 10000)), {10, 0, 12288},
                   archive | attribute::kAlternateStreams});
  cases.push_back({"compressed named stream",
                   File().ResidentData(u"", 10).NonResidentData(u"thumbnail", Stream(65536, 60000, 4, 4096)),
                   {10, 0, 4096}, archive | attribute::kAlternateStreams});
  // This stream holds the file's own content in compressed form, so it sets the compressed bit and
  // not the one for alternate streams. As the unnamed stream has 0 bytes on disk, the 8192 bytes
  // become the file's size on disk.
  cases.push_back({"WOF, nothing on disk before",
                   File().ResidentData(u"", 0).NonResidentData(u"WofCompressedData", Stream(8192, 7000)), {0, 8192, 0},
                   archive | attribute::kCompressed});
  // Here the unnamed stream already takes 4096 bytes, which stay as they are. The 8192 bytes go to
  // the named streams instead, still without the bit for alternate streams.
  cases.push_back({"WOF, space on disk before",
                   File().NonResidentData(u"", Stream(4096, 100)).NonResidentData(u"WofCompressedData", Stream(8192, 7000)),
                   {100, 4096, 8192}, archive | attribute::kCompressed});
  cases.push_back({"folder with a named stream", folder().NonResidentData(u"thumbnail", Stream(8192, 8000)), {0, 0, 0},
                   archive | attribute::kDirectory});
  // Streams with these names count neither in the sizes nor in the attribute bits, as if the file
  // had only its unnamed stream.
  cases.push_back({"app and sync-root streams",
                   File()
                       .ResidentData(u"", 10)
                       .NonResidentData(u"Win32App_1", Stream(8192, 8000))
                       .ResidentData(u"${3D0CE612-FDEE-43f7-8ACA-957BEC0CCBA0}.SyncRootIdentity", 10),
                   {10, 0, 0}, archive});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto parse = Parse(c.Record.BuildFixedUp());
    EXPECT_TRUE(parse.Result);
    EXPECT_EQ(parse.Item.MftFileSizeData, c.Sizes);
    EXPECT_EQ(parse.Item.MftCommonHardlinkData.Attributes.Bits(), c.Attributes);
    // Holds for the folder too: its data attribute is noted as present although its sizes are left
    // out.
    EXPECT_TRUE(parse.Item.MftEntryAttributes.Contains(0x80));
  }
}

TEST(ProcessFileRecord, ReparsePointsAndAttributeLists) {
  // 0x9000701A differs from the base tag 0x9000001A only in bits 12 to 15, so it counts as a cloud
  // file and gets the recall bit.
  const auto cloud = Parse(File().FileName(kDocuments, u"c").ReparsePoint(0x9000701A).BuildFixedUp());
  EXPECT_EQ(cloud.Item.MftCommonHardlinkData.Attributes.Bits() & attribute::kRecallOnDataAccess, attribute::kRecallOnDataAccess);
  // The reparse point shows only through its effect on the attribute bits; its type is not noted
  // among the entry attributes.
  EXPECT_FALSE(cloud.Item.MftEntryAttributes.Contains(0xC0));
  // The tag of a symbolic link lacks bits of the cloud tag: 0xA000000C & 0x9000001A is 0x80000008,
  // so no recall bit is set.
  const auto symlink = Parse(File().FileName(kDocuments, u"s").ReparsePoint(0xA000000C).BuildFixedUp());
  EXPECT_EQ(symlink.Item.MftCommonHardlinkData.Attributes.Bits() & attribute::kRecallOnDataAccess, 0u);

  const auto listed = Parse(File().AttributeList().FileName(kDocuments, u"l").BuildFixedUp());
  EXPECT_TRUE(listed.Item.MftEntryAttributes.Contains(0x20));

  EXPECT_TRUE(IsCloudReparseTag(0x9000001A));
  EXPECT_TRUE(IsCloudReparseTag(0x9000F01A));
  // The two tags fail different halves of the check. 0x9000001B has all the required bits but one
  // too many, bit 0; 0x8000001A has no extra bit but lacks 0x10000000.
  EXPECT_FALSE(IsCloudReparseTag(0x9000001B));
  EXPECT_FALSE(IsCloudReparseTag(0x8000001A));
}

TEST(ProcessFileRecord, OtherAttributesOnlyAndTheEndOfTheWalk) {
  // A security descriptor (0x50) is an attribute the parser passes over, so a record with nothing
  // else returns false and notes no attribute.
  const auto nothing = Parse(TFileRecordBuilder().ResidentAttribute(0x50, {}, std::vector<std::byte>(20)).BuildFixedUp());
  EXPECT_FALSE(nothing.Result);
  EXPECT_TRUE(nothing.Item.MftEntryAttributes.Empty());
  // A type above $REPARSE_POINT ends the walk, whatever follows.
  const auto stopped = Parse(
      File().ResidentAttribute(0xD0, {}, std::vector<std::byte>(8)).FileName(kDocuments, u"late").BuildFixedUp());
  // The result is still true because $STANDARD_INFORMATION was read before the walk ended. Intact
  // records keep their attributes in ascending order of type, so nothing of interest follows 0xD0.
  EXPECT_TRUE(stopped.Result);
  EXPECT_EQ(stopped.Item.NumberOfHardlinks, 0);
}

// Fields that point outside their attribute: nothing is read from there, and
// the record is damaged, so that its names are not lost without a word.
TEST(ProcessFileRecord, DamagedValuesAreLeftOut) {
  auto record = File().FileName(kDocuments, u"name").ResidentData(u"", 50).BuildFixedUp();
  // The header takes 0x38 bytes and $STANDARD_INFORMATION 0x60, which is 0x18 of attribute header
  // and 0x48 of value. The sum holds only while File() adds exactly that one attribute first; the
  // check below stops the test if the layout changes.
  const std::size_t fileName = 0x38 + 0x60;  // after the header and $STANDARD_INFORMATION
  ASSERT_EQ(record[fileName], std::byte{0x30});
  struct Case {
    const char* Name;
    std::size_t Offset;
    std::uint8_t Value;
  };
  // The offsets count from the start of the name attribute. Its value begins at 0x18 and holds the
  // name's length in characters at 0x40, so 200 claims 400 bytes. At 0x14 stands the offset of the
  // value. At 0x11 stands the second byte of the value's length, where 0x10 adds 4096 bytes.
  const Case cases[] = {
      {"name longer than the value", fileName + 0x18 + 0x40, 200},
      {"value offset outside", fileName + 0x14, 0xF0},
      {"value longer than the attribute", fileName + 0x11, 0x10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case changes a fresh copy, so that exactly one field is wrong at a time.
    auto damaged = record;
    damaged[c.Offset] = std::byte{c.Value};
    const auto parse = Parse(damaged);
    EXPECT_TRUE(parse.Item.Damaged);
    EXPECT_EQ(parse.Item.NumberOfHardlinks, 0);
  }
}

// Sizes are checked against what the volume holds, but only where they
// cannot be: streams in compressed form and sparse streams may allocate far
// more than the volume has, and a later extent's size fields mean nothing.
TEST(ProcessFileRecord, SizesThatCannotBeMarkTheRecordDamaged) {
  // A volume of 1000 records and 1 MiB. The parent 64 used below lies within the table, so only
  // sizes can cause damage here.
  const TMftVolumeLimits limits{1000, 1 << 20};
  // Makes an extent that starts at cluster 8 of its stream. Only the extent that starts at cluster
  // 0 carries valid sizes, so the sizes of -1 passed below would count as damage if they were
  // read.
  const auto laterExtent = [](std::int64_t allocated, std::int64_t size) {
    auto layout = Stream(allocated, size);
    layout.LowestVcn = 8;
    return layout;
  };
  struct Case {
    const char* Name;
    TFileRecordBuilder Record;
    bool Damaged;
    TMftFileSizeData Sizes;
  };
  std::vector<Case> cases;
  // The limit itself is allowed: a stream may fill the volume exactly. The next case has one
  // cluster of 4096 bytes more and is damaged.
  cases.push_back({"all of the volume", File().NonResidentData(u"", Stream(1 << 20, 5000)), false, {5000, 1 << 20, 0}});
  cases.push_back({"more than the volume", File().NonResidentData(u"", Stream((1 << 20) + 4096, 5000)), true, {}});
  // For compressed form the stored bytes are checked, not the allocated ones: 1 TiB allocated
  // passes because only 8192 bytes are stored. The next case stores 2 MiB on a volume of 1 MiB and
  // fails.
  cases.push_back({"compressed form: allocated beyond the volume",
                   File().NonResidentData(u"", Stream(std::int64_t{1} << 40, std::int64_t{1} << 40, 4, 8192)), false,
                   {std::int64_t{1} << 40, 8192, 0}});
  cases.push_back({"compressed form: more stored than the volume",
                   File().NonResidentData(u"", Stream(8 << 20, 8 << 20, 4, 2 << 20)), true, {}});
  cases.push_back({"compressed form: less allocated than data", File().NonResidentData(u"", Stream(4096, 8192, 4, 4096)),
                   false, {8192, 4096, 0}});
  cases.push_back({"compressed form: compressed size below 0", File().NonResidentData(u"", Stream(8192, 5000, 4, -1)),
                   true, {}});
  // One impossible named stream marks the whole record as damaged, although the unnamed stream is
  // intact.
  cases.push_back({"named stream beyond the volume",
                   File().ResidentData(u"", 10).NonResidentData(u"thumbnail", Stream(2 << 20, 10000)), true, {}});
  // The attribute list is needed here, since a later extent in a record without one is itself a
  // sign of damage.
  cases.push_back({"later extent: its sizes are not read",
                   File()
                       .AttributeList()
                       .NonResidentData(u"", Stream(8192, 5000))
                       .NonResidentData(u"", laterExtent(-1, -1)),
                   false,
                   {5000, 8192, 0}});
  cases.push_back({"folder: its streams are not read",
                   File()
                       .FileName(kDocuments, u"Folder", TNameSpace::Win32, file_attribute::kFileNameIsDirectory)
                       .NonResidentData(u"thumbnail", Stream(8192, -1)),
                   false, {}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto record = c.Record.BuildFixedUp();
    TMultiMftItemData item;
    // Damage does not change the result; the caller has to look at Damaged as well.
    EXPECT_TRUE(item.ProcessFileRecord(FILE_RECORD_HEADER(record), 100, true, limits));
    EXPECT_EQ(item.Damaged, c.Damaged);
    // The sizes of a damaged record become "not known", so the empty Sizes of those cases are no
    // expectation and are not compared.
    if (!c.Damaged) {
      EXPECT_EQ(item.MftFileSizeData, c.Sizes);
    }
  }
}

// Records with random bytes changed: the parser reads only inside the record
// (the address sanitizer watches) and never fails.
TEST(ProcessFileRecord, ToleratesRandomDamage) {
  // Holds dates, both kinds of names, a compressed stream, a named stream and a reparse point, so
  // that changed bytes can reach the code for each of them.
  const auto original = File()
                            .FileName(kDocuments, u"Long Name.docx")
                            .FileName(kDocuments, u"LONGNA~1.DOC", TNameSpace::Dos)
                            .NonResidentData(u"", Stream(8192, 5000, 4, 4096))
                            .ResidentData(u"Zone.Identifier", 26)
                            .ReparsePoint(0x9000001A)
                            .BuildFixedUp();
  // The fixed seed repeats the same sequence on each run, so a failing round can be found again.
  std::mt19937 random(42);
  std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> count(1, 8);
  // One item serves all rounds, as in reading a whole table: Reset must clear what the last record
  // left while the room for names stays.
  TMultiMftItemData item;
  // Even rounds skip DOS names and odd rounds keep them, so both ways through the name code meet
  // damaged records.
  for (int round = 0; round < 20000; ++round) {
    auto record = original;
    for (int i = count(random); i > 0; --i) record[position(random)] = static_cast<std::byte>(byte(random));
    item.Reset();
    (void)item.ProcessFileRecord(FILE_RECORD_HEADER(record), round, round % 2 == 0);
    // The intact record has two names. A changed type code can make another attribute read as a
    // name, so the bound lies above 2.
    ASSERT_LE(item.NumberOfHardlinks, 3);
  }
}

TEST(MultiMftItemData, ItemEntriesAndResets) {
  auto parse = Parse(File().FileName(kDocuments, u"a").FileName(kPictures, u"b").NonResidentData(u"", Stream(8192, 5000)).BuildFixedUp());
  TMftItemData entry;
  parse.Item.GetItemEntry(1, entry);
  EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.Name, "b");
  EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, 65);
  EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, 100);
  EXPECT_EQ(entry.MftFileSizeData.Size, 5000);
  EXPECT_EQ(entry.NumberOfHardlinks, 2);
  const auto before = entry;
  // Position 2 is one past the last of the two names and -1 lies before the first; both must leave
  // the entry untouched.
  parse.Item.GetItemEntry(2, entry);
  parse.Item.GetItemEntry(-1, entry);
  EXPECT_EQ(entry, before);

  // A reset item parses the next record as if new, keeping room for names.
  parse.Item.Reset();
  EXPECT_EQ(parse.Item.NumberOfHardlinks, 0);
  EXPECT_EQ(parse.Item.MftCommonHardlinkData.Attributes.Bits(), attribute::kUnknown);
  EXPECT_TRUE(parse.Item.MftEntryAttributes.Empty());
  // This record has no $STANDARD_INFORMATION and a single DOS name. Slot 0 held an ordinary name
  // before, and a reset of a name keeps its DOSName, so the flag checked below must come from this
  // parse.
  auto next = TFileRecordBuilder().FileName(5, u"c", TNameSpace::Dos).BuildFixedUp();
  ASSERT_TRUE(parse.Item.ProcessFileRecord(FILE_RECORD_HEADER(next), 1, false));
  EXPECT_EQ(Names(parse.Item), std::vector<std::string>{"c"});
  EXPECT_TRUE(parse.Item.MftUniqueHardlinkData[0].DOSName);

  entry.Reset();
  EXPECT_EQ(entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, -1);
  EXPECT_EQ(entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, -1);
  EXPECT_TRUE(entry.MftHardlinkData.MftUniqueHardlinkData.Name.empty());
  EXPECT_EQ(entry.NumberOfHardlinks, 0);
}

TEST(MultiMftItemData, MergesTheRecordsOfOneFile) {
  auto base = Parse(File().AttributeList().FileName(kDocuments, u"first").BuildFixedUp(), true, 300);
  // An extension record carries no $STANDARD_INFORMATION of its own. It is parsed under number
  // 300, that of its base record, so that its names belong to the file and not to the extension.
  auto extension = Parse(TFileRecordBuilder()
                             .BaseRecord(300)
                             .FileName(kPictures, u"second")
                             .NonResidentData(u"", Stream(1 << 20, 1000000))
                             .BuildFixedUp(),
                         true, 300);
  TMultiMftItemData merged;
  // The base record goes first, because names are appended in the order of merging.
  for (const auto* part : {&base.Item, &extension.Item}) merged.MergeRecord(*part);
  EXPECT_EQ(Names(merged), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(merged.MftCommonHardlinkData.MftRecordNumber, 300);
  EXPECT_EQ(merged.MftCommonHardlinkData.CreationDate.Date(), kSampleFileTime);
  // The extension's own attribute word is "not known", as it has no $STANDARD_INFORMATION. That
  // bit must not get into the merged word.
  EXPECT_EQ(merged.MftCommonHardlinkData.Attributes.Bits(), 0x20u);
  EXPECT_EQ(merged.MftFileSizeData, (TMftFileSizeData{1000000, 1 << 20, 0}));
  EXPECT_TRUE(merged.MftEntryAttributes.Contains(0x10));

  // A later part with sizes of 0 keeps what is known.
  TMultiMftItemData zeros;
  zeros.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x8000);
  // Merging the data kind takes only sizes above 0 but always combines the attributes: 0x20 and
  // 0x8000 give 0x8020.
  merged.AssignMftAttributeData(zeros, 0x80);
  EXPECT_EQ(merged.MftFileSizeData.Size, 1000000);
  EXPECT_EQ(merged.MftCommonHardlinkData.Attributes.Bits(), 0x8020u);
}

// An entry made from an enumerated item takes the item's columns and says
// "not known" for what enumerators do not tell, whatever it held before.
TEST(MftItemData, AssignFromObjectTakesTheItemsColumns) {
  // Every field gets a value that no case expects, so a field that AssignFromObject leaves alone
  // shows up in the comparison.
  TMftItemData stale;
  stale.MftFileSizeData = {1, 2, 3};
  stale.NumberOfHardlinks = 4;
  stale.MftHardlinkData.MftCommonHardlinkData = {TQelFileTime(5), TQelFileTime(6), TQelFileTime(7), 8,
                                                 TAttributes::FromBits(0x8000)};
  stale.MftHardlinkData.MftUniqueHardlinkData = {9, true, "STALE~1.TXT"};

  // Builds the whole entry, with -1 names and the unknown size for alternate streams. The record
  // number 2147483650 is above the largest signed 32-bit value, so a narrowing on the way would
  // show; it and the parent 5 must match the call below.
  const auto expected = [](std::uint64_t created, std::uint64_t changed, std::uint64_t accessed,
                           std::uint32_t attributes, std::string name, std::int64_t size, std::int64_t allocated) {
    TMftItemData entry;
    entry.MftFileSizeData = {size, allocated, TMftFileSizeData::kUnknownSize};
    entry.NumberOfHardlinks = -1;
    entry.MftHardlinkData.MftCommonHardlinkData = {TQelFileTime(created), TQelFileTime(changed),
                                                   TQelFileTime(accessed), 2147483650, TAttributes::FromBits(attributes)};
    entry.MftHardlinkData.MftUniqueHardlinkData = {5, false, std::move(name)};
    return entry;
  };
  struct Case {
    const char* Name;
    TMftFakeItem Item;
    TMftItemData Entry;
  };
  const Case cases[] = {
      {"file",
       {"report.txt", 0x20, 5000, 8192, 130000000000000000, 131000000000000000, 132000000000000000, {}},
       expected(130000000000000000, 131000000000000000, 132000000000000000, 0x20, "report.txt", 5000, 8192)},
      {"folder without dates",
       {"Documents", 0x10, 0, 0, 0, 0, 0, {}},
       expected(0, 0, 0, 0x10, "Documents", 0, 0)},
      // A creation-date column without a value is no date.
      {"no creation date",
       {"a", 0x20, 1, 4096, NoValue, 10, 11, {}},
       expected(0, 10, 11, 0x20, "a", 1, 4096)},
      {"unknown attributes",
       {"b", 0x80000000, 0, 0, 3, 0, 0, {}},
       expected(3, 0, 0, 0x80000000, "b", 0, 0)},
      // The name is the item's own, not the text of its name column.
      {"name column shows another text",
       {"c.txt", 0, 0, 0, 0, 0, 0, "c"},
       expected(0, 0, 0, 0, "c.txt", 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fake stands on its item from the start, so the test does not call Next, which would
    // return false.
    const auto enumerator = New<TMftFakeItemEnumerator>(c.Item);
    TMftItemData entry = stale;
    entry.AssignFromObject(*enumerator, 2147483650, 5);
    EXPECT_EQ(entry, c.Entry);
    // Only bit 0x10 makes a folder; an entry whose attributes are "not known" (0x80000000) is
    // none.
    EXPECT_EQ(entry.Isfolder(), (c.Item.Attributes & 0x10) != 0);
  }
}

}  // namespace
}  // namespace qel
