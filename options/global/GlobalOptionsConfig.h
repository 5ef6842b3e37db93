#pragma once
// How one options object is set up: its file, its backups, whether it reads at
// creation and saves at destruction.

#include <cstdint>
#include <string>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TSaveBeforeDestroy, sbdNever, sbdIntelligent);

// How much a change of options affects, lowest first; listeners refresh by it.
QEL_ENUM(TUpdateLevel, ualRepaint, ualQuick, ualFull, ualConfigChanged);

struct TGlobalOptionsConfig {
  // A bare file name is looked for beside the program, else in the program's
  // application-data folder.
  std::string XMLFileName;
  std::uint32_t NumberOfBackupFiles = 0;
  TSaveBeforeDestroy SaveOptionsBeforeDestroy = TSaveBeforeDestroy::sbdIntelligent;
  bool ReadOptionsAfterCreation = false;

  [[nodiscard]] static TGlobalOptionsConfig Create(std::string pFileName, TSaveBeforeDestroy pSaveOptionsBeforeDestroy,
                                                   std::uint32_t pNumberOfBackupFiles,
                                                   bool pReadOptionsAfterCreation) {
    return {std::move(pFileName), pNumberOfBackupFiles, pSaveOptionsBeforeDestroy, pReadOptionsAfterCreation};
  }
  // ("GlobalOptions.config", sbdIntelligent, 0, False).
  [[nodiscard]] static TGlobalOptionsConfig Default() {
    return Create("GlobalOptions.config", TSaveBeforeDestroy::sbdIntelligent, 0, false);
  }
};

}  // namespace qel
