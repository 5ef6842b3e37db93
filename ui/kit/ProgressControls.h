#pragma once
// The program's progress displays: a window over the active window, or the
// headless display when the program runs without a user interface.

#include <memory>

#include "model/ProgressControl.h"

namespace qel {

// The display for the options and texts: headless without a user interface,
// else a progress window (opening after 1000 ms) with the non-empty texts.
[[nodiscard]] std::shared_ptr<IQelProgressControl> MakeProgressControl(TProgressDialogOptions options,
                                                                       const TProgressDialogStrings& strings);

// Makes CreateProgressControl answer with MakeProgressControl; start-up
// calls it once the application object exists.
void InstallProgressControls();

}  // namespace qel
