/*
 * Draws the breadcrumb bar and measures its crumbs in a classic or a themed look.
 * CreateBreadCrumbStyle picks the hook, whose Paint draws the background, narrowing the area to
 * what the frame and the icon leave. It lays out the model in that area when new metrics are
 * needed, then draws the combo button and the shown crumbs. The style's own measurer feeds that
 * layout, so the widths it gives and the rectangles DrawItem uses must agree. Arrows not drawn by
 * the widget style are painted as glyph images in DrawArrow, which hands them back to the style's
 * DrawGlyphButton.
 */
#include "shell/controls/BreadCrumbStyles.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include "shell/controls/BreadCrumbControl.h"
#include "shell/controls/ImageControls.h"
#include "ui/kit/ImageCollectionList.h"

namespace qel {

namespace {

// An overflow crumb keeps its text and has only the zone hidden, while the root has no text at
// all, so both are tested.
bool BreadCrumbCaptionShown(const TBreadCrumbItem& item) {
  return item.CaptionState != TBreadCrumbZoneState::zsHidden && !item.Caption.isEmpty();
}

bool BreadCrumbButtonShown(const TBreadCrumbItem& item) {
  return item.ButtonState != TBreadCrumbZoneState::zsHidden && item.HasButton;
}

// Active and hot give the same flags, so a caption lit through its hot button looks as lit as the
// button does.
QStyle::State BreadCrumbStyleState(TBreadCrumbZoneState state, bool enabled) {
  QStyle::State result = enabled ? QStyle::State_Enabled : QStyle::State_None;
  switch (state) {
    case TBreadCrumbZoneState::zsActive:
    case TBreadCrumbZoneState::zsHot:
      result |= QStyle::State_MouseOver | QStyle::State_Raised | QStyle::State_AutoRaise;
      break;
    case TBreadCrumbZoneState::zsDown:
      result |= QStyle::State_Sunken | QStyle::State_On;
      break;
    default:
      result |= QStyle::State_AutoRaise;
      break;
  }
  return result;
}

// A tool button's panel for a zone; nothing for a normal one, as in an
// address bar.
void BreadCrumbDrawPanel(QPainter& painter, const QWidget& owner, QRect rect, TBreadCrumbZoneState state) {
  if (state == TBreadCrumbZoneState::zsNormal || state == TBreadCrumbZoneState::zsHidden) return;
  QStyleOptionToolButton option;
  option.initFrom(&owner);
  option.rect = rect;
  // Replaces the state from initFrom rather than adding to it, since that one describes the whole
  // bar: with the mouse over the bar, a pressed zone would carry the hover flag as well.
  option.state = BreadCrumbStyleState(state, owner.isEnabled());
  owner.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &owner);
}

constexpr int kTextFlags = Qt::AlignCenter | Qt::TextSingleLine;

class TBreadCrumbThemedStyle : public TBreadCrumbStyleHook {
 public:
  // fTextMeasurer belongs to the base class and so exists before fMeasurer is built from it.
  TBreadCrumbThemedStyle(TCustomBreadCrumbControl& owner, bool native)
      : TBreadCrumbStyleHook(owner),
        fNative(native),
        fMeasurer(fTextMeasurer, owner.TextMargin(), owner.style()->pixelMetric(QStyle::PM_ScrollBarExtent)) {}
  [[nodiscard]] const IBreadCrumbMeasurer& Measurer() const override { return fMeasurer; }

