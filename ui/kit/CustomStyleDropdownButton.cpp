/*
 * Draws the picture buttons of the search box and keeps their pictures in step with parent and
 * palette. The setters store an index and request a repaint; paintEvent then picks the hot or the
 * normal index and gets the pixmap from an image list looked up by parent widget. The bookmark
 * button computes both indexes from its flag and its palette, and again when palette or style
 * changes.
 */
#include "ui/kit/CustomStyleDropdownButton.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include "options/common/ColorHelper.h"
#include "ui/kit/CustomStyleDropdownRules.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"

namespace qel {

bool IsDropdownStyleDark(const QWidget& widget) {
  return TColorHelper::IsDark(SystemColorFromPalette(clWindow, widget.palette()));
}

TQelCustomStyleDropdownButton::TQelCustomStyleDropdownButton(QWidget* parent) : TQelSpeedButton(parent) {
  SetStyle(TSpeedButtonStyle::Rounded);
  // A press on a picture leaves the focus in the edit.
  setFocusPolicy(Qt::NoFocus);
  TakeImageList();
}

void TQelCustomStyleDropdownButton::SetImageIndex(const int value) {
  fImageIndex = value;
  update();
}

void TQelCustomStyleDropdownButton::SetHotImageIndex(const int value) {
  fHotImageIndex = value;
  update();
}

void TQelCustomStyleDropdownButton::SetLargeImages(const bool value) {
  fLargeImages = value;
  TakeImageList();
}

// Without a parent there is nothing to look up by, so the earlier list (null at first) stays, and
// paintEvent draws nothing while it is null.
void TQelCustomStyleDropdownButton::TakeImageList() {
  if (parentWidget() == nullptr) return;
  TQelResources& resources = QelResources();
  fImages = fLargeImages ? &resources.GetVirtualImageListLarge(parentWidget())
                         : &resources.GetVirtualImageList(parentWidget());
  update();
}

void TQelCustomStyleDropdownButton::paintEvent(QPaintEvent* /*event*/) {
  // No background and no frame: only the picture shows.
  const int index = underMouse() && fHotImageIndex >= 0 ? fHotImageIndex : fImageIndex;
  if (index < 0 || fImages == nullptr) return;
  const QPixmap pixmap = fImages->GetPixmap(index, isEnabled());
  if (pixmap.isNull()) return;
  // Measured in device-independent units, like width() and height(). A 32 by 32 picture in a 22 by
  // 20 button shrinks to 20 by 20 at x 1, y 0; a smaller one is centred, not enlarged.
  QSizeF size = pixmap.deviceIndependentSize();
  if (size.width() > width() || size.height() > height()) size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
  painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void TQelCustomStyleDropdownButton::changeEvent(QEvent* event) {
  TQelSpeedButton::changeEvent(event);
  if (event->type() == QEvent::ParentChange) TakeImageList();
}

TQelBookmarkButton::TQelBookmarkButton(QWidget* parent) : TQelCustomStyleDropdownButton(parent) { UpdateImages(); }

void TQelBookmarkButton::SetIsBookmark(const bool value) {
  fIsBookmark = value;
  UpdateImages();
}

void TQelBookmarkButton::UpdateImages() {
  const TBookmarkImages images = BookmarkButtonImages(fIsBookmark, IsDropdownStyleDark(*this));
  SetImageIndex(images.Image);
  SetHotImageIndex(images.HotImage);
}

// The base class goes first because it handles ParentChange.
void TQelBookmarkButton::changeEvent(QEvent* event) {
  TQelCustomStyleDropdownButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) UpdateImages();
}

}  // namespace qel
