/*
 * Paints through the caller's QPainter and keeps no state between calls. The percent bar computes
 * its edges, fills them directly or through the private gradient helper, and hands its caption to
 * the one-line text routine. The list highlight widens the cell rectangle, describes it to the
 * current style in an option and clips back to the cell. Changes to the painter's brush or clip
 * sit between save and restore, so the caller's settings survive. Recolouring edits an image in
 * place and needs no painter.
 */
#include "ui/kit/Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>

#include "options/common/ColorHelper.h"

namespace qel {
namespace {

// How far an unflagged side of the highlight reaches past the cell.
constexpr int kDrawingHighlightOverhang = 4;
// Texts are laid out in a box this tall; they are not clipped to it.
constexpr int kDrawingTextBoxHeight = 2000;
// How much the percent bar's track stands apart from the cell colour.
constexpr double kDrawingTrackReduction = 0.12;
// Captions up to this length are centred in the percent bar.
constexpr int kDrawingShortCaption = 8;

// A rectangle from left, top, right and bottom edges, right and bottom
// excluded; empty when they cross.
QRect DrawingFromEdges(int left, int top, int right, int bottom) {
  // QRect::right() lies one pixel inside x + width, so the callers carry excluded edges as plain
  // ints and convert them here. Left 10 and right 14 give width 4; left 5 and right 3 give width
  // 0, which paints nothing.
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

Qt::Alignment DrawingHorizontalAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    case TAlignment::taLeftJustify:
      // Left alignment shares the return below the switch, so a value outside the three cases also
      // ends up left-aligned.
      break;
  }
  return Qt::AlignLeft;
}

QStyleOptionViewItem DrawingHighlightOption(const QRect& paintRect, TListItemHighlight state,
                                            const QWidget* widget) {
  QStyleOptionViewItem option;
  // initFrom also copies the widget's rectangle and state, so it has to run before the fields set
  // below.
  if (widget != nullptr) option.initFrom(widget);
  else option.palette = QApplication::palette();
  option.rect = paintRect;
  option.showDecorationSelected = true;
  option.state |= QStyle::State_Enabled;
  // The four states reduce to two flags: Selected and SelectedNotFocus set the first, Hot the
  // second, HotSelected both.
  const bool selected = state != TListItemHighlight::Hot;
  const bool hot = state == TListItemHighlight::Hot || state == TListItemHighlight::HotSelected;
  if (selected) option.state |= QStyle::State_Selected;
  if (hot) option.state |= QStyle::State_MouseOver;
  // Set or cleared explicitly, because initFrom takes State_Active from the widget's window rather
  // than from the requested state.
  if (state == TListItemHighlight::SelectedNotFocus) option.state &= ~QStyle::State_Active;
  else option.state |= QStyle::State_Active;
  if (hot && !selected) {
    // Styles paint nothing for an item that is only hovered: a light tint
    // of the highlight stands for the hot state.
    QColor tint = option.palette.color(QPalette::Active, QPalette::Highlight);
    // Alpha 64 of 255 lets about three quarters of what lies beneath show through.
    tint.setAlpha(64);
    option.backgroundBrush = tint;
  }
  return option;
}

void DrawingFillLinear(QPainter& painter, TGradientDirection direction, const QRect& rect, TColor from,
                       TColor to) {
  // FillGradient can pass an empty half: cutting a width of 1 leaves a first half of width 0.
  if (rect.isEmpty()) return;
  const QPointF start = rect.topLeft();
  // The stop point lies on the excluded edge, x + width or y + height, so the colours spread over
  // the full extent. The other coordinate equals the start's, which keeps the gradient parallel to
  // its axis.
  const QPointF stop = direction == TGradientDirection::gdHorizontal ? QPointF(rect.x() + rect.width(), rect.y())
                                                                     : QPointF(rect.x(), rect.y() + rect.height());
  QLinearGradient gradient(start, stop);
  gradient.setColorAt(0, ToQColor(from));
  gradient.setColorAt(1, ToQColor(to));
  painter.fillRect(rect, gradient);
}

}  // namespace

int RoundHalfEven(double value) {
  // The default floating-point rounding mode rounds halves to even; NaN and
  // values beyond int are held at 0 and the ends of int.
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  // The range checks work on the double and come before the cast, because casting a value that int
  // cannot hold is undefined. Infinities pass through nearbyint and are caught here too.
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

TColor FromQColor(const QColor& color) { return RGBToColor(color.red(), color.green(), color.blue()); }

void DrawTextInRect(QPainter& painter, int x, int y, const QString& text, int width, TAlignment alignment) {
  if (width < 0) return;
  const QRect box(x, y, width, kDrawingTextBoxHeight);
  // Without Qt::TextShowMnemonic an "&" is an ordinary character.
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, width, Qt::TextSingleLine);
  // The text is already shortened with the metrics of the painter's current font, so the box width
  // serves for alignment here.
  painter.drawText(box, static_cast<int>(DrawingHorizontalAlignment(alignment) | Qt::AlignTop) |
                            Qt::TextSingleLine | Qt::TextDontClip,
                   shown);
}

QRect HighlightPaintRect(const QRect& rect, int sides) {
  // With sides = 3 (left and top), a 50 × 20 rectangle at (10, 10) keeps its corner and grows to
  // 54 × 24.
  const auto overhang = [sides](int flag) { return (sides & flag) != 0 ? 0 : kDrawingHighlightOverhang; };
  return rect.adjusted(-overhang(kHighlightLeft), -overhang(kHighlightTop), overhang(kHighlightRight),
                       overhang(kHighlightBottom));
}

