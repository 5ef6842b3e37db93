/*
 * Drives a real list widget with made-up mouse, key, drag and paint events and checks what its
 * handlers, model, selection and geometry report back. The fixture builds a two-column list whose
 * texts come from a counting handler. Tests that depend on where cells lie add rows, show and
 * paint the list, and aim events at points worked out from the list's own geometry. Events are
 * sent directly, so their immediate effects can be checked on the next line, while effects that
 * run on a timer or through the event queue are waited for. The append tests build their own trees
 * and count paint events instead.
 */
#include "ui/views/VirtualTreeView.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeModel.h"

namespace qel {
namespace {

// The data behind one row. It answers the same name whatever column it is asked for, so the size
// text has to come from the fixture's text handler.
class TTreeViewTestItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TTreeViewTestItem(std::string pName) : fName(std::move(pName)) {}
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fName; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  std::string fName;
};

// The empty column id is harmless because the test item ignores it. The node must exist and carry
// data, as neither pointer is checked.
std::string TreeViewName(PVirtualNode pNode) { return pNode->Data->GetFormattedString({}); }

void TreeViewMouse(QWidget& pWidget, QEvent::Type pType, QPoint pPoint, Qt::MouseButton pButton,
                   Qt::KeyboardModifiers pModifiers = {}) {
  // Qt reports the buttons held after the event, so a release carries none, while a press, double
  // click or move carries the button passed in.
  const Qt::MouseButtons held = pType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(pButton);
  QMouseEvent event(pType, pPoint, pWidget.mapToGlobal(pPoint), pButton, held, pModifiers);
  // sendEvent returns after the widget has handled the event, so callers can check the result at
  // once. It also bypasses the platform's double-click detection: two quick clicks stay two clicks
  // unless a test sends MouseButtonDblClick itself.
  QApplication::sendEvent(&pWidget, &event);
}

// Press and release go to the same point, so no drag can start in between.
void TreeViewClick(QWidget& pWidget, QPoint pPoint, Qt::MouseButton pButton = Qt::LeftButton,
                   Qt::KeyboardModifiers pModifiers = {}) {
  TreeViewMouse(pWidget, QEvent::MouseButtonPress, pPoint, pButton, pModifiers);
  TreeViewMouse(pWidget, QEvent::MouseButtonRelease, pPoint, pButton, pModifiers);
}

// The text is what an editor inserts or type-ahead searches for; the key code alone types nothing.
// Key_A sent with the text "d" therefore enters a d.
void TreeViewKey(QWidget& pWidget, int pKey, const QString& pText = {}, Qt::KeyboardModifiers pModifiers = {}) {
  QKeyEvent press(QEvent::KeyPress, pKey, pModifiers, pText);
  QApplication::sendEvent(&pWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, pKey, pModifiers, pText);
  QApplication::sendEvent(&pWidget, &release);
}

// Whole-number halving is close enough for aiming a click: edges 10 and 31 give 20.
QPoint TreeViewCenter(const TRect& pRect) { return {(pRect.Left + pRect.Right) / 2, (pRect.Top + pRect.Bottom) / 2}; }

// GoogleTest builds a new fixture for every test, so handlers, columns and rows set in one test do
// not reach the next.
class VirtualTreeView : public ::testing::Test {
 protected:
  void SetUp() override {
    fTree.setObjectName("resultList");
    fTree.resize(420, 260);
    IColumnSetHeader& header = fTree.Header();
    for (const char* caption : {"Name", "Size"}) {
      header.AddColumn();
      // The new column is the last one, so its index is the count less one: 0 for "Name", then 1
      // for "Size".
      header.SetText(header.ColumnCount() - 1, caption, "");
    }
    // 220 and 120 leave some of the 420 pixels free. The column-width test relies on that spare
    // room, which the last shown column fills.
    header.SetWidth(0, 220);
    header.SetWidth(1, 120);
    fTree.Events().OnGetText = [this](PVirtualNode node, int column, TVTExportType, std::string& text) {
      // Counting inside the handler shows how many cells the view really asked for. The size text
      // is reckoned from the row index, so row 3 reads "3072 KB".
      ++fGetTextCalls;
      text = column == 1 ? std::to_string(node->Index * 1024) + " KB" : TreeViewName(node);
    };
  }
  void Add(const std::vector<std::string>& pNames) {
    // Each name becomes a node at the end of the list, so the position in the vector is the row
    // number on an empty tree.
    for (const std::string& name : pNames) fTree.AddChild(New<TTreeViewTestItem>(name));
  }
  void ShowAndPaint() {
    fTree.show();
    // Showing posts layout work that has to run before cells have usable positions. The repaint
    // after it paints synchronously, so the text calls are counted by the time this helper
    // returns.
    QApplication::processEvents();
    fTree.viewport()->repaint();
  }
  QPoint CheckBoxPoint(PVirtualNode pNode) {
    // The cell comes from the view and its parts from CellLayout, so a click lands on the box
    // wherever style and icon size put it. The row must be laid out, or the rectangle is empty.
    const QRect cell = fTree.visualRect(fTree.TreeModel().IndexOf(pNode, 0));
    return TreeViewCenter(fTree.CellLayout(pNode, 0, cell).CheckRect);
  }
  QPoint SectionPoint(int pSection) {
    // The point lies ten pixels inside the section's right edge, on the section itself rather than
    // on the border that resizes it. The section number is the column's index, not its place on
    // screen.
    const TVTHeaderEx& header = fTree.HeaderEx();
    return {header.sectionViewportPosition(pSection) + header.sectionSize(pSection) - 10, header.height() / 2};
  }

