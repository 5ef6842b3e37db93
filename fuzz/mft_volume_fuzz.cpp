// Builds a whole NTFS volume from the input and reads it as the index fill
// does: the streaming reader over the master file table, then the merger of
// files that span several records. A small valid volume (a folder tree, a
// file in two records, DOS names, named streams) has its table's records
// overwritten with the input's bytes, in one of three geometries (one with
// records split across extents). Whatever the records hold, reading ends
// normally or with an operating-system error for an unreadable table, and
// every entry lies inside the table: its record number, and its parent
// unless that is -1 (not known); no size is below 0.
// Built and run for a few seconds by ./test (the fuzz configuration).
//
// Input: a flags byte, then patches of (record, offset low, offset high,
// length, bytes...). Flags bits 0-1 pick the geometry, bit 2 keeps the
// sample records (else they start as zeros), bit 3 leaves the records as
// patched instead of putting the update sequence's check words in place.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftRecordMerger.h"
#include "ntfs/MftVolumeInformation.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace {

using tolvane::testing::TFileRecordBuilder;
using tolvane::testing::TNameSpace;
using tolvane::testing::TNonResidentLayout;
using tolvane::testing::TSyntheticVolume;

constexpr char kMftVolumeFuzzRoot[] = "/tolvane-mft-volume-fuzz";

struct TMftVolumeFuzzGeometry {
  std::vector<TSyntheticVolume::TExtent> Extents;
  std::int64_t TotalClusters;
  std::uint32_t BytesPerCluster;
  std::uint32_t RecordSize;
};

const TMftVolumeFuzzGeometry kMftVolumeFuzzGeometries[] = {
    {{{8, 4}}, 64, 4096, 1024},
    // Records 2, 4 and 8 start in one extent and end in the next.
    {{{100, 5}, {300, 7}, {50, 5}, {200, 7}}, 400, 512, 1024},
    {{{8, 4}, {20, 8}}, 64, 4096, 4096},
    {{{8, 2}, {12, 2}}, 64, 4096, 1024},
};

TNonResidentLayout MftVolumeFuzzStream(std::int64_t allocated, std::int64_t size, std::int64_t lcn) {
  TNonResidentLayout layout;
  layout.AllocatedSize = allocated;
  layout.DataSize = layout.InitializedSize = size;
  layout.Runs = {{lcn, allocated / 512}};
  return layout;
}

// The records of the sample tree, fixed up, by number.
std::map<std::int64_t, std::vector<std::byte>> MftVolumeFuzzSample(std::uint32_t recordSize) {
  const auto file = [&] {
    TFileRecordBuilder builder(recordSize);
    builder.StandardInformation(1, 2, 3, 0x20);
    return builder;
  };
  constexpr std::uint32_t kFolder = 0x10000000;
  std::map<std::int64_t, std::vector<std::byte>> records;
  records[5] = file().FileName(5, u".", TNameSpace::Win32AndDos, kFolder).BuildFixedUp();
  records[6] = file().FileName(0x0001000000000005ull, u"Documents", TNameSpace::Win32AndDos, kFolder).BuildFixedUp();
  records[7] = file()
                   .FileName(0x0001000000000006ull, u"report.txt")
                   .FileName(0x0001000000000006ull, u"REPORT.TXT", TNameSpace::Dos)
                   .NonResidentData(u"", MftVolumeFuzzStream(8192, 5000, 40))
                   .ResidentData(u"Zone.Identifier", 26)
                   .BuildFixedUp();
  records[8] = file().AttributeList().FileName(0x0001000000000006ull, u"first").BuildFixedUp();
  records[9] = TFileRecordBuilder(recordSize)
                   .BaseRecord(0x0001000000000008ull)
                   .FileName(0x0001000000000005ull, u"second")
                   .NonResidentData(u"", MftVolumeFuzzStream(16384, 12000, 48))
                   .BuildFixedUp();
  records[10] = file().FileName(5, u"notes.txt").ResidentData(u"", 10).ReparsePoint(0x9000001A).BuildFixedUp();
  return records;
}

// The record as it lies on disk: the last word of every 512-byte stride
// moved into the update sequence array and replaced by the check word, as
// far as the header's array lies inside the record.
void SealMftVolumeFuzzRecord(std::vector<std::byte>& record) {
  std::uint16_t usaOffset = 0;
  std::uint16_t usaCount = 0;
  std::memcpy(&usaOffset, record.data() + 4, 2);
  std::memcpy(&usaCount, record.data() + 6, 2);
  if (usaCount == 0 || std::size_t{usaOffset} + 2 * std::size_t{usaCount} > record.size()) return;
  for (std::size_t i = 1; i < usaCount && i * 512 <= record.size(); ++i) {
    const std::size_t position = i * 512 - 2;
    std::memcpy(record.data() + usaOffset + 2 * i, record.data() + position, 2);
    std::memcpy(record.data() + position, record.data() + usaOffset, 2);
  }
}

