// The list presenter over the list on screen: header clicks, keys and the
// context menu as a user drives them, offscreen.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/logging/ErrorDialog.h"
#include "enumerators/RootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/UserDialogs.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/PresenterColumnSets.h"
#include "options/global/GlobalOptions.h"
#include "options/locator/ServiceLocator.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/ColumnSelection.h"
#include "ui/views/ListPresenterTesting.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeModel.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using enum THierarchicalObjectType;
using PListViewObject = std::shared_ptr<IHierarchicalObject>;

using TListViewRootOperations = testing::TListRecordingRootOperations;

// Every row gets a check box.
class TCheckedResultList final : public TQelResultListPresenter<IHierarchicalObject> {
 public:
  using TQelResultListPresenter::TQelResultListPresenter;

 protected:
  // Only the kind of box is set here; tests that want a checked row write CheckState on the node
  // afterwards. The tests of the Space key and of the header's box rely on it.
  void InitResultNode(PVirtualNode pNode) override { pNode->CheckType = TCheckType::ctCheckBox; }
};

// Delivers one mouse event straight to the widget, in the widget's own coordinates. sendEvent
// doesn't queue, so the widget's handler has run when this returns, and a test can read what
// changed at once.
void ListViewSend(QWidget& pWidget, QEvent::Type pType, QPoint pPoint, Qt::MouseButton pButton) {
  // Qt reports the buttons as they are after the event: a press or a dragging move of the left
  // button says it is held, its release says none is. A drag depends on this difference.
  const Qt::MouseButtons held = pType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(pButton);
  QMouseEvent event(pType, pPoint, pWidget.mapToGlobal(pPoint), pButton, held, Qt::NoModifier);
  QApplication::sendEvent(&pWidget, &event);
}

// Press and release hit the same point with no move between them, so the widget sees a click and
// not the start of a drag.
void ListViewClick(QWidget& pWidget, QPoint pPoint, Qt::MouseButton pButton = Qt::LeftButton) {
  ListViewSend(pWidget, QEvent::MouseButtonPress, pPoint, pButton);
  ListViewSend(pWidget, QEvent::MouseButtonRelease, pPoint, pButton);
}

// The key goes to the given widget whichever window is active. The events carry a key code and
// modifiers but no text, which is enough for the presenter's shortcuts, not for typing into an
// editor.
void ListViewKey(QWidget& pWidget, int pKey, Qt::KeyboardModifiers pModifiers = {}) {
  QKeyEvent press(QEvent::KeyPress, pKey, pModifiers);
  QApplication::sendEvent(&pWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, pKey, pModifiers);
  QApplication::sendEvent(&pWidget, &release);
}

