/*
 * Checks the size, margin and distinctness of the selection pictures by looking at their pixels.
 * Two helpers scan the alpha channel, so the tests need no reference images and hold for whatever
 * style is in use.
 */
#include "shell/controls/SelectionStateImages.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QStyle>

#include "core/Exceptions.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

bool SelectionImageIsBlank(const QPixmap& pixmap) {
  // A known 32-bit format makes the alpha values readable in the same way whatever format the
  // pixmap uses.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

// Whether anything is drawn in the columns from x on.
bool SelectionImageDrawsFrom(const QPixmap& pixmap, int x0) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = x0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST(SelectionStateImages, OneImagePerStateDrawnAtTheStylesIndicatorSize) {
  QWidget owner;
  const int indicator = std::max(owner.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &owner),
                                 owner.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &owner));
  // Without a margin the column scan below starts at the image's right edge and has nothing to
  // look at; the margin of 5 is what tests the empty columns.
  for (const int margin : {0, 5}) {
    SCOPED_TRACE(margin);
    const TQelSelectionStateImageList images(owner, margin);
    EXPECT_EQ(images.Height(), indicator);
    EXPECT_EQ(images.Width(), indicator + margin);
    for (int i = 0; i < TQelSelectionStateImageList::kImageCount; ++i) {
      EXPECT_EQ(images.Image(i).size(), QSize(indicator + margin, indicator)) << i;
      // The box stays at the left; the margin is left empty.
      EXPECT_FALSE(SelectionImageDrawsFrom(images.Image(i), indicator)) << i;
    }
    // ssUnused shows no box; every other state shows a box of its own look.
    EXPECT_TRUE(SelectionImageIsBlank(images.Image(TQelSelectionState::ssUnused)));
    for (int i = 1; i < TQelSelectionStateImageList::kImageCount; ++i) {
      EXPECT_FALSE(SelectionImageIsBlank(images.Image(i))) << i;
      // Comparing with the lower indexes covers each pair once: image 3 is held against 1 and 2.
      for (int j = 1; j < i; ++j)
        EXPECT_NE(images.Image(i).toImage(), images.Image(j).toImage()) << i << " and " << j;
    }
    // The first index past the end and the last one before the start; the cast discards the
    // [[nodiscard]] result.
    EXPECT_THROW(static_cast<void>(images.Image(5)), EArgumentOutOfRangeException);
    EXPECT_THROW(static_cast<void>(images.Image(-1)), EArgumentOutOfRangeException);
  }
}

}  // namespace
}  // namespace qel
