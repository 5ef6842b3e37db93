#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "core/security/Process.h"
#include "core/text/StringUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/Process.h"
#include "platform/ProcessAsUser.h"
#include "platform/SecurityAccounts.h"

namespace qel {
namespace {

// The effective uid of the process (this one for an invalid handle).
std::optional<std::uint32_t> ProcessUid(const TProcessHandle& processHandle) {
  if (!processHandle.IsValid()) return platform::EffectiveUserId();
  return platform::ProcessEffectiveUid(processHandle.ProcessId());
}

}  // namespace

bool TProcess::IsElevated(const TProcessHandle& processHandle) {
  const auto uid = ProcessUid(processHandle);
  if (!uid) throw EOSError(platform::winerror::ERROR_ACCESS_DENIED);
  return *uid == 0;
}

TElevationType TProcess::GetElevationType(const TProcessHandle& processHandle) {
  const auto uid = ProcessUid(processHandle);
  if (!uid) return TElevationType::elUnknown;
  return *uid == 0 ? TElevationType::elFull : TElevationType::elDefault;
}

bool TProcess::IsRunningElevated(std::string_view processName) {
  const TProcessHandle handle = GetHandle(processName);
  if (!handle.IsValid()) return platform::LastOSError() == platform::winerror::ERROR_ACCESS_DENIED;
  const auto uid = platform::ProcessEffectiveUid(handle.ProcessId());
  // A process whose ids this one may not read runs with rights above its own.
  return !uid || *uid == 0;
}

void TProcess::StartNonElevated(std::string_view fileName, std::string_view parameters,
                                std::string_view workingDirectory) {
  if (!platform::StartedThroughPkexec()) {
    TProcess process(fileName, parameters);
    process.SetWorkingDirectory(workingDirectory);
    try {
      static_cast<void>(process.Start());
    } catch (const std::exception& error) {
      TMessageManager::Write("Could not start process non-elevated.", error);
    }
    return;
  }
  TMessageManager::Write("Starting process non-elevated as the user who started this one.", TMessageLevel::mlDebug);
  // The user is the one pkexec names; anything else would run the program as
  // root, which is just what the caller does not want.
  const auto user = platform::PkexecCallerId();
  if (!user) {
    TMessageManager::Write("Process not started: PKEXEC_UID names no ordinary user.", TMessageLevel::mlWarning);
    return;
  }
  const std::string program = platform::FindProgramInPath(UnquoteString(fileName, U'"'));
  if (program.empty()) {
    TMessageManager::Write("Process not started: program not found: " + std::string(fileName),
                           TMessageLevel::mlWarning);
    return;
  }
  try {
    const std::uint32_t error =
        platform::StartProcessAsUser(*user, program, SplitShellWords(parameters), std::string(workingDirectory));
    if (error != 0)
      TMessageManager::Write("Process not started: " + platform::SystemErrorText(error), TMessageLevel::mlWarning);
  } catch (const std::exception& error) {
    TMessageManager::Write("Could not start process non-elevated.", error);
  }
}

}  // namespace qel
