#include "shell/ShellExecute.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "core/files/File.h"
#include "core/logging/Debug.h"
#include "core/system/WebLinks.h"
#include "platform/Process.h"
#include "shell/CommandLineArguments.h"

namespace qel {

bool ShellExecuteHidden(const std::string& fileName, const std::string& parameters, const bool wait) {
  try {
    const std::string program = platform::FindProgramInPath(fileName);
    if (program.empty()) {
      // A document: its default program opens it, which does not say when
      // the user is done with it, so there is nothing to wait for.
      if (fileName.find('/') != std::string::npos && TFile::Exists(fileName)) return OpenWithDefaultProgram(fileName);
      TDebug::DebugLog("ShellExecuteHidden: no program \"" + fileName + "\"");
      return false;
    }
    const std::vector<std::string> arguments = SplitCommandLineArguments(parameters);
    const std::uint32_t error =
        wait ? platform::RunProcessAndWait(program, arguments) : platform::StartProcess(program, arguments);
    if (error != 0) {
      TDebug::DebugLog("ShellExecuteHidden: \"" + program + "\" not started, error " + std::to_string(error));
      return false;
    }
    return true;
  } catch (const std::exception& exception) {
    TDebug::DebugLogException("ShellExecuteHidden", &exception);
    return false;
  }
}

}  // namespace qel