// One image file in memory for the whole run, read as the volume of the root.
int MftVolumeFuzzImage() {
  static const int descriptor = [] {
    const int fd = ::memfd_create("mft_volume_fuzz", 0);
    if (fd < 0) std::abort();
    qel::platform::MapVolumeImage(kMftVolumeFuzzRoot, "/proc/self/fd/" + std::to_string(fd));
    return fd;
  }();
  return descriptor;
}

void CheckMftVolumeFuzzEntry(const qel::TMftItemData& entry, std::int64_t recordCount) {
  const std::int64_t record = entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber;
  const std::int64_t parent = entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN;
  const auto& sizes = entry.MftFileSizeData;
  if (record < 0 || record >= recordCount) std::abort();
  if (parent < -1 || parent >= recordCount) std::abort();
  // A damaged record's entries carry sizes not known, never others below 0.
  const auto known = [](std::int64_t size) { return size >= 0 || size == qel::TMftFileSizeData::kUnknownSize; };
  if (!known(sizes.Size) || !known(sizes.SizeOnDisk) || sizes.ADSSizeOnDisk < 0) std::abort();
  if (entry.NumberOfHardlinks < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const auto& geometry = kMftVolumeFuzzGeometries[flags & 3];
  const bool keepSample = (flags & 4) != 0;
  const bool seal = (flags & 8) == 0;

  TSyntheticVolume volume(geometry.Extents, geometry.TotalClusters, geometry.BytesPerCluster, geometry.RecordSize);
  const std::int64_t capacity = volume.RecordCapacity();
  std::map<std::int64_t, std::vector<std::byte>> records;
  if (keepSample)
    for (auto& [number, record] : MftVolumeFuzzSample(geometry.RecordSize))
      if (number < capacity) records[number] = std::move(record);
  // Record 0 describes the table; the volume makes it, and patches to it go
  // to the image afterwards.
  std::vector<std::pair<std::size_t, std::vector<std::byte>>> tablePatches;
  for (std::size_t at = 1; at + 4 <= size;) {
    const std::int64_t number = data[at] % capacity;
    const std::size_t offset = (data[at + 1] | std::size_t{data[at + 2]} << 8) % geometry.RecordSize;
    const std::size_t length = std::min<std::size_t>({data[at + 3], size - at - 4, geometry.RecordSize - offset});
    const auto* bytes = reinterpret_cast<const std::byte*>(data + at + 4);
    if (number == 0) {
      tablePatches.emplace_back(offset, std::vector<std::byte>(bytes, bytes + length));
    } else {
      auto& record = records[number];
      record.resize(geometry.RecordSize);
      std::memcpy(record.data() + offset, bytes, length);
    }
    at += 4 + length;
  }
  for (auto& [number, record] : records) {
    if (seal) SealMftVolumeFuzzRecord(record);
    volume.SetRecord(number, std::move(record));
  }

  const int image = MftVolumeFuzzImage();
  if (::ftruncate(image, 0) != 0) std::abort();
  volume.Write("/proc/self/fd/" + std::to_string(image));
  const std::int64_t tableStart = geometry.Extents.front().Lcn * geometry.BytesPerCluster;
  for (const auto& [offset, bytes] : tablePatches)
    if (::pwrite(image, bytes.data(), bytes.size(), static_cast<off_t>(tableStart + offset)) < 0) std::abort();

  try {
    const auto enumerator = qel::New<qel::TReadFileMftEnumerator>(kMftVolumeFuzzRoot, nullptr);
    const std::int64_t recordCount =
        qel::TMftVolumeInformationCache::GetMftVolumeInformation(kMftVolumeFuzzRoot)->GetLastMftRecordNumber();
    qel::TMftRecordMerger merger;
    const auto check = [&](const qel::TMftItemData& entry) { CheckMftVolumeFuzzEntry(entry, recordCount); };
    while (enumerator->Next()) merger.Accept(*enumerator, check);
    merger.Flush(check);
    enumerator->Dispose();
  } catch (const qel::EOSError&) {
    // A table that cannot be read.
  }
  qel::TMftVolumeInformationCache::RemoveMftVolumeInformation(kMftVolumeFuzzRoot);
  return 0;
}
