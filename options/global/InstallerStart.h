#pragma once
// Starts the update installer with its command line when the options object
// goes (see TQelGlobalOptions::SetAutoInstallerFullPath).

#include <string>
#include <vector>

namespace qel {

// The parameters split at blanks, double quotes grouping ("a b" is one).
[[nodiscard]] std::vector<std::string> SplitInstallerParameters(const std::string& parameters);
// Raises EOSError when the program cannot be started.
void StartInstaller(const std::string& path, const std::string& parameters);

}  // namespace qel
