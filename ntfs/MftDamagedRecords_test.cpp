// Volumes in which one file record was overwritten with damage. The reader
// and the merger must never hand out such a record's data as if it were good:
// a damaged record is counted in the debug log and keeps only the names read
// before its damage, with sizes not known; records that cannot belong to a
// file are dropped and counted, and a parent that cannot exist is no parent.
// Every other file of the volume reads as before, whether the table is read
// on one thread or on several.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <ostream>
#include <regex>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/MftParallelReader.h"
#include "ntfs/MftRecordMerger.h"
#include "ntfs/MftVolumeInformation.h"
#include "tests/NtfsImageBuilder.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNonResidentLayout;
using tolvane::testing::TSyntheticVolume;

// 4096-byte clusters, 64 of them; the table holds 16 records of 1024 bytes.
constexpr std::int64_t kDamageVolumeClusters = 64;
constexpr std::int64_t kDamageTableRecords = 16;
constexpr std::int64_t kDamageDocs = 6;
constexpr std::int64_t kDamageReport = 7;
constexpr std::int64_t kDamageMultiBase = 8;
constexpr std::int64_t kDamageMultiExtension = 9;
constexpr std::int64_t kDamageNotes = 10;
constexpr std::int64_t kDamageUnknownSize = TMftFileSizeData::kUnknownSize;

struct TDamageEntry {
  std::int64_t Record;
  std::string Name;
  std::int64_t Parent;
  std::int64_t Size;
  std::int32_t Links;
  friend bool operator==(const TDamageEntry&, const TDamageEntry&) = default;
  friend auto operator<=>(const TDamageEntry&, const TDamageEntry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TDamageEntry& entry) {
    return out << entry.Record << " " << entry.Name << " in " << entry.Parent << ", " << entry.Size << " bytes, "
               << entry.Links << " links";
  }
};

TNonResidentLayout DamageStream(std::int64_t allocated, std::int64_t size, std::int64_t lcn) {
  TNonResidentLayout layout;
  layout.AllocatedSize = allocated;
  layout.DataSize = layout.InitializedSize = size;
  layout.Runs = {{lcn, std::max<std::int64_t>(1, allocated / 4096)}};
  return layout;
}

TFileRecordBuilder DamageFile(std::uint64_t parent, std::u16string_view name, std::uint32_t nameFlags = 0) {
  TFileRecordBuilder builder;
  builder.StandardInformation(1, 2, 3, 0x20).FileName(parent, name, tolvane::testing::TNameSpace::Win32, nameFlags);
  return builder;
}

std::vector<std::byte> DamageReportRecord(std::int64_t allocated, std::int64_t size) {
  return DamageFile(kDamageDocs, u"report.txt").NonResidentData(u"", DamageStream(allocated, size, 40)).Build();
}

std::vector<std::byte> DamageExtensionRecord(std::uint64_t baseReference) {
  return TFileRecordBuilder()
      .BaseRecord(baseReference)
      .FileName(kDamageDocs, u"multi-2")
      .NonResidentData(u"", DamageStream(16384, 12000, 44))
      .Build();
}

// A $DATA attribute whose length field says more than its bytes.
std::vector<std::byte> DamageLongDataAttribute(std::uint32_t length) {
  std::vector<std::byte> attribute(0x20);
  const std::uint32_t type = 0x80;
  const std::uint32_t valueLength = 8;
  const std::uint16_t valueOffset = 0x18;
  std::memcpy(attribute.data(), &type, 4);
  std::memcpy(attribute.data() + 4, &length, 4);
  std::memcpy(attribute.data() + 0x10, &valueLength, 4);
  std::memcpy(attribute.data() + 0x14, &valueOffset, 2);
  return attribute;
}

