#include "ui/kit/AboutControls.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

namespace qel {
namespace {

bool AboutIsClickOn(const QWidget& control, const QMouseEvent& event) {
  return event.button() == Qt::LeftButton && control.rect().contains(event.position().toPoint());
}

}  // namespace

TAboutLinkLabel::TAboutLinkLabel(const QString& caption, std::function<std::string()> address, QWidget* parent)
    : QLabel(caption, parent), fAddress(std::move(address)) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  setCursor(Qt::PointingHandCursor);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TAboutLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (fOnClick && AboutIsClickOn(*this, *event)) fOnClick();
}

void TAboutClickable::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (fOnClick && AboutIsClickOn(*this, *event)) fOnClick();
}

void TAboutClickable::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  fHot = true;
  update();
}

void TAboutClickable::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  fHot = false;
  update();
}

TAboutClosePanel::TAboutClosePanel(const QString& caption, QWidget* parent)
    : TAboutClickable(parent), fCaption(caption) {
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  setCursor(Qt::PointingHandCursor);
}

QColor TAboutClosePanel::FillColor() const { return QColor::fromRgb(IsHot() ? kHotColor : kColor); }

void TAboutClosePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FillColor());
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter, fCaption);
}

void TAboutCloseImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(IsHot() ? QColor(Qt::white) : QColor(0x7A, 0x84, 0x85));
  pen.setWidthF(std::max(1.5, height() / 8.0));
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.drawLine(box.topLeft(), box.bottomRight());
  painter.drawLine(box.topRight(), box.bottomLeft());
}

TAboutLogo::TAboutLogo(QString text, QWidget* parent) : QWidget(parent), fText(std::move(text)) {}

void TAboutLogo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Set at a large size and scaled down to the control, so the letters keep
  // their proportions however small the wordmark is.
  QFont font = this->font();
  font.setBold(true);
  font.setPixelSize(100);
  font.setLetterSpacing(QFont::PercentageSpacing, 130);
  const QFontMetricsF metrics(font);
  const QRectF bounds = metrics.tightBoundingRect(fText.toUpper());
  if (bounds.isEmpty()) return;
  QPainterPath path;
  path.addText(-bounds.left(), -bounds.top(), font, fText.toUpper());
  const qreal scale = std::min(width() / bounds.width(), height() / bounds.height());
  painter.scale(scale, scale);
  painter.fillPath(path, Qt::white);
}

void TAboutProgramIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal size = std::min(width(), height());
  const QRectF square(0, 0, size, size);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgb(TAboutClosePanel::kColor));
  painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), size / 6, size / 6);
  // A magnifier: a ring and a handle toward the bottom right.
  QPen pen(Qt::white);
  pen.setWidthF(size / 11);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QPointF centre(size * 0.43, size * 0.43);
  const qreal radius = size * 0.2;
  painter.drawEllipse(centre, radius, radius);
  const qreal reach = radius * 0.7071;
  painter.drawLine(centre + QPointF(reach, reach), QPointF(size * 0.76, size * 0.76));
}

}  // namespace qel
