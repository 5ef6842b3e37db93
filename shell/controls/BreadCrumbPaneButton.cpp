/*
 * Keeps a pane button's pictures in an image list and reports its clicks: SetGlyph paints one
 * glyph in four states, adds the images to the list and hands their indexes to the base class,
 * while a left release inside an enabled, pressed button calls OnClick.
 */
#include "shell/controls/BreadCrumbPaneButton.h"

#include <QtGui/QMouseEvent>

namespace qel {

QPixmap TGlyphImageList::GetPixmap(int index, bool /*enabled*/) const {
  if (index < 0 || index >= Count()) return {};
  return fPixmaps[static_cast<std::size_t>(index)];
}

// Indexes that Add returned before this no longer refer to their pictures, so buttons using the
// list need SetGlyph again.
void TGlyphImageList::Clear(QSize size) {
  fSize = size;
  fPixmaps.clear();
}

int TGlyphImageList::Add(const QImage& image) {
  fPixmaps.push_back(QPixmap::fromImage(image));
  return Count() - 1;
}

QFont PaneGlyphFont(int pixelSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(pixelSize, 6));
  return font;
}

void TQelPaneButton::SetGlyph(TGlyphImageList& list, QChar glyph, QSize size, int pixelSize) {
  fGlyph = glyph;
  TQelImageFromChar painter(this);
  painter.Font = PaneGlyphFont(pixelSize);
  painter.FillBackground = false;
  int indexes[4] = {-1, -1, -1, -1};
  const TQelImageFromCharState states[4] = {TQelImageFromCharState::bsNormal, TQelImageFromCharState::bsHot,
                                            TQelImageFromCharState::bsPressed, TQelImageFromCharState::bsDisabled};
  // Each call adds four more pictures; those of an earlier glyph stay in the list until Clear.
  for (int i = 0; i < 4; ++i) {
    painter.SetSize(size);
    painter.Paint(glyph, states[i]);
    indexes[i] = list.Add(painter.Image());
  }
  SetImageList(&list);
  SetImageIndex(indexes[0]);
  SetHotImageIndex(indexes[1]);
  SetPressedImageIndex(indexes[2]);
  SetDisabledImageIndex(indexes[3]);
}

void TQelPaneButton::mouseReleaseEvent(QMouseEvent* event) {
  // Read before the base handler runs, which may already end the pressed state.
  const bool wasPressed = IsPressed();
  TQelImageFromImageList::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && wasPressed && isEnabled() && rect().contains(event->position().toPoint()) &&
      OnClick)
    OnClick();
}

}  // namespace qel
