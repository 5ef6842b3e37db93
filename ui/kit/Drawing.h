#pragma once
// Drawing operations that the kit's controls share on a QPainter: one line of
// text in a rectangle, the list-view highlight, the percentage bar, two-way
// gradients, and the clean-up of colours close to one colour in an image.
// GUI thread only.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>

#include "columns/ColumnInfo.h"
#include "options/common/Colors.h"
#include "ui/kit/PaletteColors.h"

class QImage;
class QPainter;
class QWidget;

namespace qel {

// The nearest integer, halves to even (2.5 gives 2, 3.5 gives 4); NaN gives
// 0, values beyond int the nearest end of int.
[[nodiscard]] int RoundHalfEven(double value);

// The colour's red, green and blue as a plain TColor, whatever its alpha
// (ToTColor of PaletteColors.h makes a transparent colour clNone instead).
[[nodiscard]] TColor FromQColor(const QColor& color);

// Draws the text as one line from (x, y), at most `width` wide, aligned
// within that width, top-aligned and not clipped; an ellipsis ends a text
// that does not fit. "&" is shown as it stands, never as a mnemonic. Nothing
// for a negative width.
void DrawTextInRect(QPainter& painter, int x, int y, const QString& text, int width, TAlignment alignment);

// The state of a list item that the highlight shows.
enum class TListItemHighlight { Hot, Selected, SelectedNotFocus, HotSelected };

// Sides of a highlight that show the style's border; the others run on into
// the neighbouring cells.
inline constexpr int kHighlightLeft = 1;
inline constexpr int kHighlightTop = 2;
inline constexpr int kHighlightRight = 4;
inline constexpr int kHighlightBottom = 8;
inline constexpr int kHighlightAllSides = 15;

// The rectangle the highlight is painted into: each side whose flag is clear
// moved 4 pixels outward, so that after clipping to `rect` the style's
// rounded border shows only on the flagged sides.
[[nodiscard]] QRect HighlightPaintRect(const QRect& rect, int sides);
// Paints the style's item-view highlight (the style of the widget, else the
// application's) for the state into the rectangle, border on the flagged
// sides only, clipped to the rectangle.
void DrawListViewHighlight(QPainter& painter, const QRect& rect, TListItemHighlight state, int sides,
                           const QWidget* widget = nullptr);

// A horizontal bar showing the fraction (0 … 1; other values and NaN are
// taken as the nearest end, NaN as 0) of the rectangle: a frame of
// height / 20 (at least 1) pixels, the background (unless clNone) as a
// further frame, a track slightly apart from the painter's brush colour
// (its background colour without a brush), the bar in barColor or as a
// gradient from barColor to endColor, and the caption in the painter's pen
// and font, centred when it holds "%" or has at most 8 characters, else
// left-aligned, vertically centred.
void DrawPercentBar(QPainter& painter, const QRect& rect, double fraction, TColor barColor, TColor endColor,
                    const QString& caption, TColor background);

enum class TGradientDirection { gdHorizontal, gdVertical };

// Fills the rectangle with a gradient from start to end along the direction.
// With a middle colour other than clNone the rectangle is cut in two halves
// along the direction: the first runs from start to end, the second from the
// middle colour to end. With a clip rectangle only its part is painted; the
// painter's clip is restored in every case.
void FillGradient(QPainter& painter, TGradientDirection direction, const QRect& rect, TColor start, TColor end,
                  TColor middle = clNone, const QRect* clip = nullptr);

// Every pixel of the rectangle (clipped to the image) whose red, green and
// blue each differ from the colour's by less than the tolerance takes the
// colour (its alpha kept). Cleans the smoothed edges of glyphs before that
// colour is made transparent.
void ReplaceSimilarColor(QImage& image, const QRect& rect, TColor color, int tolerance);

}  // namespace qel
