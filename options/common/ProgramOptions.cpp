#include "options/common/ProgramOptions.h"

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "platform/OsError.h"

namespace qel {

std::string ProgramOptionsFilePath(std::string_view fileName) {
  // A portable copy is recognised by its options file beside the program.
  const std::string programFolder = TSystem::GetExecutingDir();
  if (!programFolder.empty()) {
    const std::string beside = TPath::Combine(programFolder, fileName);
    if (FileExists(beside)) return beside;
  }
  const std::string configHome = ReadXdgFolders().ConfigHome;
  if (configHome.empty())
    throw EOSError("There is no folder for the user's settings: neither $XDG_CONFIG_HOME nor $HOME is set.",
                   platform::winerror::ERROR_PATH_NOT_FOUND);
  return TPath::Combine(TPath::Combine(configHome, TProductInfo::ProductName()), fileName);
}

TGlobalOptionsConfig ProgramOptionsConfig() {
  return TGlobalOptionsConfig::Create(ProgramOptionsFilePath(), TSaveBeforeDestroy::sbdIntelligent, 0, true);
}

std::shared_ptr<TQELCommonGlobalOptions> CreateProgramOptions() {
  return New<TQELCommonGlobalOptions>(ProgramOptionsConfig());
}

}  // namespace qel
