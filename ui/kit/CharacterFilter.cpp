/*
 * Filters text one character at a time, testing validity first, so the replacement map sees valid
 * characters only.
 */
#include "ui/kit/CharacterFilter.h"

namespace qel {

bool TCharacterFilter::IsValidChar(const QChar ch) const {
  return ValidChars.isEmpty() || ch.unicode() <= 26 || ValidChars.contains(ch);
}

QString TCharacterFilter::TransformString(const QString& text) const {
  QString result;
  result.reserve(text.size());
  for (const QChar ch : text) {
    if (!IsValidChar(ch)) continue;
    const auto replacement = CharacterReplacementMap.constFind(ch);
    // The replacement goes in whole, unchecked against ValidChars and not replaced again.
    if (replacement != CharacterReplacementMap.constEnd()) {
      result += *replacement;
    } else {
      result += ch;
    }
  }
  return result;
}

}  // namespace qel