 protected:
  void DrawBackground(QPainter& painter, QRect& area) override {
    QStyleOptionFrame frame;
    frame.initFrom(&fOwner);
    frame.rect = area;
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    painter.fillRect(area, fOwner.palette().color(QPalette::Base));
    fOwner.style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, &fOwner);
    area.adjust(1, 1, -1, -1);
    DrawLocationIcon(painter, area);
  }
  void DrawComboButton(QPainter& painter, QRect rect, TBreadCrumbZoneState state) override {
    BreadCrumbDrawPanel(painter, fOwner, rect, state);
    QStyleOption arrow;
    arrow.initFrom(&fOwner);
    arrow.rect = rect.adjusted(rect.width() / 4, rect.height() / 3, -rect.width() / 4, -rect.height() / 3);
    fOwner.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, &fOwner);
  }
  void DrawGlyphButton(QPainter& painter, QRect rect, TBreadCrumbZoneState state, const QImage& glyph,
                       TButtonPosition /*position*/) override {
    BreadCrumbDrawPanel(painter, fOwner, rect, state);
    // right() is the last pixel, so left + right + 1 is twice the centre: a glyph 8 wide in a
    // button 12 wide at 10 starts at (10 + 21 + 1 - 8) / 2 = 12.
    if (!glyph.isNull())
      painter.drawImage(QPoint((rect.left() + rect.right() + 1 - glyph.width()) / 2,
                               (rect.top() + rect.bottom() + 1 - glyph.height()) / 2),
                        glyph);
  }
  void DrawItem(QPainter& painter, const TBreadCrumbItem& item) override {
    QRect bounds = item.BoundsRect;
    if (fNative) bounds.setBottom(bounds.bottom() - 1);
    if (BreadCrumbCaptionShown(item) && item.CaptionWidth > 0) {
      // The native look shows the caption of a crumb whose button is hot
      // as the other side of one split button.
      const QRect caption(bounds.left(), bounds.top(), item.CaptionWidth, bounds.height());
      BreadCrumbDrawPanel(painter, fOwner, caption, item.CaptionState);
      painter.setPen(fOwner.palette().color(QPalette::Text));
      // Set before fontMetrics() is asked, because the text has to be shortened by the font it is
      // drawn in.
      painter.setFont(fOwner.font());
      const QString text = painter.fontMetrics().elidedText(item.Caption, Qt::ElideRight,
                                                            std::max(caption.width() - 2 * fOwner.TextMargin(), 0));
      painter.drawText(caption, kTextFlags, text);
    }
    if (BreadCrumbButtonShown(item)) {
      // BoundsRect is one pixel wider than both zones together, so this starts where the caption
      // ends: a crumb at 13 with zones of 54 and 12 has right() at 79, and 79 + 1 - 12 - 1 = 67.
      const QRect button(bounds.right() + 1 - item.ButtonWidth - 1, bounds.top(), item.ButtonWidth, bounds.height());
      // The overflow crumb has a glyph of its own instead of an arrow of the widget style, so it
      // goes through DrawArrow even in the native look.
      if (fNative && !item.Overflow()) {
        BreadCrumbDrawPanel(painter, fOwner, button, item.ButtonState);
        QStyleOption arrow;
        arrow.initFrom(&fOwner);
        arrow.rect = button.adjusted(2, button.height() / 3, -2, -button.height() / 3);
        fOwner.style()->drawPrimitive(item.Down ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
                                      &arrow, &painter, &fOwner);
      } else {
        DrawArrow(painter, item, button);
      }
    }
  }

 private:
  bool fNative;
  TBreadCrumbThemedMeasurer fMeasurer;
};

class TBreadCrumbClassicStyle : public TBreadCrumbStyleHook {
 public:
  explicit TBreadCrumbClassicStyle(TCustomBreadCrumbControl& owner)
      : TBreadCrumbStyleHook(owner),
        fMeasurer(fTextMeasurer, owner.TextMargin(), owner.style()->pixelMetric(QStyle::PM_ScrollBarExtent)) {}
  [[nodiscard]] const IBreadCrumbMeasurer& Measurer() const override { return fMeasurer; }

