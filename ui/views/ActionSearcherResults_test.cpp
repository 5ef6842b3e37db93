/*
 * Checks the command-search results in two layers. The plain grouping and row-moving functions are
 * tested first on bare entries, without a window. The fixture then puts the form over a searcher
 * with four entries, and its tests drive it through the edit, the list's keys and check boxes or
 * RunSelected, and read back the shown rows, the run counters and the ticks. Many steps address
 * rows by index in the order File, Close, Open, Print, View, Zoom, so adding an entry or changing
 * the sort order shifts those numbers.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

#include "ui/kit/ButtonEx.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/ActionSearcherResultGroups.h"
#include "ui/views/ActionSearcherResultsForm.h"
#include "ui/views/ActionSearcherTesting.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using testing::TTestActionSearcher;

// "heading:" for a heading row, the caption for an entry row.
std::vector<std::string> RowTexts(const std::vector<std::shared_ptr<TActionSearcherResultRow>>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(row->IsHeading() ? row->Text() + ":" : row->Text());
  return texts;
}

// Headings come in the order in which their categories first appear, so View leads although File
// would sort before it. The empty category of Exit is a group of its own and yields the bare ":"
// row.
TEST(ActionSearcherResultGroups, CategoriesGroupExactlyInFirstOrderAndEntriesSortByCaption) {
  TTestActionSearcher searcher;
  searcher.Add("zoom", "View");
  searcher.Add("Open", "File");
  searcher.Add("b lower", "file");
  searcher.Add("Exit", "");
  searcher.Add("Close", "File");
  searcher.Add("B upper", "file");
  const auto groups = GroupActionSearcherResults(searcher.Items(), {}, false);
  // "File" and "file" are two headings; ordinal order puts "B" before "b".
  EXPECT_EQ(RowTexts(ActionSearcherResultRows(groups)),
            (std::vector<std::string>{"View:", "zoom", "File:", "Close", "Open", "file:", "B upper", "b lower", ":",
                                      "Exit"}));

  // The comparer is a three-way one: a negative result puts a first. The sizes become int before
  // the subtraction, since 4 - 5 in their unsigned type would wrap to a huge value instead of
  // giving -1.
  const auto byLength = [](const std::shared_ptr<IActionSearcherItem>& a, const std::shared_ptr<IActionSearcherItem>& b) {
    return static_cast<int>(a->GetCaption().size()) - static_cast<int>(b->GetCaption().size());
  };
  const auto sorted = GroupActionSearcherResults(searcher.Items(), byLength, false);
  // The rows begin View:, zoom, File:, so index 3 is the first entry of File; sorted by caption it
  // would be Close.
  EXPECT_EQ(RowTexts(ActionSearcherResultRows(sorted))[3], "Open");  // four letters before five
}

// The last argument of GroupActionSearcherResults stands for a search text being present. When it
// is false, the first group opens whatever its entries say and the later ones follow their
// entries' default. When it is true all three open, so no match stays hidden in a closed group.
TEST(ActionSearcherResultGroups, GroupsOfEntriesNotExpandedByDefaultOpenOnlyFirstOrWithText) {
  TTestActionSearcher collapsed;
  collapsed.Add("Name", "General", true, false);
  collapsed.Add("Size", "Sizes", true, false);
  collapsed.Add("Width", "Pictures", true, false);
  const auto expandedOf = [](const std::vector<TActionSearcherResultGroup>& groups) {
    std::vector<bool> expanded;
    for (const auto& group : groups) expanded.push_back(group.Expanded);
    return expanded;
  };
  EXPECT_EQ(expandedOf(GroupActionSearcherResults(collapsed.Items(), {}, false)), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(expandedOf(GroupActionSearcherResults(collapsed.Items(), {}, true)), (std::vector<bool>{true, true, true}));
  // A closed group keeps its heading row but contributes none of its entries, so Size and Width
  // are absent.
  EXPECT_EQ(RowTexts(ActionSearcherResultRows(GroupActionSearcherResults(collapsed.Items(), {}, false))),
            (std::vector<std::string>{"General:", "Name", "Sizes:", "Pictures:"}));
  TTestActionSearcher plain;
  plain.Add("Name", "General");
  plain.Add("Size", "Sizes");
  EXPECT_EQ(expandedOf(GroupActionSearcherResults(plain.Items(), {}, false)), (std::vector<bool>{true, true}));
}

TEST(ActionSearcherResultGroups, MovesPassOverRowsThatCannotBeChosen) {
  // heading, entry, disabled entry, heading, entry
  const std::vector<bool> rows{false, true, false, false, true};
  // From is the row the move starts at, -1 when there is none; an Expected of -1 means that no
  // selectable row lies that way.
  struct TCase {
    int From;
    bool Down;
    int Expected;
  };
  // Without a start row both directions land on 1, the first selectable row, so Up does not begin
  // at the end. Down from 1 passes over rows 2 and 3 and reaches 4. Down from 4 and Up from 1 find
  // nothing, as the move does not wrap around.
  for (const TCase& c : std::vector<TCase>{{-1, true, 1}, {-1, false, 1}, {1, true, 4}, {4, false, 1}, {4, true, -1},
                                           {1, false, -1}}) {
    EXPECT_EQ(NextSelectableRow(rows, c.From, c.Down), c.Expected) << c.From << " " << c.Down;
  }
  EXPECT_EQ(NextSelectableRow({false, false}, -1, true), -1);
}

// The pop-up over a searcher with two groups: "File" (Close, Open, a
// disabled Print) and "View" (Zoom).
struct ResultsFormFixture : ::testing::Test {
  // The form comes with a searcher of its own, which SetActionSearcher frees in favour of this
  // one. ApplyItems then fills the list without showing the window, so tests that do not call
  // show() have rows to work on.
  ResultsFormFixture() {
    auto* searcher = new TTestActionSearcher(&fOwner);
    fOpen = searcher->Add("Open", "File");
    fClose = searcher->Add("Close", "File");
    fPrint = searcher->Add("Print", "File", false);
    fZoom = searcher->Add("Zoom", "View");
    fForm = std::make_unique<TQelActionSearcherResultsForm>(&fOwner);
    fForm->SetActionSearcher(searcher);
    fForm->ApplyItems(searcher->GetMatchingItems(""));
  }
  TVirtualStringTreeEx& List() { return fForm->ResultList(); }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (PVirtualNode node = List().GetFirst(); node != nullptr; node = List().GetNext(node)) {
      const auto row = fForm->RowOf(node);
      texts.push_back(row->IsHeading() ? row->Text() + ":" : row->Text());
    }
    return texts;
  }
  // RowOf gives null when no node has the focus, which reads here as an empty string.
  std::string Focused() {
    const auto row = fForm->RowOf(List().FocusedNode());
    return row ? row->Text() : std::string();
  }
  void Key(Qt::Key key) { QTest::keyClick(&List(), key); }

  // Members are destroyed in reverse order, so the form goes while the widget it was built over,
  // and the searcher that widget owns, still exist.
  QWidget fOwner;
  std::unique_ptr<TQelActionSearcherResultsForm> fForm;
  std::shared_ptr<testing::TTestSearcherItem> fOpen, fClose, fPrint, fZoom;
};

TEST_F(ResultsFormFixture, TypingRequeriesAndSnapsTheSearchBoxBackToItsSize) {
  // The expected size goes through the same scaling helper as any size on this form, so the
  // comparison does not depend on the display's scale.
  const QSize standard(ScaleValue(*fForm, 361), ScaleValue(*fForm, 370));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"File:", "Close", "Open", "Print", "View:", "Zoom"}));
  fForm->resize(600, 500);
  // The change of text is handled before setText returns, so the rows can be read without running
  // the event loop. No entry matches zz, and a group without entries leaves no heading either.
  fForm->SearchInputEdit().setText("zz");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(fForm->size(), standard);
  fForm->resize(600, 500);
  // Close, Open and Zoom contain an o. Print goes although its hint, "Hint of Print", has one too,
  // so the hint takes no part in the match.
  fForm->SearchInputEdit().setText("o");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"File:", "Close", "Open", "View:", "Zoom"}));
  EXPECT_EQ(fForm->size(), standard);
  fForm->SearchInputEdit().clear();
  EXPECT_EQ(Shown().size(), 6u);

  // A selection list keeps the size the user gave it.
  fForm->SetMode(TActionSearcherMode::SelectionList);
  fForm->resize(600, 500);
  fForm->SearchInputEdit().setText("o");
  EXPECT_EQ(fForm->size(), QSize(600, 500));
}

TEST_F(ResultsFormFixture, DownAndUpSkipHeadingsAndDisabledEntries) {
  Key(Qt::Key_Down);
  EXPECT_EQ(Focused(), "Close");
  Key(Qt::Key_Down);
  EXPECT_EQ(Focused(), "Open");
  Key(Qt::Key_Down);  // past the disabled Print and the heading View
  EXPECT_EQ(Focused(), "Zoom");
  // Zoom is the last row, so this Down finds nothing and the focus stays where it is.
  Key(Qt::Key_Down);
  EXPECT_EQ(Focused(), "Zoom");
  Key(Qt::Key_Up);
  EXPECT_EQ(Focused(), "Open");
  // The moves replaced the selection instead of extending it, which leaves Enter exactly one entry
  // to run.
  EXPECT_EQ(List().SelectedCount(), 1u);
}

TEST_F(ResultsFormFixture, EnterRunsTheSelectedEntryOnceAndOnlyWithoutCheckBoxes) {
  fForm->show();
  // Without a selection the pop-up must stay open rather than close with nothing run.
  fForm->RunSelected();  // nothing selected
  EXPECT_TRUE(fForm->isVisible());
  // Keys typed in the edit reach the list.
  QTest::keyClick(&fForm->SearchInputEdit(), Qt::Key_Down);
  QTest::keyClick(&fForm->SearchInputEdit(), Qt::Key_Return);
  // The run is awaited through the event loop, as it need not have happened when the key call
  // returns. The exact count after it would show a key handled once for the edit and again for the
  // list.
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fClose->Runs > 0; }, std::chrono::seconds(5)));
  EXPECT_EQ(fClose->Runs, 1);
  EXPECT_FALSE(fForm->isVisible());
  EXPECT_EQ(fForm->ModalResult(), TPopupResult::mrOk);
  // Shown again with the text still in the edit, the list follows the edit.
  fForm->SearchInputEdit().setText("zoom");
  fForm->show();
  // The two rows are the heading View and the entry Zoom; the lower-case text still matches the
  // capitalized caption.
  EXPECT_EQ(fForm->ResultList().RootNodeCount(), 2u);
  fForm->FocusLost();  // the pop-up closes without the focus
  EXPECT_FALSE(fForm->isVisible());
  fForm->SearchInputEdit().clear();

  fForm->SetShowCheckboxes(true);
  fForm->ApplyItems(fForm->ActionSearcher()->GetMatchingItems(""));
  List().SetSelected(List().NodeAt(2), true);  // Open
  // With check boxes Enter stands for OK, so the selected Open must not run.
  Key(Qt::Key_Return);
  EXPECT_EQ(fOpen->Runs, 0);
}

TEST_F(ResultsFormFixture, TicksReachTheEntriesAtOnceAndCancelKeepsThem) {
  fForm->SetMode(TActionSearcherMode::SelectionList);
  fForm->SetShowCheckboxes(true);
  fForm->ApplyItems(fForm->ActionSearcher()->GetMatchingItems(""));
  // The form is not shown yet, and a child of a hidden window reports isVisible() as false
  // whatever its own state. isHidden() tells whether the panel itself is hidden.
  EXPECT_FALSE(fForm->BottomPanel().isHidden());
  List().ClickCheckBox(List().NodeAt(2));  // Open
  EXPECT_TRUE(fOpen->GetChecked());
  List().ClickCheckBox(List().NodeAt(3));  // the disabled Print
  EXPECT_FALSE(fPrint->GetChecked());
  List().ClickCheckBox(List().NodeAt(0));  // a heading has no box
  fForm->show();
  fForm->FocusLost();  // a selection list stays open without the focus
  EXPECT_TRUE(fForm->isVisible());
  // Ticks are written to the entries when clicked, and Cancel does not roll them back. A caller
  // that wants to discard them has to restore them itself after mrCancel.
  fForm->CancelButton().click();
  EXPECT_EQ(fForm->ModalResult(), TPopupResult::mrCancel);
  EXPECT_TRUE(fOpen->GetChecked());
  // The next showing ticks what the entries say.
  fForm->ApplyItems(fForm->ActionSearcher()->GetMatchingItems(""));
  EXPECT_TRUE(List().Checked(List().NodeAt(2)));
}

// A check list is worked from the keyboard: Space ticks and clears the
// focused entry, Enter confirms as OK does and runs nothing.
TEST_F(ResultsFormFixture, CheckListTicksWithSpaceAndConfirmsWithEnter) {
  fForm->SetMode(TActionSearcherMode::SelectionList);
  fForm->SetShowCheckboxes(true);
  fForm->ApplyItems(fForm->ActionSearcher()->GetMatchingItems(""));
  fForm->show();
  // This must tick nothing; the check of Close further down would reveal a tick that landed on the
  // first entry.
  Key(Qt::Key_Space);  // nothing focused yet
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  ASSERT_EQ(Focused(), "Open");
  Key(Qt::Key_Space);
  EXPECT_TRUE(fOpen->GetChecked());
  // The tick lives both in the entry and in the list's node, and the two must agree after a key
  // press as after a click.
  EXPECT_TRUE(List().Checked(List().FocusedNode()));
  Key(Qt::Key_Space);
  EXPECT_FALSE(fOpen->GetChecked());
  // A last Space leaves Open ticked, so the checks after Enter can show that confirming keeps the
  // tick.
  Key(Qt::Key_Space);
  EXPECT_FALSE(fClose->GetChecked());
  Key(Qt::Key_Return);
  EXPECT_FALSE(fForm->isVisible());
  EXPECT_EQ(fForm->ModalResult(), TPopupResult::mrOk);
  EXPECT_TRUE(fOpen->GetChecked());
  EXPECT_EQ(fOpen->Runs, 0);
}

TEST_F(ResultsFormFixture, ExpandableHeadingsCollapseOnEnter) {
  // Nothing is selected yet, so this call must leave all six rows alone.
  fForm->RunSelected();
  List().SetSelected(List().NodeAt(0), true);
  fForm->RunSelected();  // not expandable: stays
  EXPECT_EQ(Shown().size(), 6u);
  fForm->SetGroupsExpandable(true);
  // The heading is looked up and selected afresh, so the step does not depend on the earlier node
  // or selection outliving the change of setting.
  List().SetSelected(List().NodeAt(0), true);
  fForm->RunSelected();
  // File shrinks from four rows to its heading alone while View is untouched, which takes the list
  // from six rows to three.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"File:", "View:", "Zoom"}));
}

TEST_F(ResultsFormFixture, TheHintIsTheEntrysUnderTheMouseAndNoneOverAHeading) {
  fForm->show();
  // Calls the list's mouse handler directly with a point two pixels inside the row's cell, so no
  // real pointer has to move.
  const auto hintAt = [this](std::uint32_t row) {
    const TRect cell = List().GetDisplayRect(List().NodeAt(row), List().MainColumn());
    List().Events().OnMouseMove({}, TPoint{cell.Left + 2, cell.Top + 2});
    return List().Hint();
  };
  EXPECT_EQ(hintAt(2), "Hint of Open");
  // The entry's hint was set just before, so this also shows that moving onto a heading clears it.
  EXPECT_EQ(hintAt(0), "");
}

TEST_F(ResultsFormFixture, TheSearcherIsReplacedAndTheOldOneFreed) {
  QPointer<TActionSearcher> old = fForm->ActionSearcher();
  // Setting the searcher already in use must not free it, or the form would be left without one.
  fForm->SetActionSearcher(old);
  EXPECT_FALSE(old.isNull());
  auto* other = new TTestActionSearcher(&fOwner);
  fForm->SetActionSearcher(other);
  // A QPointer turns null when its object is destroyed. No events are processed in between, so the
  // old searcher is freed within the call itself, and plain pointers to it are dead from then on.
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(fForm->ActionSearcher(), other);
}

// The list has no header to show, yet its one column must reach the right
// edge, as the dialog first shows and after the user widens it: a column of
// the header's own width cut the entries off.
TEST_F(ResultsFormFixture, TheListsColumnSpansTheListAtEverySize) {
  fForm->SetMode(TActionSearcherMode::SelectionList);
  fForm->SetShowCheckboxes(true);
  const QHeaderView& header = *List().header();
  // True when the column's right end falls exactly on the viewport's width, so a gap and an
  // overhang both fail.
  const auto spans = [&] { return header.sectionPosition(0) + header.sectionSize(0) == List().viewport()->width(); };
  fForm->show();
  QApplication::processEvents();
  // A hidden header still holds the section sizes of the columns, which is why it can be measured
  // here.
  ASSERT_TRUE(header.isHidden());
  EXPECT_TRUE(spans()) << header.sectionSize(0) << " of " << List().viewport()->width();
  // The second size is narrower than the first: the column has to shrink with the list as well as
  // grow.
  for (const QSize size : {QSize(700, 500), QSize(300, 400)}) {
    fForm->resize(size);
    // Lets pending resize and layout events run before the column is measured.
    QApplication::processEvents();
    EXPECT_TRUE(spans()) << header.sectionSize(0) << " of " << List().viewport()->width();
  }
  fForm->close();
}

}  // namespace
}  // namespace qel
