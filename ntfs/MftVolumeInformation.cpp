/*
 * Reads the geometry, record bitmap, extents and single records of one NTFS volume on demand,
 * through one volume handle that the first request opens. A recursive lock guards the handle and
 * the stored values, because some getters call others while holding it. When the volume gives no
 * geometry, fixed defaults take its place, whereas missing extents raise an error. MftVolumeLimits
 * turns the geometry into bounds for the record parser, and GetMftItemData applies them to the
 * record it parses. Instances are shared through a process-wide map keyed by the normalized drive
 * path.
 */
#include "ntfs/MftVolumeInformation.h"

#include "core/Exceptions.h"
#include "core/containers/ConcurrentCache.h"
#include "enumerators/Drives.h"
#include "platform/OsError.h"
#include "platform/VolumeSource.h"

namespace qel {
namespace {

using platform::winerror::ERROR_SUCCESS;

constexpr std::int64_t kDefaultValidDataLength = 0;
constexpr std::uint32_t kDefaultRecordSize = 1024;
constexpr std::uint32_t kDefaultClusterSize = 4096;
constexpr std::uint32_t kDefaultSectorSize = 512;

using TMftVolumeInformationMap = TConcurrentCache<std::string, std::shared_ptr<IMftVolumeInformation>>;

// Never destroyed: a location still being added on a pool worker may ask
// for its volume while the program's statics are torn down at exit.
TMftVolumeInformationMap& Cache() {
  // The initialization of a local static runs once even when several threads get here first.
  static const auto* const cache = new std::shared_ptr<TMftVolumeInformationMap>(New<TMftVolumeInformationMap>());
  return **cache;
}

std::string CacheKey(std::string_view drive) { return platform::NormalizeVolumePath(drive); }

// The path serves as the text of the error raised when the volume cannot be opened: "/mnt/a" and
// "/mnt/a/" both give "/mnt/a/$mft".
std::string MftPath(const std::string& drive) {
  return drive.ends_with('/') ? drive + "$mft" : drive + "/$mft";
}

}  // namespace

TMftVolumeInformation::TMftVolumeInformation(std::string pDrive) : fDrive(std::move(pDrive)) {
  if (fDrive.empty()) throw EInvalidArgumentValue("The parameter pDrive of TVolumeInformation.Create must not be empty.");
}

platform::TNtfsVolume& TMftVolumeInformation::GetDriveHandle() {
  // Callers hold fLock; without it two threads could both find the handle missing and open the
  // volume twice.
  if (!fDriveHandleSequential)
    fDriveHandleSequential =
        std::make_unique<platform::TNtfsVolume>(OpenVolume(fDrive, platform::TVolumeAccess::Sequential));
  return *fDriveHandleSequential;
}

void TMftVolumeInformation::QueryVolumeData() {
  platform::TNtfsVolumeData data;
  // One query fills all six values, so whichever getter comes first spares the others a query.
  // Defaults are stored just like real values and cannot be told apart later.
  if (GetDriveHandle().GetVolumeData(data) == ERROR_SUCCESS) {
    fMftValidDataLength = data.MftValidDataLength;
    fBytesPerFileRecordSegment = data.BytesPerFileRecordSegment;
    fBytesPerCluster = data.BytesPerCluster;
    fBytesPerSector = data.BytesPerSector;
    fTotalClusters = data.TotalClusters;
    // This is a count and so one past the highest record number: 1048576 valid bytes in records of
    // 1024 give 1024, for records 0 to 1023.
    fLastMftRecordNumber = data.MftValidDataLength / data.BytesPerFileRecordSegment;
  } else {
    fMftValidDataLength = kDefaultValidDataLength;
    fBytesPerFileRecordSegment = kDefaultRecordSize;
    fBytesPerCluster = kDefaultClusterSize;
    fBytesPerSector = kDefaultSectorSize;
    fTotalClusters = 0;
    fLastMftRecordNumber = 0;
  }
}

std::int64_t TMftVolumeInformation::GetMftValidDataLength() {
  std::lock_guard lock(fLock);
  if (!fMftValidDataLength) QueryVolumeData();
  return *fMftValidDataLength;
}

std::uint32_t TMftVolumeInformation::GetBytesPerFileRecordSegment() {
  std::lock_guard lock(fLock);
  if (!fBytesPerFileRecordSegment) QueryVolumeData();
  return *fBytesPerFileRecordSegment;
}

std::uint32_t TMftVolumeInformation::GetBytesPerCluster() {
  std::lock_guard lock(fLock);
  if (!fBytesPerCluster) QueryVolumeData();
  return *fBytesPerCluster;
}

std::uint32_t TMftVolumeInformation::GetBytesPerSector() {
  std::lock_guard lock(fLock);
  if (!fBytesPerSector) QueryVolumeData();
  return *fBytesPerSector;
}

std::int64_t TMftVolumeInformation::GetTotalClusters() {
  std::lock_guard lock(fLock);
  if (!fTotalClusters) QueryVolumeData();
  return *fTotalClusters;
}

std::int64_t TMftVolumeInformation::GetLastMftRecordNumber() {
  std::lock_guard lock(fLock);
  // There is no check for a stored value here, since the table can grow while the volume is in
  // use. The query also refreshes what the other getters return.
  QueryVolumeData();
  return *fLastMftRecordNumber;
}

// Calls other getters under the lock it already holds, which the recursive mutex permits. On a
// volume without data the fallback comes to 0 / 1024 - 1 = -1.
std::int64_t TMftVolumeInformation::GetLastMftRecordNumberInUse() {
  std::lock_guard lock(fLock);
  if (fLastMftRecordNumberInUse) return *fLastMftRecordNumberInUse;
  // The bitmap of $MFT tells, not the record: the newest record is the one
  // a crash most likely left torn, and it still ends the table.
  std::int64_t highest = -1;
  if (GetDriveHandle().GetHighestRecordInUse(highest) == ERROR_SUCCESS) {
    // Only an answer from the bitmap is kept; after a failure the next call asks the bitmap again.
    fLastMftRecordNumberInUse = highest;
    return highest;
  }
  // Without a usable bitmap any record that the valid length holds may be in
  // use; each one's own flag tells when it is read.
  return GetMftValidDataLength() / GetBytesPerFileRecordSegment() - 1;
}

void TMftVolumeInformation::AddRetrievalPointers(const platform::TRetrievalPointers& pointers, TDataRuns& runs) {
  std::int64_t previous = pointers.StartingVcn;
  for (const auto& extent : pointers.Extents) {
    runs.Add(extent.Lcn, extent.NextVcn - previous);
    previous = extent.NextVcn;
  }
}

const TMftRecordBitmap& TMftVolumeInformation::GetMftRecordBitmap() {
  std::lock_guard lock(fLock);
  if (!fMftRecordBitmap) {
    std::vector<std::byte> bits;
    // A failed read is kept as an empty bitmap and not tried again by this object.
    if (GetDriveHandle().GetMftBitmap(bits) != ERROR_SUCCESS) bits.clear();
    fMftRecordBitmap.emplace(std::move(bits));
  }
  // The reference stays valid after the lock is released, as the bitmap is set once and never
  // replaced.
  return *fMftRecordBitmap;
}

const TDataRuns& TMftVolumeInformation::GetMftDataRuns() {
  std::lock_guard lock(fLock);
  if (fMftDataRuns) return *fMftDataRuns;
  auto& volume = GetDriveHandle();
  // A failed open shows here, before any query, so that its own error code is the one reported.
  if (!volume.Handle().IsValid()) throw EOSError(volume.Handle().Error(), MftPath(fDrive));
  platform::TRetrievalPointers pointers;
  if (const auto error = volume.GetMftRetrievalPointers(pointers); error != ERROR_SUCCESS)
    throw EOSError(error, fDrive);
  // The runs are built aside and stored only when complete, so an exception leaves nothing half
  // filled for the next call.
  auto runs = std::make_unique<TDataRuns>();
  AddRetrievalPointers(pointers, *runs);
  fMftDataRuns = std::move(runs);
  return *fMftDataRuns;
}

TMftItemData TMftVolumeInformation::GetMftItemData(std::int64_t pMftRecordNumber) {
  TMftItemData result;
  platform::TNtfsFileRecord record;
  {
    // The lock covers just the read. The record is local, so parsing does not hold up other
    // threads.
    std::lock_guard lock(fLock);
    if (GetDriveHandle().GetFileRecord(pMftRecordNumber, record) != ERROR_SUCCESS) return result;
  }
  // A free record is answered with the next lower one in use: not the one asked for.
  if (record.RecordNumber != pMftRecordNumber) return result;
  TMultiMftItemData item;
  if (!item.ProcessFileRecord(FILE_RECORD_HEADER(record.Record), record.RecordNumber, false, MftVolumeLimits(*this)))
    return result;
  item.GetItemEntry(item.GetFirstNonDOSNamePosition(), result);
  return result;
}

TMftVolumeLimits MftVolumeLimits(IMftVolumeInformation& pInformation) {
  TMftVolumeLimits limits;
  limits.RecordCount = pInformation.GetLastMftRecordNumber();
  const std::int64_t volumeBytes = pInformation.GetTotalClusters() * pInformation.GetBytesPerCluster();
  // An unknown size gives 0, which must not become the bound; VolumeBytes then keeps its initial
  // value.
  if (volumeBytes > 0) limits.VolumeBytes = volumeBytes;
  return limits;
}

std::shared_ptr<IMftVolumeInformation> TMftVolumeInformationCache::GetMftVolumeInformation(std::string_view pDrive) {
  const std::string key = CacheKey(pDrive);
  std::shared_ptr<IMftVolumeInformation> information;
  if (Cache().TryGetValue(key, information)) return information;
  information = New<TMftVolumeInformation>(std::string(pDrive));
  Cache().Add(key, information, 0);
  return information;
}

// Holders of the removed instance keep it alive through their shared pointers.
void TMftVolumeInformationCache::RemoveMftVolumeInformation(std::string_view pDrive) { Cache().Remove(CacheKey(pDrive)); }

}  // namespace qel
