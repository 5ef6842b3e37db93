/*
 * Chooses, places and paints small pictures for controls. In TQelImageFromImageList the index
 * setters and the mouse, hover and enabled events change the state, ChooseImage turns that state
 * into one index and asks for a repaint, and paintEvent draws the index where ImageRect says. The
 * choice and the geometry are free functions that need no widget. TQelImageFromChar is independent
 * of this: it paints one glyph into an image of its own, which SetSize has to create first.
 */
#include "shell/controls/ImageControls.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "ui/kit/SystemImageList.h"

namespace qel {

// Pressed counts only together with hot. With Normal 0, Hot 1 and Pressed 2 a press under the
// mouse gives 2, and the same press after the mouse has left gives 0; with Hot -1 it gives 0
// either way.
int ChooseImageIndex(const TImageStateIndexes& indexes, bool enabled, bool hot, bool pressed) noexcept {
  if (!enabled && indexes.Disabled >= 0) return indexes.Disabled;
  if (hot && indexes.Hot >= 0) return pressed && indexes.Pressed >= 0 ? indexes.Pressed : indexes.Hot;
  return indexes.Normal;
}

QRect ImageTargetRect(QSize client, QSize natural, bool stretch, bool centerVertically) noexcept {
  QSize size = natural;
  if (stretch && natural.width() > 0 && natural.height() > 0) {
    // The smaller ratio keeps the whole picture inside and its proportions intact: 16 by 16 in 48
    // by 32 gives min(3, 2) = 2, so 32 by 32 at left (48 - 32) / 2 = 8.
    const double factor = std::min(static_cast<double>(client.width()) / natural.width(),
                                   static_cast<double>(client.height()) / natural.height());
    if (factor >= 1.2 || factor < 0.98)
      size = QSize(static_cast<int>(std::lround(natural.width() * factor)),
                   static_cast<int>(std::lround(natural.height() * factor)));
  }
  // Without the lower bound a picture larger than the area would start outside it: 20 wide in 10
  // gives -5, and its left edge would be cut off.
  const int left = std::max(static_cast<int>(std::lround((client.width() - size.width()) / 2.0)), 0);
  const int top =
      centerVertically ? std::max(static_cast<int>(std::lround((client.height() - size.height()) / 2.0)), 0) : 0;
  return {QPoint(left, top), size};
}

// Keeps a reference to the list, which therefore has to outlive the adapter.
TSystemImageListAdapter::TSystemImageListAdapter(const TQtSystemImageList& list, QObject* owner)
    : TCustomImageList(owner), fList(list) {}

int TSystemImageListAdapter::Width() const { return fList.Width(); }
int TSystemImageListAdapter::Height() const { return fList.Height(); }
int TSystemImageListAdapter::Count() const { return SystemIconCatalog().Count(); }

QPixmap TSystemImageListAdapter::GetPixmap(int index, bool enabled) const {
  QPixmap pixmap = fList.Pixmap(index);
  // A null pixmap goes back as it is, since there is nothing to convert.
  if (!enabled && !pixmap.isNull()) return QPixmap::fromImage(ToDisabledImage(pixmap.toImage()));
  return pixmap;
}

// ---- TQelImageFromImageList

TQelImageFromImageList::TQelImageFromImageList(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  // A transparent face: the parent's background shows around the picture.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void TQelImageFromImageList::SetImageList(TCustomImageList* value) {
  if (fImageList == value) return;
  // No new choice is needed: the index depends on the state, not on the list. Draws checks it
  // against the new list's count.
  fImageList = value;
  update();
}

void TQelImageFromImageList::SetImageIndex(int value) {
  fIndexes.Normal = value;
  ChooseImage();
}

void TQelImageFromImageList::SetHotImageIndex(int value) {
  fIndexes.Hot = value;
  ChooseImage();
}

void TQelImageFromImageList::SetPressedImageIndex(int value) {
  fIndexes.Pressed = value;
  ChooseImage();
}

void TQelImageFromImageList::SetDisabledImageIndex(int value) {
  fIndexes.Disabled = value;
  ChooseImage();
}

void TQelImageFromImageList::SetOverlayIndex(int value) {
  fOverlayIndex = value;
  update();
}

void TQelImageFromImageList::SetStretch(bool value) {
  fStretch = value;
  update();
}

void TQelImageFromImageList::SetCenterVertically(bool value) {
  fCenterVertically = value;
  update();
}

void TQelImageFromImageList::ChooseImage() {
  fCurrentImageIndex = ChooseImageIndex(fIndexes, isEnabled(), fIsHot, fPressed);
  update();
}

bool TQelImageFromImageList::Draws() const {
  // fImageList is a QPointer, so a list destroyed elsewhere reads as null here. The index is
  // checked on each call, as the list may have changed since it was chosen.
  if (fImageList == nullptr || fCurrentImageIndex < 0 || fCurrentImageIndex >= fImageList->Count()) return false;
  // A disabled control without a disabled picture draws nothing, although another index may still
  // be chosen.
  return isEnabled() || fIndexes.Disabled >= 0;
}

QRect TQelImageFromImageList::ImageRect() const {
  if (!Draws()) return {};
  return ImageTargetRect(size(), QSize(fImageList->Width(), fImageList->Height()), fStretch, fCenterVertically);
}

void TQelImageFromImageList::paintEvent(QPaintEvent* /*event*/) {
  const QRect target = ImageRect();
  if (target.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The disabled picture is a picture of its own, drawn as it is.
  const bool enabledLook = isEnabled() || fIndexes.Disabled >= 0;
  painter.drawPixmap(target, fImageList->GetPixmap(fCurrentImageIndex, enabledLook));
  if (fOverlayIndex >= 0 && fOverlayIndex < fImageList->Count())
    painter.drawPixmap(target, fImageList->GetPixmap(fOverlayIndex, enabledLook));
}

void TQelImageFromImageList::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  fIsHot = true;
  ChooseImage();
}

void TQelImageFromImageList::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  fIsHot = false;
  ChooseImage();
}

