#include "app/window/StartupSlots.h"

#include <atomic>
#include <utility>

#include "core/CommandLine.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/TaskDialog.h"
#include "core/system/ElevatedStart.h"
#include "core/system/SysUtils.h"
#include "core/system/WebLinks.h"
#include "options/global/GlobalOptions.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "product/StartAsAdmin.h"

namespace qel {
namespace {

std::atomic<bool> gStartupMainFormShown{false};

TStartupProcessCalls StartupSystemCalls(TStartupProcessCalls calls) {
  if (!calls.StartProcess)
    calls.StartProcess = [](const std::string& path, const std::vector<std::string>& arguments) {
      return platform::StartProcess(path, arguments);
    };
  if (!calls.FindProgram) calls.FindProgram = [](std::string_view name) { return platform::FindProgramInPath(name); };
  if (calls.OwnProgram.empty()) calls.OwnProgram = platform::ExecutableFilePath();
  return calls;
}

}  // namespace

TStartupCommand ElevatedStartCommand(const TStartupProcessCalls& calls, std::string_view program,
                                     std::string_view parameters) {
  const TStartupProcessCalls system = StartupSystemCalls(calls);
  TStartupCommand command;
  command.Program = system.FindProgram("pkexec");
  command.Arguments.emplace_back(program.empty() ? system.OwnProgram : std::string(program));
  for (auto& word : SplitShellWords(parameters)) command.Arguments.push_back(std::move(word));
  return command;
}

bool StartElevatedWithPkexec(const TStartupProcessCalls& calls, std::string_view program,
                             std::string_view parameters) {
  const TStartupProcessCalls system = StartupSystemCalls(calls);
  const TStartupCommand command = ElevatedStartCommand(system, program, parameters);
  if (command.Program.empty()) {
    TCommonMessageManager::WriteWarning("No elevated start: pkexec was not found");
    return false;
  }
  return system.StartProcess(command.Program, command.Arguments) == 0;
}

bool RestartProgram(const TRestartCalls& calls, bool elevated, std::string_view parameters) {
  const TStartupProcessCalls system = StartupSystemCalls(calls.Process);
  // Read before anything changes, so that a malformed text ends nothing.
  const std::vector<std::string> arguments = SplitShellWords(parameters);
  if (calls.WriteOptions) calls.WriteOptions();
  if (calls.ReleaseInstance) calls.ReleaseInstance();
  const bool started = elevated ? StartElevatedWithPkexec(system, {}, parameters)
                                : system.StartProcess(system.OwnProgram, arguments) == 0;
  if (started && calls.EndProgram) calls.EndProgram();
  return started;
}

void ShowUnsupportedSystem(const std::string& message, const std::string& productPage,
                           const std::function<bool(const std::string&)>& open) {
  auto properties = TTaskDialogProperties::Minimal({}, message);
  properties.IconType = TQelDialogIcon::diWarning;
  properties.CommonButtons = {TQelDialogButton::dbYes, TQelDialogButton::dbNo};
  properties.DefaultButton = mrYes;
  if (ShowTaskDialog(properties) == mrYes && open) static_cast<void>(open(productPage));
}

void NoteMainFormShown() noexcept { gStartupMainFormShown.store(true); }
bool MainFormWasShown() noexcept { return gStartupMainFormShown.load(); }

void InstallStartupSlots(TRestartCalls restart) {
  TSystem::SetUnsupportedOSHandler([](const std::string& message, const std::string& productPage) {
    ShowUnsupportedSystem(message, productPage, [](const std::string& address) { return OpenWebAddress(address); });
  });
  SetElevatedStart([](std::string_view program, std::string_view parameters) {
    return StartElevatedWithPkexec({}, program, parameters);
  });
  SetApplicationRestart([restart = std::move(restart)](bool elevated, std::string_view parameters) {
    static_cast<void>(RestartProgram(restart, elevated, parameters));
  });
  TQelGlobalOptions::SetMainFormShownQuery([] { return MainFormWasShown(); });
}

}  // namespace qel
