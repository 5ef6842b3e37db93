#pragma once
// Starting, watching and ending other processes: one object per start, and
// class operations that need none. Programs start from argument vectors
// (Arguments is split into words as a POSIX shell would, but no shell runs
// and nothing is expanded); documents and folders open with the default
// program, web and mail addresses with the browser or mail program; the verb
// "runas" starts elevated (pkexec). Waiting goes through process
// descriptors, so a handle never reaches a process that took an ended one's id.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EnumTexts.h"
#include "platform/ProcessHandle.h"

namespace qel {

// The ordinals are the show commands of the window systems that know them;
// here programs decide their windows themselves, so the style is kept only.
QEL_ENUM(TProcessWindowStyle, pwsHidden, pwsNormal, pwsMinimized, pwsMaximized, pwsShowNoActivate, pwsShow,
         pwsMinimize, vShowNoActive, pwsShowNa, pwsRestore, pwsShowDefault);

QEL_ENUM(TElevationType, elDefault, elFull, elLimited, elUnknown);

// The answer of a wait: the process ended, the time-out passed, the wait was
// abandoned, or it failed.
QEL_ENUM(TWaitResult, wrSignaled, wrTimeout, wrAbandoned, wrError);

using TProcessHandle = platform::TProcessHandle;

// A process of the list: its name and id.
struct TProcessNameAndId {
  std::string Name;
  int ProcessID = 0;
};

class TProcess {
 public:
  // An exit code that says the process still runs.
  static constexpr std::int32_t kStillActive = 259;
  // No time limit for WaitForTermination.
  static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

  // FileName by its rule; WorkingDirectory and Verb empty.
  TProcess(std::string_view fileName, std::string_view arguments);
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  TProcess(TProcess&&) noexcept = default;
  TProcess& operator=(TProcess&&) noexcept = default;
  ~TProcess() = default;

  // --- Settings of one start ---------------------------------------------------

  [[nodiscard]] const std::string& FileName() const noexcept { return fFileName; }
  // An empty name raises EArgumentNilException. A name of an existing folder
  // is stored with a trailing "/"; a name with a blank is enclosed in double
  // quotes; an empty WorkingDirectory becomes the name's folder.
  void SetFileName(std::string_view fileName);
  [[nodiscard]] const std::string& WorkingDirectory() const noexcept { return fWorkingDirectory; }
  void SetWorkingDirectory(std::string_view folder) { fWorkingDirectory = folder; }
  [[nodiscard]] const std::string& Verb() const noexcept { return fVerb; }
  void SetVerb(std::string_view verb) { fVerb = verb; }
  // The arguments as shell words (QuoteArgumentForShell quotes one).
  [[nodiscard]] const std::string& Arguments() const noexcept { return fArguments; }
  void SetArguments(std::string_view arguments) { fArguments = arguments; }
  [[nodiscard]] TProcessWindowStyle WindowStyle() const noexcept { return fWindowStyle; }
  void SetWindowStyle(TProcessWindowStyle style) noexcept { fWindowStyle = style; }
  [[nodiscard]] bool Wait() const noexcept { return fWait; }
  void SetWait(bool wait) noexcept { fWait = wait; }
  [[nodiscard]] bool UseShellExecute() const noexcept { return fUseShellExecute; }
  void SetUseShellExecute(bool use) noexcept { fUseShellExecute = use; }
  [[nodiscard]] bool RedirectStandardInput() const noexcept { return fRedirectStandardInput; }
  void SetRedirectStandardInput(bool redirect) noexcept { fRedirectStandardInput = redirect; }
  [[nodiscard]] bool RedirectStandardOutput() const noexcept { return fRedirectStandardOutput; }
  void SetRedirectStandardOutput(bool redirect) noexcept { fRedirectStandardOutput = redirect; }
  [[nodiscard]] bool RedirectStandardError() const noexcept { return fRedirectStandardError; }
  void SetRedirectStandardError(bool redirect) noexcept { fRedirectStandardError = redirect; }

  // --- What the start gave --------------------------------------------------------

  // The started process while it is kept (a start without waiting); invalid
  // otherwise. The object owns it; TakeHandle hands it over.
  [[nodiscard]] TProcessHandle& Handle() noexcept { return fHandle; }
  [[nodiscard]] TProcessHandle TakeHandle() noexcept { return std::move(fHandle); }
  [[nodiscard]] int ProcessID() const noexcept { return fProcessID; }
  // -1 while not known.
  [[nodiscard]] std::int32_t ExitCode() const noexcept { return fExitCode; }
  // The captured output of a redirected stream, as lines.
  [[nodiscard]] const std::vector<std::string>& StandardOutput() const noexcept { return fStandardOutput; }
  [[nodiscard]] const std::vector<std::string>& StandardError() const noexcept { return fStandardError; }

  // --- Operations -----------------------------------------------------------------

  // True when the process was started (or the document or address opened).
  // A rooted name of nothing that exists raises EFileNotFoundException, so
  // does a program that is neither a file nor found in PATH (direct start).
  bool Start();
  // wrError when Start fails; else the wait for at most timeout ms, which
  // stores the exit code when the process ended.
  [[nodiscard]] TWaitResult StartAndWaitFor(std::uint32_t timeout);
  // Ends the started process; 0 or the error number. The handle is given up.
  std::uint32_t Terminate();
  // ExitCode when known or when waited for; else asked of the handle
  // (kStillActive while the process runs). Without a usable handle raises
  // EInvalidOperation.
  [[nodiscard]] std::int32_t GetExitCode();

  // --- Class operations -----------------------------------------------------------

