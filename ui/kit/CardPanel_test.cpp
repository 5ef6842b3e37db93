/*
 * Checks the card panel's border by reading pixels from a grabbed picture. Row 0 is enough for
 * both tests: it shows where a rounded corner lets the top line begin, and where the line is
 * interrupted under the selected tab. The comparisons need exact colours, so the panel gets a
 * colour that differs from the border's.
 */
#include "ui/kit/CardPanel.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QLabel>

#include "ui/kit/FlowLayout.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/NavigationPanel.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

constexpr TColor kCardTestColor = RGBToColor(250, 240, 230);

// A card panel on a screen of the given resolution.
class TCardPanelAtPPI final : public TQelCardPanel {
 public:
  explicit TCardPanelAtPPI(int ppi, QWidget* parent = nullptr) : TQelCardPanel(parent), fPPI(ppi) {}

 protected:
  // Replaces only the reported DPI, so panels of different resolutions can be compared on one
  // screen.
  int metric(PaintDeviceMetric metric) const override {
    if (metric == PdmDpiX || metric == PdmDpiY) return fPPI;
    return TQelCardPanel::metric(metric);
  }

 private:
  int fPPI;
};

// Where row 0 of the picture first shows the border colour; -1 when nowhere.
int FirstBorderPixel(const QImage& image) {
  const QRgb border = ToQColor(clActiveBorder).rgb();
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, 0) == border) return x;
  return -1;
}

// grab() renders the widget without it having to be shown, and RGB32 makes each pixel opaque, so
// it can be compared with QColor::rgb().
QImage CardPicture(TQelCardPanel& panel) { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(CardPanel, RoundedCornersFollowTheResolutionAndAPlainBorderIsSquare) {
  ASSERT_NE(ToQColor(clActiveBorder).rgb(), ToQColor(kCardTestColor).rgb());
  TCardPanelAtPPI at96(96);
  TCardPanelAtPPI at144(144);
  for (TQelCardPanel* panel : {static_cast<TQelCardPanel*>(&at96), static_cast<TQelCardPanel*>(&at144)}) {
    panel->resize(100, 60);
    panel->SetColor(kCardTestColor);
  }
  EXPECT_EQ(FirstBorderPixel(CardPicture(at96)), 0) << "Normal: a plain rectangle";
  at96.SetStyle(TPanelStyle::Rounded);
  at144.SetStyle(TPanelStyle::Rounded);
  const int corner96 = FirstBorderPixel(CardPicture(at96));
  const int corner144 = FirstBorderPixel(CardPicture(at144));
  EXPECT_GT(corner96, 0);
  EXPECT_GT(corner144, corner96) << "corners of 9 x 9 at 144 DPI against 6 x 6";
  // The radius at 144 DPI is half of 9, so the line has to begin within the first few pixels.
  EXPECT_LE(corner144, 5);
  at144.SetBorderStyle(TPanelBorderStyle::bsNone);
  EXPECT_EQ(FirstBorderPixel(CardPicture(at144)), -1);
  EXPECT_EQ(at144.contentsMargins(), QMargins());
}

TEST(CardPanel, TheBorderUnderTheSelectedTabIsLeftOutForTheTabsWidth) {
  QWidget form;
  auto* const tabs = new TFlowPanel(&form);
  auto* const cards = new TQelCardPanel(&form);
  // The row starts at 10 and the cards at 0, so a position taken from the row without mapping it
  // would miss the tab by 10 pixels.
  tabs->setGeometry(10, 0, 300, 30);
  cards->setGeometry(0, 30, 320, 100);
  cards->SetColor(kCardTestColor);
  cards->SetTabPanel(tabs);
  std::vector<TNavigationPanel*> entries;
  for (const char* caption : {"General", "Advanced"}) {
    auto* const page = new QLabel(caption);
    cards->addWidget(page);
    auto* const entry = new TNavigationPanel;
    entry->SetMode(TNavigationPanelMode::Tab);
    entry->resize(70, 28);
    entry->SetFocusControl(page);
    tabs->AddControl(entry);
    entries.push_back(entry);
  }
  form.resize(320, 130);
  form.show();
  // Lets pending layout and show events run before the positions of the tabs are read.
  QApplication::processEvents();
  // The first page became current when it was added, so choosing the second is a real change and
  // makes the panel select its tab.
  cards->SetActiveCard(cards->widget(1));
  ASSERT_TRUE(entries[1]->Selected());
  const int left = entries[1]->mapTo(&form, QPoint(0, 0)).x();
  const int right = left + entries[1]->width() - 1;
  const QImage picture = CardPicture(*cards);
  const QRgb border = ToQColor(clActiveBorder).rgb();
  const QRgb panel = ToQColor(kCardTestColor).rgb();
  // The pixels on both sides of each end are checked, so a gap one pixel too wide or too narrow
  // fails.
  EXPECT_EQ(picture.pixel(left - 1, 0), border);
  EXPECT_EQ(picture.pixel(left, 0), panel);
  EXPECT_EQ(picture.pixel(right, 0), panel);
  EXPECT_EQ(picture.pixel(right + 1, 0), border);
  EXPECT_EQ(picture.pixel(entries[0]->mapTo(&form, QPoint(5, 0)).x(), 0), border) << "under the other tab";
}

}  // namespace
}  // namespace qel