  TVirtualStringTreeEx fTree;
  // Text requests since the fixture was built or since a test last set this to zero.
  int fGetTextCalls = 0;
};

TEST_F(VirtualTreeView, AMillionRowsAskOnlyForTheVisibleCells) {
  // A million nodes share one item, so the test measures the list and not the making of a million
  // names.
  const auto item = New<TTreeViewTestItem>("shared");
  const auto started = std::chrono::steady_clock::now();
  // The update bracket lets the view hear of the rows together at the end instead of a million
  // times.
  fTree.BeginUpdate();
  for (int i = 0; i < 1'000'000; ++i) fTree.AddChild(item);
  fTree.EndUpdate();
  ShowAndPaint();
  EXPECT_EQ(fTree.TreeModel().rowCount(), 1'000'000);
  // The two extra rows stand for those cut off at the top and bottom edges. A viewport 230 pixels
  // high with rows of 20 gives 11 + 2 = 13.
  const int visibleRows = fTree.viewport()->height() / fTree.DefaultNodeHeight() + 2;
  EXPECT_GT(fGetTextCalls, 0);
  // Two columns, and up to four requests for a cell to allow for repeated paints. With 13 rows the
  // limit is 104 calls, against two million cells in the list.
  EXPECT_LE(fGetTextCalls, visibleRows * 2 * 4) << "cells asked for a first paint";

  fGetTextCalls = 0;
  // A jump to the middle and one to the end catch work that grows with the rows scrolled past,
  // which a first paint at the top would not show.
  fTree.verticalScrollBar()->setValue(fTree.verticalScrollBar()->maximum() / 2);
  fTree.viewport()->repaint();
  fTree.scrollToBottom();
  fTree.viewport()->repaint();
  EXPECT_GT(fGetTextCalls, 0);
  EXPECT_LE(fGetTextCalls, visibleRows * 2 * 4) << "cells asked for two scrolled paints";
  // Twelve pixels above the lower edge must lie one of the last ten rows, which shows that the
  // scroll range covers the whole list.
  EXPECT_EQ(fTree.indexAt(QPoint(5, fTree.viewport()->height() - 12)).row() >= 999'990, true);
  // The limit is generous so that slow machines pass; it catches work that grows out of proportion
  // to the number of rows.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST_F(VirtualTreeView, CheckBoxClicksAndTheMasterCheckBox) {
  Add({"alpha", "beta", "gamma", "delta"});
  for (PVirtualNode node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
    node->CheckType = TCheckType::ctCheckBox;
  // One disabled box among four lets the same test check that neither a direct click nor the
  // master box changes it.
  fTree.NodeAt(3)->CheckState = TCheckState::csUncheckedDisabled;
  fTree.SetShowMasterCheckbox(true);
  std::vector<std::string> checked;
  std::vector<THeaderHitInfo> headerClicks;
  fTree.Events().OnChecked = [&](PVirtualNode node) { checked.push_back(TreeViewName(node)); };
  fTree.Events().OnHeaderClick = [&](const THeaderHitInfo& hit) { headerClicks.push_back(hit); };
  ShowAndPaint();

  TreeViewClick(*fTree.viewport(), CheckBoxPoint(fTree.NodeAt(1)));
  EXPECT_EQ(fTree.NodeAt(1)->CheckState, TCheckState::csCheckedNormal);
  EXPECT_EQ(checked, std::vector<std::string>{"beta"});
  EXPECT_EQ(fTree.SelectedCount(), 0U) << "a check box click does not select";
  // With beta checked and other enabled boxes still empty, the master box can be neither checked
  // nor unchecked.
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csMixedNormal);

  // A disabled box does not change.
  TreeViewClick(*fTree.viewport(), CheckBoxPoint(fTree.NodeAt(3)));
  EXPECT_EQ(fTree.NodeAt(3)->CheckState, TCheckState::csUncheckedDisabled);

  // The header's box sets every enabled node and sends a click on it.
  const QRect box = fTree.HeaderEx().MasterCheckboxRect();
  // An empty rectangle would send the click below to a meaningless point, so the test stops here
  // instead.
  ASSERT_FALSE(box.isEmpty());
  TreeViewClick(*fTree.HeaderEx().viewport(), box.center());
  // The click takes the master box from mixed to checked: alpha, beta and gamma are checked and
  // the disabled delta is left out, hence 3 of 4.
  EXPECT_EQ(fTree.GetCheckedCount(), 3U);
  EXPECT_EQ(fTree.NodeAt(3)->CheckState, TCheckState::csUncheckedDisabled);
  // The clicks on the rows' boxes went to the list's viewport and must not have been reported as
  // header clicks.
  ASSERT_EQ(headerClicks.size(), 1U);
  EXPECT_TRUE(headerClicks[0].HitPosition.Contains(THeaderHitPosition::hhiOnCheckbox));
  qel::testing::SaveScreenshot(fTree, "virtual_tree_checks");
}

TEST_F(VirtualTreeView, HeaderClicksReachTheOwnerWhoDecidesTheSort) {
  Add({"b", "a"});
  std::vector<THeaderHitInfo> clicks;
  fTree.Events().OnHeaderClick = [&](const THeaderHitInfo& hit) { clicks.push_back(hit); };
  // The sort is set on column 0 and the clicks go to column 1, so a header that moved the sort on
  // its own would show up in the last checks.
  fTree.Header().SetSort(0, TSortDirection::sdAscending);
  ShowAndPaint();

  TreeViewClick(*fTree.HeaderEx().viewport(), SectionPoint(1));
  TreeViewClick(*fTree.HeaderEx().viewport(), SectionPoint(1), Qt::RightButton, Qt::ShiftModifier);
  ASSERT_EQ(clicks.size(), 2U);
  EXPECT_EQ(clicks[0].Column, 1);
  EXPECT_EQ(clicks[0].Button, TVTMouseButton::mbLeft);
  EXPECT_FALSE(clicks[0].HitPosition.Contains(THeaderHitPosition::hhiOnCheckbox));
  EXPECT_EQ(clicks[1].Button, TVTMouseButton::mbRight);
  EXPECT_TRUE(clicks[1].Shift.Contains(TShiftStateFlag::ssShift));
  // The click alone does not move the sort.
  EXPECT_EQ(fTree.Header().SortColumn(), 0);
  // The arrow Qt draws is kept apart from the column set's own sort column, so both have to be
  // checked.
  EXPECT_EQ(fTree.HeaderEx().sortIndicatorSection(), 0);
  EXPECT_EQ(fTree.HeaderEx().sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(VirtualTreeView, KeysGoToTheHandlerFirst) {
  Add({"a", "b", "c"});
  ShowAndPaint();
  fTree.SetFocusedNode(fTree.NodeAt(0));
  std::vector<TVTKey> keys;
  bool consume = true;
  fTree.Events().OnKeyDown = [&](TVTKey& key) {
    keys.push_back(key);
    // A handler consumes a key by setting it to 0. The copy stored above keeps the original code
    // for the checks.
    if (consume) key.Key = 0;
  };
  // Down would normally move the current row, so a focus that stays put shows that the view did
  // not handle the consumed key.
  TreeViewKey(fTree, Qt::Key_Down, {}, Qt::ControlModifier);
  EXPECT_EQ(fTree.FocusedNode(), fTree.NodeAt(0)) << "a consumed key does nothing more";
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0].Key, Qt::Key_Down);
  // Comparing the whole set, not just testing for Ctrl, also rules out stray modifiers.
  EXPECT_EQ(keys[0].Shift, TShiftState{TShiftStateFlag::ssCtrl});
  consume = false;
  TreeViewKey(fTree, Qt::Key_Down);
  // The same key, now left alone by the handler, reaches the view's own navigation and moves the
  // focus from row 0 to row 1.
  EXPECT_EQ(fTree.FocusedNode(), fTree.NodeAt(1));
}

TEST_F(VirtualTreeView, TypeAheadFindsFromTheCurrentRowAndWraps) {
  Add({"alpha", "beta", "bravo", "charlie"});
  ShowAndPaint();
  std::vector<std::string> asked;
  fTree.Events().OnIncrementalSearch = [&](PVirtualNode node, const std::string& text, int& result) {
    asked.push_back(TreeViewName(node) + ":" + text);
    // Zero means a match, as in a comparison; another value sends the search on to the next node.
    result = TreeViewName(node).starts_with(text) ? 0 : 1;
  };
  // Starting on the last row forces the search to wrap round to the first.
  fTree.SetFocusedNode(fTree.NodeAt(3));
  TreeViewKey(fTree, Qt::Key_B, "b");
  // This key follows at once, so it extends the search text to "br" instead of starting a new
  // search for "r".
  TreeViewKey(fTree, Qt::Key_R, "r");
  EXPECT_EQ(fTree.FocusedNode(), fTree.NodeAt(2));
  EXPECT_TRUE(fTree.IsSelected(fTree.NodeAt(2)));
  // For "b" the search asks charlie first, wraps to alpha and stops at beta. For "br" it begins
  // again at beta, the current row, which no longer matches, and moves on to bravo. A search that
  // skipped the current row would leave out "charlie:b" and "beta:br".
  EXPECT_EQ(asked, (std::vector<std::string>{"charlie:b", "alpha:b", "beta:b", "beta:br", "bravo:br"}));
}

TEST_F(VirtualTreeView, InPlaceEditorPreselectsAndCommits) {
  // The second literal is split because a hex escape takes in every hex digit after it, and b and
  // c are hex digits.
  Add({"report.txt", "\xC3\xA4" "bc.txt"});
  ShowAndPaint();
  fTree.Events().OnCreateEditor = [](PVirtualNode, int, const std::string& text, int& start, int& length) {
    start = 0;
    // The offset of the last dot serves as the length, counted in bytes: 6 for "report.txt" and 4
    // for the second name, whose first letter takes two bytes.
    length = static_cast<int>(text.rfind('.'));
  };
  std::vector<std::string> renamed;
  fTree.Events().OnNewText = [&](PVirtualNode node, int column, const std::string& text) {
    EXPECT_EQ(column, 0);
    renamed.push_back(TreeViewName(node) + "->" + text);
  };

  ASSERT_TRUE(fTree.EditNode(fTree.NodeAt(0), 0));
  EXPECT_TRUE(fTree.IsEditing());
  auto* editor = fTree.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "report");
  // The key that ends the edit is the editor's: the list does not take it
  // too (Return on a row opens its item).
  std::vector<int> treeKeys;
  fTree.Events().OnKeyDown = [&](TVTKey& key) { treeKeys.push_back(key.Key); };
  editor->setText("summary.txt");
  TreeViewKey(*editor, Qt::Key_Return);
  // The editor closes through the event queue after Return, so the end of the edit has to be
  // waited for.
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return !fTree.IsEditing(); }));
  EXPECT_EQ(renamed, std::vector<std::string>{"report.txt->summary.txt"});
  // The message reads front() of the vector, which is valid here because GoogleTest evaluates it
  // only when the check fails and the vector thus holds a key.
  EXPECT_TRUE(treeKeys.empty()) << "the list received key " << treeKeys.front();

  // The handler counts bytes of UTF-8; the editor selects whole characters.
  ASSERT_TRUE(fTree.EditNode(fTree.NodeAt(1), 0));
  // The editor is looked up again because a new edit makes a new one; the earlier pointer must not
  // be used any more.
  editor = fTree.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The handler asked for 4 bytes, which are 3 characters. Taking 4 as a character count would
  // select the dot as well.
  EXPECT_EQ(editor->selectedText(), QString::fromUtf8("\xC3\xA4" "bc"));
  TreeViewKey(*editor, Qt::Key_Escape);
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return !fTree.IsEditing(); }));
  EXPECT_EQ(renamed.size(), 1U) << "a cancelled edit renames nothing";
  EXPECT_TRUE(treeKeys.empty()) << "the list received key " << treeKeys.front();
  fTree.Events().OnKeyDown = nullptr;

  // A handler that refuses makes EditNode return false with no editor opened, so callers have to
  // check the result.
  fTree.Events().OnEditing = [](PVirtualNode, int, bool& allowed) { allowed = false; };
  EXPECT_FALSE(fTree.EditNode(fTree.NodeAt(0), 0));
  EXPECT_FALSE(fTree.IsEditing());
}

