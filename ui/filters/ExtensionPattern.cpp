/*
 * Turns a typed extension into "*.ext" in steps: trim, refuse lone wildcards and forbidden
 * characters, normalize, then refuse what has no name left. ApplyExtensionRule wraps this for the
 * pattern managers and is the only part that shows a dialog.
 */
#include "ui/filters/ExtensionPattern.h"

#include "core/Translate.h"
#include "core/text/StringUtils.h"
#include "ui/kit/Dialogs.h"

namespace qel {

std::string NormalizeExtensionPattern(std::string_view pText) {
  if (pText.empty()) return {};
  // The two-character prefixes must be tested first: in the one-character branch "*.txt" would
  // lose only its star and become "*..txt".
  if (pText.starts_with("*.")) return std::string(pText);
  if (pText.starts_with(".*")) return "*." + std::string(pText.substr(2));
  if (pText.starts_with('*') || pText.starts_with('.')) return "*." + std::string(pText.substr(1));
  return "*." + std::string(pText);
}

TExtensionCheck ValidateExtensionPattern(std::string_view pText) {
  const std::string text = Trim(pText);
  // "*.*" has to be caught here, as its three characters would pass the length check below.
  if (text == "*" || text == "*.*") return {};
  if (text.find_first_of("/\\:\"<>|") != std::string::npos) return {TExtensionVerdict::evInvalidCharacters, {}};
  std::string pattern = NormalizeExtensionPattern(text);
  // "*." alone (typed ".", "*." or ".*") names no extension.
  if (pattern.size() <= 2) return {};
  return {TExtensionVerdict::evAccepted, std::move(pattern)};
}

std::string InvalidExtensionMessage() {
  return Translate(
      "The extension contains invalid characters.\nExtension must not contain: / \\ : \" < > |\nExtension not "
      "added.");
}

void ApplyExtensionRule(std::string& pInsert, bool& pReject) {
  TExtensionCheck check = ValidateExtensionPattern(pInsert);
  if (check.Verdict == TExtensionVerdict::evInvalidCharacters)
    TDialog::Show(InvalidExtensionMessage(), TQelDialogType::dtError, {TQelDialogButton::dbOk},
                  TQelDialogResult::drOk);
  if (check.Verdict != TExtensionVerdict::evAccepted) {
    pReject = true;
    return;
  }
  pInsert = std::move(check.Pattern);
}

}  // namespace qel
