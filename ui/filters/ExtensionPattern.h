#pragma once
// The rule for extension patterns of file-type groups and of the extensions
// searched for content: what the user types ("txt", ".txt", "*txt") becomes
// the form "*.ext". Pure functions, shared by both editors.

#include <string>
#include <string_view>

namespace qel {

// Empty stays empty; "*.x" is kept; ".*x" becomes "*.x"; "*x" and ".x"
// become "*.x"; anything else gets "*." in front.
[[nodiscard]] std::string NormalizeExtensionPattern(std::string_view pText);

enum class TExtensionVerdict {
  evAccepted,
  // "*", "*.*" and texts with nothing but a wildcard prefix: refused without a word.
  evIgnored,
  // A character no extension may hold: refused with kInvalidExtensionMessage.
  evInvalidCharacters,
};

struct TExtensionCheck {
  TExtensionVerdict Verdict = TExtensionVerdict::evIgnored;
  // The normalised pattern when accepted.
  std::string Pattern;
};

// The typed text, trimmed, as an extension pattern. Inner dots are kept, so
// "tar.gz" gives "*.tar.gz" and a stored "*.env.local" stays as it is.
[[nodiscard]] TExtensionCheck ValidateExtensionPattern(std::string_view pText);

// The insert check of both editors' pattern managers: pInsert becomes the
// normalised pattern, or pReject is set; invalid characters are reported
// to the user first.
void ApplyExtensionRule(std::string& pInsert, bool& pReject);

// The message for evInvalidCharacters.
[[nodiscard]] std::string InvalidExtensionMessage();

}  // namespace qel