// Each test gets its own tree, root, list and presenter. The record of runs is static and outlives
// a test, which is why SetUp empties it.
class ListPresenterView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows' colours are system colours, as the program resolves them.
    static const bool palette = [] {
      InstallPaletteColors();
      return true;
    }();
    (void)palette;
    TListViewRootOperations::Register();
    TListViewRootOperations::Runs().clear();
    // Errors are collected as "message|what" in place of a dialog, which would wait for a user.
    // The handler holds this fixture's address, so TearDown has to take it out again before the
    // fixture goes.
    SetErrorDialogHandler([this](const std::exception& pError, std::string_view pMessage, bool) {
      fErrors.push_back(std::string(pMessage) + "|" + pError.what());
    });
    fTree.resize(720, 320);
    fPresenter = New<TCheckedResultList>(&fTree, nullptr, fViewModel, presenter_ids::Results);
  }
  // The presenter lets go of the tree first, while the tree still exists and errors are still
  // collected. Calls already posted to the main thread then run here, with the fixture's members
  // alive, and not in the middle of the next test.
  void TearDown() override {
    fPresenter->Dispose();
    SetErrorDialogHandler(nullptr);
    PumpMainThreadQueue();
  }

  // Files of the probe root: name and size.
  void Show(const std::vector<std::pair<std::string, std::int64_t>>& pFiles) {
    for (const auto& [name, size] : pFiles) {
      // The last argument is the text after the first dot: "b.txt" passes "txt",
      // "report.final.docx" passes "final.docx".
      const auto item = fRoot->AddItem(htFile, "/l/" + name, name.substr(name.find('.') + 1));
      for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Title})
        item->SetText(TViewTypeHelper::ToMetaData(column), name);
      item->SetPlain(TViewType::vt_Size, size);
      fList->Add(item);
    }
    // The list is filled before the presenter gets it, so the rows start in the order of pFiles.
    // Showing the tree and processing events lays out the header, whose positions ClickHeader
    // needs.
    fPresenter->SetResultList(fList);
    fTree.show();
    QApplication::processEvents();
  }
  // The names from the top row to the last, read afresh from the nodes on each call, so a waiting
  // condition can compare them until the order changes.
  [[nodiscard]] std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (PVirtualNode node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
      rows.push_back(node->Data->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
    return rows;
  }
  // Translates a view type into the column's index, which also serves as the header's section
  // number. It is -1 when the presenter offers no such column.
  [[nodiscard]] int ColumnOf(TViewType pViewType) const {
    for (int column = 0; column < fTree.Header().ColumnCount(); ++column)
      if (fPresenter->GetColumnId(column) == TViewTypeHelper::ToMetaData(pViewType)) return column;
    return -1;
  }
  // Clicks the middle of a caption, away from the edges where a drag would resize: a section at
  // 100 that is 80 wide is hit at 140. A failed ASSERT leaves only this helper; the calling test
  // goes on without the click.
  void ClickHeader(TViewType pViewType, Qt::MouseButton pButton = Qt::LeftButton) {
    const TVTHeaderEx& header = fTree.HeaderEx();
    const int section = ColumnOf(pViewType);
    ASSERT_GE(section, 0);
    ASSERT_FALSE(header.isSectionHidden(section));
    ListViewClick(*fTree.HeaderEx().viewport(),
                  {header.sectionViewportPosition(section) + header.sectionSize(section) / 2, header.height() / 2},
                  pButton);
  }
  // Replaces the selection by the given rows, counted in the present order, and focuses the first
  // one named. The list must not be empty, because its first element is read.
  void Select(std::initializer_list<int> pRows) {
    fTree.ClearSelection();
    for (const int row : pRows) fTree.SetSelected(fTree.NodeAt(static_cast<std::uint32_t>(row)), true);
    fTree.SetFocusedNode(fTree.NodeAt(static_cast<std::uint32_t>(*pRows.begin())));
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TScopedUserStandIn fUser;
  std::vector<std::string> fErrors;
  // The type given here leads from the items to the recording operations that SetUp registers, so
  // commands on these files end up in Runs.
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create("/l", testing::kListProbeRootType);
  const std::shared_ptr<IConcurrentList<PListViewObject>> fList =
      TObservableConcurrentList<PListViewObject>::CreateList();
  // Built from fList, so it has to stay declared after it.
  const std::shared_ptr<IViewModelProvider<IHierarchicalObject>> fViewModel =
      New<TResultListViewModelProvider<IHierarchicalObject>>(fList, "Results");
  // Declared before fPresenter, which is given its address: members are destroyed in reverse
  // order, so the tree goes after the fixture's hold on the presenter.
  TVirtualStringTreeEx fTree;
  std::shared_ptr<TCheckedResultList> fPresenter;
};

TEST_F(ListPresenterView, HeaderClicksSortAfterTheDelayInTheColumnsDirection) {
  // The starting order b, c, a differs from all three orders expected below, so none of the waits
  // can succeed before a sort has happened.
  Show({{"b.txt", 30}, {"c.txt", 10}, {"a.txt", 20}});
  const std::vector<std::string> bySizeDown{"b.txt", "a.txt", "c.txt"};
  const std::vector<std::string> bySizeUp{"c.txt", "a.txt", "b.txt"};
  const std::vector<std::string> byName{"a.txt", "b.txt", "c.txt"};
  // Taken before the click, so the measured time includes the whole delay. A slow machine can only
  // lengthen it, and the lower bound of 400 ms still holds.
  const auto started = std::chrono::steady_clock::now();

  // A size column starts largest first; the sort waits for quiet, then the
  // order is made on a worker and put in at once.
  ClickHeader(TViewType::vt_Size);
  // The header names the new sort column at once, while the rows keep their old order until the
  // delay is over.
  EXPECT_EQ(fTree.Header().SortColumn(), ColumnOf(TViewType::vt_Size));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"})) << "sorted before the delay";
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Rows() == bySizeDown; }, 5s));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);

  // A second click on the same column turns its direction, so the sizes now run 10, 20, 30.
  ClickHeader(TViewType::vt_Size);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Rows() == bySizeUp; }, 5s));

  // The name column starts in ascending order.
  ClickHeader(TViewType::vt_Name);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Rows() == byName; }, 5s));
  EXPECT_EQ(fTree.Header().SortDirection(), TSortDirection::sdAscending);
  // Putting the order in must not start another round: no order is being made and no re-sort is
  // waiting.
  EXPECT_FALSE(fPresenter->BackgroundSortRunning());
  EXPECT_FALSE(fPresenter->GetSortWork()->Resort().IsQueued());
}

