#pragma once
// The check-box pictures of the shell controls' tri-state selection: one
// image per TQelSelectionState, in the order of its values, so that a control
// shows an item's state by indexing with it. The boxes are drawn by the
// widget's style at its indicator size; a right margin leaves room between
// the box and what follows it (the shell tree's labels).

#include <array>

#include <QtGui/QPixmap>

#include "shell/ShellControlTypes.h"

class QWidget;

namespace qel {

class TQelSelectionStateImageList {
 public:
  static constexpr int kImageCount = 5;

  // The owner's style and resolution decide the look and size.
  explicit TQelSelectionStateImageList(const QWidget& owner, int rightMargin = 0);

  // 0 empty (ssUnused), 1 unchecked disabled, 2 checked, 3 unchecked,
  // 4 checked disabled (the look of ssGrayed).
  [[nodiscard]] const QPixmap& Image(int index) const;
  [[nodiscard]] const QPixmap& Image(TQelSelectionState state) const { return Image(static_cast<int>(state)); }
  // The height is the style's indicator size; the width adds the margin.
  [[nodiscard]] int Width() const noexcept { return fSize + fRightMargin; }
  [[nodiscard]] int Height() const noexcept { return fSize; }
  [[nodiscard]] int RightMargin() const noexcept { return fRightMargin; }

 private:
  int fSize;
  int fRightMargin;
  std::array<QPixmap, kImageCount> fImages;
};

}  // namespace qel
