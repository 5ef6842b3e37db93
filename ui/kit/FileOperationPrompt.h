#pragma once
// The questions of the shell's copy engine as task dialogs: whether to
// replace an existing target (Yes, No, Cancel) and what to do after an item
// failed (Skip, Cancel). The start-up installs them once the dialogs are.

#include "shell/FileOperationEngine.h"

namespace qel {

// The two questions as task dialogs.
[[nodiscard]] TFileOperationPrompt TaskDialogFileOperationPrompt();
// SetFileOperationPrompt with them.
void InstallFileOperationPrompt();

}  // namespace qel