// Results that arrive while the order is made join it after the sorted rows
// and are sorted in by the re-sort that follows; the selected and the focused
// row stay the same rows, in the tree and in the view's selection.
TEST_F(ListPresenterView, ASortWhileResultsStreamInKeepsTheSelectionAndTheFocusedRow) {
  Show({{"d.txt", 1}, {"b.txt", 2}, {"e.txt", 3}, {"a.txt", 4}});
  Select({1, 3});  // b.txt (focused) and a.txt
  std::vector<std::function<void()>> works;
  // The runner only stores the work it is given. The test thus decides when the order is made and
  // can let new rows in between the request and its result.
  fPresenter->SetBackgroundSortRunner([&](std::function<void()> pWork) { works.push_back(std::move(pWork)); });
  ClickHeader(TViewType::vt_Name);
  // The delayed re-sort hands the order's making to the runner.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !works.empty(); }, 5s));
  ASSERT_EQ(works.size(), 1U);

  // By name, "0.txt" belongs first and "c.txt" in the middle. Rows that are merely appended are
  // therefore told apart from rows that are sorted in.
  for (const std::string name : {"c.txt", "0.txt"}) {
    const auto item = fRoot->AddItem(htFile, "/l/" + name, "txt");
    for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Title})
      item->SetText(TViewTypeHelper::ToMetaData(column), name);
    fList->Add(item);
  }
  // Both rows have to be in the tree before the stored work runs; otherwise nothing would have
  // arrived during the sort.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.RootNodeCount() == 6; }, 5s));
  // Runs the first order on the test's own thread. The wait that follows processes events until
  // the new order shows in the tree.
  works.front()();
  works.erase(works.begin());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Rows().front() == "a.txt"; }, 5s));
  const auto expectSelection = [&](const char* pWhen) {
    // The lambda is used twice, so the trace tells which call a failure belongs to.
    SCOPED_TRACE(pWhen);
    std::vector<std::string> selected;
    for (const PVirtualNode node : fTree.GetSelectedNodes())
      selected.push_back(node->Data->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
    // The order in which the tree hands out its selected nodes is not under test, so the names are
    // sorted before they are compared.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"a.txt", "b.txt"}));
    ASSERT_NE(fTree.FocusedNode(), nullptr);
    EXPECT_EQ(fTree.FocusedNode()->Data->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)), "b.txt");
    // The view's own selection and current row moved with the rows.
    std::vector<int> viewRows;
    // The tree marks selection on its nodes, while Qt's selection model stores row numbers, which
    // a sort has to move along. For a.txt and b.txt both must give rows 0 and 1 after the first
    // sort, and 1 and 2 once "0.txt" is on top.
    for (const QModelIndex& index : fTree.selectionModel()->selectedRows()) viewRows.push_back(index.row());
    std::sort(viewRows.begin(), viewRows.end());
    std::vector<int> treeRows;
    for (const PVirtualNode node : fTree.GetSelectedNodes()) treeRows.push_back(static_cast<int>(node->Index));
    std::sort(treeRows.begin(), treeRows.end());
    EXPECT_EQ(viewRows, treeRows);
    // The same for the focus: b.txt is row 1 after the first sort and row 2 after the second.
    EXPECT_EQ(fTree.selectionModel()->currentIndex().row(), static_cast<int>(fTree.FocusedNode()->Index));
  };
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.txt", "d.txt", "e.txt", "c.txt", "0.txt"}));
  expectSelection("after the sort");

  // The rows that came meanwhile are sorted in by the delayed re-sort.
  const auto sortQueued = [&] {
    // Nothing else runs the stored work, so the waiting condition does it on each check. With
    // nothing stored, it only compares the rows.
    for (auto& work : works) work();
    works.clear();
    return Rows() == std::vector<std::string>{"0.txt", "a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
  };
  ASSERT_TRUE(testing::ProcessEventsUntil(sortQueued, 5s));
  expectSelection("after the re-sort");
}

