/*
 * Tests the picture widget and the glyph painter without showing a window. Mouse and hover events
 * are sent straight to the widget, and Render draws it onto a white image whose pixels are then
 * compared. TColourImageList gives each index a colour of its own, so the colour of a pixel tells
 * which picture was drawn. The scaling rule is checked apart from that, as a table of sizes and
 * expected rectangles.
 */
#include "shell/controls/ImageControls.h"

#include <gtest/gtest.h>

#include <vector>

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Square pictures of one colour each, index = position in the list.
class TColourImageList final : public TCustomImageList {
 public:
  // No owner: the tests keep the list on the stack, declared before the widget that points to it
  // and so destroyed after it.
  TColourImageList(std::vector<QColor> colours, int size) : TCustomImageList(nullptr), fColours(std::move(colours)), fSize(size) {}
  [[nodiscard]] int Width() const override { return fSize; }
  [[nodiscard]] int Height() const override { return fSize; }
  [[nodiscard]] int Count() const override { return static_cast<int>(fColours.size()); }
  [[nodiscard]] QPixmap GetPixmap(int index, bool /*enabled*/) const override {
    QPixmap pixmap(fSize, fSize);
    // at() throws for an index outside the list, so asking for a picture that does not exist
    // cannot pass unnoticed.
    pixmap.fill(fColours.at(static_cast<std::size_t>(index)));
    return pixmap;
  }

 private:
  std::vector<QColor> fColours;
  int fSize;
};

void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button) {
  // As in Qt's own events, a release no longer counts its button among those held down.
  QMouseEvent event(type, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

void SendEnter(QWidget& widget, bool enter) {
  if (enter) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &event);
  } else {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
  }
}