 protected:
  void DrawBackground(QPainter& painter, QRect& area) override {
    painter.fillRect(area, fOwner.palette().color(QPalette::Base));
    QStyleOptionFrame frame;
    frame.initFrom(&fOwner);
    frame.rect = area;
    frame.lineWidth = 2;
    frame.state |= QStyle::State_Sunken;
    fOwner.style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, &fOwner);
    area.adjust(2, 2, -2, -2);
    DrawLocationIcon(painter, area);
  }
  void DrawComboButton(QPainter& painter, QRect rect, TBreadCrumbZoneState state) override {
    QStyleOptionButton button;
    button.initFrom(&fOwner);
    button.rect = rect;
    button.state |= state == TBreadCrumbZoneState::zsDown ? QStyle::State_Sunken : QStyle::State_Raised;
    fOwner.style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, &fOwner);
    // Copied from the button, so the arrow carries the same sunken or raised flag.
    QStyleOption arrow = button;
    arrow.rect = rect.adjusted(3, rect.height() / 3, -3, -rect.height() / 3);
    fOwner.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, &fOwner);
  }
  void DrawGlyphButton(QPainter& painter, QRect rect, TBreadCrumbZoneState state, const QImage& glyph,
                       TButtonPosition /*position*/) override {
    if (state != TBreadCrumbZoneState::zsNormal) DrawEdge(painter, rect, state == TBreadCrumbZoneState::zsDown);
    if (!glyph.isNull())
      painter.drawImage(QPoint((rect.left() + rect.right() + 1 - glyph.width()) / 2,
                               (rect.top() + rect.bottom() + 1 - glyph.height()) / 2),
                        glyph);
  }
  // The classic look puts one edge around the whole crumb as soon as a shown zone is not normal,
  // and moves the caption by one pixel while the crumb is down.
  void DrawItem(QPainter& painter, const TBreadCrumbItem& item) override {
    const bool captionShown = BreadCrumbCaptionShown(item);
    const bool buttonShown = BreadCrumbButtonShown(item);
    if ((captionShown && item.CaptionState != TBreadCrumbZoneState::zsNormal) ||
        (buttonShown && item.ButtonState != TBreadCrumbZoneState::zsNormal))
      DrawEdge(painter, item.BoundsRect, item.Down);
    if (captionShown && item.CaptionWidth > 0) {
      QRect caption(item.BoundsRect.left(), item.BoundsRect.top(), item.CaptionWidth, item.BoundsRect.height());
      if (item.Down) caption.translate(1, 1);
      caption.adjust(2, 0, -2, 0);
      painter.setPen(fOwner.palette().color(QPalette::Text));
      painter.setFont(fOwner.font());
      painter.drawText(caption, kTextFlags,
                       painter.fontMetrics().elidedText(item.Caption, Qt::ElideRight, caption.width()));
    }
    if (buttonShown) {
      QRect button(item.BoundsRect.right() + 1 - item.ButtonWidth - 1, item.BoundsRect.top(), item.ButtonWidth,
                   item.BoundsRect.height());
      // The line parts the two zones inside their common edge; without a caption there is nothing
      // to part.
      if (captionShown && item.ButtonState != TBreadCrumbZoneState::zsNormal) {
        painter.setPen(fOwner.palette().color(QPalette::Mid));
        painter.drawLine(button.topLeft(), button.bottomLeft());
      }
      button.setLeft(button.left() + 1);
      DrawArrow(painter, item, button);
    }
  }

 private:
  void DrawEdge(QPainter& painter, QRect rect, bool sunken) {
    QStyleOptionFrame frame;
    frame.initFrom(&fOwner);
    frame.rect = rect;
    frame.lineWidth = 1;
    frame.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    fOwner.style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, &fOwner);
  }

  TBreadCrumbClassicMeasurer fMeasurer;
};

}  // namespace

// The caption's width does not depend on whether there is a button, unlike in the classic
// measurer.
void TBreadCrumbThemedMeasurer::MeasureItem(const TBreadCrumbItem& item, int& textZoneWidth,
                                            int& buttonZoneWidth) const {
  textZoneWidth = 0;
  buttonZoneWidth = 0;
  if (BreadCrumbCaptionShown(item)) textZoneWidth = fText.TextWidth(item.Caption) + 2 * fTextMargin + 6;
  if (BreadCrumbButtonShown(item)) buttonZoneWidth = MeasureComboButton();
}

// A button takes 12 with or without a caption beside it. The caption's extra is 2 next to a button
// and 4 alone, so text of 30 with margins of 6 gives 44 and 12, or 46 and 0.
void TBreadCrumbClassicMeasurer::MeasureItem(const TBreadCrumbItem& item, int& textZoneWidth,
                                             int& buttonZoneWidth) const {
  textZoneWidth = 0;
  buttonZoneWidth = 0;
  const bool captionShown = BreadCrumbCaptionShown(item);
  const bool buttonShown = BreadCrumbButtonShown(item);
  if (!captionShown && !buttonShown) return;
  if (buttonShown) buttonZoneWidth = 10;
  if (captionShown) {
    textZoneWidth = fText.TextWidth(item.Caption) + 2 * fTextMargin + 2;
    if (buttonShown)
      buttonZoneWidth += 2;
    else
      textZoneWidth += 2;
  } else if (buttonShown) {
    buttonZoneWidth = 12;
  }
}