TEST_F(ListPresenterView, TheHeadersCheckBoxAndTheRightButtonDoNotSort) {
  Show({{"b.txt", 30}, {"c.txt", 10}, {"a.txt", 20}});
  fTree.SetShowMasterCheckbox(true);
  fTree.BeginUpdate();
  fTree.EndUpdate();
  QApplication::processEvents();
  // The state before the clicks is the yardstick, so the test doesn't depend on which column a new
  // list starts with.
  const int sortColumn = fTree.Header().SortColumn();
  const TSortDirection direction = fTree.Header().SortDirection();

  // A left click here would change the header's sort column at once, so the comparison below would
  // notice a right click treated the same way.
  ClickHeader(TViewType::vt_Size, Qt::RightButton);
  const QRect box = fTree.HeaderEx().MasterCheckboxRect();
  ASSERT_FALSE(box.isEmpty());
  ListViewClick(*fTree.HeaderEx().viewport(), box.center());
  // Shows that the click really hit the box. Without this, unsorted rows would prove nothing about
  // it.
  EXPECT_EQ(fTree.GetCheckedCount(), 3U) << "the box checks the rows";

  // The condition is never true, so this simply processes events for 700 ms, which gives a sort
  // queued by mistake the time to show up.
  testing::ProcessEventsUntil([] { return false; }, 700ms);
  EXPECT_EQ(fTree.Header().SortColumn(), sortColumn);
  EXPECT_EQ(fTree.Header().SortDirection(), direction);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"}));
  EXPECT_FALSE(fPresenter->GetSortWork()->Resort().IsQueued());
}

// The product's options over a settings file, as the program keeps them.
class TListViewSettingsFile {
 public:
  // The column sets are installed before the first Open, so the options and presenters made later
  // find them.
  TListViewSettingsFile() {
    SetProcessArguments({});
    InstallPresenterColumnSets();
  }
  // Each call makes a new options object over the same Settings.xml. That is how the test plays
  // two program starts: what the first object wrote, the second one reads.
  [[nodiscard]] std::shared_ptr<tolvane::TGlobalOptions> Open() const {
    return New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, true));
  }

 private:
  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
};

