/*
 * Checks the commands that CreateResultCommands puts under a QObject, against a fake tree of rows
 * and recorders in place of the real receivers. The context handed over consists of lambdas that
 * read the fixture's fields when called, so a test can change a flag after the commands exist and
 * see them follow. The usual path is to set the rows or flags, run the idle update with
 * RunActionUpdates, then read an action's state or trigger it and look at what the recorders hold.
 * The bulk rename handler is set through a free function and not through the context, so the tests
 * that set it also clear it before they end.
 */
#include "app/window/ResultCommands.h"

#include "export/HtmlExports.h"
#include "export/TextExports.h"
#include "options/locator/ServiceLocator.h"

#include <gtest/gtest.h>

#include <string_view>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include "app/window/ResultListPresenter.h"
#include "columns/ViewTypes.h"
#include "model/ShellCommand.h"
#include "model/UserDialogs.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/PresenterTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

// Stands in for the list's command receiver and keeps the actions in the order they arrive. It
// claims every command was handled, so a test sees what was sent and not what a shell would make
// of it.
class TRcRecordingInvokable final : public TInterfacedObject, public virtual IUICommandInvokable {
 public:
  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override {
    Actions.push_back(pCommand.Action());
    return true;
  }
  // Stays 0 even while rows are selected in the tree. A command that a test finds enabled has
  // therefore taken its selection from the tree and not from this count.
  [[nodiscard]] int GetSelCount() override { return 0; }
  std::string ShowContextMenu(TPoint) override { return {}; }
  std::vector<TShellAction> Actions;
};

// Records each copy request instead of touching the clipboard. The columns are stored by value, so
// a call can still be compared after the command that made it has returned.
class TRcRecordingCopyable final : public TInterfacedObject, public virtual ITextToClipboardCopyable {
 public:
  void CopyToClipboard(const TMetaDataArray& pColumns, bool pSelectedOnly) override {
    Calls.push_back({pColumns, pSelectedOnly});
  }
  struct TCall {
    TMetaDataArray Columns;
    bool SelectedOnly = false;
  };
  std::vector<TCall> Calls;
};

// The commands over a list of three rows, its command receiver and its row
// copier; the search box has the focus while fSearchBoxFocused says so.
class ResultCommandsTest : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, so the tree, the root and the
  // recorders exist when the rows are added and the lambdas capture this. The rows become /data/a,
  // /data/b and /data/c, in that order.
  ResultCommandsTest() {
    for (const char* name : {"a", "b", "c"}) fRows.push_back(fTree.AddChild(fRoot->Top()->AddFile(name)));
    fSearchBox = new TQelCustomStyleDropdown(&fWindow);
    TResultCommandContext context;
    // One flag, fPresent, turns the receiver, the tree and the copier to null together, which is
    // how a test takes the list's presenter away.
    context.CommandInvokable = [this]() -> std::shared_ptr<IUICommandInvokable> {
      return fPresent ? fInvokable : nullptr;
    };
    context.Selectable = [this]() -> IVirtualTree* { return fPresent ? &fTree : nullptr; };
    context.ClipboardCopyable = [this]() -> std::shared_ptr<ITextToClipboardCopyable> {
      return fPresent ? fCopyable : nullptr;
    };
    // Null means that the box does not have the focus; copy and cut then go to the selected rows.
    context.FocusedSearchBox = [this] { return fSearchBoxFocused ? fSearchBox : nullptr; };
    context.ReadOnly = [this] { return fReadOnly; };
    context.StartRename = [this] { ++fInPlaceRenames; };
    // The context leaves ExportSearchResults, CopyList and OpenFileOperations unset. The first
    // test relies on this when it expects the commands behind them to stay disabled.
    CreateResultCommands(context, fOwner);
  }

  // Finds a command by its object name among the children of fOwner. The name goes into the
  // failure text, since most tests look up several commands in a loop.
  QAction& Action(const char* pName) {
    auto* action = fOwner.findChild<QAction*>(QString::fromLatin1(pName));
    EXPECT_NE(action, nullptr) << pName;
    return *action;
  }
  // Triggered after the idle update, as a click on its enabled control.
  void Run(const char* pName) {
    // QAction ignores trigger() while it is explicitly disabled. Without this update the command
    // would run or not by the state of an earlier selection.
    RunActionUpdates(fOwner);
    Action(pName).trigger();
  }
  // One flag per row in list order, so {false, true, true} means that b and c are selected and a
  // is not.
  [[nodiscard]] std::vector<bool> Selection() const {
    std::vector<bool> selected;
    for (const PVirtualNode row : fRows) selected.push_back(fTree.IsSelected(row));
    return selected;
  }

  QObject fOwner;
  QWidget fWindow;
  // Its path is the front part of the row paths the rename tests compare, such as /data/a.
  const std::shared_ptr<testing::TObservedRoot> fRoot = testing::TObservedRoot::Create("/data");
  testing::TFakeVirtualTree fTree;
  std::vector<PVirtualNode> fRows;
  // A child of fWindow, which deletes it; the fixture must not delete it as well.
  TQelCustomStyleDropdown* fSearchBox = nullptr;
  const std::shared_ptr<TRcRecordingInvokable> fInvokable = New<TRcRecordingInvokable>();
  const std::shared_ptr<TRcRecordingCopyable> fCopyable = New<TRcRecordingCopyable>();
  bool fPresent = true;
  bool fSearchBoxFocused = false;
  bool fReadOnly = false;
  int fInPlaceRenames = 0;
};

