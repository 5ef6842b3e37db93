#pragma once
// The process's command line as the core needs it before the full parser of
// the options layer exists: switch look-ups and the process-wide "no GUI" flag.
// A switch is written "/NAME", "-NAME" or "--NAME" (any letter case); its value
// follows after "=" or ":" or as the next argument.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The program's arguments without the program itself: those given to
// SetProcessArguments, else the process's own (/proc/self/cmdline).
std::vector<std::string> ProcessArguments();
void SetProcessArguments(std::vector<std::string> arguments);

// True when the argument is the switch `name`.
bool IsSwitch(std::string_view argument, std::string_view name);

// True when the arguments (the process's when empty) hold the switch.
bool HasSwitch(std::string_view name, const std::vector<std::string>& arguments = {});

// The value or path that follows the switch, searching from argument index
// `startPosition`; empty when the switch is absent or has no value.
std::string FindPathAfterSwitch(std::string_view name, const std::vector<std::string>& arguments = {},
                                std::size_t startPosition = 0);

// True when the program runs without a user interface: the switch "NOGUI" or
// "EMBEDDING" was given, or SetNoGui(true) was called since.
bool IsNoGui() noexcept;
void SetNoGui(bool noGui) noexcept;

// The exit code the process ends with; handled errors set it in no-GUI mode.
int ProcessExitCode() noexcept;
void SetProcessExitCode(int code) noexcept;

}  // namespace qel
