/*
 * Drives a real manager widget through synthesized clicks, keys, wheel and menu actions and checks
 * what comes out. Most manager tests follow one path: patterns go in with Assign, the rows are
 * edited, AssignTo writes them to a fresh list, and the texts of that list are compared. Rows
 * build their controls lazily, so a test that needs the controls shows the manager and pumps
 * events, builds the row by hand, or uses a row from AddCommand. The first fixture works on the
 * whole table, the second on one empty row that is ready for typing.
 */
#include "ui/filters/PatternManagerEx.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"
#include "shell/controls/ColumnSelectionDialog.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"

namespace qel {
namespace {

TShellColumnId Column(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

// The defaults equal the manager's own default target and type, so such a pattern compares equal
// to a row typed in without further choices.
std::shared_ptr<IPattern> Wildcard(const std::string& text, TPatternTarget target = TPatternTarget::ptaObjectName,
                                   TPatternType type = TPatternType::ptyInclude) {
  return std::make_shared<TWildcardPattern>(text, Column(target), type);
}

// The number in each text is the row's starting index, so an expected list such as "*.ext0",
// "*.ext3" tells directly which rows survived.
std::shared_ptr<TPatternList> NewListOf(int count) {
  auto list = std::make_shared<TPatternList>();
  for (int i = 0; i < count; ++i) list->Add(Wildcard("*.ext" + std::to_string(i)));
  return list;
}
// Returns a reference, so the list must outlive the call: the static vector keeps every list until
// the program ends. It holds pointers, so lists handed out earlier stay put when the vector grows.
const TPatternList& ListOf(int count) {
  static std::vector<std::shared_ptr<TPatternList>> lists;
  lists.push_back(NewListOf(count));
  return *lists.back();
}

// Only reads the flag of each row; asking for a row does not build it, otherwise the count would
// be useless for the lazy building test.
int BuiltRows(const TPatternManagerEx& manager) {
  int built = 0;
  for (int i = 0; i < manager.Count(); ++i) built += manager.GetPatternGridPanel(i)->IsInitialized() ? 1 : 0;
  return built;
}

std::vector<bool> Selection(const TPatternManagerEx& manager) {
  std::vector<bool> selected;
  for (int i = 0; i < manager.Count(); ++i) selected.push_back(manager.GetPatternGridPanel(i)->Selected());
  return selected;
}

// Compares by text alone: target, type and active state are lost here and need their own checks.
std::vector<std::string> Texts(const IPatterns& patterns) {
  std::vector<std::string> texts;
  for (const auto& pattern : patterns.GetPatterns()) texts.push_back(pattern->GetPattern());
  return texts;
}

struct TManagerFixture : ::testing::Test {
  TManagerFixture() : manager(nullptr) {
    manager.resize(640, 300);
    // Without hcButtons here; the test of the rows' own delete button adds that column and then
    // expects rows of type TPatternGridPanelB.
    manager.SetOptionalColumns(
        {TOptionalColumn::hcActive, TOptionalColumn::hcAction, TOptionalColumn::hcPatternType});
  }
  // The event goes straight to the row, which works on a manager that was not shown. The point is
  // (1, 1) because QTest takes a null point as the centre of the widget.
  void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(manager.GetPatternGridPanel(row), button, modifiers, QPoint(1, 1));
  }
  TPatternManagerEx manager;
};

TEST_F(TManagerFixture, RowsAreBuiltOnlyWhenShown) {
  manager.Assign(ListOf(20));
  manager.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return BuiltRows(manager) > 0; }));
  // The condition is never true, so this pumps events for the full 100 ms and lets builds that are
  // still scheduled finish before the count is taken.
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(100));
  const int shown = BuiltRows(manager);
  // 20 rows do not fit into a height of 300, so a count near 20 would mean that rows out of view
  // were built too.
  EXPECT_LT(shown, 12);
  EXPECT_FALSE(manager.GetPatternGridPanel(19)->IsInitialized());
  // Unbuilt rows answer from their patterns.
  TPatternList written;
  manager.AssignTo(written, TIncludeType::itAll);
  EXPECT_EQ(written.Count(false), 20u);

  // Scrolling down builds the rows that come into view; the header stays on top.
  const QRect header = manager.ScrollBox().HeaderControl().geometry();
  // Moving the scroll bar only brings the last rows into view; their build follows from later
  // events, hence the wait on the next line.
  manager.ScrollBox().verticalScrollBar()->setValue(manager.ScrollBox().verticalScrollBar()->maximum());
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return manager.GetPatternGridPanel(19)->IsInitialized(); }));
  EXPECT_EQ(manager.ScrollBox().HeaderControl().geometry(), header);
  EXPECT_GT(manager.ScrollBox().verticalScrollBar()->value(), 0);
  testing::SaveScreenshot(manager, "pattern_row_list");
}

