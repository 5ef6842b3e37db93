/*
 * Walks the partitions of a disk image as folders and picks an enumerator for the content of each.
 * CreateForPath decides from the path whether an image is meant; the first Next opens it, and
 * GetChildHierarchicalEnumerator then hands an NTFS volume to the installed lister and any other
 * volume to an enumerator that raises one error. The lister is shared by the whole process and
 * guarded by a lock, while the position and the opened image belong to each enumerator.
 */
#include "enumerators/VirtualDiskEnumerator.h"

#include <mutex>
#include <utility>

#include "core/Exceptions.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/PathUtils.h"
#include "enumerators/IsoImageEnumerator.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// A volume is listed as a folder.
constexpr std::uint32_t kVirtualDiskVolumeAttributes = 0x10;

std::mutex gVirtualDiskListerLock;
TVirtualDiskNtfsVolumeLister gVirtualDiskNtfsLister;

// Returns a copy, so the lister runs without the lock held and may be replaced while a scan is
// still using the earlier one.
TVirtualDiskNtfsVolumeLister VirtualDiskNtfsLister() {
  std::lock_guard lock(gVirtualDiskListerLock);
  return gVirtualDiskNtfsLister;
}

// The content of a volume whose file system cannot be read here: no items,
// and the reason raised once, by the first Next, so that the scan reports it.
class TVirtualDiskUnreadableVolumeEnumerator final : public TBaseVisualHierarchicalEnumerator {
 public:
  TVirtualDiskUnreadableVolumeEnumerator(std::string pVolumePath, const THierarchicalEnumeratorOptions& pOptions)
      : TBaseVisualHierarchicalEnumerator(pOptions), fVolumePath(std::move(pVolumePath)) {}

  [[nodiscard]] std::string GetProtocolPrefix() const override { return TVirtualDiskEnumerator::ProtocolPrefix(); }
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fVolumePath; }
  bool Next() override {
    if (fReported) return false;
    // Set before the throw, so a caller that catches the error and calls Next again gets false and
    // moves on.
    fReported = true;
    throw EOSError("The volume does not contain a recognized file system: " + fVolumePath,
                   platform::winerror::ERROR_INVALID_DATA);
  }
  void Reset(THierarchicalEnumeratorFlags pFlags) override {
    // After a reset the next pass reports the error again.
    fReported = false;
    TBaseVisualHierarchicalEnumerator::Reset(pFlags);
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }
  [[nodiscard]] std::string GetObjectName() const override { throw NoItem(); }
  [[nodiscard]] TAttributes GetAttributes() const override { throw NoItem(); }

 private:
  // Builds the exception and leaves the throw to the caller, so the getters need no return value.
  [[nodiscard]] static EInvalidOperation NoItem() {
    return EInvalidOperation("TVirtualDiskUnreadableVolumeEnumerator: there is no current item");
  }

  const std::string fVolumePath;
  bool fReported = false;
};

}  // namespace

void SetVirtualDiskNtfsVolumeLister(TVirtualDiskNtfsVolumeLister pLister) {
  std::lock_guard lock(gVirtualDiskListerLock);
  gVirtualDiskNtfsLister = std::move(pLister);
}

TVirtualDiskEnumerator::TVirtualDiskEnumerator(std::string pPath, const THierarchicalEnumeratorOptions& pOptions)
    : TBaseVisualHierarchicalEnumerator(pOptions), fPath(std::move(pPath)) {}

std::shared_ptr<IHierarchicalEnumerator> TVirtualDiskEnumerator::CreateForPath(
    const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions) {
  // "/data/disk.vhd/" becomes "/data/disk.vhd", as the extension test looks at the end of the
  // text; a lone "/" is kept.
  std::string path = pPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const TVirtualStorageType type = TVirtualDisk::GetStorageType(path);
  // A folder may carry such an extension too, and is then left to be listed as a folder.
  if (type == TVirtualStorageType::Unknown || DirectoryExistsNT(path)) return nullptr;
  if (type == TVirtualStorageType::Iso) return New<TIsoImageEnumerator>(path, pOptions);
  return New<TVirtualDiskEnumerator>(std::move(path), pOptions);
}

bool TVirtualDiskEnumerator::Next() {
  // fVirtualDisk is set only once the image has opened, so after a failure the following Next
  // tries again.
  if (!fVirtualDisk) {
    // The times from before this scan reads the image.
    fImageTimes = TFile::TryGetTimes(fPath);
    fVirtualDisk = New<TVirtualDisk>(fPath);
  }
  const int count = static_cast<int>(fVirtualDisk->GetPartitions().size());
  // With two partitions the index goes from -1 to 0 and 1, both true, then to 2, which is false.
  // It stays at 2 on further calls, so CurrentPartition keeps refusing.
  if (fPartitionIndex < count) ++fPartitionIndex;
  return fPartitionIndex < count;
}

void TVirtualDiskEnumerator::Reset(THierarchicalEnumeratorFlags pFlags) {
  // The image stays open and its recorded times are kept; only the position goes back to before
  // the first volume.
  fPartitionIndex = -1;
  TBaseVisualHierarchicalEnumerator::Reset(pFlags);
}

const platform::TDiskPartition& TVirtualDiskEnumerator::CurrentPartition() const {
  if (!fVirtualDisk || fPartitionIndex < 0 ||
      fPartitionIndex >= static_cast<int>(fVirtualDisk->GetPartitions().size()))
    throw EInvalidOperation("TVirtualDiskEnumerator: there is no current volume");
  return fVirtualDisk->GetPartitions()[static_cast<std::size_t>(fPartitionIndex)];
}

std::shared_ptr<IHierarchicalEnumerator> TVirtualDiskEnumerator::GetChildHierarchicalEnumerator() {
  const auto& partition = CurrentPartition();
  const std::string volumePath = GetFullPath();
  // A volume whose boot sector cannot be read also takes this branch, since IsNtfsPartition
  // returns false for it.
  if (!fVirtualDisk->IsNtfsPartition(partition))
    return New<TVirtualDiskUnreadableVolumeEnumerator>(volumePath, GetChildOptions());
  const auto lister = VirtualDiskNtfsLister();
  if (!lister) return nullptr;
  return lister(volumePath, platform::DiskPartitionSource(fPath, partition.Number), GetChildOptions());
}

std::string TVirtualDiskEnumerator::GetObjectName() const { return std::to_string(CurrentPartition().Number); }

// The attributes are the same for each volume; CurrentPartition is called for its check, which
// raises when no volume is current.
TAttributes TVirtualDiskEnumerator::GetAttributes() const {
  (void)CurrentPartition();
  return TAttributesHelper::FromFileAttributes(kVirtualDiskVolumeAttributes);
}

// The three dates are taken once, just before the image is opened, so the volumes share them, and
// they hold default values until the first Next.
TQelFileTime TVirtualDiskEnumerator::GetLastAccessDate() const { return fImageTimes.LastAccessTime; }
TQelFileTime TVirtualDiskEnumerator::GetLastChangeDate() const { return fImageTimes.LastWriteTime; }
TQelFileTime TVirtualDiskEnumerator::GetCreationDate() const { return fImageTimes.CreationTime; }

}  // namespace qel
