#include "core/security/Process.h"

#include <utility>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/MessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/security/ProcessOutput.h"
#include "core/system/ElevatedStart.h"
#include "core/system/WebLinks.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/ChildProcess.h"
#include "platform/OsError.h"
#include "platform/Process.h"

namespace qel {
namespace {

// Reads of a child's pipe take at most this much.
constexpr std::size_t kProcessOutputChunk = 2400;

void WriteProcessDebug(std::string_view message, std::initializer_list<TFormatArg> parameters = {}) {
  TMessageManager::Write(message, parameters, TMessageLevel::mlDebug);
}

[[noreturn]] void RaiseProgramNotFound(std::string_view fileName) {
  throw EFileNotFoundException(GetErrorMessageText(platform::winerror::ERROR_FILE_NOT_FOUND) + " " +
                               Translate("Path") + ": " + std::string(fileName));
}

// The folder part of a path, without trailing "/" ("/" for the root's
// files); empty for a bare name.
std::string ProcessFolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

// A web or mail address, or a name of another scheme ("ftp://", "file:"):
// never a program or a file here.
bool LooksLikeAddress(std::string_view name) {
  if (name.find("://") != std::string_view::npos) return true;
  return StartsTextAscii(name, "mailto:");
}

// The command line as a log shows it: each word quoted.
std::string ProcessCommandLineText(const std::string& path, const std::vector<std::string>& arguments) {
  std::string text = QuoteArgumentForShell(path);
  for (const std::string& argument : arguments) text += " " + QuoteArgumentForShell(argument);
  return text;
}

}  // namespace

TProcess::TProcess(std::string_view fileName, std::string_view arguments) : fArguments(arguments) {
  SetFileName(fileName);
  // The rule's folder is not kept for a start by name.
  fWorkingDirectory.clear();
}

void TProcess::SetFileName(std::string_view fileName) {
  if (fileName.empty()) throw EArgumentNilException("pFileName");
  std::string stored(fileName);
  if (!stored.ends_with('/') && DirectoryExistsNT(stored + "/")) stored += '/';
  if (stored.find(' ') != std::string::npos) stored = QuoteString(stored, U'"');
  fFileName = std::move(stored);
  if (fWorkingDirectory.empty()) {
    fWorkingDirectory = ProcessFolderOf(fileName);
    if (!fWorkingDirectory.empty() && !fWorkingDirectory.ends_with('/')) fWorkingDirectory += '/';
  }
}

bool TProcess::Start() {
  if (fUseShellExecute) return ShellStart();
  return DirectStart() == 0;
}

std::uint32_t TProcess::StartProgram(const std::string& path, const std::string& workingFolder, const bool redirect) {
  const std::vector<std::string> arguments = SplitShellWords(fArguments);
  WriteProcessDebug("CreateProcess API call: " + ProcessCommandLineText(path, arguments));
  platform::TSpawnOptions options;
  options.WorkingFolder = workingFolder;
  options.RedirectInput = redirect && fRedirectStandardInput;
  options.RedirectOutput = redirect && fRedirectStandardOutput;
  options.RedirectError = redirect && fRedirectStandardError;
  // With any stream redirected the others get nothing and show nothing.
  options.DiscardOthers = options.RedirectInput || options.RedirectOutput || options.RedirectError;
  platform::TSpawnedChild child;
  if (const std::uint32_t error = platform::SpawnChild(path, arguments, options, child); error != 0) {
    WriteProcessDebug("CreateProcess failed with: " + std::to_string(error));
    fStandardOutput.clear();
    fStandardError.clear();
    return error;
  }
  fHandle = TProcessHandle::AdoptChild(child.ProcessId);
  fProcessID = child.ProcessId;
  // Nothing is ever written to the child's input: it reads its end at once.
  child.Input.Close();
  if (child.Output.IsOpen() || child.Error.IsOpen()) {
    TProcessOutputText output, error;
    static_cast<void>(platform::ReadPipesToEnd(child.Output, child.Error, kProcessOutputChunk,
                                               [&](platform::TChildStream stream, std::string_view chunk) {
                                                 (stream == platform::TChildStream::Output ? output : error)
                                                     .Append(chunk);
                                               }));
    if (fRedirectStandardOutput) fStandardOutput = output.Lines();
    if (fRedirectStandardError) fStandardError = error.Lines();
  }
  return 0;
}

std::uint32_t TProcess::DirectStart() {
  const std::string name = UnquoteString(fFileName, U'"');
  const std::string path = TFile::Exists(name) ? name : platform::FindProgramInPath(name);
  if (path.empty()) RaiseProgramNotFound(fFileName);
  const std::string folder = !fWorkingDirectory.empty() ? fWorkingDirectory : ProcessFolderOf(name);
  if (const std::uint32_t error = StartProgram(path, folder, true); error != 0) return error;
  if (fWait) {
    static_cast<void>(WaitForTermination(fHandle, kInfinite, 5000));
    if (const auto status = fHandle.ExitStatus()) fExitCode = *status;
    WriteProcessDebug("CreateProcess ExitCode is: " + std::to_string(fExitCode));
    fHandle.Close();
  }
  return 0;
}

bool TProcess::ShellStart() {
  const std::string name = UnquoteString(fFileName, U'"');
  if (TPath::IsPath(name) && !TFile::Exists(name) && !DirectoryExistsNT(name)) RaiseProgramNotFound(fFileName);
  if (SameTextAscii(fVerb, "runas")) {
    const bool started = StartElevated(name, fArguments);
    if (!started) WriteProcessDebug("ShellExecuteEx() not succesfull. Last Error: %s", {"no elevated start"});
    return started;
  }
  if (LooksLikeAddress(name)) return OpenWebAddress(name);
  if (DirectoryExistsNT(name)) return OpenWithDefaultProgram(name);
  // Programs (a path, or a bare name found in PATH) run themselves; other
  // files open with the program the desktop gives their type.
  if (const std::string program = platform::FindProgramInPath(name); !program.empty()) {
    if (const std::uint32_t error = StartProgram(program, fWorkingDirectory, false); error != 0) {
      WriteProcessDebug("ShellExecuteEx() not succesfull. Last Error: %s", {platform::SystemErrorText(error)});
      return false;
    }
    WaitAfterShellStart();
    return true;
  }
  if (TFile::Exists(name)) return OpenWithDefaultProgram(name);
  WriteProcessDebug("ShellExecuteEx() not succesfull. Last Error: %s",
                    {platform::SystemErrorText(platform::winerror::ERROR_FILE_NOT_FOUND)});
  return false;
}

void TProcess::WaitAfterShellStart() {
  if (!fWait) return;
  // A wait without limit ends with the process, or fails for good.
  while (WaitForTermination(fHandle, kInfinite, 5000) == TWaitResult::wrTimeout) {
  }
  if (const auto status = fHandle.ExitStatus()) fExitCode = *status;
  if (fExitCode != 0) WriteProcessDebug("ShellExecuteEx() call was succesfull, but exit code was: %d", {fExitCode});
  fHandle.Close();
}

TWaitResult TProcess::StartAndWaitFor(const std::uint32_t timeout) {
  if (!Start()) return TWaitResult::wrError;
  const TWaitResult result = WaitForTermination(fHandle, timeout, 5000);
  if (result == TWaitResult::wrSignaled)
    if (const auto status = fHandle.ExitStatus()) fExitCode = *status;
  return result;
}

std::uint32_t TProcess::Terminate() { return TerminateByHandle(fHandle, true); }

std::int32_t TProcess::GetExitCode() {
  if (fExitCode != -1 || fWait) return fExitCode;
  try {
    const std::int32_t code = GetExitCode(fHandle);
    // "Still active" is no exit code: a later call asks again.
    if (code != kStillActive) fExitCode = code;
    return code;
  } catch (const EOSError&) {
    throw EInvalidOperation("TProcess Can only provide ExitCode with \"Wait=True\".");
  }
}

}  // namespace qel
