/*
 * Walks a volume's file table from record 0 to the last one in use, reading ahead into a ring of
 * buffers. The first call of Next opens the volume through Reset; ReadNextRecord then takes one
 * raw record from NextFileRecord, which has IssueReads refill the ring when a buffer is used up,
 * and passes it to ParseFileRecord. Two byte counts steer the walk: the bytes requested tell when
 * reading ahead is over, the bytes processed when the walk is. The static helpers need no
 * enumerator, so the rules for a record can be applied outside it.
 */
#include "ntfs/MftEnumerator.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/threading/Processors.h"
#include "enumerators/Drives.h"
#include "enumerators/VolumeInformation.h"
#include "ntfs/MftRecordMerger.h"
#include "platform/OsError.h"
#include "platform/SystemMemory.h"

namespace qel {
namespace {

constexpr std::int64_t kBufferSize = TOverlappedBufferListItem::kBufferSize;
constexpr std::size_t kInitialNameRoom = 32;

}  // namespace

std::string MftMountpoint(std::string_view pPath) {
  std::string text(pPath);
  // An empty path becomes "/"; a path that ends in a delimiter stays as it is.
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

// --- TBaseMftEnumerator --------------------------------------------------------

TBaseMftEnumerator::TBaseMftEnumerator(std::string_view pMountpoint, std::int64_t pStartMftRecordNumber,
                                       std::int64_t pEndMftRecordNumber)
    : fMountpoint(MftMountpoint(pMountpoint)),
      fStartMftRecordNumber(pStartMftRecordNumber),
      fEndMftRecordNumber(pEndMftRecordNumber) {}

void TBaseMftEnumerator::GetMultiItemEntry(TMultiMftItemData& pMftItemData) const {
  pMftItemData.AssignStored(fCurrentMftItemData);
}

void TBaseMftEnumerator::Reset() {
  fCurrentMftItemData.Reset();
  fCurrentFileRecordHeader.reset();
  // The size of this vector is room, not a count of names: NumberOfHardlinks tells how many are
  // stored.
  if (fCurrentMftItemData.MftUniqueHardlinkData.size() < kInitialNameRoom)
    fCurrentMftItemData.MftUniqueHardlinkData.resize(kInitialNameRoom);

  // Dropped from the cache first, or the walk could use bounds and data runs from before the table
  // last changed.
  TMftVolumeInformationCache::RemoveMftVolumeInformation(fMountpoint);
  fVolumeInformation = TMftVolumeInformationCache::GetMftVolumeInformation(fMountpoint);
  const std::int64_t lastInUse = fVolumeInformation->GetLastMftRecordNumberInUse();
  // The end is settled before the start, which is checked against it. With 40 as the last record
  // in use, a start of 50 and an end of 200 become 0 and 40.
  if (fEndMftRecordNumber < 0 || fEndMftRecordNumber > lastInUse) fEndMftRecordNumber = lastInUse;
  if (fStartMftRecordNumber < 0 || fStartMftRecordNumber > fEndMftRecordNumber) fStartMftRecordNumber = 0;

  fLimits = VolumeLimits(*fVolumeInformation);
}

TMftVolumeLimits TBaseMftEnumerator::VolumeLimits(IMftVolumeInformation& pInformation) {
  return MftVolumeLimits(pInformation);
}

bool TBaseMftEnumerator::HasSufficientMemory(std::int64_t pEntries, std::int64_t pFreeMemory) {
  // The cap counts even when more is free: with 4 GiB free, 1,932,735 entries need 1,932,735,000
  // bytes and fit, one entry more does not.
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
  const std::string root = MftMountpoint(pPath);
  if (!IsDriveRootPath(root, true)) return false;
  const TDriveType driveType = GetCachedDriveType(root);
  if (driveType != TDriveType::dtRemovable && driveType != TDriveType::dtFixed) return false;
  // The memory check comes last, as it asks for the facts of the table, which takes an NTFS volume
  // with an accessible table.
  return IsNtfsDrive(root) && IsMftAccessible(root, true) && HasSufficientMemory(root);
}

// --- TReadFileMftEnumerator ------------------------------------------------------

TReadFileMftEnumerator::TReadFileMftEnumerator(std::string_view pMountpoint,
                                               std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : TBaseMftEnumerator(pMountpoint, -1, -1), fCancellationToken(std::move(pCancellationToken)) {}

// The + 1 makes room for a last chunk that is not full: 300 KiB on 8 processors gives min(4, 1 +
// 1) = 2. An exact multiple of the buffer size gets a buffer to spare, which IssueReads copes
// with.
int TReadFileMftEnumerator::GetRingSize(int pProcessors, std::int64_t pEndByte) noexcept {
  const auto wanted = static_cast<std::int64_t>(std::clamp(pProcessors, 2, 4));
  return static_cast<int>(std::min(wanted, pEndByte / kBufferSize + 1));
}

void TReadFileMftEnumerator::Reset() {
  // Comes before the counters are cleared, so that torn records of an earlier walk are still
  // reported.
  Dispose();
  TBaseMftEnumerator::Reset();
  fCurrentMftRecordNumber = -1;
  fTotalMftBytesRead = 0;
  fTotalMftBytesProcessed = 0;
  fCurrentOverlappedBufferProcessed = 0;
  fTornRecordCount = 0;
  fTornRecordsReported = false;
  fYieldedRecord = false;
  fRecordBitmap = fVolumeInformation->GetMftRecordBitmap();

  fDriveHandleOverlapped =
      std::make_unique<platform::TVolumeHandle>(OpenVolume(fMountpoint, platform::TVolumeAccess::Sequential));
  // Needs the volume facts and the end record from the base Reset, and sets fEndByte, from which
  // the ring is sized below.
  PositionAtStart();
  const int ring = GetRingSize(GetNumberOfProcessors(), fEndByte);
  // One reader per buffer: every buffer of the ring may be in flight at once.
  fReader = std::make_unique<platform::TVolumeAsyncReader>(*fDriveHandleOverlapped, ring);
  fPendingOverlappedList = std::make_unique<TOverlappedBufferList>(ring);
}

void TReadFileMftEnumerator::PositionAtStart() {
  fRecordSize = fVolumeInformation->GetBytesPerFileRecordSegment();
  // The end record is included: 10 as the last record, at 1024 bytes each, gives 11 * 1024 = 11264
  // bytes.
  fEndByte = (fEndMftRecordNumber + 1) * fRecordSize;
  const auto& runs = fVolumeInformation->GetMftDataRuns();
  // Without data runs Next reads nothing and ends in the error of an unreadable table.
  fHasExtents = runs.Count() > 0;
  // The walk always starts at record 0.
  fPlanner = std::make_unique<TMftChunkPlanner>(std::vector<TDataRuns::TDataRun>(runs.begin(), runs.end()),
                                                fRecordSize, fVolumeInformation->GetBytesPerCluster(), fEndByte,
                                                kBufferSize);
}

// Fills buffers from the current one on until it meets one still in use. With no buffer in use
// this starts a read in each, as far as there are chunks; later the used-up buffer alone is free,
// so each call starts one read. The current buffer is then the one with the oldest read.
void TReadFileMftEnumerator::IssueReads() {
  auto& ring = *fPendingOverlappedList;
  TMftChunk chunk;
  do {
    const auto item = ring.Current();
    // The bytes requested so far give the chunk's first record: after a full first chunk of 262144
    // bytes and with records of 1024, that is 256.
    item->Reset(fTotalMftBytesRead / fRecordSize);
    if (!fPlanner->Next(chunk)) {
      // Moving on past the buffer left empty leads back to the oldest read: with two buffers and
      // one chunk, to the first.
      ring.MoveNext();
      return;
    }
    item->SetValidDataLength(chunk.Bytes);
    item->ReadFileRecords(*fReader, std::move(chunk.Segments));
    item->SetInUse(true);
    ring.MoveNext();
    fTotalMftBytesRead += chunk.Bytes;
  } while (!ring.Current()->GetInUse());
}

// The result points into the current buffer, so it holds only until that buffer is read into
// again.
std::span<std::byte> TReadFileMftEnumerator::NextFileRecord() {
  auto& ring = *fPendingOverlappedList;
  const auto size = static_cast<std::size_t>(fRecordSize);
  // Zero processed bytes mean that no buffer has been read yet, which sends the first call to the
  // branch that starts the reads.
  if (fCurrentOverlappedBufferProcessed != 0 &&
      fCurrentOverlappedBufferProcessed < ring.Current()->GetValidDataLength()) {
    ++fCurrentMftRecordNumber;
  } else {
    // Everything is requested already, so the used-up buffer is given up and the next in the ring
    // holds the chunk that follows.
    if (fTotalMftBytesRead == fEndByte) {
      ring.Current()->SetInUse(false);
      ring.MoveNext();
    } else {
      IssueReads();
    }
    const auto& item = ring.Current();
    fReader->Wait(item->GetOverlapped());
    // A read that failed must not be parsed, nor one that the volume ended
    // before: the records it lacks are lost, not free.
    if (const auto error = item->GetOverlapped().Error(); error != platform::winerror::ERROR_SUCCESS)
      throw EOSError(error, fMountpoint);
    // Taken from the buffer, which got its number when its read was issued, ahead of the parsing.
    fCurrentMftRecordNumber = item->GetStartMftRecordNumber();
    fCurrentOverlappedBufferProcessed = 0;
  }
  const auto record =
      ring.Current()->GetFileRecordBuffer().subspan(static_cast<std::size_t>(fCurrentOverlappedBufferProcessed), size);
  fCurrentOverlappedBufferProcessed += fRecordSize;
  return record;
}

bool TReadFileMftEnumerator::ParseFileRecord(FILE_RECORD_HEADER& pHeader, std::int64_t pRecordNumber,
                                             bool pMarkedInUse, const TMftVolumeLimits& pLimits,
                                             TMultiMftItemData& pItem, std::int64_t& pTornRecords) {
  if (!pHeader.IsFileRecord()) {
    // The bitmap says a file lives here, yet the record is none (another
    // signature, "BAAD" after a failed transfer, zeros): that file is lost.
    if (pMarkedInUse) ++pTornRecords;
    return false;
  }
  // Tested before the fixup, so that a free record with a bad update sequence does not count as
  // torn.
  if (!pHeader.Exists()) return false;
  // A torn write mixes old and new sectors; an extension record whose base
  // record the table cannot hold belongs to no file.
  if (!pHeader.FixupMFT() || pHeader.BaseFileRecord() >= pLimits.RecordCount) {
    ++pTornRecords;
    return false;
  }
  // Bits are added to pItem here, so one that was not reset would pass on the mark of the record
  // before.
  if (!pHeader.HasStandardAttribute()) pItem.MftEntryAttributes.Include(0x20);
  const bool result = pItem.ProcessFileRecord(pHeader, FiledUnder(pHeader, pRecordNumber), true, pLimits);
  if (pItem.Damaged) {
    // The names read before the damage stay findable, with sizes not known;
    // a record of a file in several records still marks the merged file.
    ++pTornRecords;
    // A damaged record that gives no name, has no base and lacks the mark is skipped, though it
    // was counted.
    return pItem.NumberOfHardlinks > 0 || pHeader.BaseFileRecord() != 0 || pItem.MftEntryAttributes.Contains(0x20);
  }
  return result;
}

std::int64_t TReadFileMftEnumerator::FiledUnder(const FILE_RECORD_HEADER& pHeader, std::int64_t pRecordNumber) noexcept {
  // A base of 0 means that the record is its own base: record 8 with base 7 is filed under 7,
  // record 7 with base 0 under 7 too.
  const std::int64_t base = pHeader.BaseFileRecord();
  return base != 0 ? base : pRecordNumber;
}

bool TReadFileMftEnumerator::ReadNextRecord() {
  fCurrentMftItemData.Reset();
  // NextFileRecord also moves fCurrentMftRecordNumber on, so it must run before the bitmap is
  // asked about that number.
  fCurrentFileRecordHeader.emplace(NextFileRecord());
  const bool result =
      ParseFileRecord(*fCurrentFileRecordHeader, fCurrentMftRecordNumber,
                      fRecordBitmap.IsMarkedInUse(fCurrentMftRecordNumber), fLimits, fCurrentMftItemData,
                      fTornRecordCount);
  // Skipped records count too, or the loop in Next would not reach fEndByte.
  fTotalMftBytesProcessed += fRecordSize;
  return result;
}

bool TReadFileMftEnumerator::Next() {
  if (!fDriveHandleOverlapped) Reset();
  while (fTotalMftBytesProcessed != fEndByte && fHasExtents) {
    if (ReadNextRecord()) {
      // A table whose records are all damaged, or that holds only the
      // record of $MFT, is no table that was read.
      if (GetCurrentMftRecordNumber() != kMftOwnRecord && !fCurrentMftItemData.Damaged) fYieldedRecord = true;
      return true;
    }
    if (fCancellationToken && fCancellationToken->IsCancellationRequested()) {
      // A cancelled walk ends without the error below, as the part read so far does not show that
      // the whole table is unreadable.
      ReportTornRecords();
      return false;
    }
  }
  ReportTornRecords();
  if (!fYieldedRecord) RaiseUnreadableTable(fMountpoint);
  return false;
}

void TReadFileMftEnumerator::RaiseUnreadableTable(const std::string& pMountpoint) {
  throw EOSError(platform::winerror::ERROR_INVALID_DATA, pMountpoint);
}

std::int64_t TReadFileMftEnumerator::GetCurrentMftRecordNumber() const {
  // Before the first record there is no header, and the number is -1.
  return fCurrentFileRecordHeader ? FiledUnder(*fCurrentFileRecordHeader, fCurrentMftRecordNumber)
                                  : fCurrentMftRecordNumber;
}

TMftBaseReference TReadFileMftEnumerator::GetCurrentBaseReference() const {
  return fCurrentFileRecordHeader ? BaseReference(*fCurrentFileRecordHeader, fCurrentMftRecordNumber)
                                  : TMftBaseReference{};
}

TMftBaseReference TReadFileMftEnumerator::BaseReference(const FILE_RECORD_HEADER& pHeader,
                                                        std::int64_t pRecordNumber) noexcept {
  // An extension record gives the sequence number it holds for its base, not its own. NTFS changes
  // that number when a record is reused, so a stale reference can be told from a current one.
  if (const std::int64_t base = pHeader.BaseFileRecord(); base != 0)
    return {base, pHeader.BaseFileRecordSequenceNumber(), true};
  return {pRecordNumber, pHeader.SequenceNumber(), false};
}

void TReadFileMftEnumerator::ReportTornRecords() {
  // Next can reach its end more than once and Dispose calls this again; the flag keeps it to one
  // line per walk.
  if (fTornRecordsReported || fTornRecordCount == 0) return;
  fTornRecordsReported = true;
  ReportTornRecords(fTornRecordCount, fMountpoint);
}

void TReadFileMftEnumerator::ReportTornRecords(std::int64_t pCount, std::string_view pMountpoint) {
  TCommonMessageManager::WriteDebug("TReadFileMftEnumerator: %d torn or damaged file records skipped on %s",
                                    {pCount, std::string(pMountpoint)});
}

void TReadFileMftEnumerator::Dispose() {
  if (fReader) ReportTornRecords();
  // The reader goes before the handle it was made on and the buffers its reads fill. With the
  // handle gone, another call of Next starts over through Reset.
  fReader.reset();
  fDriveHandleOverlapped.reset();
  fPendingOverlappedList.reset();
}

}  // namespace qel