TEST_F(VirtualTreeView, ANameThatIsNotUtf8KeepsTheBytesTheUserLeavesAlone) {
  // Invalid bytes inside the part the editor preselects, one in the
  // extension, and a line break.
  const std::string name = "lossy\xFF\xFE name\n2.t\x80t";
  Add({name});
  ShowAndPaint();
  fTree.Events().OnCreateEditor = [](PVirtualNode, int, const std::string& text, int& start, int& length) {
    start = 0;
    length = static_cast<int>(text.rfind('.'));
  };
  std::vector<std::string> renamed;
  fTree.Events().OnNewText = [&](PVirtualNode, int, const std::string& text) { renamed.push_back(text); };
  const auto edit = [this]() -> QLineEdit* {
    // A refused edit gives a null pointer, which the callers check before typing anything.
    if (!fTree.EditNode(fTree.NodeAt(0), 0)) return nullptr;
    return fTree.findChild<QLineEdit*>();
  };
  const auto finish = [this](QLineEdit& editor, int key) {
    TreeViewKey(editor, key);
    // A fatal GoogleTest check needs a function that returns nothing, and it leaves only this
    // lambda; the calling test goes on after a failure.
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return !fTree.IsEditing(); }));
  };

  // Opened and closed unchanged: no rename at all.
  QLineEdit* editor = edit();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectionStart(), 0);
  // The 14 bytes before the dot also make 14 characters, since an invalid byte is shown as one
  // character of its own and the rest is ASCII.
  EXPECT_EQ(editor->selectionLength(), 14) << "each byte that is no UTF-8 is one character";
  finish(*editor, Qt::Key_Return);
  // Return commits the editor, yet a text that equals the old name must not reach the rename
  // handler.
  EXPECT_TRUE(renamed.empty());

  // One way of typing into the opened editor, with the exact bytes the rename handler must then
  // receive.
  struct Case {
    const char* What;
    std::function<void(QLineEdit&)> Type;
    std::string Expected;
  };
  const Case cases[] = {
      {"the extension replaced",
       [](QLineEdit& e) {
         e.end(false);
         // Three presses remove the letter, the invalid byte and the letter after the dot, one
         // character each. The two invalid bytes before the dot must survive.
         for (int i = 0; i < 3; ++i) TreeViewKey(e, Qt::Key_Backspace);
         for (const char* c : {"d", "a", "t"}) TreeViewKey(e, Qt::Key_A, c);
       },
       "lossy\xFF\xFE name\n2.dat"},
      {"the name before the invalid bytes changed",
       [](QLineEdit& e) {
         e.setCursorPosition(0);
         // Delete takes the first letter and the next key puts a capital in its place, so
         // characters shift in front of the invalid bytes and back again.
         TreeViewKey(e, Qt::Key_Delete);
         TreeViewKey(e, Qt::Key_L, "L");
       },
       "Lossy\xFF\xFE name\n2.t\x80t"},
      {"an invalid byte deleted",
       [](QLineEdit& e) {
         // Position 6 lies between the two invalid bytes, so Backspace removes the first and must
         // leave the second as it was.
         e.setCursorPosition(6);
         TreeViewKey(e, Qt::Key_Backspace);
       },
       "lossy\xFE name\n2.t\x80t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The handler records the new name without changing the node, so the next case opens with the
    // original text again.
    renamed.clear();
    editor = edit();
    ASSERT_NE(editor, nullptr);
    c.Type(*editor);
    finish(*editor, Qt::Key_Return);
    ASSERT_EQ(renamed.size(), 1U);
    EXPECT_EQ(renamed[0], c.Expected);
  }
}