TEST(ListPresenterColumns, WhatTheUserSetsIsStoredAndTheFolderPathFillsTheList) {
  const TListViewSettingsFile settings;
  const auto list = TObservableConcurrentList<PListViewObject>::CreateList();
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(list, "Results");
  auto options = settings.Open();
  TVirtualStringTreeEx tree;
  tree.resize(1100, 320);
  auto presenter = New<TQelResultListPresenter<IHierarchicalObject>>(&tree, nullptr, viewModel, presenter_ids::Results);
  presenter->SetResultList(list);
  tree.show();
  QApplication::processEvents();
  // The bound of 64 only ends the search. The lambda refers to the presenter variable, not to the
  // object it holds at this moment.
  const auto columnOf = [&presenter](TViewType pViewType) {
    for (int column = 0; column < 64; ++column)
      if (presenter->GetColumnId(column) == TViewTypeHelper::ToMetaData(pViewType)) return column;
    return -1;
  };
  const int name = columnOf(TViewType::vt_Name);
  const int path = columnOf(TViewType::vt_DisplayPathWithoutName);
  const int size = columnOf(TViewType::vt_Size);
  // One check for all three: a column that wasn't found is -1 and makes the minimum negative.
  ASSERT_GE(std::min({name, path, size}), 0);
  TVTHeaderEx& header = tree.HeaderEx();
  // Qt gives a hidden section the size 0, so the sum covers only the columns on screen.
  const auto shownWidth = [&header] {
    int width = 0;
    for (int section = 0; section < header.count(); ++section) width += header.sectionSize(section);
    return width;
  };
  EXPECT_EQ(shownWidth(), header.viewport()->width()) << "the columns reach the right edge";
  // The folder path, whose texts are cut most, takes the free width; its
  // own width, the one stored, stays.
  EXPECT_EQ(header.FilledSection(), path);
  // Two widths are told apart from here on: Width is the column's own, which gets stored, and
  // sectionSize is what the screen shows, including the free space it fills.
  const int pathWidth = header.Width(path);
  const int filledWidth = header.sectionSize(path);
  EXPECT_GT(filledWidth, pathWidth);

  // The user drags the Name column's right edge 60 pixels to the right...
  const int y = header.height() / 2;
  // The last pixel that still belongs to Name, where the header takes hold of the edge. With Name
  // at 0 and 200 wide this is 199; releasing at 259 makes it 260 wide.
  const int edge = header.sectionViewportPosition(name) + header.sectionSize(name) - 1;
  const int before = header.sectionSize(name);
  ListViewSend(*header.viewport(), QEvent::MouseButtonPress, {edge, y}, Qt::LeftButton);
  for (int step = 10; step <= 60; step += 10)
    ListViewSend(*header.viewport(), QEvent::MouseMove, {edge + step, y}, Qt::LeftButton);
  ListViewSend(*header.viewport(), QEvent::MouseButtonRelease, {edge + 60, y}, Qt::LeftButton);
  const int resized = header.sectionSize(name);
  EXPECT_EQ(resized, before + 60);
  // ...and the Size column's caption to the far left, where the fixed Name
  // column stays first.
  const int sizeCenter = header.sectionViewportPosition(size) + header.sectionSize(size) / 2;
  ListViewSend(*header.viewport(), QEvent::MouseButtonPress, {sizeCenter, y}, Qt::LeftButton);
  // The caption moves left in steps of 20, as a hand would drag it. The extra move below makes the
  // last position exactly 2, wherever the drag began.
  for (int x = sizeCenter - 20; x > 2; x -= 20) ListViewSend(*header.viewport(), QEvent::MouseMove, {x, y}, Qt::LeftButton);
  ListViewSend(*header.viewport(), QEvent::MouseMove, {2, y}, Qt::LeftButton);
  ListViewSend(*header.viewport(), QEvent::MouseButtonRelease, {2, y}, Qt::LeftButton);
  // The drop lies over Name, which keeps place 0. Size therefore lands on place 1 and pushes the
  // folder path to place 2.
  ASSERT_EQ(header.visualIndex(size), 1);
  ASSERT_EQ(header.visualIndex(path), 2);
  EXPECT_EQ(shownWidth(), header.viewport()->width());
  // Name grew by 60 and the columns still end at the right edge, so the path column gave up filled
  // space. Its own width must not have changed by that.
  EXPECT_EQ(header.Width(path), pathWidth);
  // Changed options give the header the stored widths again: the folder
  // path still fills the list.
  presenter->Update(nullptr, TUpdateLevel::ualConfigChanged);
  QApplication::processEvents();
  PumpMainThreadQueue();
  EXPECT_EQ(shownWidth(), header.viewport()->width());
  EXPECT_EQ(header.FilledSection(), path);

  QApplication::processEvents();
  // The program ends and writes its settings; the next start reads them,
  // and its list shows the columns as the user left them.
  presenter->Dispose();
  options->WriteOptions();
  // The first object is gone before the second one opens the file, so the values checked below
  // can't come from an object still in use.
  options.reset();
  options = settings.Open();
  TVirtualStringTreeEx again;
  again.resize(600, 320);
  presenter = New<TQelResultListPresenter<IHierarchicalObject>>(&again, nullptr, viewModel, presenter_ids::Results);
  // Read before the new tree is shown, so these are the stored widths and places. The id
  // presenter_ids::Results ties the new presenter to the columns of the old one.
  EXPECT_EQ(again.Header().Width(name), resized);
  EXPECT_EQ(again.Header().Position(name), 0);
  EXPECT_EQ(again.Header().Position(size), 1);
  EXPECT_EQ(again.Header().Position(path), 2);
  // The narrower list shows the folder path with its own width, not the
  // one it filled the wider list with.
  EXPECT_EQ(again.Header().Width(path), pathWidth);
  int ownWidths = 0;
  for (int column = 0; column < again.Header().ColumnCount(); ++column)
    if (again.Header().Visible(column)) ownWidths += again.Header().Width(column);
  // Only about 80 pixels are left over, far less than in the list 1100 wide. The path column must
  // come out wider than its own width but narrower than it was there.
  again.resize(ownWidths + 80, 320);
  again.show();
  QApplication::processEvents();
  const TVTHeaderEx& shown = again.HeaderEx();
  EXPECT_EQ(shown.length(), shown.viewport()->width()) << "no horizontal scroll bar";
  EXPECT_GT(shown.sectionSize(path), pathWidth);
  EXPECT_LT(shown.sectionSize(path), filledWidth);

  // With the folder path hidden, the last shown column fills the list.
  presenter->GetColumns()
      ->GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName))
      ->GetSettings(TMediaType::cmScreen)
      ->SetVisible(false);
  presenter->Update(nullptr, TUpdateLevel::ualConfigChanged);
  QApplication::processEvents();
  PumpMainThreadQueue();
  ASSERT_FALSE(shown.isSectionHidden(name));
  int last = -1;
  // Goes by the place on screen, not by the section number, because the user has moved columns.
  // The last one that isn't hidden wins.
  for (int position = 0; position < shown.count(); ++position)
    if (!shown.isSectionHidden(shown.logicalIndex(position))) last = shown.logicalIndex(position);
  EXPECT_NE(last, path);
  EXPECT_EQ(shown.FilledSection(), last);
  EXPECT_EQ(shown.length(), shown.viewport()->width());
  // The second tree is declared after the presenter and is destroyed before it, so the presenter
  // has to let go of it here.
  presenter->Dispose();
}

