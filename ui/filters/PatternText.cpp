/*
 * Turns typed text into the form that entries use, by adding wildcards or taking off a mark.
 */
#include "ui/filters/PatternText.h"

#include "core/text/TextCompare.h"
#include "filters/Patterns.h"

namespace qel {

std::string AutoFormatForPaths(std::string_view pText) {
  std::string text(pText);
  if (text.find('/') == std::string::npos) return text;
  // The end comes before the front: a "*" put in front first would count as a wildcard and keep
  // the one behind from being added.
  if (text.find_first_of("*?") == std::string::npos) text += '*';
  if (!text.starts_with('/') && !text.starts_with('*') && !text.starts_with('?')) text.insert(0, 1, '*');
  return text;
}

TCheckedText SplitUncheckedMark(std::string_view pText) {
  if (StartsTextAscii(pText, kUncheckedPatternMark))
    return {std::string(pText.substr(kUncheckedPatternMark.size())), false};
  return {std::string(pText), true};
}

}  // namespace qel
