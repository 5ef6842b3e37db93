#include "options/common/ProgramOptions.h"

#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"

namespace qel {

std::string ProgramOptionsFilePath(std::string_view fileName) {
  // A portable copy is recognised by its options file beside the program.
  const std::string programFolder = TSystem::GetExecutingDir();
  if (!programFolder.empty()) {
    const std::string beside = TPath::Combine(programFolder, fileName);
    if (FileExists(beside)) return beside;
  }
  return TPath::Combine(TPath::GetAppDataPath(), fileName);
}

TGlobalOptionsConfig ProgramOptionsConfig() {
  return TGlobalOptionsConfig::Create(ProgramOptionsFilePath(), TSaveBeforeDestroy::sbdIntelligent, 0, true);
}

std::shared_ptr<TQELCommonGlobalOptions> CreateProgramOptions() {
  return New<TQELCommonGlobalOptions>(ProgramOptionsConfig());
}

}  // namespace qel