// The record of notes.txt with its resident $DATA value's offset moved
// outside the attribute.
std::vector<std::byte> DamageNotesWithValueOutside() {
  auto record = DamageFile(5, u"notes.txt").ResidentData(u"", 10).Build();
  // After the header, $STANDARD_INFORMATION (0x60) and $FILE_NAME (0x70 for 9 characters).
  const std::size_t data = 0x38 + 0x60 + 0x70;
  EXPECT_EQ(record[data], std::byte{0x80});
  record[data + 0x14] = std::byte{0xF0};
  return record;
}

// Where the first attribute of the type begins in a record as Build gives it.
std::size_t DamageAttributeAt(const std::vector<std::byte>& record, std::uint32_t type) {
  const auto read = [&](std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
  };
  std::size_t position = read(0x14) & 0xFFFF;
  while (read(position) != type) position += read(position + 4);
  return position;
}

// The record with value's bytes written at offset from the start of the
// first attribute of the type (offset 0 and type 0: from the record's start).
template <class T>
std::vector<std::byte> DamagePatch(std::vector<std::byte> record, std::uint32_t type, std::size_t offset, T value) {
  const std::size_t at = (type == 0 ? 0 : DamageAttributeAt(record, type)) + offset;
  std::memcpy(record.data() + at, &value, sizeof value);
  return record;
}

// The record with the type code of its unnamed $DATA attribute overwritten.
std::vector<std::byte> DamageDataTypeCode(std::vector<std::byte> record, std::uint32_t type) {
  EXPECT_EQ(record[DamageAttributeAt(record, 0x80) + 9], std::byte{0});
  return DamagePatch(std::move(record), 0x80, 0, type);
}

std::vector<std::byte> DamageNotesWithParents(std::initializer_list<std::uint64_t> parents) {
  auto builder = DamageFile(parents.begin()[0], u"notes.txt");
  int i = 2;
  for (const auto* parent = parents.begin() + 1; parent != parents.end(); ++parent)
    builder.FileName(*parent, u"notes-" + std::u16string(1, static_cast<char16_t>(u'0' + i++)) + u".txt");
  return builder.ResidentData(u"", 10).Build();
}

// The root, a folder, a file with a non-resident stream, a file in two
// records (the extension holds its second name and its data) and a file
// with a resident stream.
TSyntheticVolume DamageTestVolume() {
  TSyntheticVolume volume({{4, 4}}, kDamageVolumeClusters, 4096, 1024);
  volume.SetRecord(5, DamageFile(5, u".", file_attribute::kFileNameIsDirectory).Build());
  volume.SetRecord(kDamageDocs, DamageFile(5, u"Docs", file_attribute::kFileNameIsDirectory).Build());
  volume.SetRecord(kDamageReport, DamageReportRecord(8192, 5000));
  volume.SetRecord(kDamageMultiBase, TFileRecordBuilder()
                                         .StandardInformation(4, 5, 6, 0x20)
                                         .AttributeList()
                                         .FileName(kDamageDocs, u"multi-1")
                                         .Build());
  volume.SetRecord(kDamageMultiExtension, DamageExtensionRecord(0x0001000000000000ull | kDamageMultiBase));
  volume.SetRecord(kDamageNotes, DamageFile(5, u"notes.txt").ResidentData(u"", 10).Build());
  return volume;
}

const std::vector<TDamageEntry> kDamageIntactEntries = {
    {0, "$MFT", 5, 16384, 1},
    {5, ".", 5, 0, 1},
    {kDamageDocs, "Docs", 5, 0, 1},
    {kDamageReport, "report.txt", kDamageDocs, 5000, 1},
    {kDamageMultiBase, "multi-1", kDamageDocs, 12000, 2},
    {kDamageMultiBase, "multi-2", kDamageDocs, 12000, 2},
    {kDamageNotes, "notes.txt", 5, 10, 1},
};

// The intact entries of one record with sizes not known, as a damaged record
// whose names are intact gives them.
std::vector<TDamageEntry> DamageKeptEntries(std::int64_t record) {
  std::vector<TDamageEntry> entries;
  for (auto entry : kDamageIntactEntries) {
    if (entry.Record != record) continue;
    entry.Size = kDamageUnknownSize;
    entries.push_back(entry);
  }
  return entries;
}

