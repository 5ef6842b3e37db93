/*
 * Measures, places and paints a balloon window and keeps track of the one tip made through
 * ShowBalloonTip. That function closes the previous tip, builds a new one, records it with its
 * control, moves the focus and shows it. The constructor runs Layout once, and painting later uses
 * the rectangles stored there. A tip can go away by its timer, by a click or with its control, so
 * the shared pointers are QPointers that turn null when their object is deleted.
 */
#include "ui/kit/BalloonTip.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include "ui/kit/ControlHelpers.h"

namespace qel {
namespace {

// Sizes at 96 PPI.
constexpr int kBalloonPadding = 8;
constexpr int kBalloonIconSize = 16;
constexpr int kBalloonPointerHeight = 10;
constexpr int kBalloonPointerOffset = 20;
constexpr int kBalloonRadius = 6;
// Room for text when no maximum width is given.
constexpr int kBalloonUnlimitedWidth = 4000;

// The one tip of the program and the control it belongs to.
QPointer<TBalloonTip> gBalloonTip;
QPointer<QWidget> gBalloonTipControl;

// None shares the information image only to complete the switch; paintEvent does not ask for an
// image in that case.
QStyle::StandardPixmap BalloonIconPixmap(TBalloonTipIcon icon) {
  switch (icon) {
    case TBalloonTipIcon::Warning:
      return QStyle::SP_MessageBoxWarning;
    case TBalloonTipIcon::Error:
      return QStyle::SP_MessageBoxCritical;
    case TBalloonTipIcon::Information:
    case TBalloonTipIcon::None:
      break;
  }
  return QStyle::SP_MessageBoxInformation;
}

// Layout measures with this font and paintEvent draws with it; if the two differed, the title
// would no longer fit its rectangle.
QFont BalloonTitleFont(const QFont& font) {
  QFont title = font;
  title.setBold(true);
  return title;
}

// Closing only schedules the deletion, so the QPointer would stay set until the event loop runs.
// Clearing both pointers by hand makes the tip count as gone at once.
void BalloonCloseCurrent() {
  if (gBalloonTip != nullptr) gBalloonTip->close();
  gBalloonTip = nullptr;
  gBalloonTipControl = nullptr;
}

}  // namespace

TBalloonTip::TBalloonTip(QWidget& control, const QString& title, const QString& text, TBalloonTipIcon icon,
                         int maxWidth, std::chrono::milliseconds hideDelay)
    : QWidget(&control, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      fTitle(title), fText(text), fIcon(icon), fMaxWidth(maxWidth), fHideTimer(new QTimer(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The window is a rectangle, but the balloon is not; the area beside the pointer and outside the
  // round corners must stay see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  fHideTimer->setSingleShot(true);
  fHideTimer->setInterval(static_cast<int>(std::max<std::chrono::milliseconds::rep>(hideDelay.count(), 0)));
  // A delay of zero or less leaves this false and ShowAt does not start the timer; a timer started
  // with 0 would close the tip almost at once.
  fHideDelayed = hideDelay.count() > 0;
  connect(fHideTimer, &QTimer::timeout, this, &QWidget::close);
  // Must follow setFont, because the text is measured with the tip's own font.
  Layout();
}

// Works downward: pointer, padding, a head row with icon and title, then the text. At 96 PPI with
// an icon, the head row starts at 10 + 8 = 18 and the title 16 + 4 = 20 pixels right of the
// padding.
void TBalloonTip::Layout() {
  const int padding = ScaleValue(*this, kBalloonPadding);
  const int iconSize = fIcon == TBalloonTipIcon::None ? 0 : ScaleValue(*this, kBalloonIconSize);
  const int textLimit = fMaxWidth > 0 ? ScaleValue(*this, fMaxWidth) : kBalloonUnlimitedWidth;
  const QFontMetrics titleMetrics(BalloonTitleFont(font()));
  const int titleLeft = iconSize > 0 ? iconSize + padding / 2 : 0;
  // The title shares its row with the icon, so it wraps earlier than the text. The lower limit of
  // 1 keeps the wrap width positive when the maximum is narrower than the icon.
  const QRect titleSize =
      fTitle.isEmpty() ? QRect() : titleMetrics.boundingRect(QRect(0, 0, std::max(1, textLimit - titleLeft), 0),
                                                             Qt::TextWordWrap, fTitle);
  const QRect textSize =
      fText.isEmpty() ? QRect() : fontMetrics().boundingRect(QRect(0, 0, textLimit, 0), Qt::TextWordWrap, fText);
  const int headHeight = std::max(iconSize, titleSize.height());
  const int top = ScaleValue(*this, kBalloonPointerHeight) + padding;
  fIconRect = QRect(padding, top + (headHeight - iconSize) / 2, iconSize, iconSize);
  fTitleRect = QRect(padding + titleLeft, top + (headHeight - titleSize.height()) / 2, titleSize.width(),
                     titleSize.height());
  const int textTop = top + headHeight + (headHeight > 0 && !fText.isEmpty() ? padding / 2 : 0);
  fTextRect = QRect(padding, textTop, textSize.width(), textSize.height());
  const int contentWidth = std::max(titleLeft + titleSize.width(), textSize.width());
  // Leaves room for the whole pointer even with a tiny text: at 96 PPI its base runs from 10 to
  // 30, and the window is at least 40 wide.
  const int width = std::max(contentWidth + 2 * padding, 2 * ScaleValue(*this, kBalloonPointerOffset));
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. An empty text has height
  // 0 and adds nothing.
  resize(width, fTextRect.bottom() + 1 + padding);
}

void TBalloonTip::ShowAt(const QPoint& target) {
  QPoint origin(target.x() - ScaleValue(*this, kBalloonPointerOffset), target.y());
  if (const QScreen* const screen = QGuiApplication::screenAt(target); screen != nullptr) {
    const QRect room = screen->availableGeometry();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a tip wider than the screen starts at its left edge. With a room of 0 to 1000 and
    // a width of 200, an origin of 930 becomes 800.
    origin.setX(std::clamp(origin.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
  }
  move(origin);
  show();
  raise();
  if (fHideDelayed) fHideTimer->start();
}

void TBalloonTip::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal pointerHeight = ScaleValue(*this, kBalloonPointerHeight);
  const qreal pointerX = ScaleValue(*this, kBalloonPointerOffset);
  const qreal radius = ScaleValue(*this, kBalloonRadius);
  const QRectF body(0.5, pointerHeight + 0.5, width() - 1.0, height() - pointerHeight - 1.0);
  QPainterPath shape;
  shape.addRoundedRect(body, radius, radius);
  QPainterPath pointer;
  // The base lies one pixel inside the body so that the two paths overlap and united() yields one
  // outline, without a line across the pointer's base.
  pointer.moveTo(pointerX - pointerHeight, body.top() + 1);
  pointer.lineTo(pointerX, 0.5);
  pointer.lineTo(pointerX + pointerHeight, body.top() + 1);
  pointer.closeSubpath();
  shape = shape.united(pointer);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setBrush(palette().color(QPalette::ToolTipBase));
  painter.drawPath(shape);

  if (fIcon != TBalloonTipIcon::None)
    style()->standardIcon(BalloonIconPixmap(fIcon), nullptr, this).paint(&painter, fIconRect);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setFont(BalloonTitleFont(font()));
  painter.drawText(fTitleRect, Qt::TextWordWrap, fTitle);
  painter.setFont(font());
  painter.drawText(fTextRect, Qt::TextWordWrap, fText);
}

void TBalloonTip::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The deletion is deferred, so the object outlives this handler.
  close();
}

void ShowBalloonTip(QWidget& control, const QString& title, const QString& text, TBalloonTipIcon icon,
                    int maxWidth) {
  if (!control.isActiveWindow()) return;
  // Once the earlier tip has been deleted its pointer is null, so the same control can get a new
  // one.
  if (gBalloonTip != nullptr && gBalloonTipControl == &control) return;
  BalloonCloseCurrent();
  auto* const tip = new TBalloonTip(control, title, text, icon, maxWidth);
  // Recorded before the focus moves, so code that reacts to the focus change already finds this
  // tip as the current one.
  gBalloonTip = tip;
  gBalloonTipControl = &control;
  control.update();
  TrySetFocus(&control);
  // The middle of the control's bottom edge.
  tip->ShowAt(control.mapToGlobal(QPoint(control.width() / 2, control.height() - 2)));
}

void HideBalloonTip(QWidget& control) {
  BalloonCloseCurrent();
  control.update();
}

TBalloonTip* CurrentBalloonTip() { return gBalloonTip; }

// The tip is tested first because a tip closed by its timer or a click leaves the control pointer
// set.
QWidget* CurrentBalloonTipControl() { return gBalloonTip != nullptr ? gBalloonTipControl.data() : nullptr; }

}  // namespace qel