TEST_F(VirtualTreeView, AClickOnASelectedRowEditsOnlyWhenNoSecondClickFollows) {
  Add({"a.txt", "b.txt"});
  ShowAndPaint();
  int asked = 0;
  fTree.Events().OnEditing = [&](PVirtualNode, int, bool& allowed) {
    ++asked;
    allowed = true;
  };
  const QPoint row = fTree.visualRect(fTree.TreeModel().IndexOf(fTree.NodeAt(0), 0)).center();
  // The condition is never true, so the wait lasts its full time: the double-click interval plus
  // 200 ms for a late timer.
  const auto waitPastTheInterval = [] {
    (void)qel::testing::ProcessEventsUntil([] { return false; },
                                           std::chrono::milliseconds(QApplication::doubleClickInterval() + 200));
  };
  TreeViewClick(*fTree.viewport(), row);
  ASSERT_TRUE(fTree.IsSelected(fTree.NodeAt(0)));
  EXPECT_FALSE(fTree.IsEditDelayed()) << "a click that selects never edits";

  // A double click on the selected row opens it: its first click asks
  // nothing, its second drops the edit.
  TreeViewClick(*fTree.viewport(), row);
  EXPECT_TRUE(fTree.IsEditDelayed());
  EXPECT_EQ(asked, 0);
  TreeViewMouse(*fTree.viewport(), QEvent::MouseButtonDblClick, row, Qt::LeftButton);
  TreeViewMouse(*fTree.viewport(), QEvent::MouseButtonRelease, row, Qt::LeftButton);
  EXPECT_FALSE(fTree.IsEditDelayed());
  waitPastTheInterval();
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(fTree.IsEditing());

  // A key meanwhile drops it too.
  TreeViewClick(*fTree.viewport(), row);
  // Shift alone moves neither focus nor selection, so it is the key press itself that must cancel
  // the waiting edit.
  TreeViewKey(fTree, Qt::Key_Shift);
  waitPastTheInterval();
  EXPECT_EQ(asked, 0);

  // The size of the selected row is no name to edit.
  TreeViewClick(*fTree.viewport(), fTree.visualRect(fTree.TreeModel().IndexOf(fTree.NodeAt(0), 1)).center());
  EXPECT_FALSE(fTree.IsEditDelayed());
  waitPastTheInterval();
  EXPECT_EQ(asked, 0);

  // One click and nothing after it: the editor opens once the interval is over.
  TreeViewClick(*fTree.viewport(), row);
  // No fixed wait is needed here: the loop ends as soon as the timer has opened the editor.
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return fTree.IsEditing(); }));
  // The counter was still 0 after every cancelled attempt, so this is the one request made by the
  // elapsed timer.
  EXPECT_EQ(asked, 1);
  auto* const editor = fTree.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  TreeViewKey(*editor, Qt::Key_Escape);
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return !fTree.IsEditing(); }));
}

TEST_F(VirtualTreeView, SelectionFollowsTheViewAndChangeIsDelayed) {
  Add({"c", "a", "b", "d"});
  ShowAndPaint();
  // A short delay keeps the test quick and still leaves time for both selections below to fall
  // within one waiting period.
  fTree.SetChangeDelay(50);
  int changes = 0;
  int added = 0;
  fTree.Events().OnChange = [&](PVirtualNode) { ++changes; };
  fTree.Events().OnAddToSelection = [&](PVirtualNode) { ++added; };

  const PVirtualNode b = fTree.NodeAt(2);
  fTree.SetSelected(b, true);
  fTree.SetSelected(fTree.NodeAt(3), true);
  EXPECT_EQ(changes, 0) << "the change event waits";
  // Additions are reported at once and per node, unlike the change event, which gathers both into
  // one.
  EXPECT_EQ(added, 2);
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return changes > 0; }));
  // Another pass through the event queue gives a wrongly sent second change event the chance to
  // arrive before the count is checked.
  QApplication::processEvents();
  EXPECT_EQ(changes, 1);

  // A click selects through the view; the flags follow.
  const QRect row = fTree.visualRect(fTree.TreeModel().IndexOf(fTree.NodeAt(0), 1));
  TreeViewClick(*fTree.viewport(), row.center());
  // A plain click replaces the selection, so the two rows selected by code must lose their flags
  // as well.
  EXPECT_EQ(fTree.GetSelectedNodes(), std::vector<PVirtualNode>{fTree.NodeAt(0)});

  // Sorting keeps the selection on its node.
  fTree.SetSelected(b, true);
  fTree.Header().SetSort(0, TSortDirection::sdAscending);
  fTree.Events().OnCompareNodes = [](PVirtualNode x, PVirtualNode y, int, int& result) {
    result = TreeViewName(x).compare(TreeViewName(y));
  };
  fTree.SortTree();
  // Sorted by name the rows are a, b, c, d, so the node pointer stays valid while its index goes
  // from 2 to 1.
  EXPECT_EQ(b->Index, 1U);
  const PVirtualNode c = fTree.NodeAt(2);
  EXPECT_EQ(TreeViewName(c), "c");
  // The view's selection model is checked row by row beside the nodes' flags, since the two are
  // kept separately and could drift apart. Rows 1 and 2 now hold "b" and "c".
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(fTree.selectionModel()->isRowSelected(row, {}), row == 1 || row == 2) << row;
  EXPECT_EQ(fTree.GetSelectedNodes(), (std::vector<PVirtualNode>{b, c}));

  // Removing selected rows keeps flags, count and the view's selection in line.
  fTree.DeleteNodes({b, fTree.NodeAt(3)});
  EXPECT_EQ(fTree.RootNodeCount(), 2U);
  EXPECT_EQ(fTree.SelectedCount(), 1U);
  EXPECT_EQ(fTree.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(fTree.GetFirstSelected(), fTree.NodeAt(fTree.selectionModel()->selectedRows().front().row()));

  // With two rows and one selected, inverting passes the selection from "c" to "a", so both counts
  // remain 1.
  fTree.InvertSelection();
  EXPECT_EQ(fTree.SelectedCount(), 1U);
  EXPECT_EQ(fTree.selectionModel()->selectedRows().size(), 1);
}