// The intact entries without those of one record, and with others added.
std::vector<TDamageEntry> DamageExpected(std::int64_t without, std::vector<TDamageEntry> added = {}) {
  std::vector<TDamageEntry> entries;
  std::ranges::copy_if(kDamageIntactEntries, std::back_inserter(entries),
                       [&](const TDamageEntry& entry) { return entry.Record != without; });
  entries.insert(entries.end(), added.begin(), added.end());
  std::ranges::sort(entries);
  return entries;
}

std::vector<TDamageEntry> DamageReadEntries(const std::string& root, std::int64_t& skipped) {
  std::vector<TDamageEntry> entries;
  const auto enumerator = New<TReadFileMftEnumerator>(root, nullptr);
  TMftRecordMerger merger;
  const auto add = [&](const TMftItemData& entry) {
    const auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
    entries.push_back({entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, unique.Name, unique.ParentFRN,
                       entry.MftFileSizeData.Size, entry.NumberOfHardlinks});
  };
  while (enumerator->Next()) merger.Accept(*enumerator, add);
  merger.Flush(add);
  merger.ReportTornRecords(root);
  skipped = enumerator->GetTornRecordCount() + merger.GetTornRecordCount();
  std::ranges::sort(entries);
  return entries;
}

// The same read on several threads in chunks of the given bytes, as the fill
// reads when it has more than one thread.
std::vector<TDamageEntry> DamageReadEntriesOnThreads(const std::string& root, std::int64_t& skipped, int threads,
                                                     std::int64_t chunkBytes) {
  std::vector<TDamageEntry> entries;
  const auto add = [&](const TMftItemData& entry) {
    const auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
    entries.push_back({entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber, unique.Name, unique.ParentFRN,
                       entry.MftFileSizeData.Size, entry.NumberOfHardlinks});
  };
  std::vector<std::thread> helpers;
  // What the read raises comes after the helpers are joined.
  std::exception_ptr error;
  try {
    TParallelMftReader reader(root, threads, chunkBytes,
                              [&](std::function<void()> help) { helpers.emplace_back(std::move(help)); });
    TMftRecordMerger merger;
    TMftChunkRecords chunk;
    while (reader.Next(chunk)) {
      for (const auto& [base, part] : chunk.Parts) merger.Accept(part, base, add);
      for (std::size_t i = 0; i < chunk.Entries.Size(); ++i) add(chunk.Entries.ItemData(i));
    }
    merger.Flush(add);
    merger.ReportTornRecords(root);
    skipped = reader.GetTornRecordCount() + merger.GetTornRecordCount();
  } catch (...) {
    error = std::current_exception();
  }
  for (auto& helper : helpers) helper.join();
  if (error) std::rethrow_exception(error);
  std::ranges::sort(entries);
  return entries;
}

// Three threads in chunks of two records, so that a base record and its
// extension lie in different chunks, parsed on different threads.
std::vector<TDamageEntry> DamageReadEntriesInParallel(const std::string& root, std::int64_t& skipped) {
  return DamageReadEntriesOnThreads(root, skipped, 3, 2048);
}

// Sixteen threads, the most a fill uses, each chunk a single record.
std::vector<TDamageEntry> DamageReadEntriesOnSixteenThreads(const std::string& root, std::int64_t& skipped) {
  return DamageReadEntriesOnThreads(root, skipped, 16, 1024);
}

// The streaming reader, and the reader on several threads that the fill uses
// when it has more than one.
struct TDamageReader {
  const char* Name;
  std::vector<TDamageEntry> (*Read)(const std::string&, std::int64_t&);
};
constexpr TDamageReader kDamageReaders[] = {{"one thread", DamageReadEntries},
                                            {"three threads", DamageReadEntriesInParallel},
                                            {"sixteen threads", DamageReadEntriesOnSixteenThreads}};