// Two routes lead to a build: painting schedules one, focusing does it immediately. The scheduled
// one must notice that the work is done, or the row would get a second set of controls.
TEST_F(TManagerFixture, ARowFocusedBeforeItsScheduledBuildIsBuiltOnce) {
  manager.Assign(ListOf(1));
  manager.show();
  TPatternGridPanel& row = *manager.GetPatternGridPanel(0);
  row.repaint();  // schedules the build
  row.FocusRow();  // builds at once
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  // The search covers all descendants, so a second build would show up as a second edit field.
  EXPECT_EQ(row.findChildren<QLineEdit*>().size(), 1);
  EXPECT_EQ(row.PatternEdit()->text(), "*.ext0");
}

TEST_F(TManagerFixture, TheWheelOverABoxItDoesNotEditLeavesTheRowAlone) {
  manager.Assign(ListOf(3));
  manager.show();
  TPatternGridPanel& row = *manager.GetPatternGridPanel(0);
  row.Initialize();
  QComboBox& box = *row.PatternTypeComboBox();
  const QPointF inside(box.width() / 2.0, box.height() / 2.0);
  // An angle of -120 is one notch down, which a combo box that takes the wheel answers by moving
  // to its next entry.
  QWheelEvent wheel(inside, box.mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&box, &wheel);
  EXPECT_EQ(box.currentIndex(), static_cast<int>(TPatternType::ptyInclude));
}

TEST_F(TManagerFixture, MouseSelection) {
  manager.Assign(ListOf(8));
  // Shift with nothing selected: from the first row.
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selection(manager), (std::vector<bool>{true, true, true, true, false, false, false, false}));
  // Rows 2 and 6 selected: Shift on 3 takes the nearer end, Shift on 5 the other.
  Click(2);
  Click(6, Qt::ControlModifier);
  Click(3, Qt::ShiftModifier);
  // Row 3 is 1 away from row 2 and 3 away from row 6, so the range is 2 to 3, and row 6 loses its
  // selection.
  EXPECT_EQ(Selection(manager), (std::vector<bool>{false, false, true, true, false, false, false, false}));
  // The plain click drops the previous range, so the second case starts again from exactly rows 2
  // and 6.
  Click(2);
  Click(6, Qt::ControlModifier);
  Click(5, Qt::ShiftModifier);
  // Row 5 is 3 away from row 2 but 1 away from row 6, so the range is 5 to 6.
  EXPECT_EQ(Selection(manager), (std::vector<bool>{false, false, false, false, false, true, true, false}));
  // Ctrl toggles one row; a right click keeps everything.
  Click(5, Qt::ControlModifier);
  EXPECT_EQ(Selection(manager), (std::vector<bool>{false, false, false, false, false, false, true, false}));
  // Row 1 is not selected, and the right click neither selects it nor clears row 6, so a context
  // menu opened there still acts on row 6.
  Click(1, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(Selection(manager), (std::vector<bool>{false, false, false, false, false, false, true, false}));
  EXPECT_TRUE(manager.DeleteButton()->isEnabled());
}