// Every command keeps its caption and key; the ones that wait for their
// handlers stay disabled whatever the list holds.
TEST_F(ResultCommandsTest, AllPresentWithTheirKeysAndThePendingOnesDisabled) {
  // An empty Key stands for a command without a shortcut; it is compared like the others, so a
  // shortcut added to such a command fails the test.
  struct TCase {
    const char* Name;
    const char* Caption;
    QKeySequence Key;
  };
  const TCase cases[] = {
      {"OpenAction", "&Open", {}},
      {"OpenInExplorerAction", "Open file loc&ation", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"OpenPropertiesAction", "Propert&ies", QKeySequence(Qt::ALT | Qt::Key_Return)},
      {"CopyPathToClipboardAction", "Copy &path", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {"CopyFolderPathToClipboardAction", "Copy &folder path", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"CopySearchResultsToClipBoard", "&Copy list", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
      {"DeleteAction", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {"RenameAction", "Rena&me", QKeySequence(Qt::Key_F2)},
      {"ExportAction", "&Export", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"PrintSearchResults", "&Print list", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"MoveCheckedAction", "File operation&s", {}},
      {"ExportAsPdfAction", "&PDF file", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QAction& action = Action(c.Name);
    // The caption is compared with its & marks, so a moved mnemonic letter fails here too.
    EXPECT_EQ(action.text().toStdString(), c.Caption);
    EXPECT_EQ(action.shortcut(), c.Key);
    EXPECT_FALSE(action.toolTip().isEmpty());
  }
  // The total covers the commands missing from the table as well. Adding or removing a command
  // means changing this number.
  EXPECT_EQ(fOwner.findChildren<QAction*>().size(), 23);
  // With all three rows selected, an empty selection cannot be the reason why the commands below
  // are disabled.
  fTree.SelectAll();
  RunActionUpdates(fOwner);
  for (const char* name : {"CopySearchResultsToClipBoard", "MoveCheckedAction", "ExportAction", "ExportAsTextAction", "ExportAsCsvAction",
                           "ExportAsExcelAction", "ExportAsHtmlAction", "ExportAsPdfAction", "PrintSearchResults"})
    EXPECT_FALSE(Action(name).isEnabled()) << name;
}

// "&Bulk Rename" opens the window over the checked rows when any is
// checked, else over the selected ones; nothing to rename disables it.
TEST_F(ResultCommandsTest, BulkRenameTakesTheCheckedRowsElseTheSelectedOnesAndHidesInReadOnlyMode) {
  // One inner list per opened window, holding the paths it was given; two runs of the command give
  // two inner lists.
  std::vector<std::vector<std::string>> opened;
  SetBulkRenameHandler([&opened](const THierarchicalObjects& pObjects) {
    std::vector<std::string> names;
    for (const auto& object : pObjects) names.push_back(object->GetFullPath());
    opened.push_back(names);
  });
  RunActionUpdates(fOwner);
  EXPECT_FALSE(Action("BulkRenameAction").isEnabled());
  // Rows a and c are selected with b left out between them, so a handler given the whole range
  // instead of the selection would show up.
  fTree.SetSelected(fRows[0], true);
  fTree.SetSelected(fRows[2], true);
  // Without a bulk rename window the command would open nothing.
  SetBulkRenameHandler({});
  RunActionUpdates(fOwner);
  EXPECT_FALSE(Action("BulkRenameAction").isEnabled());
  SetBulkRenameHandler([&opened](const THierarchicalObjects& pObjects) {
    std::vector<std::string> names;
    for (const auto& object : pObjects) names.push_back(object->GetFullPath());
    opened.push_back(names);
  });
  // Nothing is checked yet, so this first run hands over the selected rows a and c.
  Run("BulkRenameAction");
  EXPECT_TRUE(Action("BulkRenameAction").isEnabled());
  // a and c stay selected while b is checked. The second run passes b alone: checked rows replace
  // the selection and are not added to it.
  fTree.SetChecked(fRows[1], true);
  Run("BulkRenameAction");
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"/data/a", "/data/c"}, {"/data/b"}}));
  fReadOnly = true;
  RunActionUpdates(fOwner);
  EXPECT_FALSE(Action("BulkRenameAction").isVisible());
  EXPECT_FALSE(Action("BulkRenameAction").isEnabled());
  // The handler holds a reference to the local list opened, so it has to go before this test
  // returns.
  SetBulkRenameHandler({});
}

