/*
 * Installs or removes the file managers' own action files, and does nothing unless the options
 * report the new-style context menu as in use. Removal runs at once; an installation runs directly
 * or as a queued task, and both ways end in the same internal function.
 */
#include "product/ContextMenuPackage.h"

#include <filesystem>

#include "core/logging/Debug.h"
#include "core/threading/AsyncProcedure.h"
#include "product/FileManagerActions.h"
#include "product/Options.h"

namespace tolvane {
namespace {

void InstallPackage_Internal(const std::string& pPackageInstallerName) {
  // The folder goes into the log text only; the refresh takes no argument.
  const std::string moduleFolder = std::filesystem::path(pPackageInstallerName).parent_path().string();
  qel::TDebug::DebugLog("PackageManager.TryRegisterSparsePackage for package: " + pPackageInstallerName +
                        " and path: " + moduleFolder);
  if (!RefreshFileManagerActions()) qel::TDebug::DebugLog("PackageManager.TryRegisterSparsePackage failed");
}

}  // namespace

std::string ContextMenuPackageFile() { return ContextMenuLauncherPath(); }

void InstallContextMenuPackage(bool pInstall, bool pSynchronous) {
  if (!TGlobalOptions::GetInstance()->Windows11ContextMenu()) return;
  if (!pInstall) {
    static_cast<void>(RemoveFileManagerActions());
    return;
  }
  // Fetched before queuing; the task gets its own copy of the path.
  const std::string package = ContextMenuPackageFile();
  if (pSynchronous)
    InstallPackage_Internal(package);
  else
    qel::TAsyncProcedure::CreateAndQueue([package] { InstallPackage_Internal(package); });
}

}  // namespace tolvane
