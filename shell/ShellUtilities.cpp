#include "shell/ShellUtilities.h"

#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/MaskMatch.h"

namespace qel {

std::string AdjustWildcardMask(const std::string_view mask) {
  if (mask.size() >= 3 && mask.substr(mask.size() - 3) == "*.*") return std::string(mask) + ".*";
  return std::string(mask);
}

bool MatchesWildcard(const std::string_view fileName, const std::string_view mask) {
  if (mask == "*.") return fileName.find('.') == std::string_view::npos || MatchesMask(fileName, mask);
  if (mask.find("*.*") != std::string_view::npos) return MatchesMask(fileName, AdjustWildcardMask(mask));
  return MatchesMask(fileName, mask);
}

std::string GetTempFolder() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  if (error || folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

void ShowNewShortcutWizard(const std::string_view folder) {
  if (folder.empty()) throw EArgumentException("pShortcutPath is empty");
  TDebug::DebugLog("ShowNewShortcutWizard: no shortcut wizard for \"" + std::string(folder) + "\"");
}

bool DisableWow64Redirection(TWow64RedirectionToken& oldValue) noexcept {
  oldValue = 0;
  return true;
}

bool RestoreWow64Redirection(const TWow64RedirectionToken oldValue) noexcept {
  (void)oldValue;
  return true;
}

std::uint32_t SetShellErrorMode(const std::uint32_t mode) noexcept {
  (void)mode;
  return 0;
}

}  // namespace qel