TEST_F(TManagerFixture, KeysAddAndDeleteRows) {
  manager.Assign(ListOf(5));
  int changes = 0;
  manager.OnChange = [&](TPatternManagerEx&) { ++changes; };
  QTest::keyClick(&manager.ScrollBox(), Qt::Key_Plus);
  // The unshifted "=" key adds a row just as "+" does: 5 rows become 7.
  QTest::keyClick(&manager.ScrollBox(), Qt::Key_Equal);
  EXPECT_EQ(manager.Count(), 7);
  // Delete with nothing selected deletes nothing, but reports a change.
  QTest::keyClick(&manager.ScrollBox(), Qt::Key_Delete);
  EXPECT_EQ(manager.Count(), 7);
  // A single change in total also means that the two additions fired nothing.
  EXPECT_EQ(changes, 1);
  // Rows 1 and 2 of the first five go; the row then at position 2 is selected.
  Click(1);
  Click(2, Qt::ControlModifier);
  QTest::keyClick(&manager.ScrollBox(), Qt::Key_Minus);
  EXPECT_EQ(manager.Count(), 5);
  // Seven rows less two leave "*.ext0", "*.ext3", "*.ext4" and the two empty ones, so the
  // selection lands on "*.ext4".
  EXPECT_EQ(Selection(manager), (std::vector<bool>{false, false, true, false, false}));
  TPatternList written;
  manager.AssignTo(written, TIncludeType::itAll);
  // Five rows give three texts, because AssignTo skips the two added rows that have no pattern.
  EXPECT_EQ(Texts(written), (std::vector<std::string>{"*.ext0", "*.ext3", "*.ext4"}));
  // Ctrl+A and "-" empty the table.
  QTest::keyClick(&manager.ScrollBox(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&manager.ScrollBox(), Qt::Key_Minus);
  // No row comes back, since the empty-row rule is off by default.
  EXPECT_EQ(manager.Count(), 0);
}

// Display order and written order differ: the new row shows at position 1, below the selected row
// 0, yet AssignTo writes it after the three older ones.
TEST_F(TManagerFixture, AddCommandPlacesTheRowAfterTheSelectionButWritesItLast) {
  manager.Assign(ListOf(3));
  Click(0);
  TPatternGridPanel& added = manager.AddCommand();
  EXPECT_EQ(manager.ScrollBox().DisplayIndexOf(added), 1);
  EXPECT_TRUE(added.Selected());
  added.PatternEdit()->setText("*.new");
  TPatternList written;
  manager.AssignTo(written, TIncludeType::itAll);
  EXPECT_EQ(Texts(written), (std::vector<std::string>{"*.ext0", "*.ext1", "*.ext2", "*.new"}));
}

TEST_F(TManagerFixture, AddPatternsWithCheckForExistingRows) {
  manager.Assign(ListOf(2));
  manager.GetPatternGridPanel(1)->SetActive(false);
  manager.GetPatternGridPanel(0)->Initialize();  // built and unbuilt rows compare alike
  TPatternList more;
  more.Add(Wildcard("*.EXT0"));
  more.Add(Wildcard("*.Ext1"));  // other letter case: checks the switched-off row
  more.Add(Wildcard("*.ext1", TPatternTarget::ptaFullPath));
  manager.AddPatterns(&more, true);
  // The first two patterns match rows 0 and 1 despite their case; the third has a known text but
  // another target, so it alone adds a row: 2 + 1 = 3.
  EXPECT_EQ(manager.Count(), 3);
  // The matching pattern was active, and the switched-off row took over that state.
  EXPECT_TRUE(manager.GetPatternGridPanel(1)->Active());
}

TEST_F(TManagerFixture, AssignToByIncludeTypeAndActiveColumn) {
  manager.Assign(ListOf(3));
  manager.GetPatternGridPanel(1)->SetActive(false);
  Click(2);
  TPatternList active;
  manager.AssignTo(active, TIncludeType::itActive);
  EXPECT_EQ(Texts(active), (std::vector<std::string>{"*.ext0", "*.ext2"}));
  TPatternList selected;
  manager.AssignTo(selected, TIncludeType::itSelected);
  EXPECT_EQ(Texts(selected), (std::vector<std::string>{"*.ext2"}));
  // Without the "Active" column every pattern is written active.
  manager.SetOptionalColumns({TOptionalColumn::hcPatternType});
  TPatternList all;
  manager.AssignTo(all, TIncludeType::itActive);
  // Row 1 is still switched off from above, yet it passes the itActive filter and is written
  // active, giving 3 instead of 2.
  EXPECT_EQ(all.Count(true), 3u);
}

TEST_F(TManagerFixture, EmptyRowRule) {
  manager.SetInsertEmptyPanel(true);
  manager.Assign(TPatternList());
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_FALSE(manager.GetPatternGridPanel(0)->Pattern());
  // Switching the rule off takes effect immediately and removes the empty row, without another
  // Assign.
  manager.SetInsertEmptyPanel(false);
  EXPECT_EQ(manager.Count(), 0);
}

TEST_F(TManagerFixture, RowsOwnDeleteButtonResetsTheOnlyRow) {
  manager.SetOptionalColumns({TOptionalColumn::hcActive, TOptionalColumn::hcButtons});
  manager.Assign(ListOf(1));
  auto* row = dynamic_cast<TPatternGridPanelB*>(manager.GetPatternGridPanel(0));
  ASSERT_NE(row, nullptr);
  row->Initialize();
  QTest::mouseClick(row->DeleteButton(), Qt::LeftButton, Qt::NoModifier);
  // The last remaining row is not removed by its own button; it stays as the same object and only
  // loses its pattern.
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_FALSE(row->Pattern());
  manager.AddCommand().PatternEdit()->setText("*.b");
  ASSERT_EQ(manager.Count(), 2);
  auto* second = dynamic_cast<TPatternGridPanelB*>(manager.GetPatternGridPanel(1));
  QTest::mouseClick(second->DeleteButton(), Qt::LeftButton, Qt::NoModifier);
  // Waits instead of checking directly, as the row may go only after the click on its own button
  // has returned.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return manager.Count() == 1; }));
}

TEST_F(TManagerFixture, ContextMenuStates) {
  manager.Assign(ListOf(2));
  std::unique_ptr<QMenu> menu = manager.BuildPopupMenu();
  // Captures the menu variable by reference, so after the menu is rebuilt below the same lambda
  // searches the new one. Captions are compared with their "&" marks.
  const auto item = [&](const char* caption) -> QAction* {
    for (QAction* action : menu->actions()) {
      if (action->text() == caption) return action;
    }
    return nullptr;
  };
  ASSERT_NE(item("&Remove"), nullptr);
  EXPECT_FALSE(item("&Remove")->isEnabled());
  item("&Deactivate All")->trigger();
  EXPECT_FALSE(manager.GetPatternGridPanel(0)->Active());
  EXPECT_FALSE(manager.GetPatternGridPanel(1)->Active());
  Click(1);
  // Item states are fixed when the menu is built, so a changed selection needs a new menu.
  menu = manager.BuildPopupMenu();
  EXPECT_TRUE(item("&Remove")->isEnabled());
  item("Activate &Selected")->trigger();
  // Row 0 is still off from "Deactivate All", which shows that the command touched only the
  // selected row.
  EXPECT_FALSE(manager.GetPatternGridPanel(0)->Active());
  EXPECT_TRUE(manager.GetPatternGridPanel(1)->Active());
}

TEST_F(TManagerFixture, ClipboardCopiesAndPastes) {
  manager.Assign(ListOf(2));
  // One menu serves the whole test, so its actions have to work on the table as it is when they
  // are triggered, not as it was when the menu was built.
  std::unique_ptr<QMenu> menu = manager.BuildPopupMenu();
  const auto trigger = [&](const char* caption) {
    for (QAction* action : menu->actions()) {
      if (action->text() == caption) action->trigger();
    }
  };
  trigger("Copy to Clipboard as &XML");
  const QString xml = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(xml.contains("TPatternList")) << xml.toStdString();
  trigger("C&lear");
  EXPECT_EQ(manager.Count(), 0);
  trigger("&Paste from Clipboard");
  EXPECT_EQ(manager.Count(), 2);
  // Pasting the same again adds nothing; text lines become patterns.
  trigger("&Paste from Clipboard");
  EXPECT_EQ(manager.Count(), 2);
  // The blank line and the final line break yield no pattern, so exactly two rows are added to the
  // existing two.
  QGuiApplication::clipboard()->setText("*.log\n\n*.tmp\n");
  trigger("&Paste from Clipboard");
  TPatternList written;
  manager.AssignTo(written, TIncludeType::itAll);
  EXPECT_EQ(Texts(written), (std::vector<std::string>{"*.ext0", "*.ext1", "*.log", "*.tmp"}));
  // The text form reads back to the same patterns.
  trigger("&Copy to Clipboard as Text");
  // Four patterns have three separators: the text does not end with a line break.
  EXPECT_EQ(QGuiApplication::clipboard()->text().count("\r\n"), 3);
  trigger("C&lear");
  trigger("&Paste from Clipboard");
  TPatternList again;
  manager.AssignTo(again, TIncludeType::itAll);
  EXPECT_EQ(Texts(again), Texts(written));
}

// --- one row ---

struct TRowFixture : ::testing::Test {
  TRowFixture() : manager(nullptr) {
    manager.resize(700, 200);
    manager.SetAvailablePatternTargets({TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath,
                                        TPatternTarget::ptaObjectName, TPatternTarget::ptaFileContent});
    manager.Assign(TPatternList());
    // The list assigned before was empty, so this is the only row. The manager owns it, and the
    // pointer is valid as long as the row is not deleted.
    row = &manager.AddCommand();
  }
  std::string TargetCaption() const { return row->PatternTargetComboBox()->currentText().toStdString(); }
  TPatternManagerEx manager;
  TPatternGridPanel* row = nullptr;
};

TEST_F(TRowFixture, TypingGuessesTargetAndClass) {
  EXPECT_FALSE(row->Pattern());  // an empty field yields no pattern
  EXPECT_EQ(TargetCaption(), TPatternTargetHelper::GetCaption(TPatternTarget::ptaObjectName));
  row->PatternEdit()->setText("/data/logs/*.log");
  EXPECT_EQ(TargetCaption(), TPatternTargetHelper::GetCaption(TPatternTarget::ptaFullPath));
  // The guess is made anew on each text change, so a text without a path returns the target to the
  // default. Setting text in code emits textChanged but not textEdited, so the guess cannot depend
  // on the latter.
  row->PatternEdit()->setText("report");
  EXPECT_EQ(TargetCaption(), TPatternTargetHelper::GetCaption(TPatternTarget::ptaObjectName));
  row->PatternEdit()->setText("report|draft");
  // Relies on the box listing the classes in the order of the enumeration.
  EXPECT_EQ(row->PatternClassComboBox()->currentIndex(), static_cast<int>(TPatternClass::pcRegEx));
  const auto pattern = row->Pattern();
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->PatternClass(), TPatternClass::pcRegEx);
  EXPECT_EQ(pattern->GetPattern(), "report|draft");
}

