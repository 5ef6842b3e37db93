/*
 * Tests of the search box against a real window and a recording engine that keeps the queries it
 * is given. A test sets up filters or columns, works the actions and dialog controls a user would
 * work, and reads the outcome back from the options, the gallery items or the engine's list of
 * queries. Some of the presenter's work runs from timers, so a test pumps events before it checks
 * what starts late. The column tests share a fixture with both column galleries; the others build
 * their window on the stack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QPushButton>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/localization/Localization.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/Edits.h"
#include "ui/kit/SmallControls.h"
#include "ui/searchbox/SearchBoxGalleryTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"

namespace qel {
namespace {

// A date typed into the composer replaces the box's own size and date
// filters; a file type its file-type gallery; a content text its content field.
TEST(SearchBoxQueryComposerTest, WhatTheComposedQueryCarriesLeavesTheBoxsFilters) {
  testing::TSearchBoxGalleryWindow w;
  // The gallery is filled late, and Item(0) below throws on an empty one.
  ASSERT_TRUE(w.WaitForGallery());
  QPushButton button("Composer", w.Window.get());
  tolvane::IXQTFilterOptions& filters = w.Filters();
  filters.SetSizeFilter(tolvane::TSizeFilter::CustomValue(10, 1000));
  filters.SetDateCreatedFilterActive(true);
  w.DateCreatedCheckBox.setChecked(true);
  filters.SetDateModifiedFilterActive(true);  // its ribbon box is not ticked: it stays
  w.Item(0).trigger();
  w.Content->SetText("needle");

  w.Presenter->ToggleQueryComposer(&button);
  TQelQueryComposer* const composer = w.Presenter->QueryComposer();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(composer->isVisible());
  // QRect::right() is the last column inside the rectangle, while width() added to the left edge
  // gives the first one outside. With a left edge at 100 and a width of 50 these are 149 and 150,
  // hence the + 1 when the composer's right edge is compared with the button's.
  const QPoint corner = button.mapToGlobal(QPoint(button.width(), button.height()));
  EXPECT_EQ(composer->geometry().right() + 1, corner.x());
  EXPECT_EQ(composer->y(), corner.y() + 5);
  composer->FileDateCheckBox->setChecked(true);
  composer->FileDateCombobox->SetText("today");
  composer->FileExtensionRadioBtn->setChecked(true);
  composer->FileExtensionEdit->setText("pdf");
  composer->FileContentEdit->setText("word");
  testing::SaveScreenshot(*composer, "SearchBoxQueryComposer");
  composer->OkBtnClick();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !composer->isVisible(); }));
  (void)w.SearchesAfter();

  EXPECT_EQ(filters.GetSizeFilter().SelectedPreset, tolvane::TSizeFilterPreset::None);
  EXPECT_FALSE(filters.GetDateCreatedFilterActive());
  EXPECT_FALSE(w.DateCreatedCheckBox.isChecked());
  EXPECT_TRUE(filters.GetDateModifiedFilterActive());
  EXPECT_FALSE(w.Gallery.isChecked());
  EXPECT_TRUE(w.Content->Text().isEmpty());
  // Streaming the whole query text makes a failure show what was composed.
  EXPECT_NE(w.Query->Text().toStdString().find("pdf"), std::string::npos) << w.Query->Text().toStdString();
}

TEST(SearchBoxQueryComposerTest, CancelLeavesEveryFilterAsItWas) {
  testing::TSearchBoxGalleryWindow w;
  QPushButton button("Composer", w.Window.get());
  w.Filters().SetSizeFilter(tolvane::TSizeFilter::CustomValue(10, 1000));
  w.Presenter->ToggleQueryComposer(&button);
  TQelQueryComposer* const composer = w.Presenter->QueryComposer();
  ASSERT_NE(composer, nullptr);
  composer->FileDateCheckBox->setChecked(true);
  composer->FileDateCombobox->SetText("today");
  // The button closes an open composer as Cancel does.
  w.Presenter->ToggleQueryComposer(&button);
  EXPECT_FALSE(composer->isVisible());
  EXPECT_TRUE(w.Filters().GetSizeFilter().IsMinSizeFilterActive());
  // The count covers the window's whole life, not just the wait, so 0 means that opening and
  // closing the composer started nothing either. The wait gives a delayed start the time to show
  // up.
  EXPECT_EQ(w.SearchesAfter(), 0u);
}

class SearchBoxColumnGalleriesTest : public ::testing::Test {
 protected:
  // The box gets the addresses of the two galleries, so these are members and outlive it. A failed
  // assertion here skips the test body, but TearDown still runs and then resets an empty pointer.
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fSort.SetExclusive(true);
    TSearchBoxActions actions;
    actions.VisibleColumnsCollectionAction = &fVisible;
    actions.SortColumnCollectionAction = &fSort;
    fWindow.resize(700, 300);
    fBox = std::make_unique<testing::TSearchBoxTestWindow>(fWindow, fEngine, fSetting.Options, actions);
    fWindow.show();
  }
  void TearDown() override { fBox.reset(); }

  // The columns belong to the result list's presenter. The pointer is null when that presenter is
  // absent or of another type, so callers assert it before use.
  [[nodiscard]] IViewTypeColumnsPtr Columns() const {
    const auto list = std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(
        fBox->Presenter->GetPresenterManager()->GetPresenter(presenter_ids::Results));
    return list ? list->GetColumns() : nullptr;
  }
  // False both for a column missing from the set and for a hidden one; the lookup comes first
  // because column stays null when it fails.
  [[nodiscard]] static bool Visible(const IViewTypeColumns& pColumns, const TShellColumnId& pId) {
    IColumnPtr column;
    return pColumns.TryGetValue(pId, column) && column->GetSettings(TMediaType::cmScreen)->GetVisible();
  }
  // Items are found by caption, as they are shown: a display name "Size" is looked up as "&Size".
  // The first match wins, and null means the gallery has no such item.
  [[nodiscard]] static QAction* ItemNamed(const TQelRibbonCollectionAction& pGallery, const TShellColumnId& pId) {
    const QString caption = QStringLiteral("&") + QString::fromStdString(TMetaDataHelper::GetDisplayName(pId));
    for (QAction* item : pGallery.Items())
      if (item->text() == caption) return item;
    return nullptr;
  }

  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  TQelRibbonCollectionAction fVisible;
  TQelRibbonCollectionAction fSort;
  QWidget fWindow;
  std::unique_ptr<testing::TSearchBoxTestWindow> fBox;
};

TEST_F(SearchBoxColumnGalleriesTest, OneItemPerColumnOfTheSetAndMoreColumnsLast) {
  const IViewTypeColumnsPtr columns = Columns();
  ASSERT_NE(columns, nullptr);
  const TMetaDataArray ids = columns->GetColumnIndexAll();
  ASSERT_FALSE(ids.empty());
  // With 20 columns the visibility gallery has 21 items, the last being the command for more
  // columns; the sort gallery has no such extra item.
  ASSERT_EQ(fVisible.Items().size(), ids.size() + 1);
  EXPECT_EQ(fSort.Items().size(), ids.size());
  EXPECT_EQ(fVisible.Items().back()->text().toStdString(), "&More columns...");
  for (const TShellColumnId& id : ids) {
    QAction* const item = ItemNamed(fVisible, id);
    ASSERT_NE(item, nullptr) << TMetaDataHelper::GetDisplayName(id);
    // The check mark is brought up to date by the action's update, so it is read after that has
    // run.
    RunActionUpdate(*item);
    EXPECT_EQ(item->isChecked(), Visible(*columns, id)) << TMetaDataHelper::GetDisplayName(id);
  }
}

TEST_F(SearchBoxColumnGalleriesTest, AVisibleColumnItemHidesAndShowsItsColumn) {
  const IViewTypeColumnsPtr columns = Columns();
  ASSERT_NE(columns, nullptr);
  const TShellColumnId size = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
  ASSERT_TRUE(Visible(*columns, size));
  QAction* const item = ItemNamed(fVisible, size);
  ASSERT_NE(item, nullptr);
  RunActionUpdate(*item);
  item->trigger();
  // Columns() is asked again instead of reusing the pointer above, so the check looks at the set
  // in use after the click.
  EXPECT_FALSE(Visible(*Columns(), size));
  item->trigger();
  EXPECT_TRUE(Visible(*Columns(), size));
}

// A hidden column chosen in the sort gallery shows before the list sorts by it.
TEST_F(SearchBoxColumnGalleriesTest, SortingByAHiddenColumnShowsItFirst) {
  const IViewTypeColumnsPtr columns = Columns();
  ASSERT_NE(columns, nullptr);
  // Stays invalid unless the loop finds a hidden column; of several, the last one is taken.
  TShellColumnId hidden;
  for (const TShellColumnId& id : columns->GetColumnIndexAll())
    if (!Visible(*columns, id)) hidden = id;
  ASSERT_TRUE(hidden.IsValid()) << "the default set has a hidden column";
  QAction* const item = ItemNamed(fSort, hidden);
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(Visible(*Columns(), hidden));
  EXPECT_EQ(fSetting.Options->GetSortBy(), hidden);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// After a change of the interface language edited file types stay as the
// user left them and the gallery shows them anew.
TEST(SearchBoxLanguageTest, EditedFileTypesStayAndTheGalleryIsRefilled) {
  testing::TSearchBoxGalleryWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  // Index 1 is the "Music" group of the test window, between "Documents" and "Pictures".
  w.Options->GetFileTypes()->GetItem(1)->SetCaption("Tunes");
  // Raising the event directly runs the presenter's language handler without a change of the
  // translations.
  TLocalization::GetOnChange().Raise("en");
  std::vector<std::string> groups;
  const auto types = w.Options->GetFileTypes();
  for (int index = 0; index < types->Count(); ++index) groups.push_back(types->GetItem(index)->GetCaption());
  EXPECT_NE(std::find(groups.begin(), groups.end(), "Tunes"), groups.end());
  // Still three groups: the edited one has neither been dropped nor joined by a default one.
  EXPECT_EQ(groups.size(), 3u);
  std::vector<std::string> items;
  for (const QAction* item : w.Gallery.Items()) items.push_back(item->text().toStdString());
  items.pop_back();  // the configure item
  // Comparing the vectors checks the order and the number of the items as well as their captions.
  EXPECT_EQ(items, groups);
}

}  // namespace
}  // namespace qel
