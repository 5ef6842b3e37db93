/*
 * Checks the width calculation on plain data, without a widget, and then the panels of a bar that
 * is never shown: their width rules, text, link clicks and controls. The mouse events are made by
 * hand and sent straight to the bar, at points taken from its own panel rectangles.
 */
#include "app/window/StatusBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/kit/KitTesting.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>

namespace qel {
namespace {

struct TSbCalcCase {
  const char* name;
  std::vector<TStatusPanelSizing> panels;
  int clientWidth;
  TStatusBarMetrics metrics;
  std::vector<int> widths;
};

TStatusPanelSizing SbFixed(int width) {
  TStatusPanelSizing panel;
  panel.Width = width;
  return panel;
}
TStatusPanelSizing SbAutoSize() {
  TStatusPanelSizing panel;
  panel.AutoSize = true;
  return panel;
}
// The default maximum of 10000 is far above the text widths used here, so a case is clamped only
// when it passes its own limits.
TStatusPanelSizing SbAutoWidth(int text, int indent = 0, bool image = false, int min = 0, int max = 10000) {
  TStatusPanelSizing panel;
  panel.AutoWidth = true;
  panel.MinWidth = min;
  panel.MaxWidth = max;
  panel.TextWidth = text;
  panel.Indent = indent;
  panel.HasImage = image;
  return panel;
}

TEST(StatusBarCalcAutoWidths, SharesTheFreeWidthAndSizesPanelsToTheirText) {
  const TStatusBarMetrics plain{};
  // In order: the indent step, the image width and the gap beside the image. Text 40 with one step
  // of 25, image 16 and gap 10 gives 91. The default metrics have the same step of 25 but no image
  // width, so an image adds nothing there.
  const TStatusBarMetrics images{25, 16, 10};
  const TStatusBarMetrics doubled{50, 0, 20};
  // Auto-size panels share what the others leave. In the third case 200 - 99 = 101 pixels give 50
  // each and one pixel stays unused; in the last one the text panel takes 75 + 25 = 100, which
  // leaves 200 of 300.
  const std::vector<TSbCalcCase> cases = {
      {"no panels", {}, 500, plain, {}},
      {"fixed widths stay, even past the bar", {SbFixed(300), SbFixed(400)}, 500, plain, {300, 400}},
      {"two auto-size panels split 101 pixels by integer division",
       {SbFixed(99), SbAutoSize(), SbAutoSize()}, 200, plain, {99, 50, 50}},
      {"auto-size gets 0, not a negative width", {SbFixed(300), SbAutoSize()}, 200, plain, {300, 0}},
      {"text plus one indent step", {SbAutoWidth(40)}, 500, plain, {65}},
      {"two indent steps more", {SbAutoWidth(40, 2)}, 500, plain, {115}},
      {"image room only when the bar has images", {SbAutoWidth(40, 0, true)}, 500, plain, {65}},
      {"image width and gap", {SbAutoWidth(40, 0, true)}, 500, images, {91}},
      {"scaled steps", {SbAutoWidth(40, 1)}, 500, doubled, {140}},
      {"clamped to the maximum", {SbAutoWidth(400, 0, false, 0, 120)}, 500, plain, {120}},
      {"raised to the minimum", {SbAutoWidth(0, 0, false, 80)}, 500, plain, {80}},
      {"auto-width text counts against the shared width", {SbAutoWidth(75), SbAutoSize()}, 300, plain, {100, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcAutoWidths(c.panels, c.clientWidth, c.metrics), c.widths) << c.name;
}

TEST(StatusBarCalcAutoWidths, LaysOutAtMost128Panels) {
  std::vector<TStatusPanelSizing> panels(129, SbFixed(1));
  panels.back() = SbFixed(1000);  // would eat the shared width if it counted
  panels[0] = SbAutoSize();
  const std::vector<int> widths = CalcAutoWidths(panels, 1000, {});
  ASSERT_EQ(widths.size(), 128u);
  // Of the 128 panels laid out, 127 are fixed at 1 pixel, so the first gets 873. If the panel of
  // 1000 counted, nothing would be left and the first would get 0.
  EXPECT_EQ(widths[0], 1000 - 127);
}

TEST(StatusPanel, WidthRulesAndExclusiveSizingModes) {
  TQelStatusBar bar;
  TQelStatusPanel& panel = bar.AddPanel();
  panel.SetMinWidth(30);
  panel.SetWidth(10);
  EXPECT_EQ(panel.GetWidth(), 30) << "below the minimum";
  panel.SetMaxWidth(60);
  panel.SetWidth(90);
  EXPECT_EQ(panel.GetWidth(), 60) << "above the maximum";

  panel.SetAutoWidth(true);
  // 45 lies within the limits of 30 and 60, so only the auto-width mode can be the reason that the
  // width stays at 60.
  panel.SetWidth(45);
  EXPECT_EQ(panel.GetWidth(), 60) << "ignored while sized by its text";
  // Switching one sizing mode on switches the other off, in both directions.
  panel.SetAutoSize(true);
  EXPECT_FALSE(panel.GetAutoWidth());
  panel.SetAutoWidth(true);
  EXPECT_FALSE(panel.GetAutoSize());
}

TEST(StatusPanel, FirstPanelTextGetsOneLeadingBlank) {
  TQelStatusBar bar;
  TQelStatusPanel& first = bar.AddPanel();
  TQelStatusPanel& second = bar.AddPanel();
  // A text that already starts with a blank gets no second one, and an empty text stays empty
  // instead of becoming a lone blank.
  for (const auto& [text, shown] : {std::pair{"3 files", " 3 files"}, std::pair{" 3 files", " 3 files"},
                                    std::pair{"", ""}}) {
    first.ChangeText(text);
    EXPECT_EQ(first.GetText(), shown) << text;
  }
  second.ChangeText("3 files");
  EXPECT_EQ(second.GetText(), "3 files");
}

TEST(StatusBar, ALinkPanelLooksLikeALinkAndRunsItsHandlerOnClick) {
  TQelStatusBar bar;
  bar.resize(600, 26);
  bar.AddPanel().SetWidth(200);
  TQelStatusPanel& link = bar.AddPanel();
  link.SetWidth(150);
  int clicks = 0;
  link.ChangeText("  12 Errors ");
  link.SetClickHandler([&clicks](TQelStatusPanel&) { ++clicks; }, 41, true);
  EXPECT_TRUE(link.GetFont().underline());
  EXPECT_EQ(link.GetCursor(), Qt::PointingHandCursor);
  // A link shows its text without the blanks around it, so the underline covers the words only.
  EXPECT_EQ(link.DisplayText(), "12 Errors");

  const QPoint inLink = bar.PanelRect(1).center();
  EXPECT_EQ(bar.PanelAtPos(inLink), 1);
  for (const QPoint point : {bar.PanelRect(0).center(), inLink}) {
    // The last button argument is the state after the event: the left button is still down after
    // the press and no button is down after the release.
    QMouseEvent press(QEvent::MouseButtonPress, point, bar.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, bar.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    QCoreApplication::sendEvent(&bar, &release);
  }
  EXPECT_EQ(clicks, 1) << "only the link panel's click runs the handler";

  link.Reset();
  EXPECT_FALSE(link.GetFont().underline());
  EXPECT_FALSE(link.HasClickHandler());
}

TEST(StatusBar, AControlLiesOverItsPanelAndMovesBetweenPanels) {
  TQelStatusBar bar;
  bar.resize(800, 26);
  TQelStatusPanel& first = bar.AddPanel();
  first.SetWidth(300);
  TQelStatusPanel& second = bar.AddPanel();
  second.SetWidth(200);
  // Made without a parent; SetControl puts it under the bar, which deletes it as its child, so the
  // test must not.
  auto* control = new QWidget;
  first.SetControl(control);
  EXPECT_EQ(control->parent(), &bar);
  EXPECT_TRUE(bar.PanelRect(0).contains(control->geometry()));
  // A control belongs to one panel at a time, so giving it to the second panel takes it from the
  // first.
  second.SetControl(control);
  EXPECT_EQ(first.GetControl(), nullptr);
  EXPECT_TRUE(bar.PanelRect(1).contains(control->geometry()));
}

}  // namespace
}  // namespace qel
