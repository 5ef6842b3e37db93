#pragma once
// Finds a visible element of a window by its accessible name: the search
// follows a fixed path of names for the first levels of the window's
// accessibility tree ("*" stands for any name), then takes the first element
// of that name, depth first, whose screen rectangle is not empty and whose
// ancestors are on screen too. Used where only the accessibility tree tells
// where something is drawn (the ribbon's buttons and galleries). GUI thread.

#include <string>
#include <vector>

#include <QtCore/QRect>
#include <QtCore/QString>

class QAccessibleInterface;
class QWidget;

namespace qel {

struct TAccessibilityElement {
  QString Name;
  QString Value;
  QString Description;
  QRect Dimension;  // screen coordinates

  // Clears the texts and the rectangle: "not found".
  void Empty();
  [[nodiscard]] bool Found() const { return !Name.isEmpty(); }
};

// The caption without accelerator marks: "&x" becomes "x" for a letter,
// "&&" becomes "&"; blanks and control characters trimmed at both ends.
[[nodiscard]] QString StripAcceleratorMarks(const QString& caption);
// The caption without a parenthesised accelerator such as "(&F)", trimmed.
[[nodiscard]] QString StripParenthesizedAccelerator(const QString& caption);
// The names searched for a caption, in order: without accelerator marks,
// without a parenthesised accelerator, as given (repeats dropped).
[[nodiscard]] std::vector<QString> AccessibleNameCandidates(const QString& caption);

// The accessibility object of the window; null for a null window.
[[nodiscard]] QAccessibleInterface* AccessibleFromWindow(QWidget* window);
// Name, value, description and screen rectangle of the object.
[[nodiscard]] TAccessibilityElement ReadAccessibilityElement(QAccessibleInterface& object);

// The element named like the caption (see AccessibleNameCandidates) below
// the path path[0 … lastPathIndex], where path[0] names the window itself;
// an empty element when there is none or the window is null.
[[nodiscard]] TAccessibilityElement FindAccessibilityElement(QWidget* window, const QString& caption,
                                                             const std::vector<QString>& path, int lastPathIndex);

// The recursive search behind it, from the object at the level.
[[nodiscard]] bool FindElementInTree(QAccessibleInterface* object, const QString& name,
                                     const std::vector<QString>& path, int lastPathIndex, int level,
                                     TAccessibilityElement& element);

}  // namespace qel
