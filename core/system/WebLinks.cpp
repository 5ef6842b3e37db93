#include "core/system/WebLinks.h"

#include <cctype>
#include <string_view>

#include "core/logging/Debug.h"
#include "platform/Process.h"

namespace qel {
namespace {

bool StartOpener(const std::string& pTarget) {
  const std::string opener = platform::FindProgramInPath("xdg-open");
  if (opener.empty()) {
    TDebug::DebugLog("xdg-open not found; cannot open " + pTarget);
    return false;
  }
  return platform::StartProcess(opener, {pTarget}) == 0;
}

}  // namespace

bool IsOpenableWebAddress(const std::string& pAddress) {
  const auto colon = pAddress.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = pAddress.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool OpenWebAddress(const std::string& pAddress) {
  if (!IsOpenableWebAddress(pAddress)) {
    TDebug::DebugLog("Link not opened, its scheme is not a web or mail scheme: " + pAddress);
    return false;
  }
  return StartOpener(pAddress);
}

bool OpenWithDefaultProgram(const std::string& pPath) { return StartOpener(pPath); }

}  // namespace qel
