#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/ExceptionHandler.h"
#include "core/logging/MessageManager.h"
#include "core/security/Process.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

// The process the static starts run, set up from their arguments.
TProcess PreparedProcess(std::string_view fileName, std::string_view parameters, const bool wait,
                         std::string_view executingPath, const TProcessWindowStyle windowState,
                         std::string_view operation) {
  TProcess process(fileName, parameters);
  process.SetWait(wait);
  process.SetWorkingDirectory(executingPath);
  process.SetWindowStyle(windowState);
  process.SetVerb(operation);
  return process;
}

}  // namespace

bool TProcess::Start(std::string_view fileName, std::string_view parameters, const bool wait,
                     std::string_view executingPath, const bool hideWindow, std::string_view operation) {
  return Start(fileName, parameters, wait, executingPath,
               hideWindow ? TProcessWindowStyle::pwsHidden : TProcessWindowStyle::pwsNormal, operation);
}

bool TProcess::Start(std::string_view fileName, std::string_view parameters, const bool wait,
                     std::string_view executingPath, const TProcessWindowStyle windowState,
                     std::string_view operation) {
  return PreparedProcess(fileName, parameters, wait, executingPath, windowState, operation).Start();
}

std::int32_t TProcess::StartAndReturnExitCode(std::string_view fileName, std::string_view parameters, const bool wait,
                                              std::string_view executingPath, const TProcessWindowStyle windowState,
                                              std::string_view operation) {
  TProcess process = PreparedProcess(fileName, parameters, wait, executingPath, windowState, operation);
  return process.Start() ? process.GetExitCode() : -1;
}

std::string TProcess::StartAndReturnOutput(std::string_view filePath, std::string_view commandLine,
                                           const bool returnErrors) {
  TProcess process(filePath, commandLine);
  process.SetWindowStyle(TProcessWindowStyle::pwsHidden);
  process.SetWait(true);
  process.SetUseShellExecute(false);
  // One stream only: the other stays this process's own.
  if (returnErrors)
    process.SetRedirectStandardError(true);
  else
    process.SetRedirectStandardOutput(true);
  TMessageManager::Write("Executing " + std::string(filePath) + "tool now...", TMessageLevel::mlDebug);
  static_cast<void>(
      TExceptionHandler::HandleDefaultExceptions([&] { process.Start(); }, {}, TMessageLevel::mlDebug));
  if (process.GetExitCode() != 0)
    TMessageManager::Write(
        "A problem occurred while trying to retrieve the shadow copies using vssadmin tool: \r\nThe exit code was: "
        "[%d]. Aborting further processing.",
        {process.GetExitCode()}, TMessageLevel::mlDebug);
  std::string text;
  for (const std::string& line : returnErrors ? process.StandardError() : process.StandardOutput())
    text += (text.empty() ? "" : "\n") + line;
  return text;
}

void RestartWithParameters(std::string_view parameters) {
  static_cast<void>(TProcess::Start(platform::ExecutableFilePath(), parameters, false, {}, false, {}));
}

bool StartElevated(std::string_view fileName, std::string_view parameters, const bool doNotWait,
                   const bool hideWindow) {
  return ShellExecuteElevated(fileName, parameters, doNotWait,
                              hideWindow ? TProcessWindowStyle::pwsHidden : TProcessWindowStyle::pwsNormal);
}

bool ShellExecuteElevated(std::string_view fileName, std::string_view parameters, const bool doNotWait,
                          const TProcessWindowStyle windowStyle) {
  std::string program(fileName);
  std::string arguments(parameters);
  if (program.empty()) {
    program = platform::ExecutableFilePath();
    if (arguments.empty()) arguments = CurrentCommandLineParameters();
  }
  const std::size_t slash = program.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
  return TProcess::Start(program, arguments, !doNotWait, folder, windowStyle, "runas");
}

}  // namespace qel
