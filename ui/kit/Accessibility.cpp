#include "ui/kit/Accessibility.h"

#include <algorithm>

#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

namespace qel {
namespace {

bool AccessibilityOnScreen(const QRect& rect) { return rect.width() > 0 && rect.height() > 0; }

// Blanks and control characters off both ends.
QString AccessibilityTrim(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  const auto trimmed = [](const QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
  while (first < last && trimmed(text[first])) ++first;
  while (last > first && trimmed(text[last - 1])) --last;
  return text.mid(first, last - first);
}

}  // namespace

void TAccessibilityElement::Empty() {
  Name.clear();
  Value.clear();
  Description.clear();
  Dimension = QRect();
}

QString StripAcceleratorMarks(const QString& caption) {
  static const QRegularExpression accelerator(QStringLiteral("&([a-zA-Z&])"));
  QString result = caption;
  result.replace(accelerator, QStringLiteral("\\1"));
  return AccessibilityTrim(result);
}

QString StripParenthesizedAccelerator(const QString& caption) {
  static const QRegularExpression accelerator(QStringLiteral("\\(&[a-zA-Z]\\)"));
  QString result = caption;
  result.remove(accelerator);
  return AccessibilityTrim(result);
}

std::vector<QString> AccessibleNameCandidates(const QString& caption) {
  std::vector<QString> result;
  for (const QString& name : {StripAcceleratorMarks(caption), StripParenthesizedAccelerator(caption), caption})
    if (std::find(result.begin(), result.end(), name) == result.end()) result.push_back(name);
  return result;
}

QAccessibleInterface* AccessibleFromWindow(QWidget* window) {
  return window == nullptr ? nullptr : QAccessible::queryAccessibleInterface(window);
}

TAccessibilityElement ReadAccessibilityElement(QAccessibleInterface& object) {
  TAccessibilityElement element;
  if (!object.isValid()) return element;
  element.Name = object.text(QAccessible::Name);
  element.Value = object.text(QAccessible::Value);
  element.Description = object.text(QAccessible::Description);
  element.Dimension = object.rect();
  return element;
}

bool FindElementInTree(QAccessibleInterface* object, const QString& name, const std::vector<QString>& path,
                       const int lastPathIndex, const int level, TAccessibilityElement& element) {
  if (object == nullptr || !object->isValid() || name.isEmpty()) return false;
  const TAccessibilityElement current = ReadAccessibilityElement(*object);
  if (level <= lastPathIndex) {
    // Still on the path: the level's name (or "*") must match.
    if (static_cast<std::size_t>(level) >= path.size()) return false;
    const QString& step = path[static_cast<std::size_t>(level)];
    if (step != QStringLiteral("*") && step != current.Name) return false;
  } else if (current.Name == name && AccessibilityOnScreen(current.Dimension)) {
    element = current;
    return true;
  }
  // Elements count only inside ancestors that are on screen themselves.
  if (!AccessibilityOnScreen(current.Dimension)) return false;
  const int count = object->childCount();
  for (int index = 0; index < count; ++index) {
    TAccessibilityElement found;
    if (FindElementInTree(object->child(index), name, path, lastPathIndex, level + 1, found)) {
      element = found;
      return true;
    }
  }
  return false;
}

TAccessibilityElement FindAccessibilityElement(QWidget* window, const QString& caption,
                                               const std::vector<QString>& path, const int lastPathIndex) {
  TAccessibilityElement result;
  QAccessibleInterface* const root = AccessibleFromWindow(window);
  if (root == nullptr) return result;
  for (const QString& name : AccessibleNameCandidates(caption))
    if (FindElementInTree(root, name, path, lastPathIndex, 0, result)) return result;
  result.Empty();
  return result;
}

}  // namespace qel
