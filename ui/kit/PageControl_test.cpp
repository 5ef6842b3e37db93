/*
 * Drives a real page control with three pages and checks its change events, its tab colours and
 * its pictures. The fixture records the active index at every OnChange, so the list shows both how
 * many events came and in what order. Colours are read back from rendered pixels.
 */
#include "ui/kit/PageControl.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include "options/common/ColorHelper.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

// Two 16-pixel pictures: 0 red, 1 blue.
class TPageTestImages final : public TCustomImageList {
 public:
  TPageTestImages() : TCustomImageList(nullptr) {}
  [[nodiscard]] int Width() const override { return 16; }
  [[nodiscard]] int Height() const override { return 16; }
  [[nodiscard]] int Count() const override { return 2; }
  [[nodiscard]] QPixmap GetPixmap(int index, bool) const override {
    QPixmap pixmap(16, 16);
    // Each index has its own colour, so a pixel on the bar tells which picture was drawn.
    pixmap.fill(index == 0 ? Qt::red : Qt::blue);
    return pixmap;
  }
};

struct PageControlFixture : ::testing::Test {
  PageControlFixture() {
    for (const char* caption : {"First", "Second", "Third"}) fControl.addTab(new QLabel(caption), caption);
    // Set after the pages are added: the first page becoming current is a change too and would
    // otherwise be recorded.
    fControl.OnChange = [this](TQelPageControl& control) { fChanges.push_back(control.ActivePageIndex()); };
  }
  TQelPageControl fControl;
  std::vector<int> fChanges;
};

TEST_F(PageControlFixture, OnChangeFiresOnlyForARealChangeAndNotWhileLoading) {
  ASSERT_EQ(fControl.ActivePageIndex(), 0);
  fControl.SetActivePageIndex(0);
  EXPECT_TRUE(fChanges.empty());
  fControl.SetActivePageIndex(2);
  EXPECT_EQ(fChanges, std::vector<int>{2});
  // Page 2 is already current, so nothing is added to the list.
  fControl.SetActivePage(fControl.widget(2));
  EXPECT_EQ(fChanges, std::vector<int>{2});
  fControl.SetActivePage(fControl.widget(1));
  EXPECT_EQ(fChanges, (std::vector<int>{2, 1}));
  // A page that is not the control's changes nothing.
  QLabel stranger;
  fControl.SetActivePage(&stranger);
  EXPECT_EQ(fControl.ActivePageIndex(), 1);

  fControl.SetLoading(true);
  fControl.SetActivePageIndex(0);
  fControl.SetLoading(false);
  // The page did move to 0, but its event was dropped, and ending the loading does not bring it
  // back.
  EXPECT_EQ(fChanges, (std::vector<int>{2, 1}));
  EXPECT_EQ(fControl.ActivePageIndex(), 0);
  // A click on a tab is a change too.
  fControl.tabBar()->setCurrentIndex(2);
  EXPECT_EQ(fChanges, (std::vector<int>{2, 1, 2}));
}

TEST_F(PageControlFixture, TabBlocksAreTheColourAndDarkerForInactiveTabs) {
  fControl.SetColor(0x00C0B0A0);  // blue C0, green B0, red A0
  const QImage active = fControl.GetTabAsBitmap(10, 5, true).toImage();
  const QImage inactive = fControl.GetTabAsBitmap(10, 5, false).toImage();
  EXPECT_EQ(active.size(), QSize(10, 5));
  EXPECT_EQ(active.pixelColor(3, 3), QColor(0xA0, 0xB0, 0xC0));
  // Red, green and blue go from 160, 176, 192 to 119, 135, 151.
  EXPECT_EQ(inactive.pixelColor(3, 3), QColor(0xA0 - 41, 0xB0 - 41, 0xC0 - 41));
  fControl.SetColor(0x00100020);
  // Red is 0x20 = 32 and blue 0x10 = 16, both below 41: they stop at 0 and do not wrap round.
  EXPECT_EQ(fControl.GetTabAsBitmap(2, 2, false).toImage().pixelColor(0, 0), QColor(0, 0, 0));
}

TEST_F(PageControlFixture, OnlyImageIndexesAboveZeroShowAPicture) {
  TPageTestImages images;
  fControl.SetImages(&images);
  // Picture 0 exists in the list and is red, so finding no red on the first tab proves that index
  // 0 is skipped.
  fControl.SetPageImageIndex(0, 0);
  fControl.SetPageImageIndex(1, 1);
  fControl.SetPageHighlighted(2, true);
  EXPECT_TRUE(fControl.PageHighlighted(2));
  EXPECT_FALSE(fControl.PageHighlighted(0));
  // This page has stored data, the highlight, but no image index, so the default comes back.
  EXPECT_EQ(fControl.PageImageIndex(2), -1);
  fControl.resize(400, 200);
  fControl.show();
  const QImage bar = fControl.tabBar()->grab().toImage();
  // Looks for one exact pixel of the colour within the tab's rectangle; the pictures are plain
  // fills, so an exact match is enough.
  const auto hasColour = [&](int tab, QColor colour) {
    const QRect r = fControl.tabBar()->tabRect(tab);
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (bar.pixelColor(x, y) == colour) return true;
    return false;
  };
  EXPECT_FALSE(hasColour(0, Qt::red));
  EXPECT_TRUE(hasColour(1, Qt::blue));
  // The picture makes room: the second tab is wider than its caption alone needs.
  EXPECT_GT(fControl.tabBar()->tabRect(1).width(), fControl.tabBar()->tabRect(0).width() + 16);
  fControl.SetTextOrientation(TTextDirection::ttVertical);
  EXPECT_EQ(fControl.TextOrientation(), TTextDirection::ttVertical);
}

}  // namespace
}  // namespace qel
