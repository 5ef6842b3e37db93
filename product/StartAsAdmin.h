#pragma once
// Starting the program as administrator: the check at start-up for the
// "always start as administrator" option, and the restart with the scanned
// roots. A restart is the application's business (write the options, start
// again, end this instance): it installs that at start-up; until then an
// elevated restart only starts the program elevated (see ElevatedStart.h) and
// nothing else happens.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qel {

using TApplicationRestart = std::function<void(bool elevated, std::string_view parameters)>;

void SetApplicationRestart(TApplicationRestart restart);
// Parameters are shell words (QuoteArgumentForShell) as StartElevated takes them.
void RestartApplication(bool elevated, std::string_view parameters);

// True when this process should end. With the option on and the user no
// administrator, the program is started elevated with the current
// parameters; when that fails, the user chooses in a task dialog to go on
// (100, also when the dialog is closed), to switch the option off and go on
// (101), or to close the program (102).
[[nodiscard]] bool CheckStartAsAdmin(bool alwaysStartAsAdministrator, const std::function<void()>& switchOptionOff,
                                     bool isAdministrator);
// The same for the running process's rights.
[[nodiscard]] bool CheckStartAsAdmin(bool alwaysStartAsAdministrator, const std::function<void()>& switchOptionOff);

// The answers of the dialog after a failed elevation.
inline constexpr int kStartAsAdminContinue = 100;
inline constexpr int kStartAsAdminNever = 101;
inline constexpr int kStartAsAdminClose = 102;

// The command line's switches without "/SCAN" and without paths, followed by
// the root paths; every argument is quoted for a shell, so a path with blanks
// stays one argument and none can turn into a switch.
[[nodiscard]] std::string RestartAsAdminParameters(std::span<const std::string> rootPaths);
// Restarts the program elevated with those parameters.
void RestartAsAdmin(std::span<const std::string> rootPaths);

}  // namespace qel