TEST_F(VirtualTreeView, ManyScatteredRemovalsKeepSelectionCurrentRowAndCount) {
  // More runs than are removed one by one: the tree drops them in one pass.
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("n" + std::to_string(i));
  Add(names);
  ShowAndPaint();
  // Row 101 has an odd number and survives the removal. The selected row 100 and the focused row
  // 150 are even and go.
  const PVirtualNode keptSelected = fTree.NodeAt(101);
  const PVirtualNode current = fTree.NodeAt(150);
  fTree.SetSelected(keptSelected, true);
  fTree.SetSelected(fTree.NodeAt(100), true);
  fTree.SetFocusedNode(current);
  int removals = 0;
  int layouts = 0;
  QObject::connect(&fTree.TreeModel(), &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
  QObject::connect(&fTree.TreeModel(), &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
  std::vector<PVirtualNode> even;
  // Every second row makes 100 separate runs of one row, the most scattered removal that 200 rows
  // allow.
  for (std::uint32_t row = 0; row < 200; row += 2) even.push_back(fTree.NodeAt(row));
  fTree.DeleteNodes(even);

  EXPECT_EQ(removals, 0);
  // The single pass is told to the view as one change of layout instead of up to 100 removals, so
  // listeners for rowsRemoved hear nothing of it.
  EXPECT_EQ(layouts, 1);
  ASSERT_EQ(fTree.RootNodeCount(), 100U);
  EXPECT_EQ(fTree.TreeModel().rowCount({}), 100);
  for (std::uint32_t row = 0; row < 100; ++row) {
    // The odd names remain: row 0 holds "n1" and row 99 holds "n199". The index stored in the node
    // must have moved up as well.
    EXPECT_EQ(TreeViewName(fTree.NodeAt(row)), "n" + std::to_string(2 * row + 1));
    EXPECT_EQ(fTree.NodeAt(row)->Index, row);
  }
  EXPECT_EQ(fTree.GetSelectedNodes(), std::vector<PVirtualNode>{keptSelected});
  const auto selectedRows = fTree.selectionModel()->selectedRows();
  ASSERT_EQ(selectedRows.size(), 1);
  // The node "n101" ends at row 50, and the view's selection must have followed it there.
  EXPECT_EQ(selectedRows.front().row(), static_cast<int>(keptSelected->Index));
  EXPECT_EQ(fTree.FocusedNode(), nullptr) << "the focused node was removed";
  // Painting afterwards makes the view use its row data again, which would bring out rows it still
  // remembers from before the removal.
  fTree.viewport()->repaint();
}

// Counts the paints a widget receives.
class TTreeViewPaintCounter final : public QObject {
 public:
  // The counter keeps a reference to the widget, so the widget has to outlive it; the tests
  // declare the counter after the tree for that reason.
  explicit TTreeViewPaintCounter(QWidget& pWidget) : fWidget(pWidget) { fWidget.installEventFilter(this); }
  ~TTreeViewPaintCounter() override { fWidget.removeEventFilter(this); }
  TTreeViewPaintCounter(const TTreeViewPaintCounter&) = delete;
  TTreeViewPaintCounter& operator=(const TTreeViewPaintCounter&) = delete;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event is counted and then passed on, so the widget still paints as usual.
    if (event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(watched, event);
  }
  int Paints = 0;

 private:
  QWidget& fWidget;
};

// Runs the view's delayed layout and the repaints it asks for.
void TreeViewSettle() {
  // Handling one event can post the next: a layout asks for an update, which in turn brings a
  // paint. A single round could leave some of these behind and have them counted later.
  for (int round = 0; round < 4; ++round) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

// A shown list of 13 rows' height holding pRows rows, painted and settled.
std::unique_ptr<TVirtualStringTreeEx> ShownTreeOf(int pRows) {
  auto tree = std::make_unique<TVirtualStringTreeEx>();
  tree->resize(420, 260);
  tree->Events().OnGetText = [](PVirtualNode node, int, TVTExportType, std::string& text) { text = TreeViewName(node); };
  for (int row = 0; row < pRows; ++row) tree->AddChild(New<TTreeViewTestItem>("row " + std::to_string(row)));
  tree->show();
  TreeViewSettle();
  // A full paint leaves nothing to be painted, so paints counted afterwards come from the change
  // under test.
  tree->viewport()->repaint();
  return tree;
}

void TreeViewAppend(TVirtualStringTreeEx& pTree, int pRows) {
  // Even a batch of one row is wrapped in an update, because the decision whether to hold back
  // appended rows is made when an update ends.
  pTree.BeginUpdate();
  for (int row = 0; row < pRows; ++row) pTree.AddChild(New<TTreeViewTestItem>("appended"));
  pTree.EndUpdate();
}

// A list that streams in rows below a full viewport would otherwise repaint
// every cell on screen at each batch.
TEST(VirtualTreeViewAppends, RowsAppendedBelowAFullViewportDoNotRepaintIt) {
  // A change made to a settled list, and whether the viewport must be painted again because of it.
  struct TCase {
    const char* Name;
    int Rows;  // shown and painted first
    std::function<void(TVirtualStringTreeEx&)> Change;
    bool Repaints;
  };
  const TCase cases[] = {
      {"appended below a full viewport", 100, [](TVirtualStringTreeEx& tree) { TreeViewAppend(tree, 40); }, false},
      {"appended into a viewport with room", 3, [](TVirtualStringTreeEx& tree) { TreeViewAppend(tree, 4); }, true},
      {"appended below, then a row on screen removed before the view's layout", 100,
       [](TVirtualStringTreeEx& tree) {
         TreeViewAppend(tree, 40);
         // Row 2 is on screen, so the rows below it move up. The pending layout may then no longer
         // count as one that only adds rows out of sight.
         tree.DeleteNode(tree.NodeAt(2));
       },
       true},
      {"appended below, then the row height changed before the view's layout", 100,
       [](TVirtualStringTreeEx& tree) {
         TreeViewAppend(tree, 40);
         // Taller rows move everything below the first, so the quiet append before it must not
         // suppress the repaint.
         tree.SetDefaultNodeHeight(30);
       },
       true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const auto tree = ShownTreeOf(test.Rows);
    const int rangeBefore = tree->verticalScrollBar()->maximum();
    // The counter is made after the first paint and so starts from a settled list; it is destroyed
    // before the tree it watches.
    const TTreeViewPaintCounter paints(*tree->viewport());
    test.Change(*tree);
    TreeViewSettle();
    EXPECT_EQ(tree->TreeModel().rowCount(), static_cast<int>(tree->RootNodeCount())) << "the view has every row";
    // Checked in both directions: an append out of sight must cause no paint, and the other
    // changes must cause at least one.
    EXPECT_EQ(paints.Paints > 0, test.Repaints) << paints.Paints << " paints";
    // The case with 3 + 4 = 7 rows is left out, since 7 rows of 20 pixels fit into the viewport
    // and need no scrolling.
    if (test.Rows > 3) EXPECT_GT(tree->verticalScrollBar()->maximum(), rangeBefore) << "the scroll range shows them";
  }
}

// Rows appended below a full viewport reach the view at most every 200 ms;
// painting asks for the top row, which must not show them all at once.
TEST(VirtualTreeViewAppends, HitTestsOnScreenLeaveHeldBackRowsHeldBack) {
  const auto tree = ShownTreeOf(100);
  TreeViewAppend(*tree, 10);  // the first batch is shown at once
  TreeViewAppend(*tree, 10);
  const int shown = tree->TreeModel().rowCount();
  // On a slow machine the interval may pass between the two appends. Nothing is held back then,
  // and the test has nothing to check.
  if (shown == static_cast<int>(tree->RootNodeCount())) GTEST_SKIP() << "the second batch came after the interval";
  // The 100 first rows and the first batch of 10 are in the model, while the tree already counts
  // 120 nodes.
  ASSERT_EQ(shown, 110);

  // The point lies in row 0, which can be answered without laying out the held-back rows.
  const THitInfo top = tree->GetHitTestInfoAt(TPoint{5, 5});
  EXPECT_EQ(top.HitNode, tree->NodeAt(0));
  const TRect topRect = tree->GetDisplayRect(tree->NodeAt(0), 0);
  EXPECT_GT(topRect.Bottom, topRect.Top);
  EXPECT_EQ(tree->TreeModel().rowCount(), 110) << "the rows on screen need none of the held-back rows";

  // A node held back is shown to the view when someone asks where it is.
  const TRect held = tree->GetDisplayRect(tree->NodeAt(115), 0);
  EXPECT_EQ(tree->TreeModel().rowCount(), 120);
  EXPECT_GT(held.Bottom, held.Top);
  EXPECT_GT(held.Top, tree->viewport()->height());
}

TEST_F(VirtualTreeView, HitTestsMouseAndContextMenu) {
  Add({"alpha", "beta"});
  fTree.NodeAt(0)->CheckType = TCheckType::ctCheckBox;
  ShowAndPaint();
  // Two rows of 20 pixels end far above this point, so it lies below the last row.
  EXPECT_EQ(fTree.GetHitTestInfoAt({50, fTree.viewport()->height() - 5}).HitPositions,
            THitPositions{THitPosition::hiNowhere});
  const QPoint box = CheckBoxPoint(fTree.NodeAt(0));
  const THitInfo hit = fTree.GetHitTestInfoAt({box.x(), box.y()});
  EXPECT_EQ(hit.HitNode, fTree.NodeAt(0));
  EXPECT_EQ(hit.HitColumn, 0);
  EXPECT_TRUE(hit.HitPositions.Contains(THitPosition::hiOnItemCheckbox));

  std::vector<std::pair<TVTMouseButton, bool>> downs;
  fTree.Events().OnMouseDown = [&](TVTMouseButton button, TShiftState shift, TPoint) {
    downs.emplace_back(button, shift.Contains(TShiftStateFlag::ssDouble));
  };
  const TRect label = fTree.GetDisplayRect(fTree.NodeAt(1), 0);
  // Row 1 has no check box, so a point just inside its label tests the plain selection of a row.
  const QPoint point(label.Left + 5, (label.Top + label.Bottom) / 2);
  TreeViewMouse(*fTree.viewport(), QEvent::MouseButtonPress, point, Qt::LeftButton);
  TreeViewMouse(*fTree.viewport(), QEvent::MouseButtonRelease, point, Qt::LeftButton);
  // Qt sends a double click in place of the second press, so the handler is called twice and only
  // the second call carries the double flag.
  TreeViewMouse(*fTree.viewport(), QEvent::MouseButtonDblClick, point, Qt::LeftButton);
  ASSERT_EQ(downs.size(), 2U);
  EXPECT_FALSE(downs[0].second);
  EXPECT_TRUE(downs[1].second);
  EXPECT_TRUE(fTree.IsSelected(fTree.NodeAt(1))) << "the node is selected when the handler runs";

  // A click inside the list cannot have negative coordinates, so a handler that was not called
  // would show up in the check.
  TPoint asked{-1, -1};
  fTree.Events().OnContextPopup = [&](TPoint where, bool& handled) {
    asked = where;
    handled = true;
  };
  QContextMenuEvent menu(QContextMenuEvent::Mouse, point, fTree.viewport()->mapToGlobal(point));
  QApplication::sendEvent(fTree.viewport(), &menu);
  EXPECT_EQ(asked, (TPoint{point.x(), point.y()}));
}

TEST_F(VirtualTreeView, DragDataKeepsExactBytes) {
  // The paths hold a line break, an invalid byte, a space and a percent sign. The literal is split
  // after the escape because the b that follows would count as a hex digit.
  const TDragData data{{"/data/line\nbreak.txt", "/data/bad\xFF" "byte", "/data/a b%c.txt"}};
  const std::unique_ptr<QMimeData> mime = TVirtualStringTreeEx::MakeMimeData(data);
  ASSERT_TRUE(mime->hasFormat("text/uri-list"));
  const QByteArray bytes = mime->data("text/uri-list");
  // A line break separates the entries of a uri-list, so an unescaped one would cut this path in
  // two.
  EXPECT_FALSE(bytes.contains('\n' + QByteArray("break"))) << "the newline is escaped";
  const std::shared_ptr<IDataObject> back = TVirtualStringTreeEx::DataObjectFromMimeData(*mime);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDragData(), data);

  QMimeData text;
  text.setText("plain");
  // Data without a list of files gives a null pointer, which callers have to check before they use
  // it.
  EXPECT_EQ(TVirtualStringTreeEx::DataObjectFromMimeData(text), nullptr);
}

TEST_F(VirtualTreeView, DropsReachTheHandlersWithTheNodeUnderThePoint) {
  Add({"folder", "file"});
  ShowAndPaint();
  // One call of the drag-over handler, copied out so that it can be compared after the event and
  // its data are gone.
  struct TOver {
    std::vector<std::string> Paths;
    TShiftState Shift;
    bool Leaving;
    PVirtualNode Target;
  };
  std::vector<TOver> overs;
  std::vector<std::uint32_t> drops;
  fTree.Events().OnDragOver = [&](const std::shared_ptr<IDataObject>& data, TShiftState shift, bool leaving, TPoint,
                                  PVirtualNode target, std::uint32_t& effect, bool& accept) {
    // The data pointer is tested before use, so a call without data, such as one for a leaving
    // drag, is recorded with no paths.
    overs.push_back({data ? data->GetDragData().Paths : std::vector<std::string>{}, shift, leaving, target});
    effect = kDropEffectCopy;
    accept = !leaving;
  };
  fTree.Events().OnDragDrop = [&](const std::shared_ptr<IDataObject>& data, TShiftState, TPoint, std::uint32_t& effect) {
    EXPECT_EQ(data->GetDragData().Paths, std::vector<std::string>{"/tmp/x y"});
    // The effect is stored as it arrives, which shows what the list offers to the drop handler.
    drops.push_back(effect);
  };
  const std::unique_ptr<QMimeData> mime = TVirtualStringTreeEx::MakeMimeData(TDragData{{"/tmp/x y"}});
  const QRect second = fTree.visualRect(fTree.TreeModel().IndexOf(fTree.NodeAt(1), 0));
  const QPointF point = second.center();
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    // The enter event carries the held button. It has to come before the drop, since the list
    // remembers from it whether this is a right-button drag.
    QDragEnterEvent enter(point.toPoint(), actions, mime.get(), button, {});
    QApplication::sendEvent(fTree.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(point, actions, mime.get(), button, {});
    QApplication::sendEvent(fTree.viewport(), &drop);
  }
  // Two enters and two drops made two records, so a drop does not call the drag-over handler
  // again.
  ASSERT_EQ(overs.size(), 2U);
  EXPECT_EQ(overs[0].Target, fTree.NodeAt(1));
  EXPECT_EQ(overs[0].Paths, std::vector<std::string>{"/tmp/x y"});
  EXPECT_TRUE(overs[0].Shift.Contains(TShiftStateFlag::ssLeft));
  EXPECT_FALSE(overs[1].Shift.Contains(TShiftStateFlag::ssLeft)) << "a right-button drag says so";
  EXPECT_TRUE(overs[1].Shift.Contains(TShiftStateFlag::ssRight));
  // A drag with the right button offers every effect on its drop.
  EXPECT_EQ(drops, (std::vector<std::uint32_t>{kDropEffectCopy, kDropEffectAll}));

  QDragEnterEvent enter(point.toPoint(), actions, mime.get(), Qt::LeftButton, {});
  QApplication::sendEvent(fTree.viewport(), &enter);
  QDragLeaveEvent leave;
  QApplication::sendEvent(fTree.viewport(), &leave);
  // The third enter is record 2 and the leave is record 3, which has to be flagged as leaving.
  ASSERT_EQ(overs.size(), 4U);
  EXPECT_TRUE(overs[3].Leaving);
}

TEST_F(VirtualTreeView, HintIsTheTooltipAndChangeDelayDefaultsTo200) {
  // The fixture sets no delay, so this reads the value the tree starts with.
  EXPECT_EQ(fTree.ChangeDelay(), 200);
  Add({"a"});
  ShowAndPaint();
  fTree.SetHint("/data/a");
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), fTree.viewport()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(fTree.viewport(), &help);
  EXPECT_EQ(QToolTip::text(), "/data/a");
  fTree.SetHint("");
  // Qt takes a tooltip down after a short delay, so its hiding is waited for with a limit of five
  // seconds.
  EXPECT_TRUE(qel::testing::ProcessEventsUntil([] { return !QToolTip::isVisible(); }, std::chrono::seconds(5)));
}

TEST_F(VirtualTreeView, HeaderServesTheColumnSet) {
  IColumnSetHeader& header = fTree.Header();
  header.AddColumn();
  header.SetText(2, "Type", "File type");
  EXPECT_EQ(fTree.TreeModel().headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), "File type");
  // A position is the place on screen, and the column number stays the same. Column 2 moves to the
  // front and pushes column 0 to place 1.
  header.SetPosition(2, 0);
  EXPECT_EQ(header.Position(2), 0);
  EXPECT_EQ(header.Position(0), 1);
  EXPECT_EQ(fTree.MainColumn(), 2) << "the leftmost visible column";
  header.SetVisible(2, false);
  EXPECT_EQ(fTree.MainColumn(), 0);
  header.SetWidth(2, 77);
  EXPECT_EQ(header.Width(2), 77) << "a hidden column keeps its width";
  header.SetVisible(2, true);
  EXPECT_EQ(fTree.HeaderEx().sectionSize(2), 77) << "and shows with it";
  header.SetVisible(2, false);
  header.SetMinWidth(0, 150);
  header.SetWidth(0, 40);
  // The request for 40 is below the minimum of 150, so the width is raised to the minimum and not
  // refused.
  EXPECT_EQ(header.Width(0), 150);

  // A column shown or hidden on its own is told, once per change; those of
  // a header update (a whole column set applied) are not.
  std::vector<std::pair<int, bool>> shown;
  fTree.Events().OnColumnVisibilityChanged = [&](int column, bool visible) { shown.emplace_back(column, visible); };
  header.SetVisible(2, true);
  // The column is visible already, so this repeated call must not be reported.
  header.SetVisible(2, true);
  header.SetVisible(1, false);
  header.BeginUpdate();
  header.SetVisible(1, true);
  header.EndUpdate();
  // The two real changes outside an update are reported; the one between BeginUpdate and EndUpdate
  // is left out, although it does take effect.
  EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{2, true}, {1, false}}));
  fTree.Events().OnColumnVisibilityChanged = nullptr;
  header.SetVisible(2, false);

  // Without columns the rows still show, and the events name column -1.
  Add({"a"});
  header.ClearColumns();
  EXPECT_EQ(header.ColumnCount(), 0);
  // The model keeps one column of its own when the column set is empty, as a view without columns
  // would show no rows.
  EXPECT_EQ(fTree.TreeModel().columnCount(), 1);
  EXPECT_EQ(fTree.MainColumn(), -1);
  int asked = 0;
  fTree.Events().OnGetText = [&](PVirtualNode, int column, TVTExportType, std::string& text) {
    asked = column;
    text = "x";
  };
  EXPECT_EQ(fTree.TreeModel().index(0, 0).data().toString(), "x");
  EXPECT_EQ(asked, -1);
  header.AddColumn();
  EXPECT_EQ(header.ColumnCount(), 1);
  // The first real column takes the place of that stand-by column, so the count stays 1 while the
  // column named in the events goes from -1 to 0.
  EXPECT_EQ(fTree.TreeModel().columnCount(), 1);
  EXPECT_EQ(fTree.TreeModel().index(0, 0).data().toString(), "x");
  EXPECT_EQ(asked, 0);
}

