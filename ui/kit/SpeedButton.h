#pragma once
// A flat tool button with an optional rounded look (a rounded background
// that darkens, or on dark colours lightens, under the mouse, and the
// drop-down arrow in its rightmost 18 pixels), and a maker of flat buttons
// for actions. GUI thread only.

#include <QtWidgets/QToolButton>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"

class QAction;

namespace qel {

// The look of a speed button; the same values as the panels' style.
QEL_ENUM(TSpeedButtonStyle, Normal, Rounded);

// The background of a rounded button: its colour, under the mouse lightened
// by 26 on each channel when dark, else darkened by 26.
[[nodiscard]] TColor RoundedButtonBackground(TColor color, bool hot);

class TQelSpeedButton : public QToolButton {
 public:
  explicit TQelSpeedButton(QWidget* parent = nullptr);

  // A flat icon-only button for the action, placed after the buttons of the
  // parent (appended to its layout, else right of its last button).
  static TQelSpeedButton* CreateForAction(QAction& action, QWidget& parent);

  [[nodiscard]] TSpeedButtonStyle Style() const noexcept { return fStyle; }
  void SetStyle(TSpeedButtonStyle value);

  // The background colour of the rounded look; clNone: the palette's button
  // colour.
  void SetColor(TColor value);
  [[nodiscard]] TColor Color() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] bool HasDropDown() const;

  TSpeedButtonStyle fStyle = TSpeedButtonStyle::Normal;
  TColor fColor = clNone;
};

}  // namespace qel
