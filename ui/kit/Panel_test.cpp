/*
 * Renders the panels to images and checks single pixels, masks and fonts, then drives the resizer
 * grip with mouse events made by hand. Each test builds its own widgets, but the steps within a
 * test build on one another: a focus flag, style or size set earlier still holds for the later
 * checks.
 */
#include "ui/kit/Panel.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/PanelResizerGrip.h"

namespace qel {
namespace {

// Grabbing renders the widget on demand, so panels that were never shown can be checked too.
QImage PanelImage(QWidget& widget) { return widget.grab().toImage(); }

// The colour halfway down the left border line.
QColor LeftBorder(QWidget& widget) { return PanelImage(widget).pixelColor(0, widget.height() / 2); }

TEST(RoundablePanel, PaintsItsBorderInTheBorderHighlightOrNoColour) {
  TQelRoundablePanel panel;
  panel.resize(160, 60);
  panel.SetBorderColor(clRed);
  // The border width is still 0, so the line is one pixel wide and fills column 0, the column that
  // LeftBorder samples.
  EXPECT_EQ(LeftBorder(panel), QColor(Qt::red));

  // The focused look shows only with DrawFocusedState.
  panel.SetFocused(true);
  EXPECT_EQ(LeftBorder(panel), QColor(Qt::red));
  panel.SetDrawFocusedState(true);
  EXPECT_EQ(LeftBorder(panel), ToQColor(clHighlight));

  panel.setEnabled(false);
  // The highlight would win over the disabled look, so the focus has to go before the inactive
  // colour can show.
  panel.SetFocused(false);
  EXPECT_EQ(LeftBorder(panel), ToQColor(clInactiveBorder));

  // Without a border style nothing is drawn, focused or not.
  panel.setEnabled(true);
  panel.SetBorderStyle(TPanelBorderStyle::bsNone);
  panel.SetColor(clWhite);
  EXPECT_EQ(LeftBorder(panel), QColor(Qt::white));
  panel.SetFocused(true);
  // DrawFocusedState is still on from above, so this shows that a missing border also suppresses
  // the highlight.
  EXPECT_EQ(LeftBorder(panel), QColor(Qt::white));
}

TEST(RoundablePanel, RoundedShapeIsMaskedAndStaysUntilTheSizeChanges) {
  TQelRoundablePanel panel;
  panel.resize(160, 60);
  panel.show();
  ASSERT_FALSE(panel.mask().isEmpty());
  EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
  // The centre must stay visible; a mask that hid everything would pass the corner check as well.
  EXPECT_TRUE(panel.mask().contains(QPoint(80, 30)));

  panel.SetStyle(TPanelStyle::Normal);
  EXPECT_FALSE(panel.mask().isEmpty()) << "switching to Normal keeps the shape";
  panel.resize(300, 80);
  EXPECT_TRUE(panel.mask().isEmpty()) << "a grown panel must not be cut to its old shape";
  panel.SetStyle(TPanelStyle::Rounded);
  EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
  // This point lies outside the first size of 160 x 60, so it shows that the mask was cut anew for
  // 300 x 80.
  EXPECT_TRUE(panel.mask().contains(QPoint(290, 70)));
}

TEST(RoundablePanel, ChildrenKeepClearOfTheBorder) {
  TQelRoundablePanel panel;
  auto* const layout = new QVBoxLayout(&panel);
  // With the layout's own margins at 0, the label's offset comes from the panel alone.
  layout->setContentsMargins(0, 0, 0, 0);
  auto* const label = new QLabel("Results", &panel);
  layout->addWidget(label);
  panel.SetBorderWidth(2);
  panel.resize(160, 60);
  panel.show();
  // A border width of 2 plus one pixel for the line makes 3 on each side, leaving 160 - 6 = 154 by
  // 60 - 6 = 54.
  EXPECT_EQ(label->geometry(), QRect(3, 3, 154, 54));
  qel::testing::SaveScreenshot(panel, "RoundablePanel");
}

TEST(QelPanel, DarkPanelWithDarkFontGetsAWhiteFontAndAHeaderGrowsOnce) {
  TQelPanel dark;
  dark.SetColor(RGBToColor(20, 20, 40));
  QPalette palette = dark.palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  dark.setPalette(palette);
  dark.SetTextAsHeader(true);
  dark.SetCaption("Search results");
  // Taken before the first show, which is when the font grows.
  const qreal size = dark.font().pointSizeF();
  dark.resize(240, 40);
  dark.show();
  EXPECT_EQ(dark.palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_TRUE(dark.font().bold());
  EXPECT_EQ(dark.font().pointSizeF(), RoundHalfEven(size * 1.2));
  // The second show must leave the font alone; growing again would apply the factor of 1.2 twice.
  dark.hide();
  dark.show();
  EXPECT_EQ(dark.font().pointSizeF(), RoundHalfEven(size * 1.2));
  qel::testing::SaveScreenshot(dark, "HeaderPanel");

  TQelPanel light;
  light.SetColor(clWhite);
  // The same black text as on the dark panel, so the background is what makes the difference.
  light.setPalette(palette);
  light.show();
  EXPECT_EQ(light.palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_FALSE(light.font().bold());
}

TEST(QelPanel, GradientAndReducedBorder) {
  TQelPanel panel;
  panel.resize(100, 100);
  panel.SetGradientColor1(clBlack);
  panel.SetGradientColor2(clWhite);
  panel.SetGradientColor3(clNone);
  panel.SetGradientActive(true);
  const QImage image = PanelImage(panel);
  // The default direction is vertical, so black at the top has to be darker than the white further
  // down. Rows 2 and 97 lie near the two ends.
  EXPECT_LT(image.pixelColor(50, 2).lightness(), image.pixelColor(50, 97).lightness());
  // While the gradient is active it covers the background colour, so it is turned off before the
  // plain look is tested.
  panel.SetGradientActive(false);
  panel.SetColor(clWhite);
  panel.SetBorderWidth(1);
  // White moved halfway to grey.
  const QColor border = PanelImage(panel).pixelColor(0, 50);
  EXPECT_LT(border.lightness(), 255);
  EXPECT_GT(border.lightness(), 100);
  qel::testing::SaveScreenshot(panel, "QelPanelBorder");
}

// Sends the event straight to the widget, without the event queue. As in Qt's own events, a move
// names no button of its own and reports the held ones in buttons.
void PanelSendMouse(QWidget& target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
  const QPoint global = target.mapToGlobal(local);
  QMouseEvent event(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

TEST(ResizerGrip, DragOnTheCornerResizesItsComponentAndOnlyThere) {
  QWidget popup;
  popup.resize(200, 150);
  // Made without a parent, so that SetResizeComponent has to take it into the pop-up and place it.
  auto* const grip = new TResizerGrip();
  // Without a component nothing happens.
  PanelSendMouse(*grip, QEvent::MouseButtonPress, QPoint(17, 17), Qt::LeftButton);
  PanelSendMouse(*grip, QEvent::MouseMove, QPoint(40, 40), Qt::LeftButton);
  PanelSendMouse(*grip, QEvent::MouseButtonRelease, QPoint(40, 40), Qt::NoButton);

  grip->SetResizeComponent(&popup);
  EXPECT_EQ(grip->parentWidget(), &popup);
  EXPECT_EQ(grip->geometry(), QRect(200 - 19 - 4, 150 - 19 - 4, 19, 19));
  popup.show();

  // Outside the scroll-bar-sized corner: no resizing.
  PanelSendMouse(*grip, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
  PanelSendMouse(*grip, QEvent::MouseMove, QPoint(31, 31), Qt::LeftButton);
  PanelSendMouse(*grip, QEvent::MouseButtonRelease, QPoint(31, 31), Qt::NoButton);
  // The press at (1, 1) missed the corner, so no drag began and the move after it had no effect.
  EXPECT_EQ(popup.size(), QSize(200, 150));

  PanelSendMouse(*grip, QEvent::MouseButtonPress, QPoint(17, 17), Qt::LeftButton);
  PanelSendMouse(*grip, QEvent::MouseMove, QPoint(47, 37), Qt::LeftButton);
  PanelSendMouse(*grip, QEvent::MouseButtonRelease, QPoint(47, 37), Qt::NoButton);
  // The pointer went from (17, 17) to (47, 37), a distance of 30 by 20, which is added to 200 x
  // 150. The move does the resizing; the release just ends the drag.
  EXPECT_EQ(popup.size(), QSize(230, 170));
  // The grip has followed the corner. The extra 1 is there because QRect::bottomRight() names the
  // last pixel inside.
  EXPECT_EQ(grip->geometry().bottomRight(), QPoint(230 - 4 - 1, 170 - 4 - 1));
  // Deleting a child takes it out of its parent's list, so the pop-up doesn't delete it a second
  // time.
  delete grip;
}

}  // namespace
}  // namespace qel
