#pragma once
// The balloon tip: a small frameless window with a title, an icon and a
// text that points at the middle of a control's bottom edge and hides after
// a delay or on a click. The program shows at most one at a time. GUI thread
// only.

#include <chrono>

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QTimer;

namespace qel {

// The icon beside the title: none, information, warning, error.
enum class TBalloonTipIcon { None = 0, Information = 1, Warning = 2, Error = 3 };

// How long a tip stays up when no delay is given: the program's hint pause.
inline constexpr std::chrono::milliseconds kBalloonTipHideDelay{2500};

class TBalloonTip final : public QWidget {
 public:
  // A tip owned by the control (it goes with it), its text wrapped to
  // maxWidth pixels (at 96 PPI, scaled; 0 or less: unlimited), not shown
  // yet; it closes itself after hideDelay (zero or less: never) and when
  // clicked, and is deleted when closed.
  TBalloonTip(QWidget& control, const QString& title, const QString& text, TBalloonTipIcon icon, int maxWidth,
              std::chrono::milliseconds hideDelay = kBalloonTipHideDelay);

  // Shows the tip with its pointer at the screen point; the hide delay
  // starts.
  void ShowAt(const QPoint& target);

  [[nodiscard]] QString Title() const { return fTitle; }
  [[nodiscard]] QString Text() const { return fText; }
  [[nodiscard]] TBalloonTipIcon Icon() const noexcept { return fIcon; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Layout();

  const QString fTitle;
  const QString fText;
  const TBalloonTipIcon fIcon;
  const int fMaxWidth;
  QTimer* fHideTimer;
  bool fHideDelayed = false;
  QRect fTitleRect;
  QRect fTextRect;
  QRect fIconRect;
};

// Shows a tip for the control: nothing when the control's window is not the
// active window; a tip of another control is closed first; when the control
// shows the tip already, that tip stays and no new one is made. The control
// gets the focus and repaints.
void ShowBalloonTip(QWidget& control, const QString& title, const QString& text, TBalloonTipIcon icon,
                    int maxWidth);
// Closes the tip, whichever control shows it, and repaints the control.
void HideBalloonTip(QWidget& control);

// The tip shown now and its control; null when there is none.
[[nodiscard]] TBalloonTip* CurrentBalloonTip();
[[nodiscard]] QWidget* CurrentBalloonTipControl();

}  // namespace qel