// The commands on the selection follow it at the idle update; selecting
// needs none.
TEST_F(ResultCommandsTest, SelectionCommandsAreEnabledExactlyWhileARowIsSelected) {
  // The list mixes two kinds: names with ToClipboard in them copy text, the others act on the
  // files themselves. The read-only part below tells them apart by that piece of the name.
  const char* const onSelection[] = {"OpenAction",
                                     "OpenInExplorerAction",
                                     "OpenPropertiesAction",
                                     "CopySearchResultsAction",
                                     "CutSearchResultsAction",
                                     "CopyPathToClipboardAction",
                                     "CopyNameToClipboardAction",
                                     "CopyFolderPathToClipboardAction",
                                     "DeleteAction"};
  RunActionUpdates(fOwner);
  for (const char* name : onSelection) EXPECT_FALSE(Action(name).isEnabled()) << name;
  fTree.SetSelected(fRows[1], true);
  RunActionUpdates(fOwner);
  for (const char* name : onSelection) EXPECT_TRUE(Action(name).isEnabled()) << name;
  for (const char* name : {"SelectAllSearchResultsAction", "SelectNoneAction", "InvertSelectionAction"})
    EXPECT_TRUE(Action(name).isEnabled()) << name;
  // In read-only mode the list refuses commands on files: only the texts
  // and the selection remain.
  fReadOnly = true;
  RunActionUpdates(fOwner);
  for (const char* name : onSelection) {
    // CopyPathToClipboardAction contains the piece, so onFiles is false and the command must stay
    // enabled. DeleteAction and CopySearchResultsAction do not contain it, so they must be
    // disabled.
    const bool onFiles = std::string_view(name).find("ToClipboard") == std::string_view::npos;
    EXPECT_EQ(Action(name).isEnabled(), !onFiles) << name;
  }
  // Read-only mode is switched off again so that the last check has the missing presenter as its
  // one cause.
  fReadOnly = false;
  // Without the list's presenter nothing is selected.
  fPresent = false;
  // Row b is still selected in the tree, but the context now answers null for it, and that must
  // count as no selection.
  RunActionUpdates(fOwner);
  for (const char* name : onSelection) EXPECT_FALSE(Action(name).isEnabled()) << name;
}

// Each command is run once with row a selected, and the recorder must hold their actions in the
// same order, with no extra and no missing entry.
TEST_F(ResultCommandsTest, ShellCommandsRunOnTheSelection) {
  fTree.SetSelected(fRows[0], true);
  for (const char* name : {"OpenAction", "OpenInExplorerAction", "OpenPropertiesAction", "CopySearchResultsAction",
                           "CutSearchResultsAction", "DeleteAction"})
    Run(name);
  EXPECT_EQ(fInvokable->Actions,
            (std::vector<TShellAction>{TShellAction::saOpen, TShellAction::saExplore, TShellAction::saProperties,
                                       TShellAction::saCopy, TShellAction::saCut, TShellAction::saDelete}));
}

TEST_F(ResultCommandsTest, CopyAndCutTakeTheSearchBoxTextWhileItHasTheFocus) {
  // A row is selected on purpose: copy and cut could act on it, so the test shows that the focused
  // box goes first.
  fTree.SetSelected(fRows[0], true);
  fSearchBox->SetText(QStringLiteral("report 2024"));
  // The arguments are start and length: 0 and 6 cover "report" in "report 2024".
  fSearchBox->EditField().setSelection(0, 6);
  fSearchBoxFocused = true;
  // Emptied first, so that text left by an earlier test cannot satisfy the check.
  QGuiApplication::clipboard()->clear();
  Run("CopySearchResultsAction");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("report"));
  EXPECT_EQ(fSearchBox->Text(), QStringLiteral("report 2024"));
  // Start 6 and length 5 cover " 2024" with its leading space. The cut therefore leaves "report"
  // in the box, without a trailing space.
  fSearchBox->EditField().setSelection(6, 5);
  Run("CutSearchResultsAction");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" 2024"));
  EXPECT_EQ(fSearchBox->Text(), QStringLiteral("report"));
  // Neither copy nor cut reached the list's receiver, although row a was selected throughout.
  EXPECT_TRUE(fInvokable->Actions.empty());
}

