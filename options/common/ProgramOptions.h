#pragma once
// Where the program keeps its options file, and the options object that
// start-up makes once for the whole run.

#include <memory>
#include <string>
#include <string_view>

#include "options/common/CommonGlobalOptions.h"

namespace qel {

inline constexpr std::string_view kProgramOptionsFileName = "Settings.xml";

// The options file: beside the program when a portable copy keeps its file
// there, else in the program's application-data folder
// (TPath::GetAppDataPath: $XDG_CONFIG_HOME/Tolvane/, by default
// ~/.config/Tolvane/). Raises EOSError when the user has no configuration
// folder (no $XDG_CONFIG_HOME and no home folder).
[[nodiscard]] std::string ProgramOptionsFilePath(std::string_view fileName = kProgramOptionsFileName);

// The program's file, read at creation, saved when destroyed (unless the
// command line or a run without user interface says not to), no backups.
[[nodiscard]] TGlobalOptionsConfig ProgramOptionsConfig();

// Makes the program's options: defaults, then the file (or, when there is
// none yet, the machine-wide defaults), then the command line's initialize
// moment. The object becomes the options instance when none exists; letting
// go of the last reference saves it. Errors of the initialize moment's
// switches (ECommandLineParserCriticalException with its exit code) reach
// the caller.
[[nodiscard]] std::shared_ptr<TQELCommonGlobalOptions> CreateProgramOptions();

}  // namespace qel
