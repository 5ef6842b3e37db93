#include "ntfs/roots/MftRoots.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "core/threading/Future.h"
#include "enumerators/Drives.h"
#include "enumerators/VolumeFacts.h"
#include "enumerators/VolumeInformation.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "ntfs/roots/MftRootLookup.h"
#include "ntfs/roots/NtfsImageMftRoot.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "platform/FileSystem.h"
#include "platform/NtfsImageFile.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// The registry of the program and the lock under which it is made once.
std::mutex gMftRootsInstanceLock;
std::shared_ptr<TMftRoots> gMftRootsInstance;

// Reading a volume's table takes reading its source: a block device needs
// root or the disk group, an image file its read permission.
bool MftRootsCanReadVolumeSource(const std::string& pPath) {
  if (!pPath.starts_with('/')) return false;
  const auto location = LocateVolumeOf(pPath);
  return location && !location->Source.empty() &&
         platform::CheckAccess(location->Source, true, false, false) == platform::winerror::ERROR_SUCCESS;
}

// The questions behind IsMFTRoot, which may wait for the volume.
bool MftRootsIsNtfsVolumeShownWhole(const std::string& pPath) {
  if (!pPath.starts_with('/')) return false;
  const TDriveType type = GetCachedDriveType(pPath);
  if (type != TDriveType::dtFixed && type != TDriveType::dtRemovable) return false;
  if (!SameTextAscii(TVolumeInformationCache::GetDriveInformation(pPath)->FileSystem(), kNtfsFileSystemName))
    return false;
  // A bind mount of one of the volume's folders: its table lists the whole
  // volume, not what the mount shows.
  const auto location = LocateVolumeOf(pPath);
  return location && location->IsVolumeRoot;
}

// Asks a question of a volume on the pool: a volume that hangs (a lost
// device or share) must not hold the caller for long, so no answer in time,
// like a failure, is false.
bool MftRootsAnswerInTime(std::function<bool()> pQuestion) {
  const auto test = TFuture<bool>::CreateAndQueue([question = std::move(pQuestion)] {
    try {
      return question();
    } catch (const std::exception&) {
      return false;
    }
  });
  bool answer = false;
  return test->TryGetValue(TMftRoots::kMftRootTestTimeoutMs, answer) == TTaskStatus::Completed && answer;
}

// Whether the path names an NTFS volume image file.
bool MftRootsIsNtfsImageFile(const std::string& pPath) {
  if (!pPath.starts_with('/')) return false;
  return MftRootsAnswerInTime([pPath] { return platform::IsNtfsImageFile(pPath); });
}

}  // namespace

std::shared_ptr<TMftRoots> TMftRoots::Instance() {
  // Searches, file operations and enumerators ask from many threads at once.
  const std::lock_guard lock(gMftRootsInstanceLock);
  if (!gMftRootsInstance) gMftRootsInstance = New<TMftRoots>();
  return gMftRootsInstance;
}

void TMftRoots::ReleaseInstance() {
  std::shared_ptr<TMftRoots> released;
  {
    const std::lock_guard lock(gMftRootsInstanceLock);
    released.swap(gMftRootsInstance);
  }
  if (released) released->Dispose();
}

std::shared_ptr<IHierarchicalRoot> TMftRoots::CreateRoot(const std::string& pPath,
                                                         const std::shared_ptr<IScanRoots>& pOwner) const {
  const TNotifyEvent refreshEvent = GetRefreshEvent();
  // Asked first: the file lies on some mounted volume, but what is searched
  // is the volume inside it.
  if (MftRootsIsNtfsImageFile(pPath)) {
    TCommonMessageManager::WriteDebug("TMftRoots.CreateRoot: pPath is an NTFS volume image file: " + pPath +
                                      ". A TNtfsImageMftRoot is created.");
    return New<TNtfsImageMftRoot>(pPath, refreshEvent);
  }
  if (MftRootsCanReadVolumeSource(pPath) && IsMFTRoot(pPath) && IsMftAccessible(pPath, true)) {
    TCommonMessageManager::WriteDebug(
        "TMftRoots.CreateRoot: Program is running as administrator, pPath is an MftRoot and MftAccess is given for "
        "path: " +
        pPath + ". A TFileChangeMftRoot is created.");
    // Only a volume's root passes the table test, so the path is the drive.
    return New<TFileChangeMftRoot>(pPath, true, refreshEvent, true);
  }
  if (TPath::IsPath(pPath) || IsNetworkPath(pPath)) {
    TCommonMessageManager::WriteDebug("TMftRoots.CreateRoot: pPath is a path or a network path: " + pPath +
                                      ". A TVirtualMftRoot is created.");
    return New<TVirtualMftRoot>(pPath, refreshEvent, true);
  }
  TCommonMessageManager::WriteDebug("TMftRoots.CreateRoot: Inherited CreateRoot is called for path: " + pPath);
  return TDSMCustomRoots::CreateRoot(pPath, pOwner);
}