TEST_F(TRowFixture, BackslashHintInRegularExpressions) {
  row->PatternClassComboBox()->setCurrentIndex(static_cast<int>(TPatternClass::pcRegEx));
  // In C++ escapes this is a, two backslashes, b: an escaped backslash, which needs no hint. The
  // next text has a single backslash before a letter, the last one a single backslash at the end;
  // both show it.
  row->PatternEdit()->setText("a\\\\b");
  EXPECT_FALSE(row->ShowsBackslashHint());
  row->PatternEdit()->setText("a\\b");
  EXPECT_TRUE(row->ShowsBackslashHint());
  row->PatternEdit()->setText("ab\\");
  EXPECT_TRUE(row->ShowsBackslashHint());
}

TEST_F(TRowFixture, ContentTargetForcesExactMatch) {
  const auto select = [&](TPatternTarget target) {
    // Selects by caption, which has an effect only for a target the box offers; the fixture offers
    // both targets used here.
    row->PatternTargetComboBox()->setCurrentText(QString::fromStdString(TPatternTargetHelper::GetCaption(target)));
  };
  select(TPatternTarget::ptaFileContent);
  EXPECT_EQ(row->PatternClassComboBox()->currentIndex(), static_cast<int>(TPatternClass::pcExact));
  EXPECT_FALSE(row->PatternClassComboBox()->isEnabled());
  select(TPatternTarget::ptaFileName);
  EXPECT_TRUE(row->PatternClassComboBox()->isEnabled());
}