TEST_F(ResultCommandsTest, CopyTextCommandsCopyTheirColumnOfTheSelectedRows) {
  fTree.SetSelected(fRows[2], true);
  Run("CopyPathToClipboardAction");
  Run("CopyNameToClipboardAction");
  Run("CopyFolderPathToClipboardAction");
  // An ASSERT, because the loop below indexes the first three calls.
  ASSERT_EQ(fCopyable->Calls.size(), 3U);
  const TViewType columns[] = {TViewType::vt_DisplayPath, TViewType::vt_Name, TViewType::vt_DisplayPathWithoutName};
  for (std::size_t i = 0; i < 3; ++i) {
    // Each command asks for exactly one column: call 0 is the path, call 1 the name and call 2 the
    // path without the name, as in the order they were run.
    EXPECT_EQ(fCopyable->Calls[i].Columns, TMetaDataArray{TViewTypeHelper::ToMetaData(columns[i])});
    EXPECT_TRUE(fCopyable->Calls[i].SelectedOnly);
  }
}

TEST_F(ResultCommandsTest, SelectAllNoneAndInvertChangeTheListsSelection) {
  fTree.SetSelected(fRows[0], true);
  // Starting from a alone, the inversion gives b and c. The two steps after it each start from the
  // result of the one before.
  Run("InvertSelectionAction");
  EXPECT_EQ(Selection(), (std::vector<bool>{false, true, true}));
  Run("SelectAllSearchResultsAction");
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, true}));
  Run("SelectNoneAction");
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
}

// Rename edits one selected row in place and takes several to the bulk
// rename window, exactly those, in list order; read-only mode refuses it.
TEST_F(ResultCommandsTest, RenameEditsOneRowInPlaceAndSeveralInTheBulkRenameWindow) {
  std::vector<std::vector<std::string>> opened;
  SetBulkRenameHandler([&opened](const THierarchicalObjects& pObjects) {
    std::vector<std::string> names;
    for (const auto& object : pObjects) names.push_back(object->GetFullPath());
    opened.push_back(names);
  });
  RunActionUpdates(fOwner);
  EXPECT_FALSE(Action("RenameAction").isEnabled()) << "nothing selected";
  // One row is selected and a different one is checked. If checks counted, there would be two rows
  // and the bulk window would open.
  fTree.SetSelected(fRows[1], true);
  fTree.SetChecked(fRows[0], true);  // checks do not count for a rename
  Run("RenameAction");
  EXPECT_EQ(fInPlaceRenames, 1);
  EXPECT_TRUE(opened.empty());
  // The rows are selected in the order b, c, a, while the expected list is a, b, c: the order
  // comes from the list and not from the clicks.
  fTree.SetSelected(fRows[2], true);
  fTree.SetSelected(fRows[0], true);
  Run("RenameAction");
  // The count is still 1, so the run over three rows did not also start an edit in place.
  EXPECT_EQ(fInPlaceRenames, 1);
  EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"/data/a", "/data/b", "/data/c"}}));
  fReadOnly = true;
  RunActionUpdates(fOwner);
  EXPECT_FALSE(Action("RenameAction").isEnabled());
  SetBulkRenameHandler({});
}

// Without the list's presenter the commands do nothing, even when run by hand.
TEST_F(ResultCommandsTest, WithoutThePresenterTheCommandsDoNothing) {
  fTree.SetSelected(fRows[0], true);
  fPresent = false;
  // No idle update comes first, so the actions are not disabled for the missing presenter and the
  // handlers themselves have to cope with a null context.
  for (QAction* action : fOwner.findChildren<QAction*>()) action->trigger();
  EXPECT_TRUE(fInvokable->Actions.empty());
  EXPECT_TRUE(fCopyable->Calls.empty());
  // The select all, none and invert commands were triggered too, and the tree's selection is
  // unchanged.
  EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}));
}

