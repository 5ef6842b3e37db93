/*
 * Checks the label rules without creating a widget, by feeding filter states, tags, rectangles and
 * points to the rule functions and comparing the results. Most tests walk a table of named or
 * tagged cases in a loop, so a failure message tells which row broke. Two helpers support them:
 * one builds a gallery state with two groups, the other cuts the built labels down to caption and
 * tag. The tests share no state and can run in any order.
 */
#include "ui/searchbox/FilterLabelRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

// Leaves out the label's kind, so that the expected tables stay short; the colour test checks the
// kinds.
struct FilterRulesLabel {
  std::string Caption;
  int Tag;
};

// Keeps the order of BuildFilterLabels, because the tables compare by position.
std::vector<FilterRulesLabel> FilterRulesLabels(const TFilterLabelsState& state) {
  std::vector<FilterRulesLabel> labels;
  for (const TFilterLabelItem& item : BuildFilterLabels(state)) labels.push_back({item.Caption, item.Tag});
  return labels;
}

// Gallery of two groups and the configure item.
TFilterLabelsState FilterRulesGallery(bool checked, bool first, bool second) {
  TFilterLabelsState state;
  state.FileGroupsChecked = checked;
  // The configure item is checked although its tag is 0, so a rule that looked at the check alone
  // would wrongly count it as a chosen group.
  state.FileGroupItems = {{"Pictures", 100, first}, {"Music", 101, second}, {"Configure", 0, true}};
  return state;
}

TEST(FilterLabelRules, LabelsFollowTheStateInPanelOrder) {
  const std::string glyph = kFilterRemoveAllGlyph;
  // IncludeFiles keeps its default of true here, yet the expected list has no "Files", because the
  // checked gallery takes its place.
  TFilterLabelsState everything = FilterRulesGallery(true, true, true);
  everything.IncludeFolders = true;
  // The dates are set as modified, accessed, created but expected as accessed, created, modified:
  // the order comes from the rules.
  everything.DateModifiedActive = true;
  everything.DateModifiedCaption = "this week";
  everything.DateAccessedActive = true;
  everything.DateAccessedCaption = "last year";
  everything.DateCreatedActive = true;
  everything.DateCreatedCaption = "this month";
  everything.MinSize = 500;
  everything.MaxSize = 700;
  everything.ExcludeFilterActive = true;

  TFilterLabelsState foldersOnly;
  // IncludeFiles starts as true, so a folders-only state has to switch it off explicitly.
  foldersOnly.IncludeFiles = false;
  foldersOnly.IncludeFolders = true;
  TFilterLabelsState inactiveDates;  // captions without the active flag show nothing
  inactiveDates.DateCreatedCaption = "today";
  TFilterLabelsState onlyMax;
  onlyMax.MaxSize = 900;

  struct Case {
    const char* Name;
    TFilterLabelsState State;
    std::vector<FilterRulesLabel> Expected;
  };
  // Expected tags are written as plain numbers, so a changed kFilterTag constant fails here. The
  // glyph with tag 99 ends every row, even when no other label is shown.
  const std::vector<Case> cases = {
      {"default", {}, {{"Files", 1}, {glyph, 99}}},
      {"folders only", foldersOnly, {{"Folders", 2}, {glyph, 99}}},
      {"nothing included", [] { TFilterLabelsState s; s.IncludeFiles = false; return s; }(), {{glyph, 99}}},
      {"inactive dates", inactiveDates, {{"Files", 1}, {glyph, 99}}},
      {"only maximum", onlyMax, {{"Files", 1}, {"Maximum size: 900 Bytes", 4}, {glyph, 99}}},
      // A checked gallery replaces "Files"; the configure item is never a label.
      {"gallery, one group", FilterRulesGallery(true, false, true), {{"Music", 101}, {glyph, 99}}},
      // Items checked while the gallery is off show nothing of them.
      {"gallery off", FilterRulesGallery(false, true, true), {{"Files", 1}, {glyph, 99}}},
      {"gallery on, none chosen", FilterRulesGallery(true, false, false), {{glyph, 99}}},
      {"everything",
       everything,
       {{"Pictures", 100},
        {"Music", 101},
        {"Folders", 2},
        {"Accessed: last year", 7},
        {"Created: this month", 5},
        {"Modified: this week", 6},
        {"Minimum size: 500 Bytes", 3},
        {"Maximum size: 700 Bytes", 4},
        {"Exclude Filter", 8},
        {glyph, 99}}},
  };
  for (const Case& c : cases) {
    const std::vector<FilterRulesLabel> labels = FilterRulesLabels(c.State);
    // The sizes must match before the loop indexes c.Expected with positions taken from labels. A
    // mismatch ends the whole test, so later cases do not run.
    ASSERT_EQ(labels.size(), c.Expected.size()) << c.Name;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i].Caption, c.Expected[i].Caption) << c.Name << " #" << i;
      EXPECT_EQ(labels[i].Tag, c.Expected[i].Tag) << c.Name << " #" << i;
    }
  }
}

