#include "core/system/WebLinks.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/text/Placeholders.h"
#include "platform/OsError.h"
#include "platform/Process.h"

namespace qel {
namespace {

bool StartOpener(const std::string& pTarget, const TOpenFailure pFailure) {
  const std::string opener = platform::FindProgramInPath(kDefaultOpenerProgram);
  std::uint32_t error = platform::winerror::ERROR_FILE_NOT_FOUND;
  if (!opener.empty()) {
    error = platform::StartWatchedProcess(opener, {pTarget}, {},
                                          [pTarget](const int pExitCode) { ReportOpenerExit(pTarget, pExitCode); });
    if (error == 0) return true;
  }
  const EOSError failure = opener.empty() ? MissingOpenerError(pTarget) : EOSError(error, pTarget);
  TDebug::DebugLog(std::string("Not opened: ") + failure.what());
  if (pFailure == TOpenFailure::Show) ShowErrorDialog(failure);
  return false;
}

// What the opener's exit status means (xdg-open's manual), as the end of a
// sentence.
std::string OpenerExitMeaning(const int pExitCode) {
  switch (pExitCode) {
    case 1: return Translate("its command line was not understood");
    case 2: return Translate("the file does not exist");
    case 3: return Translate("a program it needs could not be found");
    case 4: return Translate("the action failed");
    default: break;
  }
  if (pExitCode > 128) return FormatPlaceholders(Translate("it was ended by signal {0}"), std::int64_t{pExitCode - 128});
  return Translate("it reported a failure");
}

}  // namespace

EOSError OpenerFailedError(const std::string& pTarget, const int pExitCode) {
  const std::uint32_t code =
      pExitCode == 2 ? platform::winerror::ERROR_FILE_NOT_FOUND : platform::winerror::ERROR_OPEN_FAILED;
  return EOSError(FormatPlaceholders(Translate("\"{0}\" could not be opened: \"{1}\" ended with exit status {2}, "
                                               "{3}."),
                                     {pTarget, kDefaultOpenerProgram, std::to_string(pExitCode),
                                      OpenerExitMeaning(pExitCode)}),
                  code);
}

void ReportOpenerExit(const std::string& pTarget, const int pExitCode) {
  if (pExitCode == 0) return;
  const EOSError failure = OpenerFailedError(pTarget, pExitCode);
  TDebug::DebugLog(std::string("Not opened: ") + failure.what());
  QueueToMainThread([failure] { ShowErrorDialog(failure); });
}

EOSError MissingOpenerError(const std::string& pTarget) {
  return EOSError(FormatPlaceholders(Translate("\"{0}\" cannot be opened: the desktop's opener \"{1}\" is not "
                                               "installed (it comes with the package xdg-utils)."),
                                     pTarget, kDefaultOpenerProgram),
                  platform::winerror::ERROR_FILE_NOT_FOUND);
}

bool IsOpenableWebAddress(const std::string& pAddress) {
  const auto colon = pAddress.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = pAddress.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool OpenWebAddress(const std::string& pAddress, const TOpenFailure pFailure) {
  if (!IsOpenableWebAddress(pAddress)) {
    TDebug::DebugLog("Link not opened, its scheme is not a web or mail scheme: " + pAddress);
    return false;
  }
  return StartOpener(pAddress, pFailure);
}

bool OpenWithDefaultProgram(const std::string& pPath, const TOpenFailure pFailure) {
  return StartOpener(pPath, pFailure);
}

}  // namespace qel
