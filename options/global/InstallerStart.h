#pragma once
// Starts the update installer with its command line when the options object
// goes (see TQelGlobalOptions::SetAutoInstallerFullPath).

#include <functional>
#include <string>
#include <vector>

#include "core/Slot.h"

namespace qel {

// The parameters split at blanks, double quotes grouping ("a b" is one).
[[nodiscard]] std::vector<std::string> SplitInstallerParameters(const std::string& parameters);
// What installs a recorded update instead of starting it as a program;
// the application installs it. It raises when the update is refused.
inline constinit TSlot<std::function<void(const std::string& path, const std::string& parameters)>>
    InstallerStartSlot;

// Through InstallerStartSlot when one is installed, else as a program.
// Raises EOSError when the program cannot be started.
void StartInstaller(const std::string& path, const std::string& parameters);

}  // namespace qel