// The list's own menu runs the window's commands.
TEST_F(ResultCommandsTest, TheListsMenuRunsTheLocationAndCopyCommands) {
  fTree.SetSelected(fRows[0], true);
  // The full menu below has eight entries, separators included; leaving out the file location
  // makes seven.
  EXPECT_EQ(ResultListPopupMenu(fOwner, true).size(), 7U) << "read-only: no file location";
  const TCommandMenu menu = ResultListPopupMenu(fOwner, false);
  std::vector<std::string> captions;
  for (const TCommandMenuItem& item : menu) {
    captions.push_back(item.IsSeparator ? "|" : item.Caption);
    // Entries without a handler are passed over. Running the others must give one explore command
    // and three text copies: path, name and folder path.
    if (item.OnClick) item.OnClick();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Open file loc&ation", "Copy &path", "Copy &name",
                                                "Copy &folder path", "|", "&Export", "&Copy list", "|"}));
  EXPECT_EQ(fInvokable->Actions, std::vector<TShellAction>{TShellAction::saExplore});
  EXPECT_EQ(fCopyable->Calls.size(), 3U);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Saving and copying the list: enabled while the list has rows (a typed save
// also only while its exporter is registered); each runs its handler with its
// file type.
TEST(ResultListCommandsTest, SavingAndCopyingFollowTheRowsAndTheRegisteredExporters) {
  // The exporters are registered before the container is built, and the commands are created after
  // both.
  RegisterTextExporters();
  RegisterHtmlExporters();
  TQelGlobalContainer::Build();
  QObject owner;
  const auto root = testing::TObservedRoot::Create("/data");
  testing::TFakeVirtualTree tree;
  std::vector<TFileFilter> saved;
  int copies = 0;
  TResultCommandContext context;
  context.Selectable = [&]() -> IVirtualTree* { return &tree; };
  // Notes the type each save asks for, so the order of the saves can be compared as one list.
  context.ExportSearchResults = [&](TFileFilter pType) { saved.push_back(pType); };
  context.CopyList = [&] { ++copies; };
  CreateResultCommands(context, owner);
  const auto action = [&](const char* pName) { return owner.findChild<QAction*>(QString::fromLatin1(pName)); };
  const char* const listCommands[] = {"ExportAction", "ExportAsTextAction", "ExportAsCsvAction",
                                      "ExportAsHtmlAction", "CopySearchResultsToClipBoard"};

  // The exporters are registered by now, so the empty tree is what keeps these commands disabled.
  RunActionUpdates(owner);
  for (const char* name : listCommands) EXPECT_FALSE(action(name)->isEnabled()) << name << " on an empty list";

  // The added row is neither selected nor checked: having a row is enough for these commands.
  tree.AddChild(root->Top()->AddFile("a"));
  RunActionUpdates(owner);
  for (const char* name : listCommands) EXPECT_TRUE(action(name)->isEnabled()) << name;
  // No Excel exporter is registered here.
  EXPECT_FALSE(action("ExportAsExcelAction")->isEnabled());

  // Five triggers give four saves and one copy. The plain export passes ffUndefined, while the
  // typed ones pass their own type.
  for (const char* name : listCommands) action(name)->trigger();
  EXPECT_EQ(saved, (std::vector<TFileFilter>{TFileFilter::ffUndefined, TFileFilter::ffText, TFileFilter::ffCsv,
                                             TFileFilter::ffHtml}));
  EXPECT_EQ(copies, 1);
}

// "File operation&s" opens the dialog while rows are selected or checked,
// and is off with neither.
TEST_F(ResultCommandsTest, FileOperationsNeedASelectionOrACheckAndOpenTheDialog) {
  // This test needs a context with OpenFileOperations set, which the fixture's lacks. It creates a
  // second set of commands under its own owner, so that the lookup by name finds the new action
  // and not the fixture's.
  int opened = 0;
  TResultCommandContext context;
  context.Selectable = [this]() -> IVirtualTree* { return &fTree; };
  context.OpenFileOperations = [&opened] { ++opened; };
  QObject owner;
  CreateResultCommands(context, owner);
  auto* const action = owner.findChild<QAction*>(QStringLiteral("MoveCheckedAction"));
  ASSERT_NE(action, nullptr);
  // Runs the idle update before reading the state, since a changed check or selection does not
  // reach the action by itself.
  const auto enabledNow = [&] {
    RunActionUpdates(owner);
    return action->isEnabled();
  };
  EXPECT_FALSE(enabledNow());
  fTree.SetChecked(fRows[1], true);
  EXPECT_TRUE(enabledNow());
  // The check is taken away before a row is selected, so that each of the two conditions is seen
  // to be enough alone.
  fTree.SetChecked(fRows[1], false);
  EXPECT_FALSE(enabledNow());
  fTree.SetSelected(fRows[2], true);
  EXPECT_TRUE(enabledNow());
  action->trigger();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace qel
