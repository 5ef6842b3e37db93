#include "core/system/WebLinks.h"

#include <cctype>
#include <cstdint>
#include <string_view>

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
    error = platform::StartProcess(opener, {pTarget});
    if (error == 0) return true;
  }
  const EOSError failure = opener.empty() ? MissingOpenerError(pTarget) : EOSError(error, pTarget);
  TDebug::DebugLog(std::string("Not opened: ") + failure.what());
  if (pFailure == TOpenFailure::Show) ShowErrorDialog(failure);
  return false;
}

}  // namespace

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