TEST_F(ListPresenterView, SpaceChecksTheSelectedRowsAndAgainUnchecksThem) {
  Show({{"a.txt", 1}, {"b.txt", 2}, {"c.txt", 3}, {"d.txt", 4}});
  // The selection is mixed on purpose: a and b are unchecked, c is checked. The first Space must
  // check all three, not turn each one over, and the second finds them all checked and clears
  // them.
  fTree.NodeAt(2)->CheckState = TCheckState::csCheckedNormal;
  Select({0, 1, 2});
  fTree.setFocus();

  ListViewKey(fTree, Qt::Key_Space);
  for (const std::uint32_t row : {0U, 1U, 2U}) EXPECT_EQ(fTree.NodeAt(row)->CheckState, TCheckState::csCheckedNormal);
  EXPECT_EQ(fTree.NodeAt(3)->CheckState, TCheckState::csUncheckedNormal);
  ListViewKey(fTree, Qt::Key_Space);
  EXPECT_EQ(fTree.GetCheckedCount(), 0U);
}

TEST_F(ListPresenterView, F2OpensTheEditorOnTheNameWithoutItsExtension) {
  Show({{"report.final.docx", 1}, {"b.txt", 2}});
  Select({0});
  ListViewKey(fTree, Qt::Key_F2);
  // The root is asked on the worker pool; the editor opens with its answer.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.IsEditing(); }, 5s));
  const auto* editor = fTree.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "report.final.docx");
  // The preselected part ends at the first dot, so "report" is marked and not "report.final".
  // Typing then replaces only that part.
  EXPECT_EQ(editor->selectedText(), "report");
}