TEST_F(VirtualTreeView, OneColumnFillsTheListWithinItsOwnWidthAndReadingHiddenWidthsMovesNothing) {
  IColumnSetHeader& header = fTree.Header();
  header.AddColumn();
  header.SetText(2, "Type", "");
  header.SetWidth(2, 90);
  header.SetVisible(2, false);
  ShowAndPaint();
  const TVTHeaderEx& view = fTree.HeaderEx();
  // Columns 0 and 1 are the visible ones, so their sum is the width the header really takes up.
  const auto shownWidth = [&view] { return view.sectionSize(0) + view.sectionSize(1); };
  // Without a fill column the last shown one takes the free width; its own
  // width stays what it was given.
  EXPECT_EQ(view.FilledSection(), 1);
  EXPECT_EQ(shownWidth(), view.viewport()->width());
  EXPECT_GT(view.sectionSize(1), 120);
  // The section on screen is wider than 120 by now, but the stored width is reported, so that
  // saving it does not keep the filled size.
  EXPECT_EQ(header.Width(1), 120);
  // The fill column takes it over; the last one goes back to its own width.
  header.SetFillColumn(0);
  EXPECT_EQ(view.FilledSection(), 0);
  EXPECT_EQ(view.sectionSize(1), 120);
  EXPECT_EQ(shownWidth(), view.viewport()->width());
  EXPECT_EQ(header.Width(0), 220);

  // A handler that reads every width at each resize, as the list presenter
  // does to store them, sets off no further resizes; the list's own growing
  // and shrinking of the filled column is no column's change.
  int resizes = 0;
  fTree.Events().OnColumnResize = [&](int) {
    ++resizes;
    // Reading also covers the hidden column 2. If reading a width showed or resized that section
    // for a moment, it would set off further resize events.
    for (int column = 0; column < header.ColumnCount(); ++column) (void)header.Width(column);
  };
  fTree.resize(700, 260);
  (void)qel::testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  // The wait before this check lets delayed resize reports arrive, so zero means that none was
  // sent.
  EXPECT_EQ(resizes, 0);
  EXPECT_EQ(shownWidth(), view.viewport()->width());
  header.SetWidth(1, 100);
  (void)qel::testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  // One change of width may be reported twice at most; more would mean that the handler's reads
  // feed back into new resizes.
  EXPECT_GE(resizes, 1);
  EXPECT_LE(resizes, 2);
  EXPECT_EQ(view.sectionSize(1), 100);
  EXPECT_EQ(shownWidth(), view.viewport()->width()) << "the filled column takes what another column gives";
  EXPECT_EQ(header.Width(2), 90);
  EXPECT_EQ(header.Width(0), 220);

  // The user drags the filled column's right edge 300 pixels to the left:
  // that is its own width now.
  const int y = view.height() / 2;
  // The last pixel of section 0 is where Qt takes hold of the border to resize the section.
  const int edge = view.sectionViewportPosition(0) + view.sectionSize(0) - 1;
  const int dragged = view.sectionSize(0) - 300;
  TreeViewMouse(*view.viewport(), QEvent::MouseButtonPress, {edge, y}, Qt::LeftButton);
  // Six moves of 50 pixels copy a real drag, in which the header resizes at every step.
  for (int step = 50; step <= 300; step += 50)
    TreeViewMouse(*view.viewport(), QEvent::MouseMove, {edge - step, y}, Qt::LeftButton);
  TreeViewMouse(*view.viewport(), QEvent::MouseButtonRelease, {edge - 300, y}, Qt::LeftButton);
  EXPECT_EQ(view.sectionSize(0), dragged);
  // Only the user's drag changes the stored width from 220; the filling alone had left it as it
  // was.
  EXPECT_EQ(header.Width(0), dragged);
  // A narrower list gives the free width back down to that own width, and
  // no further.
  fTree.resize(dragged + 200, 260);
  QApplication::processEvents();
  EXPECT_EQ(shownWidth(), view.viewport()->width());
  // The list is now narrower than both columns together, so the filled column stops at its own
  // width and the header runs past the edge.
  fTree.resize(dragged, 260);
  QApplication::processEvents();
  EXPECT_EQ(view.sectionSize(0), dragged);
  EXPECT_EQ(header.Width(0), dragged);

  // A hidden fill column hands the free width to the last shown column and
  // keeps its own width for its showing.
  fTree.resize(700, 260);
  QApplication::processEvents();
  header.SetVisible(0, false);
  EXPECT_EQ(view.FilledSection(), 1);
  // Column 1 is the one column still visible, so it takes the whole width until column 0 returns
  // and it falls back to 100.
  EXPECT_EQ(view.sectionSize(1), view.viewport()->width());
  EXPECT_EQ(header.Width(0), dragged);
  header.SetVisible(0, true);
  EXPECT_EQ(view.FilledSection(), 0);
  EXPECT_EQ(view.sectionSize(1), 100);
  EXPECT_EQ(shownWidth(), view.viewport()->width());
}