void TQelImageFromImageList::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // A press of another button counts as not pressed, so under a right press the hot picture stays.
  fPressed = event->button() == Qt::LeftButton;
  ChooseImage();
}

void TQelImageFromImageList::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  fPressed = false;
  ChooseImage();
}

void TQelImageFromImageList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // This event also comes when a parent is enabled or disabled, since isEnabled() changes with it.
  if (event->type() == QEvent::EnabledChange) ChooseImage();
}

// ---- TQelImageFromChar

TQelImageFromChar::TQelImageFromChar(const QWidget* styledControl) {
  const QPalette palette = styledControl != nullptr ? styledControl->palette() : QPalette();
  if (styledControl != nullptr) Font = styledControl->font();
  ColorBackground = palette.color(QPalette::Button);
  ColorNormal = QColor(128, 128, 128);
  ColorHot = palette.color(QPalette::Highlight);
  ColorPressed = palette.color(QPalette::Link);
  ColorDisabled = palette.color(QPalette::Disabled, QPalette::WindowText);
}

void TQelImageFromChar::SetSize(QSize size) {
  fImage = QImage(size, QImage::Format_ARGB32_Premultiplied);
  fImage.fill(Qt::transparent);
}

void TQelImageFromChar::Clear() {
  if (fImage.isNull()) return;
  // fill replaces the pixels instead of blending, so a transparent fill also wipes the previous
  // glyph.
  fImage.fill(FillBackground ? ColorBackground : QColor(Qt::transparent));
}

QColor TQelImageFromChar::StateColor(TQelImageFromCharState state) const noexcept {
  switch (state) {
    case TQelImageFromCharState::bsHot:
      return ColorHot;
    case TQelImageFromCharState::bsPressed:
      return ColorPressed;
    case TQelImageFromCharState::bsDisabled:
      return ColorDisabled;
    case TQelImageFromCharState::bsNormal:
      break;
  }
  return ColorNormal;
}

void TQelImageFromChar::Paint(QChar symbol, TQelImageFromCharState state, int top, int left) {
  Clear();
  if (fImage.isNull()) return;
  QPainter painter(&fImage);
  painter.setFont(Font);
  painter.setPen(StateColor(state));
  const QFontMetrics metrics(Font);
  const QString text(symbol);
  QPoint position(left, top);
  // Centred by advance width and line height: in 40 by 40 a glyph 12 wide and 14 high starts at
  // (14, 13).
  if (left == 0 && top == 0)
    position = QPoint((fImage.width() - metrics.horizontalAdvance(text)) / 2, (fImage.height() - metrics.height()) / 2);
  // TextDontClip lets ink that reaches beyond the advance width show instead of being cut.
  painter.drawText(QRect(position, QSize(metrics.horizontalAdvance(text), metrics.height())),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

}  // namespace qel