TEST(DamagedVolume, DamagedRecordsAreNeverReportedAsGood) {
  struct Case {
    std::string Name;
    std::int64_t Record;
    std::vector<std::byte> Bytes;
    std::vector<TDamageEntry> Expected;
    std::int64_t Skipped;
  };
  const auto notes = [](std::int64_t parent, std::string name = "notes.txt") {
    return TDamageEntry{kDamageNotes, std::move(name), parent, 10, 1};
  };
  // The volume with one record's names kept and its sizes not known.
  const auto kept = [](std::int64_t record) { return DamageExpected(record, DamageKeptEntries(record)); };
  // The file in two records that lost its extension record: the name of its
  // base record, its data not known.
  const auto multiWithoutExtension =
      DamageExpected(kDamageMultiBase, {{kDamageMultiBase, "multi-1", kDamageDocs, kDamageUnknownSize, 1}});
  std::vector<Case> cases = {
      {"$DATA longer than the record", kDamageNotes,
       DamageFile(5, u"notes.txt").RawAttribute(DamageLongDataAttribute(0x1000)).Build(), kept(kDamageNotes), 1},
      {"$DATA longer than the bytes in use", kDamageNotes,
       DamageFile(5, u"notes.txt").RawAttribute(DamageLongDataAttribute(0x100)).Build(), kept(kDamageNotes), 1},
      {"resident $DATA value outside its attribute", kDamageNotes, DamageNotesWithValueOutside(),
       kept(kDamageNotes), 1},
      {"data size below 0", kDamageReport, DamageReportRecord(8192, -1), kept(kDamageReport), 1},
      {"allocated size below the data size", kDamageReport, DamageReportRecord(4096, 5000),
       kept(kDamageReport), 1},
      {"allocated size below 0", kDamageReport, DamageReportRecord(-4096, 0), kept(kDamageReport), 1},
      {"allocated size beyond the volume", kDamageReport, DamageReportRecord(kDamageVolumeClusters * 4096 + 4096, 5000),
       kept(kDamageReport), 1},
      {"extension of a free base record", kDamageMultiBase,
       TFileRecordBuilder().Flags(0).StandardInformation(4, 5, 6, 0x20).AttributeList().FileName(6, u"multi-1").Build(),
       DamageExpected(kDamageMultiBase), 1},
      {"extension of a base record without attribute list", kDamageMultiBase,
       DamageFile(kDamageDocs, u"other").Build(),
       DamageExpected(kDamageMultiBase, {{kDamageMultiBase, "other", kDamageDocs, kDamageUnknownSize, 1}}), 2},
      {"extension naming its base with another sequence number", kDamageMultiExtension,
       DamageExtensionRecord(0x0002000000000000ull | kDamageMultiBase), multiWithoutExtension, 2},
      {"extension of a base beyond the table", kDamageMultiExtension,
       DamageExtensionRecord(0x0001000100000000ull | kDamageMultiBase), multiWithoutExtension, 2},
      {"parent far beyond the table", kDamageNotes, DamageNotesWithParents({966'367'641'735ull}),
       DamageExpected(kDamageNotes, {notes(-1)}), 0},
      {"parents at and below the table's record count", kDamageNotes,
       DamageNotesWithParents({kDamageTableRecords, kDamageTableRecords - 1}),
       DamageExpected(kDamageNotes, {{kDamageNotes, "notes.txt", -1, 10, 2},
                                     {kDamageNotes, "notes-2.txt", kDamageTableRecords - 1, 10, 2}}),
       0},
  };
  // The type code of a file's $DATA overwritten: with one that NTFS does not
  // define, one that is out of ascending order, the end marker while the
  // bytes in use go on, and types whose attributes never look like a data
  // stream (the volume's information outside $Volume, an index allocation
  // without a name, or resident).
  const struct {
    const char* Name;
    std::uint32_t Type;
  } typeCodes[] = {{"type 0x81", 0x81}, {"type 0x00", 0x00}, {"type 0x1000", 0x1000},
                   {"type 0x20", 0x20}, {"type 0x10", 0x10}, {"type 0x70", 0x70},
                   {"type 0x60", 0x60}, {"type 0xA0", 0xA0}, {"end marker", 0xFFFFFFFF}};
  for (const auto& code : typeCodes) {
    cases.push_back({code.Name, kDamageReport, DamageDataTypeCode(DamageReportRecord(8192, 5000), code.Type),
                     kept(kDamageReport), 1});
    cases.push_back({code.Name, kDamageNotes,
                     DamageDataTypeCode(DamageFile(5, u"notes.txt").ResidentData(u"", 10).Build(), code.Type),
                     kept(kDamageNotes), 1});
  }

  // Damage that the attributes' own structure shows, where the walk used to
  // take the damaged attribute as the end or as some other attribute and the
  // file was listed as intact with a size of 0; damaged names and extension
  // records that name another file, which used to lose names without a count.
  {
    const auto resident = [] { return DamageFile(5, u"notes.txt").ResidentData(u"", 10).Build(); };
    const auto nonResident = [] { return DamageReportRecord(8192, 5000); };
    for (const std::uint32_t type : {0x90u, 0xB0u, 0xC0u, 0xD0u, 0xE0u, 0xF0u, 0x100u}) {
      const std::string name = "$DATA turned into type " + std::to_string(type);
      cases.push_back({name, kDamageReport, DamageDataTypeCode(nonResident(), type), kept(kDamageReport), 1});
      cases.push_back({name, kDamageNotes, DamageDataTypeCode(resident(), type), kept(kDamageNotes), 1});
    }
    const auto dataAt = DamageAttributeAt(resident(), 0x80);
    std::vector<std::byte> residentMarkedNonResident = DamageFile(5, u"notes.txt")
                                                           .ResidentAttribute(0x80, u"", std::vector<std::byte>(0x28))
                                                           .Build();
    residentMarkedNonResident[DamageAttributeAt(residentMarkedNonResident, 0x80) + 8] = std::byte{1};
    TNonResidentLayout laterExtent = DamageStream(8192, 5000, 40);
    laterExtent.LowestVcn = 2;
    const std::size_t fileNameValue = 0x18;
    cases.insert(
        cases.end(),
        {
            {"bytes in use end where $DATA begins", kDamageNotes,
             DamagePatch(resident(), 0, 0x18, static_cast<std::uint32_t>(dataAt)), kept(kDamageNotes), 1},
            {"$DATA of length 0", kDamageNotes, DamagePatch(resident(), 0x80, 4, std::uint32_t{0}), kept(kDamageNotes),
             1},
            {"resident $DATA marked non-resident", kDamageNotes, residentMarkedNonResident, kept(kDamageNotes), 1},
            {"resident $DATA name past the attribute", kDamageNotes,
             DamagePatch(resident(), 0x80, 9, std::uint8_t{0x40}), kept(kDamageNotes), 1},
            {"non-resident $DATA name past the attribute", kDamageReport,
             DamagePatch(nonResident(), 0x80, 9, std::uint8_t{0x40}), kept(kDamageReport), 1},
            {"later extent of $DATA without attribute list", kDamageReport,
             DamageFile(kDamageDocs, u"report.txt").NonResidentData(u"", laterExtent).Build(), kept(kDamageReport), 1},
            {"$STANDARD_INFORMATION turned into an attribute list", kDamageNotes,
             DamagePatch(resident(), 0x10, 0, std::uint32_t{0x20}), kept(kDamageNotes), 1},
            {"file without $DATA", kDamageNotes, DamageFile(5, u"notes.txt").Build(), kept(kDamageNotes), 1},
            {"$FILE_NAME value offset outside", kDamageNotes, DamagePatch(resident(), 0x30, 0x14, std::uint16_t{0xF0}),
             DamageExpected(kDamageNotes), 1},
            {"$FILE_NAME value offset off its boundary", kDamageNotes,
             DamagePatch(resident(), 0x30, 0x14, std::uint16_t{0x1A}), DamageExpected(kDamageNotes), 1},
            {"$FILE_NAME value shorter than a name", kDamageNotes,
             DamagePatch(resident(), 0x30, 0x10, std::uint32_t{0x40}), DamageExpected(kDamageNotes), 1},
            {"$FILE_NAME name longer than its value", kDamageNotes,
             DamagePatch(resident(), 0x30, fileNameValue + 0x40, std::uint8_t{200}), DamageExpected(kDamageNotes), 1},
            {"extension naming another file as its base", kDamageMultiExtension,
             DamageExtensionRecord(0x0001000000000000ull | kDamageNotes), multiWithoutExtension, 2},
        });
  }

  // Records that are no file record where the bitmap of $MFT marks one in
  // use, and records whose update sequence fails in a stride beyond the bytes
  // in use or leaves a stride unchecked.
  {
    const auto notesRecord = [] { return DamageFile(5, u"notes.txt").ResidentData(u"", 10).Build(); };
    const auto withSignature = [](std::vector<std::byte> record, const char* signature) {
      std::memcpy(record.data(), signature, 4);
      return record;
    };
    auto strideBeyondInUse = notesRecord();
    strideBeyondInUse[1022] ^= std::byte{0xFF};
    auto shortArray = notesRecord();
    shortArray[6] = std::byte{2};
    cases.push_back(
        {"BAAD in use", kDamageNotes, withSignature(notesRecord(), "BAAD"), DamageExpected(kDamageNotes), 1});
    cases.push_back({"other signature in use", kDamageReport, withSignature(DamageReportRecord(8192, 5000), "INDX"),
                     DamageExpected(kDamageReport), 1});
    cases.push_back({"zeros in use", kDamageNotes, std::vector<std::byte>(1024), DamageExpected(kDamageNotes), 1});
    cases.push_back({"torn stride beyond the bytes in use", kDamageNotes, strideBeyondInUse,
                     DamageExpected(kDamageNotes), 1});
    cases.push_back({"update sequence array one stride short", kDamageNotes, shortArray,
                     DamageExpected(kDamageNotes), 1});
  }

  testing::TMappedVolumes volumes;
  {
    const auto image = volumes.Folder() / "intact.img";
    DamageTestVolume().Write(image);
    std::int64_t skipped = -1;
    ASSERT_EQ(DamageReadEntries(volumes.Map(image, "intact"), skipped), kDamageIntactEntries);
    ASSERT_EQ(skipped, 0);
  }
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", record " + std::to_string(c.Record));
    // The damage came after the volume marked the record in use.
    auto volume = DamageTestVolume();
    volume.MarkInUse(c.Record);
    volume.SetRecord(c.Record, c.Bytes);
    const std::string name = "damaged" + std::to_string(number++);
    const auto image = volumes.Folder() / (name + ".img");
    volume.Write(image);
    const std::string root = volumes.Map(image, name);

    for (const auto& reader : kDamageReaders) {
      SCOPED_TRACE(reader.Name);
      TMessageManager::Clear();
      const auto log = New<testing::TTestMessageHandler>();
      log->SetMessageLevel(TMessageLevel::mlDebug);
      TMessageManager::Enregister(log);
      std::int64_t skipped = -1;
      EXPECT_EQ(reader.Read(root, skipped), c.Expected);
      TMessageManager::Clear();
      EXPECT_EQ(skipped, c.Skipped);
      // The debug lines of the reader and the merger add up to the count.
      std::int64_t logged = 0;
      const std::regex line("([0-9]+) torn or damaged file records");
      for (const auto& message : log->Messages())
        if (std::smatch match; std::regex_search(message, match, line)) logged += std::stoll(match[1].str());
      EXPECT_EQ(logged, c.Skipped);
    }
    // A file in one record that the fill keeps without its size reads the
    // same when the record is looked up alone, as a change to it is.
    const bool keptWithoutSize = std::ranges::any_of(c.Expected, [&](const TDamageEntry& entry) {
      return entry.Record == c.Record && entry.Size == kDamageUnknownSize;
    });
    if (keptWithoutSize && (c.Record == kDamageReport || c.Record == kDamageNotes)) {
      const auto alone = TMftVolumeInformationCache::GetMftVolumeInformation(root)->GetMftItemData(c.Record);
      EXPECT_EQ(alone.MftFileSizeData.Size, kDamageUnknownSize);
    }
  }
}

