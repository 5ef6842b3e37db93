#pragma once
// Facts about the volume under a path, kept in one process-wide cache so that
// enumerators, columns and the index engine ask the system once per path.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "enumerators/VolumeSpaceQuery.h"

namespace qel {

class IVolumeInformation : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string VolumeName() = 0;
  // Bytes per cluster.
  [[nodiscard]] virtual std::int64_t ClusterSize() = 0;
  [[nodiscard]] virtual std::uint32_t VolumeSerialNumber() = 0;
  [[nodiscard]] virtual TDriveType DriveType() = 0;
  // "NTFS", "FAT32", "CDFS", ...
  [[nodiscard]] virtual std::string FileSystem() = 0;
  // Folder entries take allocation of their own (FAT family, CD file system).
  [[nodiscard]] virtual bool FoldersOccupySpace() = 0;
  [[nodiscard]] virtual std::uint32_t FileSystemFlags() = 0;
  [[nodiscard]] virtual std::int64_t TotalSize() = 0;
  [[nodiscard]] virtual std::int64_t FreeSpace() = 0;
  [[nodiscard]] virtual bool IsReady() = 0;
};

// Every fact without a value until it is known; each is computed once and
// then kept (only the two sizes are asked again).
class TVolumeInformationBase : public TInterfacedObject, public virtual IVolumeInformation {
 public:
  TVolumeInformationBase() = default;
  // Each argument gives its fact a value only when it is not 0 or empty, and
  // for the cluster size not 4096.
  TVolumeInformationBase(std::int64_t pTotalSize, std::int64_t pFreeSpace, std::string pFileSystem,
                         std::string pVolumeName, std::int64_t pClusterSize);

  [[nodiscard]] std::string VolumeName() override;
  // 4096 when not known.
  [[nodiscard]] std::int64_t ClusterSize() override;
  [[nodiscard]] std::uint32_t VolumeSerialNumber() override;
  [[nodiscard]] TDriveType DriveType() override;
  [[nodiscard]] std::string FileSystem() override;
  [[nodiscard]] bool FoldersOccupySpace() override;
  [[nodiscard]] std::uint32_t FileSystemFlags() override;
  // 0 when not known.
  [[nodiscard]] std::int64_t TotalSize() override;
  [[nodiscard]] std::int64_t FreeSpace() override;
  [[nodiscard]] bool IsReady() override { return true; }

 protected:
  // Gives every fact without a value its default. Runs with fLock held.
  virtual void ReadInformation();

  static constexpr std::int64_t kDefaultClusterSize = 4096;

  std::mutex fLock;
  std::optional<std::string> fVolumeName;
  std::optional<std::int64_t> fClusterSize;
  std::optional<std::uint32_t> fVolumeSerialNumber;
  std::optional<TDriveType> fDriveType;
  std::optional<std::string> fFileSystem;
  std::optional<bool> fFoldersOccupySpace;
  std::optional<std::uint32_t> fFlags;
  std::optional<std::int64_t> fTotalSize;
  std::optional<std::int64_t> fFreeSpace;
};

// Capacity or free space that a volume has not told in time.
inline constexpr std::int64_t kVolumeSpaceNotKnown = std::numeric_limits<std::int64_t>::min();

// How long a caller waits for the volume to tell its sizes: the capacity is
// needed once, so a caller may wait for it; the free space is refreshed
// often, and the main thread must stay responsive meanwhile.
inline constexpr std::chrono::milliseconds kVolumeCapacityWait{2000};
inline constexpr std::chrono::milliseconds kMainThreadFreeSpaceWait{50};

// The facts of the volume that holds an absolute path (a mount point, a
// mapped image root, a device, or any path below one of them).
class TVolumeInformation : public TVolumeInformationBase {
 public:
  // Raises EInvalidArgumentValue for a path that is not absolute.
  explicit TVolumeInformation(std::string pDrive);
  // The same with the sizes told by `pSpaceQuery` instead of the system.
  TVolumeInformation(std::string pDrive, TVolumeSpaceFunction pSpaceQuery);

  [[nodiscard]] std::int64_t ClusterSize() override;
  [[nodiscard]] TDriveType DriveType() override;
  // Both sizes come from a query on the global worker pool, so that a hung
  // mount never blocks the caller for long. The capacity is asked until one
  // query has told it, the first time waiting up to kVolumeCapacityWait,
  // later as long as for the free space; the free space is
  // asked anew on every call, waiting up to kMainThreadFreeSpaceWait on the
  // main thread and kVolumeCapacityWait elsewhere, and is the last told
  // figure when the new one is late. kVolumeSpaceNotKnown while no query
  // has finished; -1 when the volume cannot tell (an unmounted image knows
  // its capacity only).
  [[nodiscard]] std::int64_t TotalSize() override;
  [[nodiscard]] std::int64_t FreeSpace() override;
  // The path can be reached.
  [[nodiscard]] bool IsReady() override;

  [[nodiscard]] const std::string& Drive() const noexcept { return fDrive; }

 protected:
  void ReadInformation() override;

 private:
  // How long this thread waits for a size query.
  [[nodiscard]] std::chrono::milliseconds SpaceWait() const noexcept;

  std::string fDrive;
  TVolumeSpaceQuery fSpace;
  std::atomic<bool> fCapacityAsked{false};
};

class TVolumeInformationCache {
 public:
  // The facts for the path; a folder path gets an entry of its own with the
  // facts of its volume. Raises EInvalidArgumentValue for an empty path.
  [[nodiscard]] static std::shared_ptr<IVolumeInformation> GetDriveInformation(std::string_view pPath);
  // Drops the entry of the volume root that holds the path.
  static void RemoveDriveInformation(std::string_view pPath);
};

[[nodiscard]] TDriveType GetCachedDriveType(std::string_view pPath);

}  // namespace qel
