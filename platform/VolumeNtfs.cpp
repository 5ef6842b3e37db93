#include "platform/VolumeNtfs.h"

#include <algorithm>
#include <limits>

#include "platform/OsError.h"

namespace qel::platform {

using namespace winerror;

namespace {

// No attribute list is longer than this; a longer one is damage.
constexpr std::int64_t kMaxAttributeListSize = 1 << 20;

// An entry of an attribute list.
struct TListEntry {
  std::uint32_t Type = 0;
  bool Named = false;
  std::int64_t LowestVcn = 0;
  std::int64_t Record = 0;
};

std::vector<TListEntry> ParseAttributeList(std::span<const std::byte> list) {
  std::vector<TListEntry> entries;
  std::size_t position = 0;
  while (position + 0x1A <= list.size()) {
    const auto entryBytes = list.subspan(position);
    const auto length = LoadLittleEndian<std::uint16_t>(entryBytes.data() + 4);
    if (length < 0x1A || length > entryBytes.size()) break;
    TListEntry entry;
    entry.Type = LoadLittleEndian<std::uint32_t>(entryBytes.data());
    entry.Named = LoadLittleEndian<std::uint8_t>(entryBytes.data() + 6) != 0;
    entry.LowestVcn = LoadLittleEndian<std::int64_t>(entryBytes.data() + 8);
    entry.Record = static_cast<std::int64_t>(LoadLittleEndian<std::uint64_t>(entryBytes.data() + 0x10) &
                                             kFileReferenceRecordMask);
    entries.push_back(entry);
    position += length;
  }
  return entries;
}

// Every run lies inside the volume (holes excepted) and ends at a byte offset
// that 64 bits hold; damaged or crafted mapping pairs give runs that do not.
bool RunsFitVolume(const std::vector<TNtfsRun>& runs, const TNtfsBootSector& boot) noexcept {
  const std::int64_t totalClusters = boot.TotalClusters();
  const std::int64_t countableClusters = std::numeric_limits<std::int64_t>::max() / boot.BytesPerCluster;
  return std::all_of(runs.begin(), runs.end(), [&](const TNtfsRun& run) {
    return run.Vcn <= countableClusters - run.Length &&
           (run.Lcn == TNtfsRun::kSparseLcn || run.Lcn <= totalClusters - run.Length);
  });
}

}  // namespace

// The parts of one unnamed attribute, from the base record and its extension
// records.
struct TNtfsVolume::TAttributeParts {
  bool Found = false;
  std::optional<std::vector<std::byte>> ResidentValue;
  std::vector<TNtfsRun> Runs;
  std::int64_t AllocatedSize = 0;
  std::int64_t DataSize = 0;
  std::int64_t InitializedSize = 0;
};

TNtfsVolume::TNtfsVolume(TVolumeHandle handle) : fHandle(std::move(handle)) {}

std::uint32_t TNtfsVolume::ReadMftBytes(std::int64_t offset, std::span<std::byte> buffer) const {
  const std::int64_t clusterSize = fBoot.BytesPerCluster;
  std::size_t done = 0;
  for (const auto& run : fMftRuns) {
    if (done == buffer.size()) break;
    const std::int64_t runStart = run.Vcn * clusterSize;
    const std::int64_t runEnd = runStart + run.Length * clusterSize;
    const std::int64_t position = offset + static_cast<std::int64_t>(done);
    if (position < runStart || position >= runEnd) continue;
    if (run.Lcn == TNtfsRun::kSparseLcn) return ERROR_INVALID_DATA;
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(runEnd - position, static_cast<std::int64_t>(buffer.size() - done)));
    const std::uint32_t error =
        fHandle.ReadAt(run.Lcn * clusterSize + (position - runStart), buffer.subspan(done, chunk));
    if (error != ERROR_SUCCESS) return error;
    done += chunk;
  }
  return done == buffer.size() ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

std::uint32_t TNtfsVolume::ReadRecord(std::int64_t number, std::vector<std::byte>& record) const {
  const std::int64_t size = fBoot.BytesPerFileRecordSegment;
  if (number < 0 || number > std::numeric_limits<std::int64_t>::max() / size) return ERROR_INVALID_PARAMETER;
  record.assign(static_cast<std::size_t>(size), std::byte{0});
  const std::uint32_t error = ReadMftBytes(number * size, record);
  if (error != ERROR_SUCCESS) return error;
  if (!IsFileRecordSignature(record) || !ApplyUpdateSequence(record)) return ERROR_INVALID_DATA;
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::ReadRuns(const std::vector<TNtfsRun>& runs, std::span<std::byte> value,
                                    std::size_t& covered) const {
  const std::size_t clusterSize = fBoot.BytesPerCluster;
  covered = 0;
  for (const auto& run : runs) {
    if (covered == value.size()) break;
    const std::size_t chunk = std::min(static_cast<std::size_t>(run.Length) * clusterSize, value.size() - covered);
    if (run.Lcn != TNtfsRun::kSparseLcn) {
      const std::uint32_t error =
          fHandle.ReadAt(run.Lcn * static_cast<std::int64_t>(clusterSize), value.subspan(covered, chunk));
      if (error != ERROR_SUCCESS) return error;
    }
    covered += chunk;
  }
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::ReadAttributeValue(const TNtfsAttribute& attribute, std::vector<std::byte>& value) const {
  if (!attribute.IsNonResident()) {
    const auto resident = attribute.ResidentValue();
    if (!resident) return ERROR_INVALID_DATA;
    value.assign(resident->begin(), resident->end());
    return ERROR_SUCCESS;
  }
  std::vector<TNtfsRun> runs;
  const auto dataSize = attribute.DataSize();
  if (!dataSize || *dataSize < 0 || *dataSize > kMaxAttributeListSize ||
      !DecodeMappingPairs(attribute.MappingPairs(), attribute.LowestVcn().value_or(0), runs) ||
      !RunsFitVolume(runs, fBoot))
    return ERROR_INVALID_DATA;
  value.assign(static_cast<std::size_t>(*dataSize), std::byte{0});
  std::size_t covered = 0;
  if (const auto error = ReadRuns(runs, value, covered); error != ERROR_SUCCESS) return error;
  return covered == value.size() ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

std::uint32_t TNtfsVolume::CollectAttribute(std::uint32_t type, const std::vector<std::byte>& baseRecord,
                                            const std::vector<std::byte>& attributeList,
                                            TAttributeParts& parts) const {
  struct TSegment {
    std::int64_t LowestVcn;
    std::vector<TNtfsRun> Runs;
  };
  std::vector<TSegment> segments;
  auto take = [&](std::span<const std::byte> record, std::optional<std::int64_t> wantedVcn) -> std::uint32_t {
    TNtfsAttributeWalker walker(record);
    while (auto attribute = walker.Next()) {
      if (attribute->TypeCode() != type || attribute->NameLength() != 0) continue;
      parts.Found = true;
      if (!attribute->IsNonResident()) {
        const auto value = attribute->ResidentValue();
        if (!value) return ERROR_INVALID_DATA;
        parts.ResidentValue.emplace(value->begin(), value->end());
        return ERROR_SUCCESS;
      }
      const auto lowestVcn = attribute->LowestVcn();
      if (!lowestVcn || (wantedVcn && *wantedVcn != *lowestVcn)) continue;
      if (std::any_of(segments.begin(), segments.end(),
                      [&](const TSegment& segment) { return segment.LowestVcn == *lowestVcn; }))
        continue;
      TSegment segment{*lowestVcn, {}};
      if (!DecodeMappingPairs(attribute->MappingPairs(), *lowestVcn, segment.Runs) ||
          !RunsFitVolume(segment.Runs, fBoot))
        return ERROR_INVALID_DATA;
      if (*lowestVcn == 0) {
        parts.AllocatedSize = attribute->AllocatedSize().value_or(0);
        parts.DataSize = attribute->DataSize().value_or(0);
        parts.InitializedSize = attribute->InitializedSize().value_or(0);
      }
      segments.push_back(std::move(segment));
    }
    return ERROR_SUCCESS;
  };

  std::uint32_t error = take(baseRecord, std::nullopt);
  if (error != ERROR_SUCCESS || parts.ResidentValue) return error;
  std::vector<std::byte> extension;
  for (const auto& entry : ParseAttributeList(attributeList)) {
    if (entry.Type != type || entry.Named || entry.Record == 0) continue;
    error = ReadRecord(entry.Record, extension);
    if (error == ERROR_SUCCESS) error = take(extension, entry.LowestVcn);
    if (error != ERROR_SUCCESS) return error;
  }

  std::sort(segments.begin(), segments.end(),
            [](const TSegment& a, const TSegment& b) { return a.LowestVcn < b.LowestVcn; });
  std::int64_t nextVcn = 0;
  for (auto& segment : segments) {
    if (segment.LowestVcn != nextVcn) return ERROR_INVALID_DATA;
    for (const auto& run : segment.Runs) {
      parts.Runs.push_back(run);
      nextVcn = run.Vcn + run.Length;
    }
  }
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::LoadMft(bool reload) {
  if (fLoadResult && !reload) return *fLoadResult;
  fBitmapResult.reset();
  fAttributeList.clear();
  auto result = [&](std::uint32_t error) {
    fLoadResult = error;
    return error;
  };
  if (!fHandle.IsValid()) return result(fHandle.Error());

  std::vector<std::byte> sector(kNtfsBootSectorSize);
  if (const auto error = fHandle.ReadAt(0, sector); error != ERROR_SUCCESS) return result(error);
  const auto boot = ParseNtfsBootSector(sector);
  if (!boot) return result(ERROR_INVALID_DATA);
  fBoot = *boot;

  // Record 0 lies at the table's first cluster; reading it gives the rest.
  const std::int64_t clustersPerRecord =
      std::max<std::int64_t>(1, fBoot.BytesPerFileRecordSegment / fBoot.BytesPerCluster);
  fMftRuns = {{0, fBoot.MftStartLcn, clustersPerRecord}};
  if (const auto error = ReadRecord(0, fMftRecord); error != ERROR_SUCCESS) return result(error);

  TNtfsAttributeWalker walker(fMftRecord);
  while (auto attribute = walker.Next()) {
    if (attribute->TypeCode() != attribute_type::kAttributeList) continue;
    if (const auto error = ReadAttributeValue(*attribute, fAttributeList); error != ERROR_SUCCESS)
      return result(error);
    break;
  }

  // The extension records of $MFT lie in the part that record 0 describes.
  TAttributeParts own;
  const std::vector<std::byte> noList;
  if (const auto error = CollectAttribute(attribute_type::kData, fMftRecord, noList, own); error != ERROR_SUCCESS)
    return result(error);
  if (own.Runs.empty()) return result(ERROR_INVALID_DATA);
  fMftRuns = own.Runs;
  TAttributeParts data;
  if (const auto error = CollectAttribute(attribute_type::kData, fMftRecord, fAttributeList, data);
      error != ERROR_SUCCESS)
    return result(error);
  if (std::any_of(data.Runs.begin(), data.Runs.end(),
                  [](const TNtfsRun& run) { return run.Lcn == TNtfsRun::kSparseLcn; }))
    return result(ERROR_INVALID_DATA);
  // The extents must hold every byte of the valid length.
  std::int64_t mappedClusters = 0;
  for (const auto& run : data.Runs) mappedClusters += run.Length;
  if (data.InitializedSize < 0 || data.InitializedSize > data.AllocatedSize ||
      (data.InitializedSize + fBoot.BytesPerCluster - 1) / fBoot.BytesPerCluster > mappedClusters)
    return result(ERROR_INVALID_DATA);
  fMftRuns = std::move(data.Runs);
  fMftInitializedSize = data.InitializedSize;
  fMftAllocatedSize = data.AllocatedSize;
  return result(ERROR_SUCCESS);
}

std::uint32_t TNtfsVolume::LoadMftBitmap() {
  if (fBitmapResult) return *fBitmapResult;
  auto result = [&](std::uint32_t error) {
    fBitmapResult = error;
    return error;
  };
  TAttributeParts bitmap;
  if (const auto error = CollectAttribute(attribute_type::kBitmap, fMftRecord, fAttributeList, bitmap);
      error != ERROR_SUCCESS)
    return result(error);
  if (!bitmap.Found) return result(ERROR_INVALID_DATA);
  if (bitmap.ResidentValue) {
    fMftBitmap = std::move(*bitmap.ResidentValue);
    return result(ERROR_SUCCESS);
  }
  // One bit per record the table can hold, and no more.
  const std::int64_t records = fMftAllocatedSize / fBoot.BytesPerFileRecordSegment;
  const std::int64_t size = std::min(bitmap.DataSize, (records + 7) / 8);
  if (size < 0) return result(ERROR_INVALID_DATA);
  fMftBitmap.assign(static_cast<std::size_t>(size), std::byte{0});
  // Records beyond the bitmap's runs count as not in use.
  std::size_t covered = 0;
  return result(ReadRuns(bitmap.Runs, fMftBitmap, covered));
}

bool TNtfsVolume::IsRecordInUse(std::int64_t number) const noexcept {
  const auto index = static_cast<std::size_t>(number / 8);
  if (index >= fMftBitmap.size()) return false;
  return (std::to_integer<unsigned>(fMftBitmap[index]) >> (number % 8)) & 1u;
}

std::uint32_t TNtfsVolume::GetVolumeData(TNtfsVolumeData& data) {
  std::lock_guard lock(fLock);
  if (const auto error = LoadMft(true); error != ERROR_SUCCESS) return error;
  data.VolumeSerialNumber = fBoot.VolumeSerialNumber;
  data.NumberSectors = fBoot.TotalSectors;
  data.TotalClusters = fBoot.TotalClusters();
  data.BytesPerSector = fBoot.BytesPerSector;
  data.BytesPerCluster = fBoot.BytesPerCluster;
  data.BytesPerFileRecordSegment = fBoot.BytesPerFileRecordSegment;
  data.MftValidDataLength = fMftInitializedSize;
  data.MftStartLcn = fBoot.MftStartLcn;
  data.Mft2StartLcn = fBoot.Mft2StartLcn;
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::GetMftRetrievalPointers(TRetrievalPointers& pointers) {
  std::lock_guard lock(fLock);
  if (const auto error = LoadMft(); error != ERROR_SUCCESS) return error;
  pointers.StartingVcn = fMftRuns.front().Vcn;
  pointers.Extents.clear();
  for (const auto& run : fMftRuns) pointers.Extents.push_back({run.Vcn + run.Length, run.Lcn});
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::GetFileRecord(std::int64_t recordNumber, TNtfsFileRecord& record) {
  std::lock_guard lock(fLock);
  if (recordNumber < 0) return ERROR_INVALID_PARAMETER;
  if (const auto error = LoadMft(); error != ERROR_SUCCESS) return error;
  std::int64_t number = std::min(recordNumber, fMftInitializedSize / fBoot.BytesPerFileRecordSegment - 1);
  if (number < 0) return ERROR_NOT_FOUND;
  // The record's own flag is the fresher word; the bitmap finds the next
  // lower record in use.
  std::vector<std::byte> own;
  if (number == recordNumber && ReadRecord(number, own) == ERROR_SUCCESS) {
    const auto flags = ReadLittleEndian<std::uint16_t>(own, file_record::kFlags).value_or(0);
    if (flags & file_record::kInUse) {
      record.Record = std::move(own);
      record.RecordNumber = number;
      return ERROR_SUCCESS;
    }
  }
  if (const auto error = LoadMftBitmap(); error != ERROR_SUCCESS) return error;
  while (number >= 0 && !IsRecordInUse(number)) --number;
  if (number < 0) return ERROR_NOT_FOUND;
  if (const auto error = ReadRecord(number, record.Record); error != ERROR_SUCCESS) return error;
  record.RecordNumber = number;
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::GetHighestRecordInUse(std::int64_t& recordNumber) {
  std::lock_guard lock(fLock);
  if (const auto error = LoadMft(); error != ERROR_SUCCESS) return error;
  if (const auto error = LoadMftBitmap(); error != ERROR_SUCCESS) return error;
  std::int64_t number = fMftInitializedSize / fBoot.BytesPerFileRecordSegment - 1;
  // Whole bytes of free records are passed at once.
  while (number >= 0 && !IsRecordInUse(number)) {
    const auto index = static_cast<std::size_t>(number / 8);
    number = index < fMftBitmap.size() && fMftBitmap[index] != std::byte{0} ? number - 1 : number / 8 * 8 - 1;
  }
  if (number < 0) return ERROR_NOT_FOUND;
  recordNumber = number;
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::GetMftBitmap(std::vector<std::byte>& bitmap) {
  std::lock_guard lock(fLock);
  if (const auto error = LoadMft(); error != ERROR_SUCCESS) return error;
  if (const auto error = LoadMftBitmap(); error != ERROR_SUCCESS) return error;
  bitmap = fMftBitmap;
  return ERROR_SUCCESS;
}

std::uint32_t TNtfsVolume::GetVolumeLabel(std::u16string& label) {
  constexpr std::int64_t kVolumeRecord = 3;
  std::lock_guard lock(fLock);
  if (const auto error = LoadMft(); error != ERROR_SUCCESS) return error;
  std::vector<std::byte> record;
  if (const auto error = ReadRecord(kVolumeRecord, record); error != ERROR_SUCCESS) return error;
  label.clear();
  TNtfsAttributeWalker walker(record);
  while (auto attribute = walker.Next()) {
    if (attribute->TypeCode() != attribute_type::kVolumeName) continue;
    const auto value = attribute->ResidentValue();
    if (!value) return ERROR_INVALID_DATA;
    label.resize(value->size() / 2);
    std::memcpy(label.data(), value->data(), label.size() * 2);
    break;
  }
  return ERROR_SUCCESS;
}

}  // namespace qel::platform