TEST(FilterLabelRules, KindsGiveColoursInBothThemes) {
  const std::vector<TFilterLabelItem> labels = BuildFilterLabels([] {
    TFilterLabelsState s;
    s.ExcludeFilterActive = true;
    return s;
  }());
  // "Files" from the default state, the exclude label and the glyph make three.
  ASSERT_EQ(labels.size(), 3U);
  EXPECT_EQ(labels[0].Kind, TFilterLabelKind::Filter);
  EXPECT_EQ(labels[1].Kind, TFilterLabelKind::Exclude);
  EXPECT_EQ(labels[2].Kind, TFilterLabelKind::RemoveAll);

  EXPECT_EQ(FilterLabelColor(TFilterLabelKind::Filter, false, false), RGBToColor(26, 154, 26));
  EXPECT_EQ(FilterLabelColor(TFilterLabelKind::Filter, true, false), RGBToColor(18, 195, 49));
  // The exclude label has the same colour in both modes, unlike an ordinary filter label.
  EXPECT_EQ(FilterLabelColor(TFilterLabelKind::Exclude, false, false), RGBToColor(255, 102, 102));
  EXPECT_EQ(FilterLabelColor(TFilterLabelKind::Exclude, true, false), RGBToColor(255, 102, 102));
  EXPECT_EQ(FilterLabelColor(TFilterLabelKind::RemoveAll, true, false), clGrayText);
  EXPECT_EQ(FilterLabelColor(TFilterLabelKind::RemoveAll, false, true), clHotLight);
}

TEST(FilterLabelRules, RemovingOneFilterChangesOnlyItsSetting) {
  // Both groups are checked, so removing tag 100 still leaves "Music" chosen and the gallery stays
  // on.
  TFilterLabelsState full = FilterRulesGallery(true, true, true);
  // With folders on beside files, removing either one leaves the other, and no fallback to the
  // other kind is needed.
  full.IncludeFolders = true;
  full.DateAccessedActive = full.DateCreatedActive = full.DateModifiedActive = true;
  full.MinSize = 10;
  full.MaxSize = 20;
  full.ExcludeFilterActive = true;

  struct Case {
    int Tag;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*Expect)(TFilterLabelsState&);
  };
  // A file-type tag minus 100 is the item's index: 100 is item 0, while 150 would be item 50 of a
  // gallery with three items and so changes nothing.
  const std::vector<Case> cases = {
      {1, [](TFilterLabelsState& s) { s.IncludeFiles = false; }},  // folders stay on
      {2, [](TFilterLabelsState& s) { s.IncludeFolders = false; }},
      {3, [](TFilterLabelsState& s) { s.MinSize.reset(); }},  // the maximum stays
      {4, [](TFilterLabelsState& s) { s.MaxSize.reset(); }},
      {5, [](TFilterLabelsState& s) { s.DateCreatedActive = false; }},
      {6, [](TFilterLabelsState& s) { s.DateModifiedActive = false; }},
      {7, [](TFilterLabelsState& s) { s.DateAccessedActive = false; }},
      {8, [](TFilterLabelsState& s) { s.ExcludeFilterActive = false; }},
      {100, [](TFilterLabelsState& s) { s.FileGroupItems[0].Checked = false; }},  // gallery stays checked
      {-1, [](TFilterLabelsState&) {}},
      {42, [](TFilterLabelsState&) {}},
      {150, [](TFilterLabelsState&) {}},  // no such item
  };
  for (const Case& c : cases) {
    // A fresh copy for every row keeps one case's edit out of the next. Comparing whole states
    // also catches a removal that touches a second filter.
    TFilterLabelsState expected = full;
    c.Expect(expected);
    EXPECT_EQ(RemoveFilterFromState(full, c.Tag), expected) << "tag " << c.Tag;
  }

  // Removing "Files" of a files-only search leaves folders only, and back.
  const TFilterLabelsState foldersOnly = RemoveFilterFromState(TFilterLabelsState{}, kFilterTagFiles);
  // The default state has files on and folders off. Taking files away would leave neither, so
  // folders are switched on instead; the next step runs the same rule the other way.
  EXPECT_FALSE(foldersOnly.IncludeFiles);
  EXPECT_TRUE(foldersOnly.IncludeFolders);
  const TFilterLabelsState filesOnly = RemoveFilterFromState(foldersOnly, kFilterTagFolders);
  EXPECT_TRUE(filesOnly.IncludeFiles);
  EXPECT_FALSE(filesOnly.IncludeFolders);

  // Both bounds removed leave no size filter.
  const TFilterLabelsState noSize = RemoveFilterFromState(RemoveFilterFromState(full, 3), 4);
  // This tests whether a bound is present, not its value: a bound of 0 would still count as set
  // and fail.
  EXPECT_FALSE(noSize.MinSize || noSize.MaxSize);
}