// Deletions go through the file-operation engine, which hands each item to
// its root's operations on a worker; Return runs on the selection at once.
TEST_F(ListPresenterView, DelAndEnterRunOnTheSelectionThroughTheItemsRoot) {
  Show({{"a.txt", 1}, {"b.txt", 2}, {"c.txt", 3}});
  Select({0, 2});
  fUser.DialogAnswer = 6;  // Yes to the question of a delete for good
  // Workers may record in varying order, so the records are sorted before the comparison, and the
  // expected lists are written in sorted order too.
  const auto sortedRuns = [] {
    auto runs = TListViewRootOperations::RunsSnapshot();
    std::sort(runs.begin(), runs.end());
    return runs;
  };
  ListViewKey(fTree, Qt::Key_Delete);
  ListViewKey(fTree, Qt::Key_Return);
  // Three records are due: Return runs once with both paths in one record, while the deletion
  // gives one record for each of the two files.
  ASSERT_TRUE(
      testing::ProcessEventsUntil([] { return TListViewRootOperations::RunsSnapshot().size() >= 3; }, 5s));
  const std::string del = GetShellActionVerb(TShellAction::saDelete);
  EXPECT_EQ(sortedRuns(), (std::vector<std::string>{GetShellActionVerb(TShellAction::saDefault) + " /l/a.txt /l/c.txt",
                                                     del + " /l/a.txt", del + " /l/c.txt"}));
  {
    // Emptied under the lock, since workers write to the same list. The three old records would
    // otherwise satisfy the next wait at once.
    const std::scoped_lock lock(TListViewRootOperations::RunsLock());
    TListViewRootOperations::Runs().clear();
  }
  ListViewKey(fTree, Qt::Key_Delete, Qt::ShiftModifier);
  ASSERT_TRUE(
      testing::ProcessEventsUntil([] { return TListViewRootOperations::RunsSnapshot().size() >= 2; }, 5s));
  const std::string purge = GetShellActionVerb(TShellAction::saDeleteNoUndo);
  EXPECT_EQ(sortedRuns(), (std::vector<std::string>{purge + " /l/a.txt", purge + " /l/c.txt"}));
}

TEST_F(ListPresenterView, RemovingTheSelectedRowSelectsTheNextOne) {
  Show({{"a.txt", 1}, {"b.txt", 2}, {"c.txt", 3}});
  Select({1});
  // The item leaves the result list, not the tree; the row disappears only when the presenter
  // applies the change, hence the wait. After that c.txt has moved up from row 2 to row 1 and
  // carries the selection.
  fList->Remove(Supports<IHierarchicalObject>(fTree.NodeAt(1)->Data));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.RootNodeCount() == 2; }, 5s));
  ASSERT_EQ(fTree.SelectedCount(), 1U);
  EXPECT_EQ(fTree.GetFirstSelected(), fTree.NodeAt(1));
  EXPECT_EQ(Rows()[1], "c.txt");
}

