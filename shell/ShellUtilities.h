#pragma once
// Small helpers of the shell layer: wildcard masks with the desktop's rules,
// attribute and verb tests, the temporary folder, and the calls that bracket
// file-system access on other systems (redirection of 32-bit programs, the
// critical-error mode), which have nothing to switch here and succeed.

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

// The name against a mask text (";"-separated masks, "*" and "?", case
// ignored): "*." alone matches names without "." (and names ending in "."); a
// text that holds "*.*" is matched after AdjustWildcardMask.
[[nodiscard]] bool MatchesWildcard(std::string_view fileName, std::string_view mask);
// ".*" appended when the mask ends in "*.*" (case ignored); else unchanged.
[[nodiscard]] std::string AdjustWildcardMask(std::string_view mask);

inline constexpr std::uint32_t kShellInvalidFileAttributes = 0xFFFFFFFF;
inline constexpr std::uint32_t kShellReparsePointAttribute = 0x400;
// The attribute word is valid and marks a reparse point (a link here).
[[nodiscard]] constexpr bool IsReparsePointAttribute(const std::uint32_t attributes) noexcept {
  return attributes != kShellInvalidFileAttributes && (attributes & kShellReparsePointAttribute) != 0;
}

// A verb given as a number below 65536 rather than as a text.
[[nodiscard]] constexpr bool IsIntResource(const std::uintptr_t value) noexcept { return value < 0x10000; }

// The temporary folder, with a trailing "/".
[[nodiscard]] std::string GetTempFolder();

// The desktop has no wizard that makes a shortcut in a folder: the call only
// checks its folder (EArgumentException "pShortcutPath is empty" for none,
// and nothing is made) and otherwise notes in the debug log that there is
// none.
void ShowNewShortcutWizard(std::string_view folder);

// Nothing is redirected here: disabling and restoring succeed and change
// nothing; the token is 0.
using TWow64RedirectionToken = std::uintptr_t;
bool DisableWow64Redirection(TWow64RedirectionToken& oldValue) noexcept;
bool RestoreWow64Redirection(TWow64RedirectionToken oldValue) noexcept;
// No process runs as a 32-bit guest of a 64-bit system here.
[[nodiscard]] constexpr bool IsWow64() noexcept { return false; }

// No system dialog ever stops a file-system call here: setting the mode
// changes nothing and answers the previous mode, 0.
inline constexpr std::uint32_t SEM_FAILCRITICALERRORS = 0x0001;
std::uint32_t SetShellErrorMode(std::uint32_t mode) noexcept;

}  // namespace qel
