/*
 * Remembers what is known of a volume and asks the system for what is missing. The base class
 * keeps optional fields under one lock, and most of its getters call the virtual ReadInformation
 * when their field is unset. TVolumeInformation overrides it to fill several fields in one go, and
 * asks for cluster size and drive type on their own. Capacity and free space go through fSpace,
 * which limits how long a caller waits. TVolumeInformationCache shares the objects between
 * callers, keyed by path with a trailing slash.
 */
#include "enumerators/VolumeInformation.h"

#include <limits>

#include "core/Exceptions.h"
#include "core/containers/ConcurrentCache.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "enumerators/VolumeFacts.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/VolumeSource.h"
#include "platform/VolumeStatistics.h"

namespace qel {
namespace {

// A larger cluster size is not believed, and ClusterSize answers with the default instead.
constexpr std::int64_t kMaxClusterSize = 32 * 1024 * 1024;

using TVolumeInformationMap = TConcurrentCache<std::string, std::shared_ptr<IVolumeInformation>>;

// Never destroyed: a pool worker (the drive list's refresh) may still ask for
// a volume while the program's statics are torn down at exit.
TVolumeInformationMap& Cache() {
  static const auto* const cache = new std::shared_ptr<TVolumeInformationMap>(New<TVolumeInformationMap>());
  return **cache;
}

// Capacity and free space as the system tells them. Runs on a pool worker
// and may outlive the volume object, so it holds the path by value.
TVolumeSpace AskVolumeSpaceOfPath(const std::string& drive) {
  TVolumeSpace space;
  const auto location = LocateVolumeOf(drive);
  if (!location) return space;
  if (location->Kind == platform::TVolumeSourceKind::MountedVolume) {
    if (const auto statistics = platform::QueryFileSystemStatistics(drive)) {
      space.TotalBytes = static_cast<std::int64_t>(statistics->TotalBytes);
      space.FreeBytes = static_cast<std::int64_t>(statistics->AvailableBytes);
    }
  } else if (const auto geometry = NtfsGeometryOf(location->Source)) {
    // A source that is not mounted has only its boot sector to ask. That gives the total, and
    // FreeBytes keeps its initial value.
    space.TotalBytes = geometry->TotalBytes;
  }
  return space;
}

}  // namespace

TVolumeInformationBase::TVolumeInformationBase(std::int64_t pTotalSize, std::int64_t pFreeSpace,
                                               std::string pFileSystem, std::string pVolumeName,
                                               std::int64_t pClusterSize) {
  // Zero and empty arguments mean "not given" and leave the field unset, so that a getter can
  // still look the value up.
  if (pTotalSize != 0) fTotalSize = pTotalSize;
  if (pFreeSpace != 0) fFreeSpace = pFreeSpace;
  if (!pFileSystem.empty()) fFileSystem = std::move(pFileSystem);
  if (!pVolumeName.empty()) fVolumeName = std::move(pVolumeName);
  // The default size is left unset as well, since ClusterSize below returns it for an unset field
  // anyway.
  if (pClusterSize != 0 && pClusterSize != kDefaultClusterSize) fClusterSize = pClusterSize;
}

// Fills only the gaps, so values given to the constructor survive. Afterwards each field that a
// getter dereferences holds a value, which is why an override should call this first. The caller
// holds fLock.
void TVolumeInformationBase::ReadInformation() {
  if (!fVolumeName) fVolumeName.emplace();
  if (!fVolumeSerialNumber) fVolumeSerialNumber = 0;
  if (!fFileSystem) fFileSystem.emplace();
  if (!fFlags) fFlags = 0;
  if (!fDriveType) fDriveType = TDriveType::dtUnknown;
  if (!fFoldersOccupySpace) fFoldersOccupySpace = false;
}

std::string TVolumeInformationBase::VolumeName() {
  std::lock_guard lock(fLock);
  // ReadInformation runs under fLock, here and in the getters below, so it works on the fields
  // directly and not through getters that lock again.
  if (!fVolumeName) ReadInformation();
  return *fVolumeName;
}

std::int64_t TVolumeInformationBase::ClusterSize() {
  std::lock_guard lock(fLock);
  // The smallest 64-bit value counts as unset too.
  if (!fClusterSize || *fClusterSize == std::numeric_limits<std::int64_t>::min()) return kDefaultClusterSize;
  return *fClusterSize;
}

std::uint32_t TVolumeInformationBase::VolumeSerialNumber() {
  std::lock_guard lock(fLock);
  if (!fVolumeSerialNumber) ReadInformation();
  return *fVolumeSerialNumber;
}

TDriveType TVolumeInformationBase::DriveType() {
  std::lock_guard lock(fLock);
  if (!fDriveType) ReadInformation();
  // An override may leave the drive type unset, as TVolumeInformation does, so the field is not
  // dereferenced blindly.
  return fDriveType.value_or(TDriveType::dtUnknown);
}

std::string TVolumeInformationBase::FileSystem() {
  std::lock_guard lock(fLock);
  if (!fFileSystem) ReadInformation();
  return *fFileSystem;
}

bool TVolumeInformationBase::FoldersOccupySpace() {
  std::lock_guard lock(fLock);
  if (!fFoldersOccupySpace) ReadInformation();
  return *fFoldersOccupySpace;
}

std::uint32_t TVolumeInformationBase::FileSystemFlags() {
  std::lock_guard lock(fLock);
  if (!fFlags) ReadInformation();
  return *fFlags;
}

std::int64_t TVolumeInformationBase::TotalSize() {
  std::lock_guard lock(fLock);
  return fTotalSize.value_or(0);
}

std::int64_t TVolumeInformationBase::FreeSpace() {
  std::lock_guard lock(fLock);
  return fFreeSpace.value_or(0);
}

TVolumeInformation::TVolumeInformation(std::string pDrive)
    : TVolumeInformation(pDrive, [drive = pDrive] { return AskVolumeSpaceOfPath(drive); }) {}

TVolumeInformation::TVolumeInformation(std::string pDrive, TVolumeSpaceFunction pSpaceQuery)
    : fSpace(std::move(pSpaceQuery)) {
  // A relative or empty path is refused, because volumes are looked up by absolute path.
  if (pDrive.empty() || pDrive.front() != '/')
    throw EInvalidArgumentValue("The parameter pDrive of TVolumeInformation.Create must be an absolute path, but was: " +
                                pDrive);
  fDrive = std::move(pDrive);
}

void TVolumeInformation::ReadInformation() {
  // Comes first so that the early return below still leaves a value in the fields the getters
  // read.
  TVolumeInformationBase::ReadInformation();
  // The drive type is a question of its own.
  const bool driveTypeKnown = fDriveType.has_value() && *fDriveType != TDriveType::dtUnknown;
  // The base has just put dtUnknown into an unset field. Taking it out again makes DriveType ask
  // the system later.
  if (!driveTypeKnown) fDriveType.reset();

  const auto location = LocateVolumeOf(fDrive);
  // The empty names and zeros set by the base then stand as the answer, and later getters do not
  // ask again.
  if (!location) return;
  fFileSystem = FileSystemOfVolume(*location);
  const bool ntfs = *fFileSystem == kNtfsFileSystemName;
  fVolumeName = VolumeLabelOf(*location, *fFileSystem);
  if (ntfs) {
    // Only the low 32 bits are kept: 0x1122334455667788 becomes 0x55667788.
    if (const auto geometry = NtfsGeometryOf(location->Source))
      fVolumeSerialNumber = static_cast<std::uint32_t>(geometry->VolumeSerialNumber);
  } else if (const auto statistics = platform::QueryFileSystemStatistics(location->Root)) {
    fVolumeSerialNumber = static_cast<std::uint32_t>(statistics->FileSystemId);
  }
  // A mapped image counts as read-only whatever its location says.
  const bool readOnly = location->ReadOnly || location->Kind == platform::TVolumeSourceKind::MappedImage;
  // The search for "FAT" covers "FAT", "FAT32" and "exFAT" at once.
  fFoldersOccupySpace = *fFileSystem == "CDFS" || FindTextAsciiUpper(*fFileSystem, "FAT") != std::string::npos;
  const bool keepsOwners = !*fFoldersOccupySpace && *fFileSystem != "UDF";
  // A writable ext4 volume gets 0x7 | 0x8 = 0xF, and a read-only FAT32 one 0x7 | 0x00080000 =
  // 0x00080007. The NTFS flags already contain the owners bit.
  fFlags = (ntfs ? kNtfsFileSystemFlags : kPosixFileSystemFlags | (keepsOwners ? kVolumeKeepsOwnersFlag : 0)) |
           (readOnly ? kReadOnlyVolumeFlag : 0);
}

std::int64_t TVolumeInformation::ClusterSize() {
  std::lock_guard lock(fLock);
  if (!fClusterSize) {
    std::int64_t size = 0;
    if (const auto location = LocateVolumeOf(fDrive)) {
      // The boot sector is tried first. File system statistics are used when the source has none
      // that can be read.
      if (const auto geometry = NtfsGeometryOf(location->Source)) {
        size = geometry->BytesPerCluster;
      } else if (const auto statistics = platform::QueryFileSystemStatistics(location->Root)) {
        size = static_cast<std::int64_t>(statistics->FragmentSize);
      }
    }
    // Size is still 0 when nothing could be asked. So 4096 is kept, while 0 or 67108864 (64 MiB)
    // gives the default, which is then remembered like a real answer.
    fClusterSize = size < 1 || size > kMaxClusterSize ? kDefaultClusterSize : size;
  }
  return *fClusterSize;
}

TDriveType TVolumeInformation::DriveType() {
  std::lock_guard lock(fLock);
  if (!fDriveType) {
    const auto location = LocateVolumeOf(fDrive);
    // A path that belongs to no volume gets dtNoRootDir, and that answer is kept as well.
    fDriveType = location ? DriveTypeOfVolume(*location) : TDriveType::dtNoRootDir;
  }
  return *fDriveType;
}

std::chrono::milliseconds TVolumeInformation::SpaceWait() const noexcept {
  return IsMainThread() ? kMainThreadFreeSpaceWait : kVolumeCapacityWait;
}

std::int64_t TVolumeInformation::TotalSize() {
  // A result that is already there is used without waiting. Otherwise exchange returns false to
  // one caller only, and that caller alone takes the long wait.
  auto space = fSpace.Known();
  // A hung volume costs the long wait once; later callers wait as for the
  // free space until the query answers.
  if (!space) space = fSpace.Ask(fCapacityAsked.exchange(true) ? SpaceWait() : kVolumeCapacityWait);
  return space ? space->TotalBytes : kVolumeSpaceNotKnown;
}

std::int64_t TVolumeInformation::FreeSpace() {
  // Free space changes, so this asks each time, unlike TotalSize. Without an answer it returns
  // kVolumeSpaceNotKnown, where the base class returns 0.
  const auto space = fSpace.Ask(SpaceWait());
  return space ? space->FreeBytes : kVolumeSpaceNotKnown;
}

bool TVolumeInformation::IsReady() {
  return platform::CheckAccess(fDrive, false, false, false) == platform::winerror::ERROR_SUCCESS;
}

std::shared_ptr<IVolumeInformation> TVolumeInformationCache::GetDriveInformation(std::string_view pPath) {
  if (pPath.empty())
    throw EInvalidArgumentValue("pPath", "",
                                "The path given to TVolumeInformationCache.GetDriveInformation() must not be empty");
  auto& cache = Cache();
  std::shared_ptr<IVolumeInformation> information;
  const std::string asGiven(pPath);
  // Entries are stored with a trailing slash, so a path that already has one is found without
  // building a key. "/mnt/d" misses here and is looked up again as "/mnt/d/".
  if (cache.TryGetValue(asGiven, information)) return information;
  const std::string key = EnsureTrailingChar(pPath, U'/');
  if (cache.TryGetValue(key, information)) return information;
  information = New<TVolumeInformation>(key);
  cache.Add(key, information, 0);
  return information;
}

void TVolumeInformationCache::RemoveDriveInformation(std::string_view pPath) {
  // The key comes from the volume's root, not from the path: for "/mnt/d/folder" on a volume
  // mounted at "/mnt/d", the entry "/mnt/d/" is removed. A path without a volume removes nothing.
  if (const auto location = LocateVolumeOf(pPath)) Cache().Remove(EnsureTrailingChar(location->Root, U'/'));
}

TDriveType GetCachedDriveType(std::string_view pPath) {
  // Creates the cache entry if there is none yet, and throws for an empty path.
  return TVolumeInformationCache::GetDriveInformation(pPath)->DriveType();
}

}  // namespace qel