TEST_F(ListPresenterView, AContextMenuOverMoreThanTenThousandItemsIsTheListsOwn) {
  std::vector<std::pair<std::string, std::int64_t>> files;
  // 10,001 files, one more than the limit, so that a single row decides between the two menus.
  for (int i = 0; i < 10'001; ++i) files.emplace_back("f" + std::to_string(i) + ".txt", i);
  Show(files);
  TCommandMenuItem columnChooser;
  columnChooser.Caption = "Column chooser";
  fPresenter->SetPopupMenu({columnChooser});
  const auto showMenu = [&] {
    bool handled = false;
    fTree.Events().OnContextPopup({10, 10}, handled);
    return handled;
  };

  fTree.SelectAll();
  ASSERT_EQ(fTree.SelectedCount(), 10'001U);
  EXPECT_TRUE(showMenu());
  ASSERT_EQ(fUser.ShownMenus.size(), 1U);
  EXPECT_EQ(testing::TScopedUserStandIn::Captions(fUser.ShownMenus[0]), std::vector<std::string>{"Column chooser"});

  // One item fewer: the items' commands, with the list's own entries.
  fTree.SetSelected(fTree.GetLast(), false);
  EXPECT_TRUE(showMenu());
  ASSERT_EQ(fUser.ShownMenus.size(), 2U);
  const auto captions = testing::TScopedUserStandIn::Captions(fUser.ShownMenus[1]);
  EXPECT_GT(captions.size(), 1U);
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Column chooser"), captions.end());
}

TEST_F(ListPresenterView, ScreenshotWithRowColoursCheckMarksAndASortColumn) {
  Show({{"Budget 2024.xlsx", 48'000}, {"notes.txt", 1'200}, {"photo 7.jpg", 2'300'000}, {"photo 10.jpg", 2'100'000},
        {"readme.md", 900}, {"setup.exe", 35'000'000}});
  fPresenter->SetEnableRowColors(true);
  // The check marks go by the order before the sort: row 0 is the Budget file, rows 2 and 3 are
  // the two photos. They move along with their rows.
  fTree.NodeAt(0)->CheckState = TCheckState::csCheckedNormal;
  fTree.NodeAt(2)->CheckState = TCheckState::csCheckedNormal;
  fTree.NodeAt(3)->CheckState = TCheckState::csUncheckedDisabled;
  // Without the delay the order is in place when SortBy returns, so the rows can be checked
  // without waiting.
  fPresenter->SetNoSortDelay(true);
  fPresenter->SortBy(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  EXPECT_EQ(Rows().front(), "setup.exe");
  EXPECT_EQ(fTree.Header().SortDirection(), TSortDirection::sdDescending);
  // After the sort by falling size row 1 is "photo 7.jpg" with 2,300,000, behind setup.exe with
  // 35,000,000.
  Select({1});
  fTree.viewport()->repaint();
  EXPECT_TRUE(testing::SaveScreenshot(fTree, "list_presenter_rows"));
}


// The column dialog as the presenter opens it: Owner, offered but hidden,
// is ticked; OK shows it in the header, Cancel leaves the header as it was.
TEST_F(ListPresenterView, ColumnSelectionShowsTheTickedColumnOnlyAfterOk) {
  Show({{"a.txt", 1}});
  const TShellColumnId owner = TViewTypeHelper::ToMetaData(TViewType::vt_Owner);
  const auto ownerShown = [this] {
    const int column = ColumnOf(TViewType::vt_Owner);
    return column >= 0 && !fTree.HeaderEx().isSectionHidden(column);
  };
  ASSERT_FALSE(ownerShown());
  // Cancel has to come first: once OK has shown the column, a cancelled round could no longer
  // prove that it stays hidden.
  for (const bool ok : {false, true}) {
    bool offered = false;
    // Queued before the dialog opens, because ShowColumnSelection doesn't return until the dialog
    // is closed. The timer then fires in the dialog's own event loop, while ok and offered still
    // exist.
    QTimer::singleShot(0, [&] {
      for (QWidget* const window : QApplication::topLevelWidgets()) {
        auto* const form = dynamic_cast<TQelActionSearcherResultsForm*>(window);
        if (form == nullptr || !form->isVisible()) continue;
        for (const auto& item : form->ActionSearcher()->Items()) {
          const auto* const entry = dynamic_cast<const TColumnInfoSearchBoxItem*>(item.get());
          if (entry == nullptr || entry->ColumnInfo().ColumnID != owner) continue;
          offered = true;
          item->SetChecked(true);
        }
        (ok ? form->OkButton() : form->CancelButton()).click();
      }
    });
    fPresenter->ShowColumnSelection();
    EXPECT_TRUE(offered) << ok;
    EXPECT_EQ(ownerShown(), ok);
  }
  EXPECT_TRUE(fErrors.empty());
}

}  // namespace
}  // namespace qel
