#pragma once
// What the kit's edits and combo boxes let through: a set of valid
// characters (empty: all) and characters replaced by a text. Control
// characters (code 26 and below: Backspace, Ctrl+V, ...) are always valid so
// that editing keys keep working.

#include <QtCore/QMap>
#include <QtCore/QString>

namespace qel {

struct TCharacterFilter {
  QString ValidChars;
  QMap<QChar, QString> CharacterReplacementMap;

  [[nodiscard]] bool IsValidChar(QChar ch) const;
  // Each character of the text: dropped when not valid, replaced when the
  // map names it, else kept.
  [[nodiscard]] QString TransformString(const QString& text) const;
};

}  // namespace qel
