#pragma once
// The buttons of the breadcrumb bar's panes: an image control with a click,
// whose pictures for the four states are one glyph of a font Debian ships
// (DejaVu Sans), painted into an image list of the pane's own.

#include <functional>
#include <vector>

#include <QtGui/QPixmap>

#include "shell/controls/ImageControls.h"

namespace qel {

// Pictures added one by one, all of one size.
class TGlyphImageList final : public TCustomImageList {
 public:
  explicit TGlyphImageList(QObject* owner) : TCustomImageList(owner) {}
  [[nodiscard]] int Width() const override { return fSize.width(); }
  [[nodiscard]] int Height() const override { return fSize.height(); }
  [[nodiscard]] int Count() const override { return static_cast<int>(fPixmaps.size()); }
  [[nodiscard]] QPixmap GetPixmap(int index, bool enabled = true) const override;
  void Clear(QSize size);
  int Add(const QImage& image);

 private:
  QSize fSize;
  std::vector<QPixmap> fPixmaps;
};

// The font of the panes' glyphs.
[[nodiscard]] QFont PaneGlyphFont(int pixelSize);

class TQelPaneButton final : public TQelImageFromImageList {
 public:
  explicit TQelPaneButton(QWidget* parent) : TQelImageFromImageList(parent) {}
  // Paints the glyph in the four states into the list and takes them as its
  // normal, hot, pressed and disabled pictures.
  void SetGlyph(TGlyphImageList& list, QChar glyph, QSize size, int pixelSize);
  [[nodiscard]] QChar Glyph() const noexcept { return fGlyph; }
  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QChar fGlyph;
};

}  // namespace qel
