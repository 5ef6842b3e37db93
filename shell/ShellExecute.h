#pragma once
// Starting a program in the background with parameters given as one text,
// as shell commands and helpers of the shell layer hand them over.

#include <string>

namespace qel {

// Starts fileName with the parameters, cut into arguments by the command-line
// rules (SplitCommandLineArguments); no shell ever reads them. A name without
// "/" is looked up in PATH. An existing file that is no program is opened
// with its default program instead (the parameters then go nowhere). With
// wait set, the call returns only when the program has ended, however long it
// runs. True when the program was started; false when it could not be, and
// for any error on the way (logged).
bool ShellExecuteHidden(const std::string& fileName, const std::string& parameters, bool wait);

}  // namespace qel