// The checks that find damage find none in a volume that ntfs-3g made and
// filled (folders, hard links, named, sparse and compressed streams, DOS
// names, reparse points, a file in several records, the volume's own files):
// every entry keeps its size.
TEST(DamagedVolume, AnIntactVolumeHasNoDamagedRecord) {
  testing::TMappedVolumes volumes;
  const std::string root = volumes.Map(tolvane::testing::SampleVolume().Image, "sample");
  for (const auto& reader : kDamageReaders) {
    SCOPED_TRACE(reader.Name);
    std::int64_t skipped = -1;
    const auto entries = reader.Read(root, skipped);
    EXPECT_EQ(skipped, 0);
    EXPECT_GT(entries.size(), 100u);
    for (const auto& entry : entries) EXPECT_NE(entry.Size, kDamageUnknownSize) << entry;
  }
}

// Tables that lack records: an image cut inside the records the bitmap marks
// in use, and a table of which nothing but the record of $MFT itself can be
// read. Neither passes for a smaller intact volume; an image that ends after
// the last record in use reads as a whole.
TEST(DamagedVolume, ATableLackingRecordsIsAnErrorNotASmallerVolume) {
  constexpr std::int64_t kTableStart = 4 * 4096;
  const auto onlyMft = [] {
    TSyntheticVolume volume({{4, 4}}, kDamageVolumeClusters, 4096, 1024);
    for (std::int64_t record = 1; record <= kDamageNotes; ++record) volume.MarkInUse(record);
    return volume;
  };
  const struct {
    const char* Name;
    TSyntheticVolume Volume;
    std::int64_t CutAt;  // the image's length; 0: not cut
    bool Fails;
  } cases[] = {
      {"cut inside a record in use", DamageTestVolume(), kTableStart + 7 * 1024 + 512, true},
      {"cut before the last record in use", DamageTestVolume(), kTableStart + kDamageNotes * 1024, true},
      {"cut inside the table's first cluster", DamageTestVolume(), kTableStart + 2048, true},
      {"cut after the last record in use", DamageTestVolume(), kTableStart + (kDamageNotes + 1) * 1024, false},
      {"only $MFT readable", onlyMft(), 0, true},
      {"only $MFT in use", TSyntheticVolume({{4, 4}}, kDamageVolumeClusters, 4096, 1024), 0, true},
  };
  // One thread and three are enough to show the error in both readers.
  const auto readers = std::span(kDamageReaders).first(2);
  testing::TMappedVolumes volumes;
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = "lacking" + std::to_string(number++);
    const auto image = volumes.Folder() / (name + ".img");
    c.Volume.Write(image);
    if (c.CutAt > 0) std::filesystem::resize_file(image, static_cast<std::uintmax_t>(c.CutAt));
    const std::string root = volumes.Map(image, name);
    for (const auto& reader : readers) {
      SCOPED_TRACE(reader.Name);
      std::int64_t skipped = -1;
      if (c.Fails) {
        EXPECT_THROW((void)reader.Read(root, skipped), EOSError);
      } else {
        EXPECT_EQ(reader.Read(root, skipped), kDamageIntactEntries);
        EXPECT_EQ(skipped, 0);
      }
    }
  }
}

}  // namespace
}  // namespace qel
