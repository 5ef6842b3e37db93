#pragma once
// A small help button (question-mark image) that shows and hides a help
// text in a hint window beside it, and the hint window behind it, which
// places itself on a chosen side of its control and stays inside the
// monitor's work area. GUI thread only.

#include <functional>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include "core/EnumTexts.h"
#include "ui/kit/SpeedButton.h"

class QLabel;
class QTimer;

namespace qel {

QEL_ENUM(THintPosition, Above, Below, Left, Right);

// The text broken into lines of at most maxColumns characters at blanks,
// hyphens (kept at the line's end) and tabs; a word longer than a line is
// cut. maxColumns 0 or less: the text unchanged.
[[nodiscard]] QString WrapBalloonText(const QString& text, int maxColumns);

// The hint's screen rectangle beside the control's screen rectangle, margin
// pixels away; with a work area (not empty) kept inside it: a hint past its
// right edge goes to the control's left, then no further left than the area,
// no wider than it; past its bottom it moves up, no higher than the area, no
// taller than it.
[[nodiscard]] QRect PlaceBalloonHint(const QRect& control, const QSize& hint, THintPosition position, int margin,
                                     const QRect& workArea);

class TQelBalloonHint final : public QFrame {
 public:
  // Owned by the control; hidden until shown.
  explicit TQelBalloonHint(QWidget& control);

  void SetDescription(const QString& text) { fDescription = text; }
  [[nodiscard]] QString Description() const { return fDescription; }
  // The text as shown (wrapped).
  [[nodiscard]] QString ShownText() const;
  void SetMaxColumnSize(int value) noexcept { fMaxColumnSize = value; }
  void SetMargin(int value) noexcept { fMargin = value; }
  [[nodiscard]] int Margin() const noexcept { return fMargin; }
  void SetPosition(THintPosition value) noexcept { fPosition = value; }
  [[nodiscard]] THintPosition Position() const noexcept { return fPosition; }
  // Milliseconds until the shown hint hides itself; 0 or less: never.
  void SetHideAfter(int value) noexcept { fHideAfter = value; }

  // Shows the hint beside its control.
  void ShowHint();
  [[nodiscard]] bool Showing() const { return isVisible(); }

 private:
  QPointer<QWidget> fControl;
  QLabel* fLabel;
  QTimer* fHideTimer;
  QString fDescription;
  int fMaxColumnSize = 0;
  int fMargin = 3;
  THintPosition fPosition = THintPosition::Above;
  int fHideAfter = 0;
};

class TQelBalloonHelpButton final : public TQelSpeedButton {
 public:
  explicit TQelBalloonHelpButton(QWidget* parent = nullptr);

  QString BalloonHelpText;
  THintPosition BalloonHelpPosition = THintPosition::Right;
  int BallonHelpMargin = 0;  // at 96 PPI
  int BalloonHelpDuration = 30000;
  int BalloonHelpMaxWidth = 0;  // characters; 0: no wrapping
  std::function<void()> BeforeOnClick;

  // Shows the help, or hides it when it is showing.
  void ToggleBalloonHelp();
  void CloseBalloonHelp();
  [[nodiscard]] TQelBalloonHint& HelpHint() const { return *fHelpHint; }

 private:
  TQelBalloonHint* fHelpHint;
};

}  // namespace qel
