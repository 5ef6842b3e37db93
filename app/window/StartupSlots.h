#pragma once
// The hooks that the program installs at start-up for lower layers: the
// unsupported-system message, the elevated start (pkexec), the restart of
// the program, and whether the main window was shown (which decides whether
// the options are saved at exit). Programs are started with argument
// vectors; no shell ever reads a command line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// What starting another program needs; empty members take the system's.
struct TStartupProcessCalls {
  // 0 or the error number of the failure, as platform::StartProcess.
  std::function<std::uint32_t(const std::string& path, const std::vector<std::string>& arguments)> StartProcess;
  // The path of a program found in PATH; empty when there is none.
  std::function<std::string(std::string_view name)> FindProgram;
  // This program's file.
  std::string OwnProgram;
};

// The program and arguments of an elevated start: pkexec, then the program
// (this program's file when empty), then the words of the parameters.
struct TStartupCommand {
  std::string Program;
  std::vector<std::string> Arguments;
};
[[nodiscard]] TStartupCommand ElevatedStartCommand(const TStartupProcessCalls& calls, std::string_view program,
                                                   std::string_view parameters);
// Starts that command; false when pkexec is missing or could not start.
bool StartElevatedWithPkexec(const TStartupProcessCalls& calls, std::string_view program,
                             std::string_view parameters);

// A restart: the options written, the instance lock released (so that the
// new instance does not hand its command line to this one), the program
// started again (elevated through pkexec when asked), this one ended. When
// the new start fails, this instance goes on running.
struct TRestartCalls {
  TStartupProcessCalls Process;
  std::function<void()> WriteOptions;
  std::function<void()> ReleaseInstance;
  std::function<void()> EndProgram;
};
// True when the new instance was started.
bool RestartProgram(const TRestartCalls& calls, bool elevated, std::string_view parameters);

// The unsupported-system message as a question; Yes opens the product page
// with open.
void ShowUnsupportedSystem(const std::string& message, const std::string& productPage,
                           const std::function<bool(const std::string&)>& open);

// Set once the main window has been shown; stays set after it closed.
void NoteMainFormShown() noexcept;
[[nodiscard]] bool MainFormWasShown() noexcept;

// Installs the four hooks with the system's calls: TSystem's unsupported
// system handler, SetElevatedStart, SetApplicationRestart (with restart's
// option writing, lock release and end of the program) and the options'
// main-window query (MainFormWasShown).
void InstallStartupSlots(TRestartCalls restart);

}  // namespace qel
