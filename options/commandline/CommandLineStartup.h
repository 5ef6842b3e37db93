#pragma once
// How start-up drives the shared parser: the command line's secrets are
// masked before its first line is logged, and a critical command-line error
// ends the run with a message and its exit code rather than as an error
// nobody handles.

#include <functional>
#include <span>
#include <string>

#include "options/commandline/CommandLineTypes.h"

namespace qel {

// Registers as secrets, for every log, the values that must never be written
// in clear: the value after each password-like switch and every argument in
// typographic quotation marks (pasted passwords, which the parser refuses
// with their text in the message). Call before anything is logged.
void ProtectCommandLineSecrets(std::span<const std::string> arguments);

// Tells the user about a critical command-line error.
using TCommandLineErrorReport = std::function<void(const std::string& message, int exitCode)>;

// Installs start-up's critical-exception handler on the shared parser: the
// error is reported, the process's exit code becomes the error's (1 when it
// carries none, so that a refused command line never ends as a success) and
// the application is asked to terminate, which makes FireMoment return.
void InstallCommandLineErrorHandler(TCommandLineErrorReport report);

// Fires the moment (and the earlier ones not fired yet) on the shared parser.
// False when the program must end: a critical error, or a switch whose job
// is done; ProcessExitCode() then holds the code to end with.
[[nodiscard]] bool FireCommandLineMoment(TTimeMoment moment);

}  // namespace qel
