/*
 * Checks the breadcrumb model and the measurers against exact pixel counts, without a window. The
 * fixture joins a model to a classic measurer over text of fixed width, so a caption's width
 * follows from its length. The model tests parse a path, lay it out at a chosen width and then
 * drive the mouse or the keys, reading back the crumbs and the recorded clicks. The last test
 * calls the measurers and the arrow glyph directly.
 */
#include "shell/controls/BreadCrumbModel.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "shell/controls/BreadCrumbStyles.h"
#include "shell/controls/TextMeasurer.h"

namespace qel {
namespace {

using Z = TBreadCrumbZoneState;

// Ten pixels a character, a margin of 6 and a combo button of 15: crumbs
// of caption n*10+14 and button 12, the root crumb a button of 12 alone.
struct TBreadCrumbFixture {
  // Text has to stand before Measurer: members are initialised in the order of their declaration,
  // and Measurer is built from Text.
  TFixedWidthTextMeasurer Text{10};
  TBreadCrumbClassicMeasurer Measurer{Text, 6, 16};
  TBreadCrumbModel Model;
  TBreadCrumbLayoutSettings Settings;

  void Layout(int width) { Model.Layout(QRect(0, 0, width, 24), Settings, Measurer); }
  [[nodiscard]] std::vector<TBreadCrumbItemState> States() const {
    std::vector<TBreadCrumbItemState> states;
    for (const auto& item : Model.Items()) states.push_back(item.State);
    return states;
  }
  [[nodiscard]] std::vector<int> CaptionWidths() const {
    std::vector<int> widths;
    for (const auto& item : Model.Items()) widths.push_back(item.CaptionWidth);
    return widths;
  }
};

// The root and four names at falling widths: at 500 all fit, at 300 three fold into one, at 200
// one caption is trimmed as well, at 150 both captions reach the minimum of 40, and at 60 they
// stay there although the bar is too small.
TEST(BreadCrumbModel, FoldsCrumbsFromTheLeftButNeverTheLastTwoAndTrimsNoneBelowForty) {
  using S = TBreadCrumbItemState;
  struct {
    int width;
    std::vector<S> states;
    std::vector<int> captions;
    int overflow;
  } const cases[] = {
      {500, {S::isNormal, S::isNormal, S::isNormal, S::isNormal, S::isNormal}, {0, 54, 54, 104, 84}, 0},
      {300, {S::isHidden, S::isHidden, S::isOverflow, S::isNormal, S::isNormal}, {0, 0, 0, 104, 84}, 3},
      {200, {S::isHidden, S::isHidden, S::isOverflow, S::isNormal, S::isNormal}, {0, 0, 0, 46, 84}, 3},
      {150, {S::isHidden, S::isHidden, S::isOverflow, S::isNormal, S::isNormal}, {0, 0, 0, 40, 40}, 3},
      {60, {S::isHidden, S::isHidden, S::isOverflow, S::isNormal, S::isNormal}, {0, 0, 0, 40, 40}, 3},
  };
  for (const auto& each : cases) {
    TBreadCrumbFixture fixture;
    fixture.Model.ParsePath(QStringLiteral("/home/user/documents/reports"));
    fixture.Layout(each.width);
    EXPECT_EQ(fixture.States(), each.states) << each.width;
    EXPECT_EQ(fixture.CaptionWidths(), each.captions) << each.width;
    EXPECT_EQ(fixture.Model.OverflowCount(), each.overflow) << each.width;
    const auto& last = fixture.Model.Items().back();
    // At 60 the shown crumbs take 13 + 53 + 53 = 119 pixels while the combo button begins at 44,
    // so that case is left out of this check.
    if (each.width >= 150) EXPECT_LE(last.BoundsRect.right(), fixture.Model.ComboRect().left()) << each.width;
    EXPECT_EQ(fixture.Model.ComboRect().width(), 16);
  }
  // Crumbs sit side by side after the overflow crumb.
  TBreadCrumbFixture fixture;
  fixture.Model.ParsePath(QStringLiteral("/home/user/documents/reports"));
  fixture.Layout(300);
  const auto& items = fixture.Model.Items();
  EXPECT_EQ(items[2].BoundsRect.left(), 0);
  EXPECT_EQ(items[2].ButtonWidth, 12) << "the overflow crumb is measured as one";
  // Crumb 2 spans 0 to 12, its button of 12 and one pixel more, so crumb 3 begins at 13.
  EXPECT_EQ(items[3].BoundsRect.left(), items[2].BoundsRect.right() + 1);
  EXPECT_EQ(items[0].CaptionState, Z::zsHidden) << "the root crumb shows only its button";
}

TEST(BreadCrumbModel, ZonesMoveTogetherByTheirTablesAndAPressedZoneClicks) {
  // Columns: the state given, the button state it brings, the caption state it brings.
  const std::tuple<Z, Z, Z> table[] = {
      {Z::zsHidden, Z::zsHidden, Z::zsHidden}, {Z::zsNormal, Z::zsNormal, Z::zsNormal},
      {Z::zsActive, Z::zsHot, Z::zsActive},    {Z::zsHot, Z::zsHot, Z::zsActive},
      {Z::zsDown, Z::zsDown, Z::zsDown},
  };
  for (const auto& [state, button, caption] : table) {
    EXPECT_EQ(ButtonStateForCaption(state), button);
    EXPECT_EQ(CaptionStateForButton(state), caption);
  }
  TBreadCrumbFixture fixture;
  std::vector<std::tuple<int, bool, bool>> clicks;
  fixture.Model.OnItemClick = [&](int index, bool button, bool clicked) { clicks.emplace_back(index, button, clicked); };
  fixture.Model.ParsePath(QStringLiteral("/home/user"));
  fixture.Layout(500);
  // A reference into the model's vector, so the checks below see later changes; it stays valid
  // because no crumb is added or removed after this.
  const auto& home = fixture.Model.Items()[1];
  // The home crumb starts at 13, after the root, and has a caption of 54, so the two points lie at
  // x = 18 and x = 70.
  const QPoint caption = home.BoundsRect.topLeft() + QPoint(5, 5);
  const QPoint button = QPoint(home.BoundsRect.left() + home.CaptionWidth + 3, 5);

  // Hot over the caption; the button follows as hot.
  (void)fixture.Model.TrackMouse(caption, false);
  EXPECT_EQ(home.CaptionState, Z::zsHot);
  EXPECT_EQ(home.ButtonState, Z::zsHot);
  EXPECT_TRUE(clicks.empty());
  // The click comes with the press.
  (void)fixture.Model.TrackMouse(caption, true);
  ASSERT_EQ(clicks.size(), 1U);
  EXPECT_EQ(clicks[0], std::make_tuple(1, false, true));
  EXPECT_TRUE(fixture.Model.ButtonDown());

  // With a drop-down open, moving over another crumb's button opens it.
  clicks.clear();
  fixture.Model.SetButtonState(2, Z::zsNormal);
  (void)fixture.Model.TrackMouse(button, false);
  ASSERT_FALSE(clicks.empty());
  // clicked is true although the mouse button is up: HitTest puts the button zone down with the
  // default argument.
  EXPECT_EQ(clicks.back(), std::make_tuple(1, true, true));
  clicks.clear();
  const auto& user = fixture.Model.Items()[2];
  (void)fixture.Model.TrackMouse(QPoint(user.BoundsRect.left() + user.CaptionWidth + 3, 5), false);
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back(), std::make_tuple(2, true, true));