  // Starts through the shell start with the window hidden or shown.
  static bool Start(std::string_view fileName, std::string_view parameters, bool wait,
                    std::string_view executingPath = {}, bool hideWindow = false, std::string_view operation = {});
  static bool Start(std::string_view fileName, std::string_view parameters, bool wait, std::string_view executingPath,
                    TProcessWindowStyle windowState, std::string_view operation);
  // The exit code after a start that succeeded, else -1.
  [[nodiscard]] static std::int32_t StartAndReturnExitCode(std::string_view fileName, std::string_view parameters,
                                                           bool wait, std::string_view executingPath,
                                                           TProcessWindowStyle windowState,
                                                           std::string_view operation);
  // Runs the console program, waits for it, and returns its standard error
  // (returnErrors) or its standard output; a failure to start is reported
  // by the default exception handler and gives an empty text.
  [[nodiscard]] static std::string StartAndReturnOutput(std::string_view filePath, std::string_view commandLine,
                                                        bool returnErrors);

  // The exit code of an ended child of this process, kStillActive while the
  // process runs. Raises EOSError for an invalid handle, and for an ended
  // process of another parent, whose exit code only that parent receives.
  [[nodiscard]] static std::int32_t GetExitCode(TProcessHandle& handle);
  // Invalid when the process cannot be opened.
  [[nodiscard]] static TProcessHandle GetHandle(int processId);
  [[nodiscard]] static TProcessHandle GetHandle(std::string_view processName);
  // The id of the first process of that name (ignoring case; a name with a
  // folder is compared with the programs' paths), -1 when there is none.
  [[nodiscard]] static int GetPID(std::string_view processName);
  // The name without folder of the process's program; empty when not found.
  [[nodiscard]] static std::string GetFileName(int processId);
  // The processes, all for the filter "*", else those whose name equals the
  // filter ignoring the case of ASCII letters. False when the list cannot be read.
  static bool GetNameAndPIDList(std::vector<TProcessNameAndId>& resultList, std::string_view processNameFilter);
  // The processes whose names match the wildcard pattern.
  [[nodiscard]] static int RunningCount(std::string_view processName);
  [[nodiscard]] static bool IsRunning(std::string_view processName);
  [[nodiscard]] static bool IsRunningByHandle(TProcessHandle& processHandle);
  [[nodiscard]] static bool IsRunningByProcessID(int processId);
  // True for a process that runs as root, and for one that cannot be opened
  // for lack of rights.
  [[nodiscard]] static bool IsRunningElevated(std::string_view processName);
  // The process (this one for an invalid handle) runs as administrator:
  // effective uid 0. Raises EOSError when its ids cannot be read.
  [[nodiscard]] static bool IsElevated(const TProcessHandle& processHandle = {});
  // elFull as administrator, elDefault otherwise, elUnknown when the process
  // cannot be examined.
  [[nodiscard]] static TElevationType GetElevationType(const TProcessHandle& processHandle = {});
  // The account the process acts as; both empty when it cannot be examined.
  static void GetUserAndDomain(int processId, std::string& userName, std::string& domain);
  // The same for the first process of that name (ignoring case): 0, or 126
  // with both texts empty when no process has the name.
  static std::uint32_t GetUserAndDomain(std::string_view processName, std::string& userName, std::string& domain);
  // Kills the process and waits for its end: 0, or the error number. With
  // closeHandle the handle is given up.
  static std::uint32_t TerminateByHandle(TProcessHandle& handle, bool closeHandle);
  static std::uint32_t TerminateByID(int processId);
  static std::uint32_t Terminate(std::string_view processName);
  // Starts the program with the rights of the user on whose behalf this
  // process runs: in a process that pkexec started, a child dropped to the
  // calling user runs it; in any other process a plain start. Failures are
  // logged, not raised.
  static void StartNonElevated(std::string_view fileName, std::string_view parameters,
                               std::string_view workingDirectory);

 private:
  bool ShellStart();
  std::uint32_t DirectStart();
  // Starts the program at path with the words of Arguments; 0 or the error.
  std::uint32_t StartProgram(const std::string& path, const std::string& workingFolder, bool redirect);
  void WaitAfterShellStart();

  std::string fFileName;
  std::string fWorkingDirectory;
  std::string fVerb;
  std::string fArguments;
  TProcessWindowStyle fWindowStyle = TProcessWindowStyle::pwsNormal;
  bool fWait = false;
  TProcessHandle fHandle;
  int fProcessID = 0;
  std::int32_t fExitCode = -1;
  bool fUseShellExecute = true;
  bool fRedirectStandardInput = false;
  bool fRedirectStandardOutput = false;
  bool fRedirectStandardError = false;
  std::vector<std::string> fStandardOutput;
  std::vector<std::string> fStandardError;
};

// Waits for the process to end, in steps of interval ms (at most timeout),
// at most timeout ms in all (kInfinite: without limit).
[[nodiscard]] TWaitResult WaitForTermination(TProcessHandle& handle, std::uint32_t timeout, std::uint32_t interval);

// Starts this program again with the parameters (shell words), not waiting.
void RestartWithParameters(std::string_view parameters);

// ShellExecuteElevated with the window hidden or shown.
bool StartElevated(std::string_view fileName, std::string_view parameters, bool doNotWait, bool hideWindow);
// Starts the program elevated (pkexec). An empty name is this program, and
// then empty parameters are this process's own.
bool ShellExecuteElevated(std::string_view fileName, std::string_view parameters, bool doNotWait,
                          TProcessWindowStyle windowStyle);

}  // namespace qel