TEST(FilterLabelRules, LastFileGroupRemovedUnchecksTheGallery) {
  // Tag 101 is item 1, "Music", the only group checked. Once it is cleared no group is left, so
  // the gallery's own check goes too.
  const TFilterLabelsState state = RemoveFilterFromState(FilterRulesGallery(true, false, true), 101);
  EXPECT_FALSE(state.FileGroupsChecked);
  EXPECT_FALSE(state.FileGroupItems[1].Checked);
  // The configure item's check never keeps the gallery on.
  EXPECT_TRUE(state.FileGroupItems[2].Checked);
}

TEST(FilterLabelRules, RemoveAllResetsToFilesOnly) {
  // Apart from the captions and tags, the settings given here differ from the expected result, so
  // a field that the reset forgot shows up as a difference.
  TFilterLabelsState full = FilterRulesGallery(true, false, true);
  full.IncludeFiles = false;
  full.IncludeFolders = true;
  full.DateAccessedActive = full.DateCreatedActive = full.DateModifiedActive = true;
  full.DateCreatedCaption = "kept";
  full.MinSize = 10;
  full.MaxSize = 20;
  full.ExcludeFilterActive = true;

  const TFilterLabelsState state = RemoveFilterFromState(full, kFilterTagRemoveAll);
  TFilterLabelsState expected;
  // Removing a date filter switches off its flag and leaves the caption alone.
  expected.DateCreatedCaption = "kept";
  expected.FileGroupItems = {{"Pictures", 100, true}, {"Music", 101, false}, {"Configure", 0, false}};
  EXPECT_EQ(state, expected);
  // "Pictures" is checked after the reset but the gallery is off, so the labels are just "Files"
  // and the glyph.
  ASSERT_EQ(BuildFilterLabels(state).size(), 2U);
  EXPECT_EQ(BuildFilterLabels(state)[0].Tag, kFilterTagFiles);
  // An empty gallery is left empty.
  EXPECT_TRUE(RemoveFilterFromState(TFilterLabelsState{}, kFilterTagRemoveAll).FileGroupItems.empty());
}

