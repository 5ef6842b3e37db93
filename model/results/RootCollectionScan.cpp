// Scanning through a root collection: one path, every drive, the count of
// running scans, the list of scanned paths, and the trash cans.

#include <algorithm>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/threading/DelayedProcedure.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "model/results/RootCollection.h"
#include "model/results/ScanRootOptions.h"
#include "platform/SecurityAccounts.h"
#include "platform/SecuritySid.h"
#include "platform/Trash.h"
#include "platform/VolumeSource.h"

namespace qel {

namespace {

// The shell's name of the computer folder, which lists the drives.
constexpr std::string_view kComputerFolderName = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

// The drive list path may be empty, and without that check an empty path would count as the drive
// list.
bool IsDriveListPath(const std::string& path) {
  const std::string driveList = GetDriveListPath();
  return (!driveList.empty() && SameTextAscii(path, driveList)) || SameTextAscii(path, kComputerFolderName);
}

// A scan that failed leaves its error on the root element.
bool RootScanFailed(const std::shared_ptr<IHierarchicalRoot>& root) {
  // A root without a root element counts as not failed.
  const auto element = root->GetRootElement();
  return element && !element->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error)).empty();
}

// The home trash and, for each mounted block device, the trash that its
// items go to.
std::vector<std::string> TrashFoldersOfMountedVolumes() {
  // The order matters only in that the home trash comes first. Volumes can share a trash folder,
  // so duplicates are left out and each folder is refreshed once.
  std::vector<std::string> folders;
  const std::string homeTrash = platform::HomeTrashFolder();
  if (!homeTrash.empty()) folders.push_back(homeTrash);
  const auto mounts = platform::ReadMountInfo();
  const std::uint32_t userId = platform::CurrentUserSid().SubAuthority(1);
  for (const auto& mount : mounts) {
    // Mounts whose source is not a device path, such as proc or tmpfs, are passed over.
    if (!mount.Source.starts_with("/dev/")) continue;
    // The trash is chosen for an item, not for a mount point, so a made-up item name is appended:
    // "/mnt/usb" gives "/mnt/usb/x". The root mount is handled apart, as it would give "//x".
    const std::string itemPath = mount.MountPoint == "/" ? "/x" : mount.MountPoint + "/x";
    std::string trash = platform::ChooseTrashFolder(itemPath, homeTrash, mounts, userId);
    if (!trash.empty() && std::find(folders.begin(), folders.end(), trash) == folders.end())
      folders.push_back(std::move(trash));
  }
  return folders;
}

}  // namespace

int TDSMCustomRoots::ActiveScans(const std::shared_ptr<IScanRoots>& pRoots) {
  if (!pRoots) return 0;
  // One test against the combined mask counts a root once, even when several of these bits are
  // set.
  constexpr TRootStates kActive = RootStateBit(rsScanPending) | RootStateBit(rsScanning) | TRootStates{4};
  int active = 0;
  for (const auto& root : *pRoots) {
    const TRootStates state = root->GetState();
    // Remove sets rsDisposed but leaves the scan bits as they are, so a removed root may still
    // look busy without this check.
    if ((state & kActive) != 0 && !HasState(state, rsDisposed)) ++active;
  }
  return active;
}

std::string TDSMCustomRoots::GetScannedPaths(
    const std::shared_ptr<IEnumerable<std::shared_ptr<IHierarchicalRoot>>>& pRoots, const std::string& pSeperator) {
  if (!pRoots) return {};
  std::string paths;
  for (const auto& root : *pRoots) {
    if (HasState(root->GetState(), rsVirtualRoot)) continue;
    // The separator also follows the last path: /a and /b with ";" give "/a";"/b"; with the quotes
    // included.
    paths += QuoteString(root->GetPath()) + pSeperator;
  }
  return paths;
}

// Without pRunInitializationAsync the caller gets a root only after its scan succeeded. With it
// the root comes back at once, and a failure shows later when the queued job disposes it. pRoots
// must not be null for a path that is scanned.
std::shared_ptr<IHierarchicalRoot> TDSMCustomRoots::Scan(const std::string& pPath,
                                                         const std::shared_ptr<IScanRoots>& pRoots,
                                                         bool pRunInitializationAsync) {
  // A URL may carry a user name and password, which must not reach the log.
  TDebug::DebugLog("TDSMCustomRoots.Scan(): " + TURL::StripCredentials(pPath));
  if (pPath.empty()) throw EInvalidArgumentValue(std::string("The given path must not be empty"));
  if (IsDriveListPath(pPath)) {
    ScanAllDrives(pRoots, pRunInitializationAsync);
    return nullptr;
  }

  std::shared_ptr<IHierarchicalRoot> root;
  try {
    // Only the exception for unsupported paths is turned into a dialog; others go on to the
    // caller.
    root = pRoots->CreateRootIfNotExists(ExpandPathVariables(pPath), true);
  } catch (const ENotSupportedException& error) {
    ShowErrorDialog(error, {}, true);
    return nullptr;
  }

  if (pRunInitializationAsync) {
    (void)TDelayedProcedure::CreateAndQueue(
        [root] {
          // The job holds its own pointer to the root, so the root lives until the scan ends even
          // if the collection drops it.
          root->Scan();
          if (RootScanFailed(root)) root->Dispose();
        },
        0, true, Supports<ICancellationIndicator>(root));
    return root;
  }
  root->Scan();
  if (RootScanFailed(root)) {
    root->Dispose();
    return nullptr;
  }
  return root;
}

// Calls Scan for each volume, and Scan calls this for the drive list, so the two would go round in
// circles if the list named itself.
void TDSMCustomRoots::ScanAllDrives(const std::shared_ptr<IScanRoots>& pRoots, bool pRunInitializationAsync) {
  const std::string driveList = GetDriveListPath();
  if (driveList.empty()) return;
  std::shared_ptr<IHierarchicalEnumerator> drives;
  try {
    drives = CreateEnumeratorForPath(
        driveList, THierarchicalEnumeratorOptions::Create(RootEnumeratorFlagsFromOptions(), nullptr), false);
  } catch (const ENotSupportedException&) {
    // No dialog here, unlike in Scan: a system that cannot list drives simply has nothing to scan.
    return;
  }
  if (!drives) return;
  // The drive list names volume roots (mount points) only.
  std::vector<std::string> volumes;
  while (drives->Next()) volumes.push_back(drives->GetFullPath());
  // The names are collected before the first scan, so the enumerator is not in use while the scans
  // run.
  for (const auto& volume : volumes)
    if (!volume.empty()) (void)Scan(volume, pRoots, pRunInitializationAsync);
}

std::vector<std::shared_ptr<IHierarchicalRoot>> TDSMCustomRoots::GetRootsWithPath(IScanRoots& pRoots,
                                                                                  const std::string& pPath) {
  return qel::GetRootsWithPath(pRoots, pPath);
}

// Works on one copy of the list for all trash folders; roots that join meanwhile are not searched.
void TDSMCustomRoots::UpdateRecycleFolders() {
  const auto roots = Snapshot();
  for (const auto& trash : TrashFoldersOfMountedVolumes()) {
    for (const auto& root : roots) {
      const auto folder = root->GetObjectForPath(trash, false, {THierarchicalObjectType::htFolder}, nullptr);
      if (!folder) continue;
      if (const auto refreshable = Supports<IRefreshable>(folder)) refreshable->Refresh(true);
      // The first root that holds the folder is enough, even if its object cannot be refreshed;
      // the search goes on with the next trash folder.
      break;
    }
  }
}

}  // namespace qel