TEST_F(TRowFixture, EqualsPatternIgnoresCaseOnly) {
  row->PatternEdit()->setText("*.TXT");
  EXPECT_TRUE(row->EqualsPattern(*Wildcard("*.txt")));
  EXPECT_FALSE(row->EqualsPattern(*Wildcard("*.txt", TPatternTarget::ptaFileName)));
  EXPECT_FALSE(row->EqualsPattern(*Wildcard("*.txt", TPatternTarget::ptaObjectName, TPatternType::ptyExclude)));
}

TEST_F(TRowFixture, InvalidRegularExpressionIsMarkedWhenLeft) {
  row->PatternClassComboBox()->setCurrentIndex(static_cast<int>(TPatternClass::pcRegEx));
  row->PatternEdit()->setText("a(b");
  // Emitted by hand, since setting text in code does not count as finishing an edit, and the check
  // runs when the field is left.
  emit row->PatternEdit()->editingFinished();
  EXPECT_TRUE(row->IsInvalid());
  EXPECT_FALSE(row->PatternEdit()->toolTip().isEmpty());
  row->PatternEdit()->setText("a(b)");
  // The mark goes as soon as the text changes; the field need not be left again.
  EXPECT_FALSE(row->IsInvalid());
}

TEST(PatternRow, KeepsATargetItsBoxDoesNotOffer) {
  // The row's box gains the pattern's own target, so the pattern survives
  // being built and written back.
  TPatternManagerEx manager(nullptr);
  manager.SetAvailablePatternTargets({TPatternTarget::ptaFileName});
  TPatternList list;
  list.Add(Wildcard("tmp", TPatternTarget::ptaFolderName));
  manager.Assign(list);
  // Building is the point of the test: an unbuilt row answers from its pattern and would keep the
  // folder target whatever its box offers.
  manager.GetPatternGridPanel(0)->Initialize();
  TPatternList written;
  manager.AssignTo(written, TIncludeType::itAll);
  ASSERT_EQ(written.Count(false), 1u);
  EXPECT_EQ(written.GetItem(0)->GetTarget(), Column(TPatternTarget::ptaFolderName));
}

TEST(PatternRow, CancellingOtherSelectsTheFirstTarget) {
  TPatternManagerEx manager(nullptr);
  // Must precede the new row, whose target box then ends with the entry that opens the column
  // dialog.
  manager.SetAllowCustomTargets(true);
  manager.Assign(TPatternList());
  TPatternGridPanel& row = manager.AddCommand();
  QComboBox& box = *row.PatternTargetComboBox();
  ASSERT_EQ(box.itemText(box.count() - 1), TPatternGridPanel::OtherTargetCaption());
  bool shown = false;
  // Registered before the index changes, because the modal dialog runs inside that call. When
  // setCurrentIndex returns, the dialog has been rejected and the flag is set.
  testing::OnModalDialog([&](QDialog& dialog) {
    shown = dynamic_cast<TQelShellColumnSelectionDialog*>(&dialog) != nullptr &&
            dialog.windowTitle().contains("Select pattern target");
    dialog.reject();
  });
  box.setCurrentIndex(box.count() - 1);
  EXPECT_TRUE(shown);
  // The box does not stay on the "Other" entry, which stands for no target by itself.
  EXPECT_EQ(box.currentIndex(), 0);
}

}  // namespace
}  // namespace qel