QImage Render(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  // DrawChildren alone leaves out the widget's background, so the white stays wherever no picture
  // is painted.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(ImageFromImageList, ChoosesThePictureOfItsStateAndNeverThePressedOneForARightPress) {
  TColourImageList list({Qt::red, Qt::green, Qt::blue, Qt::black}, 16);
  TQelImageFromImageList image;
  image.resize(16, 16);
  EXPECT_EQ(image.CurrentImageIndex(), -1);
  image.SetImageList(&list);
  EXPECT_TRUE(image.ImageRect().isEmpty()) << "an image list but no index draws nothing";

  image.SetImageIndex(0);
  image.SetHotImageIndex(1);
  SendEnter(image, true);
  EXPECT_EQ(image.CurrentImageIndex(), 1);
  SendMouse(image, QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_EQ(image.CurrentImageIndex(), 1) << "no pressed picture: the hot one stays";
  SendMouse(image, QEvent::MouseButtonRelease, Qt::LeftButton);

  image.SetPressedImageIndex(2);
  // The pressed state follows the left button: the right press leaves hot without pressed, index
  // 1, and the left press below then gives 2.
  SendMouse(image, QEvent::MouseButtonPress, Qt::RightButton);
  EXPECT_EQ(image.CurrentImageIndex(), 1);
  EXPECT_FALSE(image.IsPressed());
  SendMouse(image, QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_EQ(image.CurrentImageIndex(), 2);
  SendMouse(image, QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_EQ(image.CurrentImageIndex(), 1);
  SendEnter(image, false);
  EXPECT_EQ(image.CurrentImageIndex(), 0);

  // Disabled without a disabled picture: nothing at all is drawn.
  image.setEnabled(false);
  EXPECT_TRUE(image.ImageRect().isEmpty());
  EXPECT_EQ(Render(image).pixelColor(8, 8), QColor(Qt::white));
  // The setter itself chooses again, so the disabled widget goes from nothing to picture 3 without
  // a further event.
  image.SetDisabledImageIndex(3);
  EXPECT_EQ(image.CurrentImageIndex(), 3);
  EXPECT_EQ(Render(image).pixelColor(8, 8), QColor(Qt::black));
  // An index beyond the list draws nothing.
  image.setEnabled(true);
  // The mouse has left, so the normal index 9 is chosen; with four pictures in the list Draws
  // refuses it.
  image.SetImageIndex(9);
  EXPECT_TRUE(image.ImageRect().isEmpty());
}

TEST(ImageFromImageList, StretchesOnlyFromOneAndAFifthTimesItsSizeOrBelowItsSize) {
  // Each case places a 20 by 20 picture. At {40, 24} the ratios are 2 and 1.2, so it grows to 24
  // by 24 and starts at (40 - 24) / 2 = 8.
  struct {
    QSize client;
    bool stretch;
    bool centerVertically;
    QRect expected;
  } const cases[] = {
      {{22, 22}, true, true, {1, 1, 20, 20}},    // 1.1: unscaled, centred
      {{24, 24}, true, true, {0, 0, 24, 24}},    // 1.2: scaled
      {{40, 24}, true, true, {8, 0, 24, 24}},    // the smaller ratio counts
      {{40, 24}, true, false, {8, 0, 24, 24}},
      {{40, 30}, false, false, {10, 0, 20, 20}}, // top-aligned
      {{10, 10}, true, true, {0, 0, 10, 10}},    // smaller: scaled down
      {{10, 10}, false, true, {0, 0, 20, 20}},   // never left of or above 0
      {{20, 20}, true, true, {0, 0, 20, 20}},
  };
  for (const auto& each : cases)
    EXPECT_EQ(ImageTargetRect(each.client, {20, 20}, each.stretch, each.centerVertically), each.expected)
        << each.client.width() << "x" << each.client.height();
}

TEST(ImageFromImageList, DrawsThePictureAndItsOverlayWhereTheRuleSays) {
  TColourImageList list({Qt::red, Qt::blue}, 20);
  TQelImageFromImageList image;
  image.SetImageList(&list);
  image.SetImageIndex(0);
  image.SetStretch(true);
  // 22 / 20 = 1.1 lies in [0.98, 1.2): the picture keeps its 20 pixels and starts at 1, which
  // leaves (0, 0) uncovered.
  image.resize(22, 22);
  QImage shown = Render(image);
  EXPECT_NE(shown.pixelColor(0, 0), QColor(Qt::red)) << "1.1 times: a margin stays";
  EXPECT_EQ(shown.pixelColor(11, 11), QColor(Qt::red));
  image.resize(48, 48);
  shown = Render(image);
  EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red)) << "2.4 times: scaled over the whole control";
  image.SetOverlayIndex(1);
  EXPECT_EQ(Render(image).pixelColor(24, 24), QColor(Qt::blue));
  testing::SaveScreenshot(image, "ImageFromImageList");
}

TEST(ImageFromChar, CentresTheGlyphUnlessAPlaceIsGivenAndColoursItByState) {
  TQelImageFromChar glyph;
  glyph.Font.setPixelSize(12);
  glyph.SetSize({40, 40});
  glyph.ColorBackground = Qt::white;
  glyph.ColorHot = Qt::red;
  // Only pixels of exactly the ink colour count; blended edge pixels do not, so the bounds may be
  // slightly smaller than the glyph.
  const auto inkBounds = [&](const QColor& ink) {
    QRect bounds;
    for (int y = 0; y < glyph.Image().height(); ++y)
      for (int x = 0; x < glyph.Image().width(); ++x)
        if (glyph.Image().pixelColor(x, y) == ink) bounds |= QRect(x, y, 1, 1);
    return bounds;
  };
  glyph.Paint(QChar(0x25A0), TQelImageFromCharState::bsHot);  // a filled square
  const QRect centred = inkBounds(Qt::red);
  ASSERT_FALSE(centred.isEmpty());
  // The text box is centred, not the ink within it, hence the tolerances.
  EXPECT_NEAR(centred.center().x(), 20, 3);
  EXPECT_NEAR(centred.center().y(), 20, 4);
  // A left of 2 alone turns centring off in both directions: top is then taken as 0, so the glyph
  // moves up as well.
  glyph.Paint(QChar(0x25A0), TQelImageFromCharState::bsHot, 0, 2);
  const QRect placed = inkBounds(Qt::red);
  ASSERT_FALSE(placed.isEmpty());
  EXPECT_LT(placed.left(), centred.left());
  EXPECT_LT(placed.top(), centred.top());
  // Paint clears the image first, so no red of the earlier glyphs is left.
  glyph.Paint(QChar(0x25A0), TQelImageFromCharState::bsNormal);
  EXPECT_TRUE(inkBounds(Qt::red).isEmpty());
  EXPECT_EQ(glyph.StateColor(TQelImageFromCharState::bsNormal), QColor(128, 128, 128));
}

}  // namespace
}  // namespace qel
