#pragma once
// The paint styles of the breadcrumb bar: each measures the crumbs by its own
// rules and draws background, crumbs, their arrows and the combo button
// through QStyle, in one paint order. The measuring rules are classes of
// their own over a text measurer, so the layout is tested without a window.
//   native:  the look of an address bar (tool buttons, no arrow glyph)
//   windows: the application style's tool buttons with arrow glyphs
//   classic: plain edges and frames

#include <memory>

#include <QtCore/QRect>
#include <QtGui/QImage>

#include "shell/controls/BreadCrumbModel.h"
#include "shell/controls/TextMeasurer.h"

class QPainter;

namespace qel {

class TCustomBreadCrumbControl;

// What both measuring rules read: the text measurer, the caption's margin
// and the scroll bar's width, which sizes the combo button.
class TBreadCrumbTextMeasurer : public IBreadCrumbMeasurer {
 public:
  TBreadCrumbTextMeasurer(const ITextMeasurer& text, int textMargin, int scrollBarWidth)
      : fText(text), fTextMargin(textMargin), fScrollBarWidth(scrollBarWidth) {}
  [[nodiscard]] int MeasureComboButton() const override { return fScrollBarWidth - 1; }

 protected:
  const ITextMeasurer& fText;
  int fTextMargin;
  int fScrollBarWidth;
};

// Themed styles: caption = text + the margin on both sides + 6 for the
// button's frame; button = the combo button's width.
class TBreadCrumbThemedMeasurer final : public TBreadCrumbTextMeasurer {
 public:
  using TBreadCrumbTextMeasurer::TBreadCrumbTextMeasurer;
  void MeasureItem(const TBreadCrumbItem& item, int& textZoneWidth, int& buttonZoneWidth) const override;
};

// Classic: button zone 10; caption = text + twice the margin + 2, and 2
// more to the button zone when there is one, else to the caption; a crumb
// without caption has a button zone of 12.
class TBreadCrumbClassicMeasurer final : public TBreadCrumbTextMeasurer {
 public:
  using TBreadCrumbTextMeasurer::TBreadCrumbTextMeasurer;
  void MeasureItem(const TBreadCrumbItem& item, int& textZoneWidth, int& buttonZoneWidth) const override;
};

// The glyph of a crumb's button: « for the overflow crumb, ▼ for a pressed
// one, ► otherwise.
[[nodiscard]] QChar BreadCrumbArrowGlyph(const TBreadCrumbItem& item) noexcept;

class TBreadCrumbStyleHook {
 public:
  explicit TBreadCrumbStyleHook(TCustomBreadCrumbControl& owner);
  virtual ~TBreadCrumbStyleHook() = default;

  // Background (the area moves past the location icon), layout when due,
  // combo button, the overflow crumb, then the crumbs from the first shown.
  void Paint(QPainter& painter);
  [[nodiscard]] virtual const IBreadCrumbMeasurer& Measurer() const = 0;

 protected:
  virtual void DrawBackground(QPainter& painter, QRect& area) = 0;
  virtual void DrawComboButton(QPainter& painter, QRect rect, TBreadCrumbZoneState state) = 0;
  virtual void DrawGlyphButton(QPainter& painter, QRect rect, TBreadCrumbZoneState state, const QImage& glyph,
                               TButtonPosition position) = 0;
  virtual void DrawItem(QPainter& painter, const TBreadCrumbItem& item) = 0;
  // The arrow of a crumb's button zone through DrawGlyphButton.
  void DrawArrow(QPainter& painter, const TBreadCrumbItem& item, QRect buttonRect);
  void DrawLocationIcon(QPainter& painter, QRect& area);

  TCustomBreadCrumbControl& fOwner;
  int fMargin;
  TFontTextMeasurer fTextMeasurer;
};

[[nodiscard]] std::unique_ptr<TBreadCrumbStyleHook> CreateBreadCrumbStyle(TBreadCrumbStyle style,
                                                                          TCustomBreadCrumbControl& owner);

}  // namespace qel
