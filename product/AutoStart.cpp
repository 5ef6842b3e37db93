#include "product/AutoStart.h"

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/PathUtils.h"
#include "core/system/SysUtils.h"

namespace tolvane {

std::string TAutoStart::GetAutoStartFolder() {
  if (!fFolder) {
    const std::string folder = qel::GetSpecialFolderPath(qel::TQelShellFolder::SF_STARTUP);
    if (folder.empty()) return {};
    if (!qel::DirectoryExistsNT(folder)) {
      try {
        qel::CreateFolderPath(folder);
      } catch (const qel::EOSError&) {
        return {};
      }
    }
    fFolder = qel::TPathUtils::IncludeTrailingPathDelimiter(folder);
  }
  return *fFolder;
}

void TAutoStart::CreateAutoStartShortCut() {
  const std::string folder = GetAutoStartFolder();
  if (folder.empty()) return;
  qel::TFile::CreateShortcut(folder + std::string(kShortcutName), qel::TSystem::GetExecutingFile(), kShortcutArguments,
                             1, qel::Translate("Start Tolvane in the system tray on Windows startup."), {});
}

void TAutoStart::DeleteAutoStartShortcut() {
  const std::string folder = GetAutoStartFolder();
  if (folder.empty()) return;
  (void)qel::TFile::TryDelete(folder + std::string(kShortcutName), false);
}

}  // namespace tolvane
