#include "options/global/InstallerStart.h"

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"
#include "platform/Process.h"

namespace qel {

std::vector<std::string> SplitInstallerParameters(const std::string& parameters) {
  return SplitQuoted(parameters, ' ', '"', sqfTrimAndUnquote | sqfSkipEmpty);
}

void StartInstaller(const std::string& path, const std::string& parameters) {
  if (const auto install = InstallerStartSlot.Get()) {
    install(path, parameters);
    return;
  }
  if (const std::uint32_t error = platform::StartProcess(path, SplitInstallerParameters(parameters)); error != 0)
    throw EOSError(error, path);
}

}  // namespace qel
