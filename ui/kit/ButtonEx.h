#pragma once
// The push button of the program's dialogs: its width follows its caption
// and icon (never below its minimum width), and its caption may be aligned
// left, right or centred. GUI thread only.

#include <QtWidgets/QPushButton>

#include "columns/ColumnInfo.h"

namespace qel {

// Pixels at the button's resolution that an auto-sizing button needs, from
// the caption's text width and its padding (8 at 96 PPI, scaled), the
// minimum width, and an icon's width with the gap to a caption (10 at 96 PPI,
// scaled; 0 without caption or icon): the larger of text plus padding and the
// minimum, plus the icon part.
struct TButtonWidthParts {
  int TextWidth = 0;
  int Padding = 0;
  int MinimumWidth = 0;
  int IconWidth = 0;
  int IconGap = 0;
};
[[nodiscard]] int ButtonWidthForCaption(const TButtonWidthParts& parts);

class TButtonEx : public QPushButton {
 public:
  explicit TButtonEx(QWidget* parent = nullptr);
  TButtonEx(const QString& caption, QWidget* parent = nullptr);

  [[nodiscard]] bool AutoSize() const noexcept { return fAutoSize; }
  // Switched on, the width follows the caption at once; switched off, the
  // width stays as it is.
  void SetAutoSize(bool value);

  [[nodiscard]] TAlignment TextAlign() const noexcept { return fTextAlign; }
  // A value outside the three alignments raises EUnknownEnumException.
  void SetTextAlign(TAlignment value);

  // Set the caption or the icon and, when auto-sizing, the width.
  void SetCaption(const QString& caption);
  void SetImage(const QIcon& image);
  // Gives the button the width its caption and icon need.
  void AdjustWidthToCaption();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool fAutoSize = true;
  TAlignment fTextAlign = TAlignment::taCenter;
};

}  // namespace qel