TEST_F(VirtualTreeView, AccessibleNameFromTheObjectName) {
  // The fixture's object name is split before a capital letter, and the letter case is kept.
  EXPECT_EQ(fTree.accessibleName(), "result List");
  fTree.setObjectName("search_resultList");
  // An underscore becomes a space, in addition to the split before the capital.
  EXPECT_EQ(fTree.accessibleName(), "search result List");
  fTree.setAccessibleName("Files");
  // A later change of the object name must not overwrite a name that was set by hand.
  fTree.setObjectName("otherList");
  EXPECT_EQ(fTree.accessibleName(), "Files") << "a name given by hand stays";
}

TEST_F(VirtualTreeView, Screenshots) {
  Add({"Budget 2024.xlsx", "notes.txt", "photo.jpg", "readme.md", "archive.zip"});
  // The five states go to rows 0 to 4 in this order, so one picture shows every kind of box.
  const TCheckState states[] = {TCheckState::csCheckedNormal, TCheckState::csUncheckedNormal,
                                TCheckState::csMixedNormal, TCheckState::csCheckedDisabled,
                                TCheckState::csUncheckedDisabled};
  for (std::uint32_t i = 0; i < 5; ++i) {
    fTree.NodeAt(i)->CheckType = TCheckType::ctCheckBox;
    fTree.NodeAt(i)->CheckState = states[i];
  }
  fTree.Events().OnPaintText = [](TVTPaintCell& cell) {
    // Row 0 is drawn bold and the row with the unchecked disabled box grey, so both kinds of text
    // change appear in the picture.
    if (cell.Node->Index == 0) cell.Bold = true;
    if (cell.Node->CheckState == TCheckState::csUncheckedDisabled) {
      cell.TextColor = 0x999999;
      cell.UseTextColor = true;
    }
  };
  fTree.SetShowMasterCheckbox(true);
  fTree.Header().SetSort(1, TSortDirection::sdDescending);
  fTree.SetSelected(fTree.NodeAt(2), true);
  fTree.SetShowGridLines(true);
  ShowAndPaint();
  // Among the enabled boxes one is checked, one is unchecked and one is mixed, so the master box
  // is mixed too.
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csMixedNormal);
  EXPECT_TRUE(fTree.ColumnTint(1).isValid());
  // The tint belongs to the sort column, here column 1; other columns give an invalid colour.
  EXPECT_FALSE(fTree.ColumnTint(0).isValid());
  EXPECT_TRUE(qel::testing::SaveScreenshot(fTree, "virtual_tree_list"));

  int afterPaint = 0;
  fTree.Events().OnAfterPaint = [&](QPainter&) { ++afterPaint; };
  fTree.Clear();
  fTree.SetEmptyListMessage("This folder is empty");
  fTree.viewport()->repaint();
  // The after-paint handler has to run for an empty list as well.
  EXPECT_GT(afterPaint, 0);
  const QImage empty = fTree.viewport()->grab().toImage();
  const QColor middle = empty.pixelColor(empty.width() / 2, empty.height() / 2);
  bool hasText = false;
  // Scans the middle line of the picture for a pixel that differs from its leftmost one and stops
  // at the first. Looking at the centre pixel alone could hit a gap between two letters.
  for (int x = 0; x < empty.width() && !hasText; ++x)
    hasText = empty.pixelColor(x, empty.height() / 2) != empty.pixelColor(0, empty.height() / 2);
  EXPECT_TRUE(hasText || middle != empty.pixelColor(0, 0)) << "the message is painted in the middle";
  EXPECT_TRUE(qel::testing::SaveScreenshot(fTree, "virtual_tree_empty"));
}

}  // namespace
}  // namespace qel
