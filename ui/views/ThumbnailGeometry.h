#pragma once
// The sizes and fitting rules of the thumbnail grid: the cell width of each
// icon size, the order in which zooming steps through the sizes, how a
// picture is fitted into a square cell picture and how a downloaded picture
// is scaled into the requested size.

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "model/ResultModelTypes.h"

namespace qel {

// The picture's side margins inside a cell: the picture is the cell width
// less twice this.
inline constexpr int kThumbnailSideMargin = 17;

// The cell width at 96 DPI (cells are square); the medium width for disabled,
// which shows no cells.
[[nodiscard]] int ThumbnailCellWidth(TThumbnailMode pMode) noexcept;
// The picture side at 96 DPI: the cell width less both side margins.
[[nodiscard]] int ThumbnailPictureSize(TThumbnailMode pMode) noexcept;

// One step of the list's zoom: larger goes from the rows to the smallest
// icons and up to the largest; smaller goes down and from the smallest icons
// back to the rows. The ends stay where they are.
[[nodiscard]] TThumbnailMode StepThumbnailModeFrom(TThumbnailMode pMode, bool pLarger) noexcept;

// The picture in a square of pSize, the new area filled with pBackground:
// aligned to the bottom (a taller picture loses rows at its top) and centred
// horizontally, the free space on the left being (size - width) / 2 rounded
// towards zero (a wider picture loses columns on both sides, the odd one on
// the right).
[[nodiscard]] QImage FitThumbnailToSquare(const QImage& pPicture, int pSize, const QColor& pBackground);

// Where a picture of pPicture's size is drawn in a pWidth x pHeight bitmap:
// scaled to touch the bitmap's edges on one axis with its aspect ratio kept
// (the other side rounded to the nearest pixel, halves to even), centred.
[[nodiscard]] QRect FittedPictureRect(QSize pPicture, int pWidth, int pHeight);
// The picture drawn smoothly into FittedPictureRect of a transparent
// pWidth x pHeight bitmap; a null image for a null picture or size.
[[nodiscard]] QImage ScalePictureInto(const QImage& pPicture, int pWidth, int pHeight);

}  // namespace qel