// Overflow is tested first, so a pressed overflow crumb keeps its own glyph.
QChar BreadCrumbArrowGlyph(const TBreadCrumbItem& item) noexcept {
  if (item.Overflow()) return QChar(0x00AB);
  return item.Down ? QChar(0x25BC) : QChar(0x25BA);
}

TBreadCrumbStyleHook::TBreadCrumbStyleHook(TCustomBreadCrumbControl& owner)
    : fOwner(owner), fMargin(2), fTextMeasurer(owner.font()) {}

// Moves the left edge of area past the icon: from 1, an icon 16 wide is drawn at 1 + 2 * 2 = 5 and
// the crumbs begin at 5 + 16 + 2 = 23. Without a glyph or an image list, area stays as it was.
void TBreadCrumbStyleHook::DrawLocationIcon(QPainter& painter, QRect& area) {
  const int glyph = fOwner.GlyphIndex();
  if (glyph < 0 || fOwner.Images() == nullptr) return;
  const TCustomImageList& images = *fOwner.Images();
  const int left = area.left() + fMargin * fMargin;
  const int top = (area.top() + area.bottom() + 1 - images.Height()) / 2;
  painter.drawPixmap(left, top, images.GetPixmap(glyph, fOwner.isEnabled()));
  area.setLeft(left + images.Width() + fMargin);
}

void TBreadCrumbStyleHook::DrawArrow(QPainter& painter, const TBreadCrumbItem& item, QRect buttonRect) {
  QRect glyphRect = buttonRect;
  // Only the size of this rectangle is used, so an overflow button of 12 by 24 asks for an image
  // of 20 by 36; DrawGlyphButton centres the image on the button again.
  if (item.Overflow()) glyphRect.adjust(-4, -8, 4, 4);
  // A font Debian ships (DejaVu Sans) has all three glyphs.
  TQelImageFromChar glyph(&fOwner);
  glyph.Font = QFont(QStringLiteral("DejaVu Sans"));
  // A font set in pixels reports a point size of -1, which ends at the floor of 5.
  glyph.Font.setPointSizeF(std::max(fOwner.font().pointSizeF() - 3, 5.0));
  glyph.FillBackground = false;
  glyph.ColorNormal = fOwner.palette().color(QPalette::Text);
  glyph.SetSize(glyphRect.size().boundedTo(QSize(64, 64)).expandedTo(QSize(1, 1)));
  glyph.Paint(BreadCrumbArrowGlyph(item), TQelImageFromCharState::bsNormal);
  DrawGlyphButton(painter, buttonRect, item.ButtonState, glyph.Image(), TButtonPosition::bpMiddle);
}

void TBreadCrumbStyleHook::Paint(QPainter& painter) {
  if (fOwner.EditMode()) return;
  QRect area = fOwner.PaneFreeRect();
  DrawBackground(painter, area);
  if (fOwner.NeedMetrics()) {
    // area has lost the frame and the icon by now, so the layout cannot run before DrawBackground;
    // the drawing below in turn needs the rectangles set here.
    fOwner.Model().Layout(area, fOwner.LayoutSettings(), Measurer());
    fOwner.LayoutDone();
  }
  TBreadCrumbModel& model = fOwner.Model();
  if (fOwner.HasComboButton()) DrawComboButton(painter, model.ComboRect(), model.ComboState());
  const int count = static_cast<int>(model.Items().size());
  // Begins at the overflow crumb: with three folded, crumbs 0 and 1 are hidden and 2 is drawn.
  const int first = model.OverflowCount() > 0 ? model.OverflowCount() - 1 : 0;
  for (int i = first; i < count; ++i) {
    const TBreadCrumbItem& item = model.Items()[static_cast<std::size_t>(i)];
    if (item.Visible()) DrawItem(painter, item);
  }
}

std::unique_ptr<TBreadCrumbStyleHook> CreateBreadCrumbStyle(TBreadCrumbStyle style, TCustomBreadCrumbControl& owner) {
  switch (style) {
    case TBreadCrumbStyle::bsClassic:
      return std::make_unique<TBreadCrumbClassicStyle>(owner);
    case TBreadCrumbStyle::bsWindowsThemed:
      return std::make_unique<TBreadCrumbThemedStyle>(owner, false);
    // Leaves the switch for the themed style with native set, as a value outside the enum would.
    case TBreadCrumbStyle::bsBreadCrumbThemed:
      break;
  }
  return std::make_unique<TBreadCrumbThemedStyle>(owner, true);
}

}  // namespace qel