TEST(FilterLabelRules, PlacementFlowsAndWraps) {
  const TFilterLabelMetrics at96;
  // The values are gap 28, row height 22, hot inset 4 and hot reach 18. The margin of 3 is a
  // constant and stays unscaled.
  const TFilterLabelMetrics at144{14 + 14, 22, 4, 18};
  // The rectangle covers x from 1 to 40, so the next free column is 41, its x plus its width.
  const QRect previous(1, 3, 40, 15);
  struct Case {
    const char* Name;
    TFilterLabelMetrics Metrics;
    int Width;
    int PanelWidth;
    QPoint Expected;
  };
  // A width of 141 ends at 59 + 141 = 200 and still fits, while 142 ends at 201 and wraps. The new
  // row starts at 3 + 15 + 2 * 3 = 24. A label wider than the panel also goes to x 1.
  const std::vector<Case> cases = {
      // 1 + 40 + 15 + 3 = 59
      {"same row", at96, 30, 200, {59, 3}},
      {"exactly fits", at96, 141, 200, {59, 3}},
      {"one pixel over", at96, 142, 200, {1, 3 + 15 + 6}},
      {"narrow panel", at96, 30, 50, {1, 24}},
      {"scaled", at144, 30, 200, {1 + 40 + 28 + 3, 3}},
      {"scaled wrap", at144, 300, 200, {1, 3 + 22 + 6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceFilterLabel(previous, c.Width, c.PanelWidth, c.Metrics), c.Expected) << c.Name;

  // The three results fit half the height difference, cut toward zero, plus 1: (17 - 12) / 2 + 1 =
  // 3 and (12 - 17) / 2 + 1 = -1.
  EXPECT_EQ(FilterGlyphBaselineShift(17, 17), 1);
  EXPECT_EQ(FilterGlyphBaselineShift(17, 12), 3);
  EXPECT_EQ(FilterGlyphBaselineShift(12, 17), -1);
}

TEST(FilterLabelRules, HoverFindsTheLabelAndItsButtonArea) {
  const TFilterLabelMetrics metrics;
  // Fixed label, "Files", glyph, and a label on a row below the panel.
  const std::vector<TFilterLabelBox> labels = {
      {QRect(1, 3, 40, 15), kFilterTagFixed},
      {QRect(60, 3, 30, 15), kFilterTagFiles},
      {QRect(110, 4, 10, 15), kFilterTagRemoveAll},
      {QRect(1, 30, 30, 15), kFilterTagFolders},
  };
  struct Case {
    const char* Name;
    std::optional<QPoint> Point;
    // The position in the label list, not the tag: the folders label has index 3 and tag 2.
    int Index;
    bool Hand;
    bool Glyph;
  };
  // For "Files" at (60, 3), 30 by 15, the hot area runs in x from 60 + 3 = 63 up to but not
  // including 60 + 30 + 12 = 102, and in y from 3 - 3 = 0 up to but not including 3 + 15 + 3 = 21.
  const std::vector<Case> cases = {
      {"nowhere", std::nullopt, -1, false, false},
      {"over the fixed label", QPoint(10, 10), -1, false, false},
      {"inside Files", QPoint(70, 10), 1, true, false},
      {"left edge of Files is not hot", QPoint(62, 10), -1, false, false},
      {"first hot column", QPoint(63, 10), 1, true, false},
      {"above the label", QPoint(70, 0), 1, true, false},
      {"where the button sits", QPoint(101, 10), 1, true, false},
      {"just past the button", QPoint(102, 10), -1, false, false},
      {"below the label", QPoint(70, 20), 1, true, false},
      {"bottom edge excluded", QPoint(70, 21), -1, false, false},
      {"over the glyph", QPoint(115, 10), -1, true, true},
      {"label under the panel's bottom", QPoint(10, 35), -1, false, false},
  };
  for (const Case& c : cases) {
    // The panel height of 25 ends above the folders label, whose top is at 30.
    const TFilterHover hover = FindFilterHover(labels, c.Point, 25, metrics);
    EXPECT_EQ(hover.RemovableIndex, c.Index) << c.Name;
    EXPECT_EQ(hover.HandCursor, c.Hand) << c.Name;
    EXPECT_EQ(hover.OverGlyph, c.Glyph) << c.Name;
  }
  // With a taller panel the second row counts.
  EXPECT_EQ(FindFilterHover(labels, QPoint(10, 35), 60, metrics).RemovableIndex, 3);
}

}  // namespace
}  // namespace qel
