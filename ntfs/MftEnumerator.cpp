#include "ntfs/MftEnumerator.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/threading/Processors.h"
#include "enumerators/Drives.h"
#include "enumerators/VolumeInformation.h"
#include "platform/OsError.h"
#include "platform/SystemMemory.h"

namespace qel {
namespace {

constexpr std::int64_t kBufferSize = TOverlappedBufferListItem::kBufferSize;
constexpr std::size_t kInitialNameRoom = 32;

std::string WithTrailingDelimiter(std::string_view path) {
  std::string text(path);
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace

// --- TBaseMftEnumerator --------------------------------------------------------

TBaseMftEnumerator::TBaseMftEnumerator(std::string_view pMountpoint, std::int64_t pStartMftRecordNumber,
                                       std::int64_t pEndMftRecordNumber)
    : fMountpoint(WithTrailingDelimiter(pMountpoint)),
      fStartMftRecordNumber(pStartMftRecordNumber),
      fEndMftRecordNumber(pEndMftRecordNumber) {}

void TBaseMftEnumerator::GetMultiItemEntry(TMultiMftItemData& pMftItemData) const {
  pMftItemData.AssignStored(fCurrentMftItemData);
}

void TBaseMftEnumerator::Reset() {
  fCurrentMftItemData.Reset();
  fCurrentFileRecordHeader.reset();
  if (fCurrentMftItemData.MftUniqueHardlinkData.size() < kInitialNameRoom)
    fCurrentMftItemData.MftUniqueHardlinkData.resize(kInitialNameRoom);

  TMftVolumeInformationCache::RemoveMftVolumeInformation(fMountpoint);
  fVolumeInformation = TMftVolumeInformationCache::GetMftVolumeInformation(fMountpoint);
  const std::int64_t lastInUse = fVolumeInformation->GetLastMftRecordNumberInUse();
  if (fEndMftRecordNumber < 0 || fEndMftRecordNumber > lastInUse) fEndMftRecordNumber = lastInUse;
  if (fStartMftRecordNumber < 0 || fStartMftRecordNumber > fEndMftRecordNumber) fStartMftRecordNumber = 0;

  fLimits = {};
  fLimits.RecordCount = fVolumeInformation->GetLastMftRecordNumber();
  const std::int64_t volumeBytes = fVolumeInformation->GetTotalClusters() * fVolumeInformation->GetBytesPerCluster();
  if (volumeBytes > 0) fLimits.VolumeBytes = volumeBytes;
}

bool TBaseMftEnumerator::HasSufficientMemory(std::int64_t pEntries, std::int64_t pFreeMemory) {
  const std::int64_t memory = std::min(pFreeMemory, kMaxFillMemory);
  if (memory >= pEntries * kBytesPerMftEntry) return true;
  TCommonMessageManager::WriteDebug(
      "TBaseMftEnumerator.HasSufficientMemory : Not sufficient memory to fill the MftRoot (%d MFT entries / %d "
      "Bytes memory available).",
      {pEntries, memory});
  return false;
}

bool TBaseMftEnumerator::HasSufficientMemory(std::string_view pDrive) {
  const std::int64_t entries = TMftVolumeInformationCache::GetMftVolumeInformation(pDrive)->GetLastMftRecordNumberInUse();
  return HasSufficientMemory(entries, platform::GetFreeAvailableMemory());
}

bool TBaseMftEnumerator::IsAllowed(std::string_view pPath, const THierarchicalEnumeratorOptions& pOptions) {
  const auto flags = pOptions.Flags;
  if (!flags.Contains(THierarchicalEnumeratorFlag::heoUseBackupPrivilege) ||
      flags.Contains(THierarchicalEnumeratorFlag::heoLegacy) || flags.Contains(THierarchicalEnumeratorFlag::heoNoRecursive))
    return false;
  const std::string root = WithTrailingDelimiter(pPath);
  if (!IsDriveRootPath(root, true)) return false;
  const TDriveType driveType = GetCachedDriveType(root);
  if (driveType != TDriveType::dtRemovable && driveType != TDriveType::dtFixed) return false;
  return IsNtfsDrive(root) && IsMftAccessible(root, true) && HasSufficientMemory(root);
}

// --- TReadFileMftEnumerator ------------------------------------------------------

TReadFileMftEnumerator::TReadFileMftEnumerator(std::string_view pMountpoint,
                                               std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : TBaseMftEnumerator(pMountpoint, -1, -1), fCancellationToken(std::move(pCancellationToken)) {}

int TReadFileMftEnumerator::GetRingSize(int pProcessors, std::int64_t pEndByte) noexcept {
  const auto wanted = static_cast<std::int64_t>(std::clamp(pProcessors, 2, 4));
  return static_cast<int>(std::min(wanted, pEndByte / kBufferSize + 1));
}

void TReadFileMftEnumerator::Reset() {
  Dispose();
  TBaseMftEnumerator::Reset();
  fCurrentMftRecordNumber = -1;
  fCurrentMftDataRunIndex = -1;
  fCurrentMftDataRunLength = 0;
  fCurrentMftStartLCN = 0;
  fCurrentMftDataRunBytesRead = 0;
  fTotalMftBytesRead = 0;
  fTotalMftBytesProcessed = 0;
  fCurrentOverlappedBufferProcessed = 0;
  fTornRecordCount = 0;
  fTornRecordsReported = false;

  fDriveHandleOverlapped =
      std::make_unique<platform::TVolumeHandle>(OpenVolume(fMountpoint, platform::TVolumeAccess::Sequential));
  fReader = std::make_unique<platform::TVolumeAsyncReader>(*fDriveHandleOverlapped);
  PositionAtStart();
  fPendingOverlappedList = std::make_unique<TOverlappedBufferList>(GetRingSize(GetNumberOfProcessors(), fEndByte));
}

void TReadFileMftEnumerator::PositionAtStart() {
  fRecordSize = fVolumeInformation->GetBytesPerFileRecordSegment();
  fClusterSize = fVolumeInformation->GetBytesPerCluster();
  fEndByte = (fEndMftRecordNumber + 1) * fRecordSize;
  const auto& runs = fVolumeInformation->GetMftDataRuns();
  fExtents.assign(runs.begin(), runs.end());
  // The walk always starts at record 0.
  TakeNextRun();
}

bool TReadFileMftEnumerator::TakeNextRun() {
  if (fCurrentMftDataRunIndex + 1 >= static_cast<std::int32_t>(fExtents.size())) return false;
  ++fCurrentMftDataRunIndex;
  const auto& extent = fExtents[static_cast<std::size_t>(fCurrentMftDataRunIndex)];
  fCurrentMftStartLCN = extent.LCN;
  fCurrentMftDataRunLength = std::min(extent.Length * fClusterSize, fEndByte - fTotalMftBytesRead);
  fCurrentMftDataRunBytesRead = 0;
  return true;
}

std::int64_t TReadFileMftEnumerator::TakeChunk(std::vector<platform::TReadSegment>& segments) {
  segments.clear();
  if (fCurrentMftDataRunIndex < 0) return 0;
  if (fCurrentMftDataRunBytesRead >= fCurrentMftDataRunLength && !TakeNextRun()) return 0;
  auto take = [&](std::int64_t bytes, std::size_t bufferOffset) {
    segments.push_back({fCurrentMftStartLCN * fClusterSize + fCurrentMftDataRunBytesRead, bufferOffset,
                        static_cast<std::size_t>(bytes)});
    fCurrentMftDataRunBytesRead += bytes;
    fTotalMftBytesRead += bytes;
  };
  const std::int64_t left = fCurrentMftDataRunLength - fCurrentMftDataRunBytesRead;
  if (left >= fRecordSize) {
    const std::int64_t chunk = std::min(left, kBufferSize) / fRecordSize * fRecordSize;
    take(chunk, 0);
    return chunk;
  }
  // Clusters smaller than records: a record may continue in the next extent.
  std::int64_t gathered = 0;
  while (gathered < fRecordSize) {
    const std::int64_t piece =
        std::min(fCurrentMftDataRunLength - fCurrentMftDataRunBytesRead, fRecordSize - gathered);
    if (piece > 0) {
      take(piece, static_cast<std::size_t>(gathered));
      gathered += piece;
    }
    if (gathered < fRecordSize && !TakeNextRun()) break;
  }
  return gathered;
}

void TReadFileMftEnumerator::IssueReads() {
  auto& ring = *fPendingOverlappedList;
  std::vector<platform::TReadSegment> segments;
  do {
    const auto item = ring.Current();
    item->Reset(fTotalMftBytesRead / fRecordSize);
    const std::int64_t chunk = TakeChunk(segments);
    if (chunk == 0) {
      ring.MoveNext();
      return;
    }
    item->SetValidDataLength(chunk);
    item->ReadFileRecords(*fReader, std::move(segments));
    item->SetInUse(true);
    ring.MoveNext();
  } while (!ring.Current()->GetInUse());
}

std::span<std::byte> TReadFileMftEnumerator::NextFileRecord() {
  auto& ring = *fPendingOverlappedList;
  const auto size = static_cast<std::size_t>(fRecordSize);
  if (fCurrentOverlappedBufferProcessed != 0 &&
      fCurrentOverlappedBufferProcessed < ring.Current()->GetValidDataLength()) {
    ++fCurrentMftRecordNumber;
  } else {
    if (fTotalMftBytesRead == fEndByte) {
      ring.Current()->SetInUse(false);
      ring.MoveNext();
    } else {
      IssueReads();
    }
    const auto& item = ring.Current();
    fReader->Wait(item->GetOverlapped());
    // A read that failed must not be parsed; a short one was filled with zeros.
    if (const auto error = item->GetOverlapped().Error(); error != platform::winerror::ERROR_SUCCESS)
      throw EOSError(error, fMountpoint);
    fCurrentMftRecordNumber = item->GetStartMftRecordNumber();
    fCurrentOverlappedBufferProcessed = 0;
  }
  const auto record =
      ring.Current()->GetFileRecordBuffer().subspan(static_cast<std::size_t>(fCurrentOverlappedBufferProcessed), size);
  fCurrentOverlappedBufferProcessed += fRecordSize;
  return record;
}

bool TReadFileMftEnumerator::ReadNextRecord() {
  fCurrentMftItemData.Reset();
  const auto record = NextFileRecord();
  fCurrentFileRecordHeader.emplace(record);
  auto& header = *fCurrentFileRecordHeader;
  bool result = false;
  if (header.IsExistingFileRecord()) {
    // A torn write mixes old and new sectors; an extension record whose base
    // record the table cannot hold belongs to no file.
    if (!header.FixupMFT() || header.BaseFileRecord() >= fLimits.RecordCount) {
      ++fTornRecordCount;
    } else {
      if (!header.HasStandardAttribute()) fCurrentMftItemData.MftEntryAttributes.Include(0x20);
      result = fCurrentMftItemData.ProcessFileRecord(header, GetCurrentMftRecordNumber(), true, fLimits);
      if (fCurrentMftItemData.Damaged) {
        ++fTornRecordCount;
        result = false;
      }
    }
  }
  fTotalMftBytesProcessed += fRecordSize;
  return result;
}

bool TReadFileMftEnumerator::Next() {
  if (!fDriveHandleOverlapped) Reset();
  while (fTotalMftBytesProcessed != fEndByte && fCurrentMftDataRunIndex >= 0) {
    if (ReadNextRecord()) return true;
    if (fCancellationToken && fCancellationToken->IsCancellationRequested()) break;
  }
  ReportTornRecords();
  return false;
}

std::int64_t TReadFileMftEnumerator::GetCurrentMftRecordNumber() const {
  if (fCurrentFileRecordHeader) {
    const std::int64_t base = fCurrentFileRecordHeader->BaseFileRecord();
    if (base != 0) return base;
  }
  return fCurrentMftRecordNumber;
}

TMftBaseReference TReadFileMftEnumerator::GetCurrentBaseReference() const {
  if (!fCurrentFileRecordHeader) return {};
  const auto& header = *fCurrentFileRecordHeader;
  if (const std::int64_t base = header.BaseFileRecord(); base != 0)
    return {base, header.BaseFileRecordSequenceNumber(), true};
  return {fCurrentMftRecordNumber, header.SequenceNumber(), false};
}

void TReadFileMftEnumerator::ReportTornRecords() {
  if (fTornRecordsReported || fTornRecordCount == 0) return;
  fTornRecordsReported = true;
  TCommonMessageManager::WriteDebug("TReadFileMftEnumerator: %d torn or damaged file records skipped on %s",
                                    {fTornRecordCount, fMountpoint});
}

void TReadFileMftEnumerator::Dispose() {
  if (fReader) ReportTornRecords();
  fReader.reset();
  fDriveHandleOverlapped.reset();
  fPendingOverlappedList.reset();
}

}  // namespace qel