  fixture.Model.MouseLeft();
  EXPECT_EQ(fixture.Model.Items()[2].ButtonState, Z::zsNormal);
  EXPECT_EQ(fixture.Model.SelectedIndex(), -1);
}

TEST(BreadCrumbModel, ArrowKeysWrapAroundTheShownCrumbs) {
  TBreadCrumbFixture fixture;
  fixture.Model.ParsePath(QStringLiteral("/home/user/documents/reports"));
  fixture.Layout(300);  // crumbs 0 and 1 hidden, 2 the overflow crumb
  // Selection and focus are separate in the model, so starting from a crumb takes both calls.
  fixture.Model.SetSelectedIndex(4);
  fixture.Model.SetFocused(4, true);
  EXPECT_TRUE(fixture.Model.Key(Qt::Key_Right));
  EXPECT_EQ(fixture.Model.SelectedIndex(), 2) << "past the last: the first shown crumb";
  EXPECT_TRUE(fixture.Model.Items()[2].Focused());
  EXPECT_FALSE(fixture.Model.Items()[4].Focused());
  EXPECT_TRUE(fixture.Model.Key(Qt::Key_Left));
  EXPECT_EQ(fixture.Model.SelectedIndex(), 4) << "before the first shown: the last";
  EXPECT_TRUE(fixture.Model.Key(Qt::Key_Left));
  EXPECT_EQ(fixture.Model.SelectedIndex(), 3);

  // Down opens the selected crumb's drop-down; one without a button moves on.
  std::vector<int> opened;
  fixture.Model.OnItemClick = [&](int index, bool button, bool) {
    if (button) opened.push_back(index);
  };
  EXPECT_TRUE(fixture.Model.Key(Qt::Key_Down));
  EXPECT_EQ(opened, std::vector<int>{3});
  // Crumb 3 has set the model's button-down flag, so moving on from crumb 4 does not merely focus
  // crumb 2 but puts its button down.
  fixture.Model.Items()[4].HasButton = false;
  fixture.Model.SetSelectedIndex(4);
  EXPECT_TRUE(fixture.Model.Key(Qt::Key_Down));
  EXPECT_EQ(fixture.Model.SelectedIndex(), 2);
}

TEST(BreadCrumbStyles, ClassicAndThemedMeasureByTheirOwnRules) {
  const TFixedWidthTextMeasurer text(10);
  const TBreadCrumbClassicMeasurer classic(text, 6, 17);
  const TBreadCrumbThemedMeasurer themed(text, 6, 17);
  // Three characters make 30 pixels and the two margins of 6 bring that to 42, before each style's
  // own extra.
  TBreadCrumbItem item;
  item.Caption = QStringLiteral("abc");
  int caption = 0;
  int button = 0;
  classic.MeasureItem(item, caption, button);
  EXPECT_EQ(std::make_pair(caption, button), std::make_pair(44, 12));
  item.HasButton = false;
  item.ButtonState = Z::zsHidden;
  classic.MeasureItem(item, caption, button);
  EXPECT_EQ(std::make_pair(caption, button), std::make_pair(46, 0));
  themed.MeasureItem(item, caption, button);
  EXPECT_EQ(std::make_pair(caption, button), std::make_pair(48, 0));
  item.HasButton = true;
  item.ButtonState = Z::zsNormal;
  themed.MeasureItem(item, caption, button);
  EXPECT_EQ(std::make_pair(caption, button), std::make_pair(48, 16));
  // One less than the extent of 17 that the measurer was given.
  EXPECT_EQ(classic.MeasureComboButton(), 16);

  // An overflow crumb shows a double angle, a pressed one a triangle pointing down, and a plain
  // one a triangle pointing right.
  TBreadCrumbItem overflow;
  overflow.State = TBreadCrumbItemState::isOverflow;
  EXPECT_EQ(BreadCrumbArrowGlyph(overflow), QChar(0x00AB));
  TBreadCrumbItem pressed;
  pressed.Down = true;
  EXPECT_EQ(BreadCrumbArrowGlyph(pressed), QChar(0x25BC));
  EXPECT_EQ(BreadCrumbArrowGlyph(TBreadCrumbItem{}), QChar(0x25BA));
}

}  // namespace
}  // namespace qel