std::shared_ptr<IHierarchicalRoot> TMftRoots::GetRootForPath(const std::string& pPath) {
  const auto roots = Snapshot();
  if (pPath.empty() || roots.empty()) {
    TCommonMessageManager::WriteDebug("TMftRoots.GetRootByPath: Self.Count is " + std::to_string(roots.size()) +
                                      ". pPath: " + pPath);
    return nullptr;
  }
  const std::string wanted = TPath::ToUNC(pPath);
  for (const auto& root : roots) {
    if (!IsSamePath(TPath::ToUNC(root->GetPath()), wanted)) continue;
    TCommonMessageManager::WriteDebug("TMftRoots.GetRootByPath: Exit with Root for path: " + root->GetPath());
    return root;
  }
  TCommonMessageManager::WriteDebug("TMftRoots.GetRootByPath: Exiting with nil instead of a root for path: " + pPath);
  return nullptr;
}

bool TMftRoots::IsMFTRoot(const std::string& pPath) {
  return MftRootsAnswerInTime([pPath] { return MftRootsIsNtfsVolumeShownWhole(pPath); });
}

bool TMftRoots::IsMFTRootIncluded(const std::shared_ptr<IScanRoots>& pRoots) {
  if (pRoots) {
    for (const auto& root : *pRoots) {
      const auto mftRoot = Supports<IBaseMftRoot>(root);
      if (!mftRoot || !mftRoot->HasMftAccess()) continue;
      TCommonMessageManager::WriteDebug("TMftRoots.IsMFTRootIncluded: true. Path: " + root->GetPath());
      return true;
    }
  }
  TCommonMessageManager::WriteDebug("TMftRoots.IsMFTRootIncluded: false");
  return false;
}

void TMftRoots::Dispose() {
  SetRefreshEvent(nullptr);
  TDSMCustomRoots::Dispose();
}

void TMftRoots::SetRefreshEvent(TNotifyEvent pEvent) {
  const std::lock_guard lock(fRefreshEventLock);
  fRefreshEvent = std::move(pEvent);
}

TNotifyEvent TMftRoots::GetRefreshEvent() const {
  const std::lock_guard lock(fRefreshEventLock);
  return fRefreshEvent;
}

std::vector<std::string> TMftRoots::ToStrings() const {
  std::vector<std::string> paths;
  for (const auto& root : Snapshot()) paths.push_back(root->GetPath());
  return paths;
}

int TMftRoots::GetProgress() {
  int lowest = -1;
  for (const auto& root : Snapshot()) {
    // The roots this registry makes all tell their progress; others
    // (a grouping root) have none to add.
    const auto progressive = Supports<IProgressive>(root);
    if (!progressive) continue;
    const int progress = progressive->GetProgress();
    if (progress == -1) return -1;
    lowest = lowest == -1 ? progress : std::min(lowest, progress);
  }
  return lowest;
}

void TMftRoots::InstallMftRootLookup() {
  SetMftRootLookup([](const std::string& pDrivePath) -> std::shared_ptr<IHierarchicalMftRoot> {
    const auto root = Supports<IBaseMftRoot>(Instance()->GetRootForPath(pDrivePath));
    // A virtual root's numbers are made up: they are no records of the volume.
    if (!root || !root->HasMftAccess() || Supports<IVirtualMftRoot>(root)) return nullptr;
    return Supports<IHierarchicalMftRoot>(root);
  });
}

}  // namespace qel