void DrawListViewHighlight(QPainter& painter, const QRect& rect, TListItemHighlight state, int sides,
                           const QWidget* widget) {
  const QStyle* const style = widget != nullptr ? widget->style() : QApplication::style();
  const QStyleOptionViewItem option = DrawingHighlightOption(HighlightPaintRect(rect, sides), state, widget);
  painter.save();
  // The option holds the widened rectangle while the clip holds the cell, which cuts off the
  // overhanging border. Intersecting respects a clip the caller has already set.
  painter.setClipRect(rect, Qt::IntersectClip);
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, widget);
  painter.restore();
}

void DrawPercentBar(QPainter& painter, const QRect& rect, double fraction, TColor barColor, TColor endColor,
                    const QString& caption, TColor background) {
  // A fraction outside 0 … 1 would paint the bar past its track.
  const double shown = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  const QColor cell =
      painter.brush().style() != Qt::NoBrush ? painter.brush().color() : painter.background().color();
  const QColor track = ToQColor(TColorHelper::GetReducedColor(FromQColor(cell), kDrawingTrackReduction));

  // Integer division: heights below 40 give an inset of 1, a height of 60 gives 3.
  const int inset = std::max(1, rect.height() / 20);
  int left = rect.x() + inset;
  int top = rect.y() + inset;
  int right = rect.x() + rect.width() - inset;
  int bottom = rect.y() + rect.height() - inset;
  // The background fills everything inside the first inset. Moving the edges in by a second inset
  // leaves a ring of it visible around the track painted next.
  if (background != clNone) {
    painter.fillRect(DrawingFromEdges(left, top, right, bottom), ToQColor(background));
    left += inset;
    top += inset;
    right -= inset;
    bottom -= inset;
  }
  painter.fillRect(DrawingFromEdges(left, top, right, bottom), track);
  const QRect textRect = DrawingFromEdges(left + 1, top, right - 1, bottom);

  // For a rectangle 104 wide and 20 high at x = 0 without a background, the edges are 1 and 103; a
  // fraction of 0.5 gives 1 + 51 = 52, the excluded right edge of the bar.
  const int filled = left + RoundHalfEven((right - left) * shown);
  if (endColor == barColor) {
    painter.fillRect(DrawingFromEdges(left, top, filled, bottom), ToQColor(barColor));
  } else {
    // The gradient spans the whole track, so its colours do not depend on
    // the fraction; the part beyond the fraction gets the track again.
    DrawingFillLinear(painter, TGradientDirection::gdHorizontal, DrawingFromEdges(left, top, right, bottom),
                      barColor, endColor);
    painter.fillRect(DrawingFromEdges(filled, top, right, bottom), track);
  }

  // "Done" is centred by its length, while "Completed", nine characters without a percent sign,
  // starts at the left.
  const bool centred = caption.contains(QLatin1Char('%')) || caption.size() <= kDrawingShortCaption;
  const int captionHeight = painter.fontMetrics().height();
  painter.save();
  painter.setBrush(Qt::NoBrush);
  // Drawn last so that it lies over the bar. A font taller than the track makes the offset
  // negative, and the text then starts above the track.
  DrawTextInRect(painter, textRect.x(), textRect.y() + (textRect.height() - captionHeight) / 2, caption,
                 textRect.width(), centred ? TAlignment::taCenter : TAlignment::taLeftJustify);
  painter.restore();
}

void FillGradient(QPainter& painter, TGradientDirection direction, const QRect& rect, TColor start, TColor end,
                  TColor middle, const QRect* clip) {
  painter.save();
  if (clip != nullptr) painter.setClipRect(*clip, Qt::IntersectClip);
  if (middle == clNone) {
    DrawingFillLinear(painter, direction, rect, start, end);
  } else if (direction == TGradientDirection::gdHorizontal) {
    // Both halves use the cut as their shared edge, so they neither overlap nor leave a gap.
    // Halves round to even: a width of 5 is cut after 2 pixels, a width of 7 after 4.
    const int cut = rect.x() + RoundHalfEven(rect.width() / 2.0);
    const int right = rect.x() + rect.width();
    DrawingFillLinear(painter, direction, DrawingFromEdges(rect.x(), rect.y(), cut, rect.y() + rect.height()), start,
                      end);
    DrawingFillLinear(painter, direction, DrawingFromEdges(cut, rect.y(), right, rect.y() + rect.height()), middle,
                      end);
  } else {
    const int cut = rect.y() + RoundHalfEven(rect.height() / 2.0);
    const int bottom = rect.y() + rect.height();
    DrawingFillLinear(painter, direction, DrawingFromEdges(rect.x(), rect.y(), rect.x() + rect.width(), cut), start,
                      end);
    DrawingFillLinear(painter, direction, DrawingFromEdges(rect.x(), cut, rect.x() + rect.width(), bottom), middle,
                      end);
  }
  painter.restore();
}

void ReplaceSimilarColor(QImage& image, const QRect& rect, TColor color, int tolerance) {
  const QRect area = rect.intersected(image.rect());
  const QColor target = ToQColor(color);
  // The comparison is strict: for a channel value of 200, a tolerance of 10 accepts 191 to 209, 1
  // accepts 200 alone and 0 accepts nothing.
  const auto near = [tolerance](int a, int b) { return std::abs(a - b) < tolerance; };
  // QRect's bottom and right are inclusive, hence <=. For an empty intersection they lie before
  // top and left, so the loops do not run.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (near(pixel.red(), target.red()) && near(pixel.green(), target.green()) &&
          near(pixel.blue(), target.blue())) {
        QColor replaced = target;
        replaced.setAlpha(pixel.alpha());
        image.setPixelColor(x, y, replaced);
      }
    }
  }
}

}  // namespace qel
