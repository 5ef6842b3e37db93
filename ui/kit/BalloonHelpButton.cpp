/*
 * Shows and hides a wrapped help text in a tooltip window beside a button. A click runs
 * ToggleBalloonHelp, which copies the button's public settings into the hint and then hides or
 * shows it. ShowHint wraps the text, fits the window to it and only then computes the place,
 * because the place depends on the final size. Wrapping and placing are plain functions of their
 * arguments and need no window.
 */
#include "ui/kit/BalloonHelpButton.h"

#include <algorithm>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/ControlHelpers.h"

namespace qel {
namespace {

bool BalloonIsBlank(const QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

QString WrapBalloonText(const QString& text, const int maxColumns) {
  // Also keeps the loop below finite: with 0 columns it would cut nothing off and repeat.
  if (maxColumns <= 0) return text;
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString rest = paragraph;
    while (rest.size() > maxColumns) {
      // The last break that keeps the line within maxColumns: at a blank or
      // tab (dropped), or after a hyphen (kept); else the word is cut.
      qsizetype cut = maxColumns;
      // rest is longer than maxColumns here, so rest[maxColumns] exists, and a blank there allows
      // a full line. For "well-known" and 6 the scan passes i = 6 and stops at i = 5, just after
      // the hyphen. Ending at 1 makes every cut take at least one character.
      for (qsizetype i = maxColumns; i > 0; --i)
        if (BalloonIsBlank(rest[i]) || rest[i - 1] == QLatin1Char('-')) {
          cut = i;
          break;
        }
      QString line = rest.left(cut);
      while (!line.isEmpty() && BalloonIsBlank(line.back())) line.chop(1);
      lines << line;
      rest = rest.mid(cut);
      while (!rest.isEmpty() && BalloonIsBlank(rest.front())) rest.remove(0, 1);
    }
    lines << rest;
  }
  return lines.join(QLatin1Char('\n'));
}

QRect PlaceBalloonHint(const QRect& control, const QSize& hint, const THintPosition position, const int margin,
                       const QRect& workArea) {
  // QRect::right() is x + width - 1, so the edges are summed here to get the first pixel past the
  // control.
  const int controlRight = control.x() + control.width();
  const int controlBottom = control.y() + control.height();
  QRect result(QPoint(control.x(), control.y()), hint);
  switch (position) {
    case THintPosition::Above:
      result.moveTop(control.y() - hint.height() - margin);
      break;
    case THintPosition::Below:
      result.moveTop(controlBottom + margin);
      break;
    case THintPosition::Left:
      result.moveLeft(control.x() - hint.width() - margin);
      break;
    case THintPosition::Right:
      result.moveLeft(controlRight + margin);
      break;
  }
  if (workArea.isEmpty()) return result;
  const int areaRight = workArea.x() + workArea.width();
  const int areaBottom = workArea.y() + workArea.height();
  // The order matters: the left edge is checked after the flip, so it wins when both sides lack
  // room, and the width is cut last. A hint 1200 wide in an area from 0 to 1000 ends at x = 0 with
  // width 1000. The vertical steps work the same way, without a flip.
  if (result.x() + result.width() > areaRight) result.moveLeft(control.x() - result.width() - margin);
  if (result.x() < workArea.x()) result.moveLeft(workArea.x());
  result.setWidth(std::min(result.width(), workArea.width()));
  if (result.y() + result.height() > areaBottom) result.moveTop(areaBottom - result.height());
  if (result.y() < workArea.y()) result.moveTop(workArea.y());
  result.setHeight(std::min(result.height(), workArea.height()));
  return result;
}

TQelBalloonHint::TQelBalloonHint(QWidget& control)
    : QFrame(&control, Qt::ToolTip | Qt::FramelessWindowHint),
      fControl(&control),
      fLabel(new QLabel(this)),
      fHideTimer(new QTimer(this)) {
  setFrameShape(QFrame::Box);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  fLabel->setForegroundRole(QPalette::ToolTipText);
  fLabel->setTextFormat(Qt::PlainText);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addWidget(fLabel);
  fHideTimer->setSingleShot(true);
  QObject::connect(fHideTimer, &QTimer::timeout, this, &QWidget::hide);
}

QString TQelBalloonHint::ShownText() const { return fLabel->text(); }

void TQelBalloonHint::ShowHint() {
  if (!fControl) return;
  // The wrapped text must be in the label before adjustSize, since size() goes into the placement
  // below.
  fLabel->setText(WrapBalloonText(fDescription, fMaxColumnSize));
  adjustSize();
  // The hint is a window of its own although the control is its parent, so it is placed in screen
  // coordinates.
  const QRect control(fControl->mapToGlobal(QPoint(0, 0)), fControl->size());
  const QScreen* const screen = fControl->screen();
  const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect();
  setGeometry(PlaceBalloonHint(control, size(), fPosition, fMargin, workArea));
  show();
  raise();
  // Starting a running timer begins the delay again, so time left from an earlier showing does not
  // shorten this one.
  if (fHideAfter > 0) fHideTimer->start(fHideAfter);
}

TQelBalloonHelpButton::TQelBalloonHelpButton(QWidget* parent)
    : TQelSpeedButton(parent), fHelpHint(new TQelBalloonHint(*this)) {
  fHelpHint->SetPosition(THintPosition::Right);
  QIcon image = QIcon::fromTheme(QStringLiteral("help-contents"));
  if (image.isNull()) image = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
  setIcon(image);
  setIconSize(QSize(ScaleValue(*this, 16), ScaleValue(*this, 16)));
  setToolTip(QStringLiteral("Click here for more information."));
  QObject::connect(this, &QToolButton::clicked, this, [this] { ToggleBalloonHelp(); });
}

void TQelBalloonHelpButton::ToggleBalloonHelp() {
  // Runs before the settings are read, so the callback can still change the text or position for
  // this click. It also runs on the click that hides the hint.
  if (BeforeOnClick) BeforeOnClick();
  fHelpHint->SetHideAfter(BalloonHelpDuration);
  fHelpHint->SetDescription(BalloonHelpText);
  fHelpHint->SetMargin(ScaleValue(*this, BallonHelpMargin));
  fHelpHint->SetPosition(BalloonHelpPosition);
  fHelpHint->SetMaxColumnSize(BalloonHelpMaxWidth);
  if (fHelpHint->Showing())
    fHelpHint->hide();
  else
    fHelpHint->ShowHint();
}

void TQelBalloonHelpButton::CloseBalloonHelp() { fHelpHint->hide(); }

}  // namespace qel
