#include "platform/VolumeLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "tests/NtfsImageBuilder.h"

namespace qel::platform {
namespace {

using tolvane::testing::EncodeMappingPairs;
using tolvane::testing::TFileRecordBuilder;

template <class T>
void Put(std::vector<std::byte>& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T Get(const std::vector<std::byte>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

std::vector<std::byte> BootSector(std::uint16_t bytesPerSector, std::uint8_t sectorsPerCluster,
                                  std::int8_t clustersPerRecord, std::int64_t mftLcn = 4,
                                  std::int64_t totalSectors = 1 << 20) {
  std::vector<std::byte> sector(512);
  std::memcpy(sector.data() + 3, "NTFS    ", 8);
  Put<std::uint16_t>(sector, 0x0B, bytesPerSector);
  Put<std::uint8_t>(sector, 0x0D, sectorsPerCluster);
  Put<std::int64_t>(sector, 0x28, totalSectors);
  Put<std::int64_t>(sector, 0x30, mftLcn);
  Put<std::int8_t>(sector, 0x40, clustersPerRecord);
  Put<std::uint64_t>(sector, 0x48, 0x0123456789ABCDEFull);
  return sector;
}

struct BootCase {
  const char* Name;
  std::uint16_t BytesPerSector;
  std::uint8_t SectorsPerCluster;
  std::int8_t ClustersPerRecord;
  std::optional<std::uint32_t> Cluster;  // empty: not an NTFS boot sector
  std::uint32_t Record;
};

TEST(NtfsBootSector, GeometryFromTheEncodedFields) {
  const BootCase cases[] = {
      {"usual", 512, 8, -10, 4096, 1024},
      {"4K sectors, records of one cluster", 4096, 1, 1, 4096, 4096},
      {"records of two clusters", 512, 1, 2, 512, 1024},
      {"2 MiB clusters as negative exponent", 512, 0xF4, -10, 2u * 1024 * 1024, 1024},
      {"4K records as negative exponent", 512, 8, -12, 4096, 4096},
      {"sector size no power of two", 500, 8, -10, std::nullopt, 0},
      {"sectors per cluster no power of two", 512, 3, -10, std::nullopt, 0},
      {"record smaller than a stride", 512, 8, -7, std::nullopt, 0},
      {"record above 64 KiB", 512, 8, -17, std::nullopt, 0},
      {"clusters above 2 MiB", 512, 0xF3, -10, std::nullopt, 0},
      {"no sectors per cluster", 512, 0, -10, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto boot = ParseNtfsBootSector(BootSector(c.BytesPerSector, c.SectorsPerCluster, c.ClustersPerRecord));
    ASSERT_EQ(boot.has_value(), c.Cluster.has_value());
    if (!boot) continue;
    EXPECT_EQ(boot->BytesPerSector, c.BytesPerSector);
    EXPECT_EQ(boot->BytesPerCluster, *c.Cluster);
    EXPECT_EQ(boot->BytesPerFileRecordSegment, c.Record);
    EXPECT_EQ(boot->VolumeSerialNumber, 0x0123456789ABCDEFull);
    EXPECT_EQ(boot->MftStartLcn, 4);
  }
}

TEST(NtfsBootSector, RefusesOtherSectorsAndATableOutsideTheVolume) {
  auto fat = BootSector(512, 8, -10);
  std::memcpy(fat.data() + 3, "MSDOS5.0", 8);
  EXPECT_FALSE(ParseNtfsBootSector(fat));
  EXPECT_FALSE(ParseNtfsBootSector(std::vector<std::byte>(100)));
  // 8 sectors per cluster, 800 sectors: clusters 0 to 99.
  EXPECT_TRUE(ParseNtfsBootSector(BootSector(512, 8, -10, 99, 800)));
  EXPECT_FALSE(ParseNtfsBootSector(BootSector(512, 8, -10, 100, 800)));
  EXPECT_FALSE(ParseNtfsBootSector(BootSector(512, 8, -10, -1, 800)));
  EXPECT_FALSE(ParseNtfsBootSector(BootSector(512, 8, -10, 4, 0)));
  EXPECT_TRUE(ParseNtfsBootSector(BootSector(512, 8, -10, 4, std::numeric_limits<std::int64_t>::max() / 512)));
  EXPECT_FALSE(ParseNtfsBootSector(BootSector(512, 8, -10, 4, std::numeric_limits<std::int64_t>::max() / 512 + 1)));
}

// A 1024-byte record with three update-sequence entries whose stride ends hold
// the check word 0x0101 and whose saved words are 0xAAAA and 0xBBBB.
std::vector<std::byte> ProtectedRecord(std::uint32_t bytesInUse, std::uint16_t wordAt1022 = 0x0101) {
  std::vector<std::byte> record(1024);
  std::memcpy(record.data(), "FILE", 4);
  Put<std::uint16_t>(record, 4, 0x30);
  Put<std::uint16_t>(record, 6, 3);
  Put<std::uint32_t>(record, 0x18, bytesInUse);
  Put<std::uint16_t>(record, 0x30, 0x0101);
  Put<std::uint16_t>(record, 0x32, 0xAAAA);
  Put<std::uint16_t>(record, 0x34, 0xBBBB);
  Put<std::uint16_t>(record, 510, 0x0101);
  Put<std::uint16_t>(record, 1022, wordAt1022);
  return record;
}

// Every stride is checked and restored, also those beyond the bytes in use:
// a sector that was not written is torn wherever it lies.
TEST(UpdateSequence, ChecksAndRestoresEveryStrideWhateverTheBytesInUse) {
  for (const std::uint32_t bytesInUse : {0x1A8u, 0x3F8u, 0x400u, 0x10000u}) {
    SCOPED_TRACE(bytesInUse);
    auto record = ProtectedRecord(bytesInUse);
    EXPECT_TRUE(ApplyUpdateSequence(record));
    EXPECT_EQ(Get<std::uint16_t>(record, 510), 0xAAAA);
    EXPECT_EQ(Get<std::uint16_t>(record, 1022), 0xBBBB);

    auto torn = ProtectedRecord(bytesInUse, 0x0202);
    EXPECT_FALSE(ApplyUpdateSequence(torn));
  }
  // An array with fewer entries than the record has strides leaves the last
  // stride unchecked; one with more names strides the record does not have.
  for (const std::uint16_t count : {2, 4}) {
    SCOPED_TRACE(count);
    auto record = ProtectedRecord(0x1A8);
    Put<std::uint16_t>(record, 6, count);
    EXPECT_FALSE(ApplyUpdateSequence(record));
  }
}

TEST(UpdateSequence, AMismatchStillRestoresEveryWord) {
  auto record = ProtectedRecord(0x400, 0x0202);
  EXPECT_FALSE(ApplyUpdateSequence(record));
  EXPECT_EQ(Get<std::uint16_t>(record, 510), 0xAAAA);
  EXPECT_EQ(Get<std::uint16_t>(record, 1022), 0xBBBB);
}

TEST(UpdateSequence, AnArrayOutsideTheRecordChangesNothing) {
  struct Case {
    const char* Name;
    std::uint16_t UsaOffset;
    std::uint16_t UsaCount;
  };
  const Case cases[] = {
      {"offset past the end", 0x0400, 3},
      {"count running past the end", 0x03FC, 3},
      {"huge count", 0x30, 0xFFFF},
      {"no check word", 0x30, 0},
      {"array over the first protected word", 0x01FD, 2},
      {"array starting on a protected word", 0x01FE, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto record = ProtectedRecord(0x400);
    Put<std::uint16_t>(record, 4, c.UsaOffset);
    Put<std::uint16_t>(record, 6, c.UsaCount);
    const auto before = record;
    EXPECT_FALSE(ApplyUpdateSequence(record));
    EXPECT_EQ(record, before);
  }
  std::vector<std::byte> tiny(4);
  EXPECT_FALSE(ApplyUpdateSequence(tiny));
}

TEST(UpdateSequence, UndoesWhatAWriterDid) {
  TFileRecordBuilder builder(4096);
  builder.StandardInformation(1, 2, 3, 0x20).ResidentData(u"", 3000);
  auto record = builder.Build(0x1234);
  ASSERT_TRUE(ApplyUpdateSequence(record));
  const auto fixedUp = builder.BuildFixedUp();
  const auto attributes = static_cast<long>(Get<std::uint16_t>(fixedUp, 0x14));
  const auto inUse = static_cast<long>(BytesInUse(fixedUp));
  ASSERT_GT(inUse, 3 * 512);
  EXPECT_TRUE(std::equal(record.begin() + attributes, record.begin() + inUse, fixedUp.begin() + attributes));
}

std::vector<std::byte> Attribute(std::uint32_t type, std::uint32_t length, bool nonResident = false) {
  std::vector<std::byte> bytes(length);
  Put<std::uint32_t>(bytes, 0, type);
  Put<std::uint32_t>(bytes, 4, length);
  Put<std::uint8_t>(bytes, 8, nonResident ? 1 : 0);
  return bytes;
}

std::vector<std::uint32_t> WalkTypes(const std::vector<std::byte>& record) {
  std::vector<std::uint32_t> types;
  TNtfsAttributeWalker walker(record);
  while (auto attribute = walker.Next()) types.push_back(attribute->TypeCode());
  return types;
}

bool WalkEndsAtDamage(const std::vector<std::byte>& record) {
  TNtfsAttributeWalker walker(record);
  while (walker.Next()) {
  }
  return walker.EndedAtDamage();
}

TEST(AttributeWalker, EndsAtEveryKindOfDamage) {
  using ::testing::ElementsAre;
  const auto good = TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).ResidentData(u"", 10).BuildFixedUp();
  EXPECT_THAT(WalkTypes(good), ElementsAre(0x10u, 0x80u));

  auto zeroLength = TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).RawAttribute(Attribute(0x30, 0x18)).BuildFixedUp();
  auto second = Get<std::uint16_t>(zeroLength, 0x14) + Get<std::uint32_t>(zeroLength, Get<std::uint16_t>(zeroLength, 0x14) + 4);
  Put<std::uint32_t>(zeroLength, second + 4, 0);
  EXPECT_THAT(WalkTypes(zeroLength), ElementsAre(0x10u));

  auto tooLong = TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).RawAttribute(Attribute(0x30, 0x18)).BuildFixedUp();
  Put<std::uint32_t>(tooLong, second + 4, 0x10000);
  EXPECT_THAT(WalkTypes(tooLong), ElementsAre(0x10u));

  auto shorterThanAHeader = tooLong;
  Put<std::uint32_t>(shorterThanAHeader, second + 4, 0x10);
  EXPECT_THAT(WalkTypes(shorterThanAHeader), ElementsAre(0x10u));

  auto pastBytesInUse = good;
  Put<std::uint32_t>(pastBytesInUse, 0x18, static_cast<std::uint32_t>(second));
  EXPECT_THAT(WalkTypes(pastBytesInUse), ElementsAre(0x10u));

  auto offsetOutside = good;
  Put<std::uint16_t>(offsetOutside, 0x14, 0xFFF0);
  EXPECT_TRUE(WalkTypes(offsetOutside).empty());

  // Only the end marker ends a walk: an attribute of length 0 or bytes in use
  // that end without the marker are damage as much as an attribute that
  // cannot be whole.
  EXPECT_FALSE(WalkEndsAtDamage(good));
  for (const auto& ended : {tooLong, shorterThanAHeader, zeroLength, pastBytesInUse, offsetOutside})
    EXPECT_TRUE(WalkEndsAtDamage(ended));
}

// Attributes in ascending type order, each in the form its type takes, walk
// to the end; one that no intact record holds ends the walk at damage.
TEST(AttributeWalker, TellsIntactAttributesFromOverwrittenOnes) {
  using tolvane::testing::TNonResidentLayout;
  using ::testing::ElementsAre;
  TNonResidentLayout index;
  index.AllocatedSize = index.DataSize = index.InitializedSize = 4096;
  index.Runs = {{40, 1}};
  const std::vector<std::byte> value(16);
  const auto folder = [&] {
    TFileRecordBuilder builder;
    builder.StandardInformation(1, 2, 3, 0x10).FileName(5, u"folder");
    return builder;
  };
  const auto intact = folder()
                          .ResidentAttribute(0x40, u"", value)
                          .ResidentAttribute(0x90, u"$I30", value)
                          .NonResident(0xA0, u"$I30", index)
                          .ResidentAttribute(0xB0, u"$I30", value)
                          .ResidentAttribute(0x100, u"$TXF_DATA", value)
                          .BuildFixedUp();
  EXPECT_THAT(WalkTypes(intact), ElementsAre(0x10u, 0x30u, 0x40u, 0x90u, 0xA0u, 0xB0u, 0x100u));
  EXPECT_FALSE(WalkEndsAtDamage(intact));
  // Several attributes of one type (names, streams) follow each other.
  const auto streams =
      folder().FileName(5, u"FOLDER~1").ResidentData(u"", 4).ResidentData(u"extra", 4).BuildFixedUp();
  EXPECT_THAT(WalkTypes(streams), ElementsAre(0x10u, 0x30u, 0x30u, 0x80u, 0x80u));
  EXPECT_FALSE(WalkEndsAtDamage(streams));

  struct Case {
    const char* Name;
    std::vector<std::byte> Record;
  };
  const Case cases[] = {
      {"a type NTFS does not define", folder().ResidentAttribute(0x81, u"", value).BuildFixedUp()},
      {"a user-defined type", folder().ResidentAttribute(0x1000, u"", value).BuildFixedUp()},
      {"type 0", folder().ResidentAttribute(0, u"", value).BuildFixedUp()},
      {"a type below the one before", folder().ResidentAttribute(0x20, u"", value).BuildFixedUp()},
      {"$FILE_NAME non-resident", folder().NonResident(0x30, u"", index).BuildFixedUp()},
      {"$INDEX_ROOT non-resident", folder().NonResident(0x90, u"$I30", index).BuildFixedUp()},
      {"$INDEX_ALLOCATION resident", folder().ResidentAttribute(0xA0, u"$I30", value).BuildFixedUp()},
      {"$INDEX_ALLOCATION without a name", folder().NonResident(0xA0, u"", index).BuildFixedUp()},
      {"$INDEX_ROOT without a name", folder().ResidentAttribute(0x90, u"", value).BuildFixedUp()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THAT(WalkTypes(c.Record), ElementsAre(0x10u, 0x30u));
    EXPECT_TRUE(WalkEndsAtDamage(c.Record));
  }

  // Headers whose own fields do not fit together: the name must lie between
  // the header and the value (or mapping pairs), a resident value on an
  // 8-byte boundary inside the attribute, a non-resident header be whole.
  const auto withData = [&](std::size_t offset, auto patch) {
    auto record = folder().ResidentAttribute(0x80, u"ab", std::vector<std::byte>(0x28)).BuildFixedUp();
    std::size_t at = Get<std::uint16_t>(record, 0x14);
    while (Get<std::uint32_t>(record, at) != 0x80u) at += Get<std::uint32_t>(record, at + 4);
    Put<decltype(patch)>(record, at + offset, patch);
    return record;
  };
  EXPECT_FALSE(WalkEndsAtDamage(withData(0x09, std::uint8_t{2})));
  const Case headers[] = {
      {"a name that runs into the value", withData(0x09, std::uint8_t{5})},
      {"a name past the attribute", withData(0x09, std::uint8_t{0xFF})},
      {"a name inside the header", withData(0x0A, std::uint16_t{0x10})},
      {"a value off its boundary", withData(0x14, std::uint16_t{0x24})},
      {"a value inside the header", withData(0x14, std::uint16_t{0x10})},
      {"a value past the attribute", withData(0x10, std::uint32_t{0x29})},
      {"a non-resident header without mapping pairs", withData(0x08, std::uint8_t{1})},
  };
  for (const auto& c : headers) {
    SCOPED_TRACE(c.Name);
    EXPECT_THAT(WalkTypes(c.Record), ElementsAre(0x10u, 0x30u));
    EXPECT_TRUE(WalkEndsAtDamage(c.Record));
  }
  const auto twice = TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).StandardInformation(1, 2, 3, 0x20);
  EXPECT_THAT(WalkTypes(twice.BuildFixedUp()), ElementsAre(0x10u));
  EXPECT_TRUE(WalkEndsAtDamage(twice.BuildFixedUp()));

  // An end marker where the bytes in use say attributes follow.
  auto early = folder().ResidentData(u"", 4).BuildFixedUp();
  std::size_t data = Get<std::uint16_t>(early, 0x14);
  while (Get<std::uint32_t>(early, data) != 0x80u) data += Get<std::uint32_t>(early, data + 4);
  Put<std::uint32_t>(early, data, 0xFFFFFFFF);
  EXPECT_THAT(WalkTypes(early), ElementsAre(0x10u, 0x30u));
  EXPECT_TRUE(WalkEndsAtDamage(early));
}

TEST(NtfsAttribute, FieldsOutsideTheAttributeAreAbsent) {
  auto resident = Attribute(0x80, 0x20);
  Put<std::uint32_t>(resident, 0x10, 8);     // value length
  Put<std::uint16_t>(resident, 0x14, 0x18);  // value offset
  ASSERT_TRUE(TNtfsAttribute(resident).ResidentValue());
  EXPECT_EQ(TNtfsAttribute(resident).ResidentValue()->size(), 8u);
  Put<std::uint32_t>(resident, 0x10, 9);
  EXPECT_FALSE(TNtfsAttribute(resident).ResidentValue());
  Put<std::uint16_t>(resident, 0x14, 0xFFFF);
  EXPECT_FALSE(TNtfsAttribute(resident).ResidentValue());
  EXPECT_FALSE(TNtfsAttribute(resident).AllocatedSize());

  auto named = Attribute(0x80, 0x20);
  Put<std::uint8_t>(named, 9, 4);
  Put<std::uint16_t>(named, 0x0A, 0x18);
  std::memcpy(named.data() + 0x18, u"Wof!", 8);
  EXPECT_TRUE(TNtfsAttribute(named).NameEquals(u"Wof!"));
  EXPECT_TRUE(TNtfsAttribute(named).NameStartsWith(u"Wo"));
  Put<std::uint8_t>(named, 9, 5);  // one character past the end
  EXPECT_TRUE(TNtfsAttribute(named).NameBytes().empty());
  EXPECT_FALSE(TNtfsAttribute(named).NameStartsWith(u"Wo"));

  auto nonResident = Attribute(0x80, 0x40, true);
  Put<std::int64_t>(nonResident, 0x28, 8192);
  Put<std::uint16_t>(nonResident, 0x20, 0x40);
  EXPECT_EQ(TNtfsAttribute(nonResident).AllocatedSize(), 8192);
  EXPECT_FALSE(TNtfsAttribute(nonResident).CompressedSize());
  EXPECT_TRUE(TNtfsAttribute(nonResident).MappingPairs().empty());
  Put<std::uint16_t>(nonResident, 0x20, 0x41);
  EXPECT_TRUE(TNtfsAttribute(nonResident).MappingPairs().empty());
  Put<std::uint16_t>(nonResident, 0x20, 0x10);  // inside the header
  EXPECT_TRUE(TNtfsAttribute(nonResident).MappingPairs().empty());
}

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (int value : values) bytes.push_back(static_cast<std::byte>(value));
  return bytes;
}

TEST(MappingPairs, DecodesRunsRelativeToThePreviousCluster) {
  struct Case {
    const char* Name;
    std::vector<std::byte> Pairs;
    std::int64_t LowestVcn;
    std::vector<TNtfsRun> Runs;
  };
  const std::vector<Case> cases = {
      {"one run", Bytes({0x11, 0x30, 0x20, 0x00}), 0, {{0, 0x20, 0x30}}},
      {"backwards second run", Bytes({0x11, 0x10, 0x40, 0x11, 0x08, 0xF0, 0x00}), 0,
       {{0, 0x40, 0x10}, {0x10, 0x30, 0x08}}},
      {"hole between runs", Bytes({0x11, 0x04, 0x10, 0x01, 0x04, 0x11, 0x04, 0x10, 0x00}), 0,
       {{0, 0x10, 4}, {4, -1, 4}, {8, 0x20, 4}}},
      {"wide fields", Bytes({0x32, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00}), 0, {{0, 0x10000, 0x100}}},
      {"starting later", Bytes({0x11, 0x05, 0x07, 0x00}), 100, {{100, 7, 5}}},
      {"ends with the bytes", Bytes({0x11, 0x05, 0x07}), 0, {{0, 7, 5}}},
      {"nothing", Bytes({0x00}), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TNtfsRun> runs;
    ASSERT_TRUE(DecodeMappingPairs(c.Pairs, c.LowestVcn, runs));
    EXPECT_EQ(runs, c.Runs);
  }
}

TEST(MappingPairs, RefusesDamagedPairsAndKeepsWhatWasThere) {
  struct Case {
    const char* Name;
    std::vector<std::byte> Pairs;
  };
  const std::vector<Case> cases = {
      {"field past the bytes", Bytes({0x21, 0x05, 0x07})},
      {"length of 0", Bytes({0x11, 0x00, 0x07, 0x00})},
      {"negative length", Bytes({0x11, 0xFF, 0x07, 0x00})},
      {"no length field", Bytes({0x10, 0x07, 0x00})},
      {"length wider than 8", Bytes({0x19, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0x00})},
      {"offset wider than 8", Bytes({0x91, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0x00})},
      {"cluster below 0", Bytes({0x11, 0x05, 0xF0, 0x00})},
      {"cluster overflow", Bytes({0x81, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x01, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00})},
      {"virtual cluster overflow",
       Bytes({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x11, 0x01, 0x01, 0x00})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TNtfsRun> runs{{0, 1, 1}};
    EXPECT_FALSE(DecodeMappingPairs(c.Pairs, 0, runs));
    EXPECT_EQ(runs, (std::vector<TNtfsRun>{{0, 1, 1}}));
  }
  std::vector<TNtfsRun> runs;
  EXPECT_FALSE(DecodeMappingPairs(Bytes({0x11, 0x01, 0x01, 0x00}), -1, runs));
}

TEST(MappingPairs, RoundTripsTheFixtureEncoder) {
  const std::vector<tolvane::testing::TClusterRun> clusterRuns{{100, 5}, {-1, 3}, {40, 1000}, {1'000'000'000'000, 7}};
  std::vector<TNtfsRun> runs;
  ASSERT_TRUE(DecodeMappingPairs(EncodeMappingPairs(clusterRuns), 0, runs));
  ASSERT_EQ(runs.size(), clusterRuns.size());
  std::int64_t vcn = 0;
  for (std::size_t i = 0; i < clusterRuns.size(); ++i) {
    EXPECT_EQ(runs[i], (TNtfsRun{vcn, clusterRuns[i].Lcn, clusterRuns[i].Clusters}));
    vcn += clusterRuns[i].Clusters;
  }
}

}  // namespace
}  // namespace qel::platform
