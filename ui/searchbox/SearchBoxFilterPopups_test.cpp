/*
 * Drives the search box through its gallery window and checks that the file type gallery and the
 * popups behind the filter labels write their choices to the filter options, and how many searches
 * that starts. Each test builds its own window; the gallery tests wait for the gallery to be
 * filled before touching its items. The popup tests start a search first and then look up the
 * label to click. Search counts are mostly compared with a count taken just before the step, so
 * the order of counting, acting and closing matters.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include "core/dates/IntervalDefinition.h"
#include "model/DragData.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/Edits.h"
#include "ui/kit/SmallControls.h"
#include "ui/searchbox/SearchBoxGalleryTesting.h"

namespace qel {
namespace {

using TWindow = testing::TSearchBoxGalleryWindow;

// Null when no label carries the tag, so callers check the result before using it. Tags of file
// types are the gallery's item data: 101 finds the label of Music.
QLabel* LabelOfTag(const TFilterLabels& pPanel, int pTag) {
  for (QLabel* label : pPanel.Labels())
    if (TFilterLabels::TagOf(*label) == pTag) return label;
  return nullptr;
}

TEST(SearchBoxFileTypeGalleryTest, IsFilledFromTheOptionsGroupsWithTheConfigureItemLast) {
  TWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  // Caption and data are compared as pairs and in order. The types are numbered by position from
  // 100, so Pictures, the third, has 102; the configure item has 0.
  std::vector<std::pair<std::string, int>> items;
  for (const QAction* item : w.Gallery.Items()) items.emplace_back(item->text().toStdString(), item->data().toInt());
  EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{
                       {"Documents", 100}, {"Music", 101}, {"Pictures", 102}, {"&Configure file types", 0}}));
  // The configure item is a command, hence the fourth flag is false in the check lists expected by
  // the tests below.
  EXPECT_FALSE(w.Item(3).isCheckable());
}

// Each click chooses as a user expects and starts exactly one search.
TEST(SearchBoxFileTypeGalleryTest, CtrlClickAddsAPlainClickChoosesOnlyTheClickedType) {
  TWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  struct TClick {
    int Item;
    bool Ctrl;
    std::vector<bool> Checks;
    bool GalleryChecked;
  };
  // The rows share one window and build on each other: Documents is chosen, Ctrl adds Music, a
  // plain click replaces both with Pictures, and the last click clears Pictures and with it the
  // gallery. Reordering them changes the expected checks.
  const TClick clicks[] = {
      {0, false, {true, false, false, false}, true},
      {1, true, {true, true, false, false}, true},
      {2, false, {false, false, true, false}, true},
      {2, false, {false, false, false, false}, false},  // the only choice clicked again
  };
  for (const TClick& click : clicks) {
    SCOPED_TRACE(click.Item);
    // Stands in for the keyboard and has to be set before the trigger. The flag is captured by
    // value because the query stays installed after this statement.
    SetKeyboardModifiersQuery([ctrl = click.Ctrl]() -> std::uint32_t { return ctrl ? kDragKeyControl : 0; });
    const std::size_t before = w.SearchesAfter(std::chrono::milliseconds(0));
    w.Item(click.Item).trigger();
    EXPECT_EQ(w.ItemChecks(), click.Checks);
    EXPECT_EQ(w.Gallery.isChecked(), click.GalleryChecked);
    EXPECT_EQ(w.SearchesAfter(), before + 1);
  }
}

TEST(SearchBoxFileTypeGalleryTest, AFileTypeChosenWhileFilesAreExcludedIncludesThem) {
  TWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  w.Filters().SetIncludeFiles(false);
  w.Filters().SetIncludeFolders(true);
  // The options were changed directly, not through the gallery, so its check state is refreshed by
  // hand before it is read.
  RunActionUpdate(w.Gallery);
  EXPECT_FALSE(w.Gallery.isChecked());
  w.Item(1).trigger();
  EXPECT_TRUE(w.Filters().GetIncludeFiles());
  EXPECT_EQ(w.SearchesAfter(), 1u);
}

// Switched on with nothing chosen, the gallery brings back the types chosen
// last, or the first type; switched off, it clears every choice.
TEST(SearchBoxFileTypeGalleryTest, TogglingTheGalleryRestoresTheLastChoiceOrTheFirstType) {
  TWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  w.Gallery.trigger();  // on, nothing chosen before
  EXPECT_EQ(w.ItemChecks(), (std::vector<bool>{true, false, false, false}));
  // Ctrl keeps Documents while Pictures is added. With two types chosen, the restore below can be
  // told apart from the fallback to the first type.
  SetKeyboardModifiersQuery([]() -> std::uint32_t { return kDragKeyControl; });
  w.Item(2).trigger();
  w.Gallery.trigger();  // off
  EXPECT_EQ(w.ItemChecks(), (std::vector<bool>{false, false, false, false}));
  w.Gallery.trigger();  // on again: Documents and Pictures
  EXPECT_EQ(w.ItemChecks(), (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(w.SearchesAfter(), 1u) << "the starts within a millisecond are one";
}

TEST(SearchBoxFileTypeGalleryTest, TheLabelsDropDownShowsTheChosenTypesAndWritesItsSelectionBack) {
  TWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  SetKeyboardModifiersQuery([]() -> std::uint32_t { return kDragKeyControl; });
  w.Item(0).trigger();
  w.Item(1).trigger();
  w.Presenter->StartSearchNow();
  QLabel* const music = LabelOfTag(*w.FilterPanel, 101);
  ASSERT_NE(music, nullptr);
  w.FilterPanel->OnLabelClick(101, *music);
  TQelFileGroupsFilterDropdown* const dropdown = w.Presenter->FileGroupsDropdown();
  ASSERT_NE(dropdown, nullptr);
  // Three entries against the gallery's four items: the configure item is not offered here.
  EXPECT_EQ(dropdown->SelectedEntries(), (std::vector<bool>{true, true, false}));
  // The dropdown opens 5 pixels under the label's lower left corner, in screen coordinates: for a
  // label 20 high, 25 below its top.
  EXPECT_EQ(dropdown->pos(), music->mapToGlobal(QPoint(0, music->height() + 5)));
  testing::SaveScreenshot(*dropdown, "SearchBoxFileTypesDropdown");

  // Cancel changes nothing; deselecting everything leaves the gallery on with no type.
  dropdown->FileGroups->clearSelection();
  // Counted after the selection was cleared and compared once at the end, so the single extra
  // search has to come from the confirmed closing and the cancelled one adds none.
  const std::size_t before = w.SearchesAfter();
  // The result is set before closing, as the closing is what gets judged by it.
  dropdown->SetModalResult(TPopupResult::mrCancel);
  dropdown->close();
  EXPECT_EQ(w.ItemChecks(), (std::vector<bool>{true, true, false, false}));
  w.FilterPanel->OnLabelClick(101, *music);
  dropdown->FileGroups->clearSelection();
  dropdown->CloseWithOk();
  EXPECT_EQ(w.ItemChecks(), (std::vector<bool>{false, false, false, false}));
  // Unlike a second click on the only chosen item, which switches the gallery off, an empty
  // selection confirmed here leaves it on.
  EXPECT_TRUE(w.Gallery.isChecked());
  EXPECT_EQ(w.SearchesAfter(), before + 1);
}

TEST(SearchBoxFilterPopupsTest, TheFilesAndFoldersDropDownWritesWhatChanged) {
  TWindow w;
  w.Presenter->StartSearchNow();
  // With both kinds included, unchecking folders later still leaves files, and the two checks
  // after closing can tell them apart.
  w.Filters().SetIncludeFolders(true);
  w.Presenter->StartSearchNow();
  const std::size_t before = w.SearchesAfter();
  QLabel* files = LabelOfTag(*w.FilterPanel, kFilterTagFiles);
  ASSERT_NE(files, nullptr);
  w.FilterPanel->OnLabelClick(kFilterTagFiles, *files);
  TQelFilesFoldersDropdown* const dropdown = w.Presenter->FilesFoldersDropdown();
  ASSERT_NE(dropdown, nullptr);
  ASSERT_TRUE(dropdown->isVisible());
  EXPECT_TRUE(dropdown->IncludeFilesCheckbox->isChecked());
  EXPECT_TRUE(dropdown->IncludeFoldersCheckbox->isChecked());
  dropdown->IncludeFoldersCheckbox->SetCheckedWithoutClick(false);
  dropdown->CloseWithOk();
  EXPECT_FALSE(w.Filters().GetIncludeFolders());
  EXPECT_TRUE(w.Filters().GetIncludeFiles());
  EXPECT_EQ(w.SearchesAfter(), before + 1);
  // Unchanged: no search.
  ASSERT_NE(files = LabelOfTag(*w.FilterPanel, kFilterTagFiles), nullptr);
  // The label was looked up again because the search in between may have replaced it; the dropdown
  // is the one from the first opening.
  w.FilterPanel->OnLabelClick(kFilterTagFiles, *files);
  dropdown->CloseWithOk();
  EXPECT_EQ(w.SearchesAfter(), before + 1);
}

TEST(SearchBoxFilterPopupsTest, TheSizePopupShowsTheBoundsAndStoresTheChangedOnes) {
  TWindow w;
  w.Filters().SetSizeFilter(tolvane::TSizeFilter::CustomValue(1000, 5000));
  w.Presenter->StartSearchNow();
  QLabel* const label = LabelOfTag(*w.FilterPanel, kFilterTagMinSize);
  ASSERT_NE(label, nullptr);
  w.FilterPanel->OnLabelClick(kFilterTagMinSize, *label);
  TQelSizeFilter* const popup = w.Presenter->SizePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->MinimumSizeCheckbox->isChecked());
  EXPECT_TRUE(popup->MaximumSizeCheckbox->isChecked());
  EXPECT_EQ(popup->CustomSearchMinSize->Value(), 1000);
  EXPECT_EQ(popup->CustomSearchMaxSize->Value(), 5000);
  testing::SaveScreenshot(*popup, "SearchBoxSizePopup");

  // A running expectation: it is raised only where a step should search, so a stray search in an
  // earlier step also fails the later checks.
  std::size_t searches = w.SearchesAfter();
  popup->CloseWithOk();  // unchanged
  EXPECT_EQ(w.SearchesAfter(), searches);

  // Both bounds cleared: no size filter at all.
  w.CustomizeSize.trigger();
  ASSERT_TRUE(popup->isVisible());
  popup->MinimumSizeCheckbox->SetCheckedWithoutClick(false);
  popup->MaximumSizeCheckbox->SetCheckedWithoutClick(false);
  popup->CloseWithOk();
  // Clearing both bounds gives the preset None, not a custom range of 0 to 0.
  EXPECT_EQ(w.Filters().GetSizeFilter().SelectedPreset, tolvane::TSizeFilterPreset::None);
  EXPECT_EQ(w.SearchesAfter(), ++searches);
  // With no bound, the popup offers the remembered custom bounds.
  w.Filters().SetCustomMinSize(77);
  w.CustomizeSize.trigger();
  // The value is filled in while its box stays unchecked: 77 is a suggestion and not an active
  // bound.
  EXPECT_EQ(popup->CustomSearchMinSize->Value(), 77);
  EXPECT_FALSE(popup->MinimumSizeCheckbox->isChecked());
  // A real edit, a maximum of 9000, so that a cancel which stored it would show up as a preset
  // other than None.
  popup->MaximumSizeCheckbox->SetCheckedWithoutClick(true);
  popup->CustomSearchMaxSize->SetValue(9000);
  popup->SetModalResult(TPopupResult::mrCancel);
  popup->close();
  EXPECT_EQ(w.Filters().GetSizeFilter().SelectedPreset, tolvane::TSizeFilterPreset::None);
  EXPECT_EQ(w.SearchesAfter(), searches);
}

// A popup closed on the range it was opened with does not search again while
// its filter is on; a new range, or the same one with the filter off, is
// stored, switches the filter on and searches.
TEST(SearchBoxFilterPopupsTest, ADatePopupStoresANewRangeAndIgnoresAnUnchangedOne) {
  TWindow w;
  tolvane::IXQTFilterOptions& filters = w.Filters();
  filters.SetDateModifiedFilterActive(true);
  w.Presenter->StartSearchNow();
  std::size_t searches = w.SearchesAfter();
  // Opens the popup by its label, looked up afresh each time as a search may replace the labels. A
  // missing label, a missing popup and a hidden one all give null, so one assertion at the caller
  // covers the three.
  const auto open = [&]() -> TQelIntervalPickerPopup* {
    QLabel* const label = LabelOfTag(*w.FilterPanel, kFilterTagModified);
    if (label == nullptr) return nullptr;
    w.FilterPanel->OnLabelClick(kFilterTagModified, *label);
    TQelIntervalPickerPopup* const popup = w.Presenter->DatePopupOf(TSearchBoxPresenter::TDateKind::Modified);
    return popup != nullptr && popup->isVisible() ? popup : nullptr;
  };
  TQelIntervalPickerPopup* popup = open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->PredefinedIntervals().Bits(), 1960u);
  popup->ApplyButtonClick();
  EXPECT_EQ(w.SearchesAfter(), searches);

  // Computed once, so the range set in the popup and the one compared with the stored filter are
  // the same value.
  const TTimespan lastYear = TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::LastYear);
  ASSERT_NE(popup = open(), nullptr);
  popup->SetTimespan(lastYear);
  testing::SaveScreenshot(*popup, "SearchBoxDatePopup");
  popup->ApplyButtonClick();
  EXPECT_TRUE(filters.GetDateModifiedFilter().Equals(lastYear));
  EXPECT_EQ(w.SearchesAfter(), ++searches);

  // Cancel keeps what was stored.
  ASSERT_NE(popup = open(), nullptr);
  // Differs from the stored last year, otherwise a cancel that wrote the range would go unnoticed.
  popup->SetTimespan(TIntervalDefinitionHelper::ToTimespan(TIntervalDefinition::ThisMonth));
  popup->CancelButtonClick();
  EXPECT_TRUE(filters.GetDateModifiedFilter().Equals(lastYear));
  EXPECT_EQ(w.SearchesAfter(), searches);

  // The stored range again, with the filter switched off meanwhile.
  ASSERT_NE(popup = open(), nullptr);
  // Switched off while the popup is open: applying has to look at the filter's state at that
  // moment, not at the one it was opened with.
  filters.SetDateModifiedFilterActive(false);
  popup->ApplyButtonClick();
  EXPECT_TRUE(filters.GetDateModifiedFilterActive());
  EXPECT_TRUE(w.DateModifiedCheckBox.isChecked());
  EXPECT_EQ(w.SearchesAfter(), ++searches);
}

}  // namespace
}  // namespace qel
