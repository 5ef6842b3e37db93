// The command-search results on a real X server, in both looks: the pop-up
// over a window's commands and options, and the selection list with check
// boxes; kept as pictures.

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/ActionSearcherTesting.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

// Uses the searcher the form makes for itself: RegisterActions gathers the entries from a real
// window's actions and controls, where the other tests add them by hand.
TEST(ActionSearcherResultsOnScreen, SearchBoxOverAWindowsCommandsAndOptions) {
  InstallPaletteColors();
  QWidget window;
  window.setWindowTitle("Options");
  auto* actions = new QObject(&window);
  const auto addAction = [actions](const char* caption, const char* category, int image) {
    auto* action = new QAction(caption, actions);
    action->setProperty(kActionCategoryProperty, category);
    action->setIcon(QelResources().GetVirtualImageList(nullptr).GetIcon(image));
    // The empty handler gives the action a receiver, and triggering it changes nothing.
    QObject::connect(action, &QAction::triggered, action, [] {});
    return action;
  };
  addAction("&Refresh", "Search", ImageIndex::Refresh)->setShortcut(QKeySequence(Qt::Key_F5));
  // A disabled command is still listed, so it and its heading File count among the eight rows
  // expected below.
  addAction("&Delete", "File", ImageIndex::Delete)->setEnabled(false);
  auto* tabs = new QTabWidget(&window);
  // Made without a parent; addTab hands the page to the tab widget, which then frees it along with
  // its check box.
  auto* page = new QWidget;
  new QCheckBox("Show &hidden files", page);
  tabs->addTab(page, "Display");
  window.resize(400, 300);
  window.show();

  TQelActionSearcherResultsForm popup(&window);
  popup.ActionSearcher()->RegisterActions(window, {});
  // A top-level window moves in screen coordinates, hence the window's own position plus an
  // offset.
  popup.move(window.geometry().topLeft() + QPoint(20, 40));
  popup.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&popup] { return popup.isVisible(); }, std::chrono::seconds(5)));
  // Row 0 is the heading Search, so row 1 is its entry Refresh, which the picture shows selected.
  popup.ResultList().SetSelected(popup.ResultList().NodeAt(1), true);
  // The condition is never met, so events run for the full 200 ms and painting can settle before
  // the picture is taken; the result is ignored.
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  // Headings "Search", "File", "Options" (the tab page) and "Options > Display".
  EXPECT_EQ(popup.ResultList().RootNodeCount(), 8u);
  EXPECT_TRUE(testing::SaveScreenshot(popup, "ActionSearcherResultsSearchBox"));
}

TEST(ActionSearcherResultsOnScreen, SelectionListWithCheckBoxes) {
  InstallPaletteColors();
  QWidget owner;
  TQelActionSearcherResultsForm dialog(&owner);
  auto* searcher = new testing::TTestActionSearcher(&owner);
  // Ticked before the dialog sees the entries, so its boxes must take their first state from them.
  searcher->Add("Name", "General")->SetChecked(true);
  searcher->Add("Path", "General");
  searcher->Add("Size", "Sizes")->SetChecked(true);
  searcher->Add("Allocated size", "Sizes", false);
  searcher->Add("Width", "Pictures");
  // ApplyItems is not called in this test; the rows counted below come from the form's own query
  // of this searcher.
  dialog.SetActionSearcher(searcher);
  dialog.SetMode(TActionSearcherMode::SelectionList);
  dialog.SetShowCheckboxes(true);
  dialog.setWindowTitle("Columns");
  dialog.SearchInputEdit().setPlaceholderText("Search for columns");
  dialog.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&dialog] { return dialog.isVisible(); }, std::chrono::seconds(5)));
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  // Three headings and five entries, the disabled one included, make eight rows.
  EXPECT_EQ(dialog.ResultList().RootNodeCount(), 8u);
  EXPECT_TRUE(testing::SaveScreenshot(dialog, "ActionSearcherResultsSelectionList"));
}

}  // namespace
}  // namespace qel
