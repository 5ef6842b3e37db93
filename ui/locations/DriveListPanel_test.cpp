/*
 * Drives the search-location strip and its drop-down list as real widgets, by calls, synthetic
 * events and action triggers, and then compares rows, ticks and labels. The locations are mostly
 * real folders made under a temporary root, because several paths are accepted only where
 * something exists on disk. State is read back from two sides, the rows of the list and the labels
 * of the strip, since a change on one has to reach the other. Process-wide hooks, namely the task
 * dialog handler and the translator, are replaced in some tests and put back at their end.
 */
#include "ui/locations/DriveListPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/logging/TaskDialog.h"
#include "model/ClipboardAccess.h"
#include "product/Options.h"
#include "shell/controls/DriveList.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ClipboardTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A temporary folder holding the named sub-folders.
struct TDriveListPanelFolders {
  // Creates one level only: create_directory does not make missing parents, so a nested name would
  // need its parent earlier in the list.
  explicit TDriveListPanelFolders(const std::vector<std::string>& names) {
    for (const auto& name : names) std::filesystem::create_directory(root / name);
  }
  // Only joins the names and neither creates nor checks anything, so tests also use it for entries
  // that do not exist, such as "missing", or for files they write themselves.
  std::string operator/(const std::string& name) const { return root / name; }
  testing::TTemporaryFolder root;
};

// Keeps the strip's own order instead of sorting, so comparing the result with a list checks the
// order of the labels as well as which ones exist.
std::vector<std::string> DriveListPanelTestLabelPaths(const TQelDriveListPanel& panel) {
  std::vector<std::string> paths;
  for (auto* label : panel.Labels()) paths.push_back(label->GetPath());
  return paths;
}

// The path must already be a row: the result of the lookup is dereferenced without a test for
// null.
void DriveListPanelTestCheck(TQelDriveListPanel& panel, const std::string& path, bool checked) {
  panel.DriveList().ReturnItemInList(path)->SetChecked(checked);
}

// False means either an unticked row or no row at all. Where the difference matters, a test also
// checks ItemCount or ReturnItemInList.
bool DriveListPanelTestItemChecked(TQelDriveListPanel& panel, const std::string& path) {
  auto* item = panel.DriveList().ReturnItemInList(path);
  return item != nullptr && item->GetCheckState() == TQelSelectionState::ssChecked;
}

TEST(DriveListPanel, LabelsFollowTheTicksOfTheListAndTheListFollowsTheLabels) {
  const TDriveListPanelFolders folders({"alpha", "beta", "gamma"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  // Unticked entries ("-") become rows without labels.
  panel.AddPaths({folders / "gamma", "-" + (folders / "beta"), folders / "alpha"}, false);
  // The entry with "-" is counted too: three rows, but only two labels below.
  EXPECT_EQ(panel.DriveList().ItemCount(), 3);
  // gamma was added before alpha, yet alpha leads, because labels are kept in a map keyed by path.
  EXPECT_EQ(DriveListPanelTestLabelPaths(panel), (std::vector<std::string>{folders / "alpha", folders / "gamma"}));

  DriveListPanelTestCheck(panel, folders / "beta", true);  // a tick in the list makes a label, in path order
  EXPECT_EQ(DriveListPanelTestLabelPaths(panel),
            (std::vector<std::string>{folders / "alpha", folders / "beta", folders / "gamma"}));

  DriveListPanelTestCheck(panel, folders / "alpha", false);  // unticking keeps the label, unticked
  ASSERT_NE(panel.PathLabel(folders / "alpha"), nullptr);
  EXPECT_FALSE(panel.PathLabel(folders / "alpha")->GetChecked());

  // A click on the box itself, not a setter, so that the change travels from the label to the list
  // the way a user's click does.
  panel.PathLabel(folders / "alpha")->CheckBox().click();  // the label's box ticks the row
  EXPECT_TRUE(DriveListPanelTestItemChecked(panel, folders / "alpha"));

  panel.RemovePath(folders / "gamma");  // removing from the strip unticks the row, which stays
  EXPECT_EQ(panel.PathLabel(folders / "gamma"), nullptr);
  EXPECT_FALSE(DriveListPanelTestItemChecked(panel, folders / "gamma"));
  EXPECT_EQ(panel.DriveList().ItemCount(), 3);
  // beta was ticked through the list and alpha through its label; both count as ticked in the
  // strip, while gamma has no label left to report.
  EXPECT_EQ(panel.GetPathsInPanel(TSelection::slChecked),
            (std::vector<std::string>{folders / "alpha", folders / "beta"}));
}

TEST(DriveListPanel, EllipsisShowsWhileLabelsDoNotFit) {
  const TDriveListPanelFolders folders({"Documents", "Downloads", "Pictures", "Projects", "Videos"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  // Children of a window that was never shown report isVisible() as false, so without this the
  // ellipsis checks would prove nothing.
  panel.show();
  panel.AddPaths({folders / "Documents", folders / "Downloads", folders / "Pictures"}, false);
  EXPECT_FALSE(panel.Ellipsis().isVisible());
  // Fitting means ending before the drop-down button, not merely inside the 900 pixels of the
  // panel.
  for (auto* label : panel.Labels()) EXPECT_LT(label->geometry().right(), panel.ComboButton().x());
  testing::SaveScreenshot(panel, "DriveListPanel");

  panel.AddPaths({folders / "Projects", folders / "Videos"}, false);
  panel.resize(260, 25);
  // Lets pending resize and layout events run before positions are read.
  QApplication::processEvents();
  EXPECT_TRUE(panel.Ellipsis().isVisible());
  // Whatever shows lies left of the ellipsis; the rest lies below the strip.
  for (auto* label : panel.Labels()) {
    // Labels that do not fit are moved down and not necessarily hidden, so their vertical
    // position, not isVisible(), tells which ones are on the strip.
    if (label->y() < panel.height()) {
      EXPECT_LE(label->geometry().right(), panel.Ellipsis().x());
    }
  }
  EXPECT_LE(panel.AddNewButton().geometry().right(), panel.Ellipsis().x());
  testing::SaveScreenshot(panel, "DriveListPanelNarrow");

  // Leaves Documents as the only label. The width is still 260, so the ellipsis has to go because
  // of the removals alone.
  for (const auto& name : {"Downloads", "Pictures", "Projects", "Videos"}) panel.RemovePath(folders / name);
  EXPECT_FALSE(panel.Ellipsis().isVisible());
}

TEST(DriveListPanel, EditingALabelMovesTheTickToTheTypedPath) {
  const TDriveListPanelFolders folders({"old", "new"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  panel.show();
  std::vector<std::pair<std::string, std::string>> edits;
  // Collects pairs as new path, then old path, the order in which the event passes them.
  panel.OnAfterEdit = [&](const std::string& newPath, const std::string& oldPath) { edits.emplace_back(newPath, oldPath); };
  panel.AddPath(folders / "old", true);

  // Unchanged text: no change, the label comes back.
  panel.StartEdit(*panel.PathLabel(folders / "old"));
  EXPECT_TRUE(panel.PathEdit().isVisible());
  // Leaving the editor with the same text must not count as an edit: the tick stays and
  // OnAfterEdit is not raised.
  panel.EndEdit();
  EXPECT_NE(panel.PathLabel(folders / "old"), nullptr);
  EXPECT_TRUE(DriveListPanelTestItemChecked(panel, folders / "old"));
  EXPECT_TRUE(edits.empty());

  // Text that is no path (a line break in it) changes nothing either.
  panel.StartEdit(*panel.PathLabel(folders / "old"));
  // The part before the line break is a valid existing folder, so an editor that used just the
  // first line would move the tick to it.
  panel.PathEdit().setText(QString::fromStdString(folders / "new") + "\n/etc");
  panel.EndEdit();
  EXPECT_TRUE(DriveListPanelTestItemChecked(panel, folders / "old"));

  panel.StartEdit(*panel.PathLabel(folders / "old"));
  panel.PathEdit().setText(QString::fromStdString(folders / "new"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Goes to the text field, where the keyboard focus would be. Return has to commit by itself, as
  // EndEdit is not called this time.
  QApplication::sendEvent(&panel.PathEdit(), &enter);
  EXPECT_FALSE(panel.IsEditing());
  EXPECT_FALSE(DriveListPanelTestItemChecked(panel, folders / "old"));
  EXPECT_TRUE(DriveListPanelTestItemChecked(panel, folders / "new"));
  EXPECT_EQ(panel.GetPathsInPanel(TSelection::slChecked), std::vector<std::string>{folders / "new"});
  // Three edits were opened but one event was raised, which also shows that the text with the line
  // break reported nothing.
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0], std::make_pair(folders / "new", folders / "old"));
}

// The editor is a folder path edit whose button reads "..."; the button
// adds a folder through the popup's browser and closes the edit, which gives
// the edited label back.
TEST(DriveListPanel, TheEditorsBrowseButtonAddsAFolderThroughThePopup) {
  const TDriveListPanelFolders folders({"old", "browsed"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  panel.show();
  panel.AddPath(folders / "old", true);
  int browses = 0;
  // Takes the place of the folder dialog, so the test needs no user, and counts its calls to show
  // that one click browses once.
  panel.Popup()->SetBrowseAction([&] {
    ++browses;
    return folders / "browsed";
  });
  panel.StartEdit(*panel.PathLabel(folders / "old"));
  TQelPathEdit& editor = panel.PathEditor();
  EXPECT_TRUE(editor.FolderMode());
  EXPECT_EQ(editor.Button().text(), "...");
  EXPECT_TRUE(editor.Button().icon().isNull());
  EXPECT_EQ(panel.PathEdit().text().toStdString(), folders / "old");
  (void)testing::SaveScreenshot(panel, "drive-list-panel-path-edit");
  // The text was not changed, so closing the editor leaves the edited location ticked and the
  // browsed one is added beside it instead of replacing it.
  editor.Button().click();
  EXPECT_EQ(browses, 1);
  EXPECT_FALSE(panel.IsEditing());
  EXPECT_NE(panel.PathLabel(folders / "old"), nullptr);
  // The browsed folder was added last but comes first, since "browsed" sorts before "old".
  EXPECT_EQ(panel.GetPathsInPanel(TSelection::slChecked), (std::vector<std::string>{folders / "browsed", folders / "old"}));
}

TEST(DriveListPanel, DroppedFoldersBecomeTickedLabelsAndTheSourceIsAskedToCopy) {
  const TDriveListPanelFolders folders({"c", "a", "b"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  // The drag and drop events keep only a pointer to this object, so it has to outlive both of
  // them.
  QMimeData data;
  // The folders are given out of order and with a web address among them: the result must be
  // sorted and must leave the address out, as it names no local file.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folders / "c")),
                QUrl::fromLocalFile(QString::fromStdString(folders / "a")),
                QUrl::fromLocalFile(QString::fromStdString(folders / "b")), QUrl("https://example.org/x")});
  // A file manager offers move by default: the strip answers copy.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Makes move the proposed action, so that finding copy afterwards proves the strip changed it.
  enter.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(&panel, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&panel, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);  // a moving source would delete what was dropped
  // Three of the four dropped entries became labels, in the order a, b, c and not c, a, b as
  // dropped.
  EXPECT_EQ(panel.GetPathsInPanel(TSelection::slChecked),
            (std::vector<std::string>{folders / "a", folders / "b", folders / "c"}));
}

TEST(DriveListPanel, LabelKeysDeleteSelectAllAndToggleTicks) {
  const TDriveListPanelFolders folders({"a", "b", "c"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  panel.show();
  panel.AddPaths({folders / "a", folders / "b", folders / "c"}, false);
  // Valid only while the label of a exists. The Delete key below removes that label as well, and
  // nothing uses the reference after it.
  auto& first = *panel.PathLabel(folders / "a");
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  // Sent to one label, but the selection has to spread to the whole strip; the next two keys act
  // on that selection.
  QApplication::sendEvent(&first, &selectAll);
  for (auto* label : panel.Labels()) EXPECT_TRUE(label->Selected());
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  // All three start ticked, so the inverse of the first label's tick is unticked, and each of the
  // three rows ends unticked.
  QApplication::sendEvent(&first, &space);  // every selected label takes the inverse of this one's tick
  for (const auto& name : {"a", "b", "c"}) EXPECT_FALSE(DriveListPanelTestItemChecked(panel, folders / name));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&first, &del);
  EXPECT_TRUE(panel.Labels().empty());
  // Delete empties the strip, but the rows stay in the list, only without ticks.
  EXPECT_EQ(panel.DriveList().ItemCount(), 3);
}

TEST(DriveListPanel, PopupEndsWithCancelOnEscapeAndTypedPathBecomesATickedRow) {
  const TDriveListPanelFolders folders({"typed"});
  TQelDriveListPanel panel;
  panel.resize(600, 25);
  panel.show();
  int shown = 0;
  int hidden = 0;
  // The counters show that one opening and one closing each raise their event exactly once, also
  // with an edit made in between.
  panel.SetOnPopupShow([&](QWidget&) { ++shown; });
  panel.SetOnPopupHide([&](QWidget&) { ++hidden; });
  panel.SetPopupShowing(true);
  ASSERT_TRUE(panel.PopupShowing());
  EXPECT_EQ(shown, 1);
  // The hint invites a click to open the list, so it is gone while the list is open.
  EXPECT_FALSE(panel.ExpandHint().isVisible());

  auto& popup = *panel.Popup();
  // Opens the popup's own path editor, which is separate from the editor that the strip uses for
  // its labels.
  popup.AddUNCPathAction->trigger();
  ASSERT_TRUE(popup.IsEditing());
  popup.NewPathEdit().setText(QString::fromStdString(folders / "typed"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&popup.NewPathEdit(), &enter);
  EXPECT_FALSE(popup.IsEditing());
  // Typing into the popup reaches both sides: the row is added ticked, and the tick in turn makes
  // the label checked next.
  EXPECT_TRUE(DriveListPanelTestItemChecked(panel, folders / "typed"));
  EXPECT_NE(panel.PathLabel(folders / "typed"), nullptr);
  EXPECT_TRUE(panel.PopupShowing());  // Enter in the editor does not close the popup
  testing::SaveScreenshot(popup, "DriveListPopup");

  // Sent after the editor has closed, so Escape is meant for the popup and not for an open edit.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&popup, &escape);
  // Waits instead of checking at once, so the closing may finish in a later pass of the event
  // loop.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !panel.PopupShowing(); }));
  EXPECT_EQ(popup.ModalResult(), TPopupResult::mrCancel);
  EXPECT_EQ(hidden, 1);
}

TEST(DriveListPopup, PasteAndImportTakeOnlyLocations) {
  const TDriveListPanelFolders folders({"listed", "fresh"});
  std::vector<std::string> messages;
  // Replaces the message box, which would otherwise wait for a user, and records its text.
  SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
    messages.push_back(properties.MessageText);
    return 0;
  });
  TQelDriveListPopup popup;
  popup.AddPathChecked(folders / "listed");
  // Starts out excluded, so that the import has to take it off the exclude list as well as add it.
  popup.ExcludeList().Add(folders / "fresh");
  auto clipboard = GetClipboardAccess();

  // In the first text, a line break and a tab separate three paths. "listed" is already a row and
  // "missing" was never created, so only "fresh" counts and the result is 1. Words that are no
  // path give 0, which is still reported with a count, whereas a negative result selects the other
  // message.
  struct {
    std::string text;
    int imported;
  } const cases[] = {
      {folders / "listed" + "\n" + (folders / "fresh") + "\t" + (folders / "missing"), 1},
      {"hello world", 0},
      {"", -1},
  };
  for (const auto& each : cases) {
    clipboard->SetText(each.text);
    // Cleared for each case, so that the size check below means one message per import.
    messages.clear();
    EXPECT_EQ(ImportPathsFromClipboard(popup.DriveList(), popup.ExcludeList(), true), each.imported) << each.text;
    ASSERT_EQ(messages.size(), 1u);
    if (each.imported < 0)
      EXPECT_EQ(messages[0], "Clipboard does not contain any valid paths.");
    else
      EXPECT_EQ(messages[0], "A total number of " + std::to_string(each.imported) +
                                 " path(s) has been imported from clipboard.");
  }
  EXPECT_FALSE(popup.ExcludeList().ContainsPath(folders / "fresh"));
  // "listed" and "fresh"; importing a path that is already a row added no second one.
  EXPECT_EQ(popup.DriveList().ItemCount(), 2);

  // Ctrl+V: one path line is added; a text with a line break, a very long
  // text or invalid UTF-8 is ignored.
  for (const std::string& hostile : {folders / "x" + "\n/etc", "/" + std::string(5000, 'a'), std::string("/\xff\xfe")}) {
    clipboard->SetText(hostile);
    popup.PasteFromClipboard();
  }
  // Still the two rows from the import, so none of the three texts got in.
  EXPECT_EQ(popup.DriveList().ItemCount(), 2);

  // Ctrl+V in the list adds an excluded folder ticked.
  popup.ExcludeList().Add(folders / "pasted");
  // The constructor made only "listed" and "fresh", so this folder is created here, before the
  // paste that has to accept it.
  std::filesystem::create_directory(folders / "pasted");
  // A line break at the very end is allowed. It differs from the ignored text above, where more
  // text follows the break.
  clipboard->SetText(folders / "pasted" + "\n");
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  // Sent to the view inside the list, which holds the focus in use, so the shortcut has to work
  // from there and not just on the popup.
  QApplication::sendEvent(&popup.DriveList().ReportView(), &paste);
  auto* pasted = popup.DriveList().ReturnItemInList(folders / "pasted");
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetCheckState(), TQelSelectionState::ssChecked);
  EXPECT_FALSE(popup.ExcludeList().ContainsPath(folders / "pasted"));
  // The handler writes to the local `messages`, so it must not stay installed once the test is
  // over.
  SetTaskDialogHandler(nullptr);
}

TEST(DriveListPopup, RemovedPathsAreExcludedAndFileImportAddsUntickedRows) {
  const TDriveListPanelFolders folders({"one", "two"});
  TQelDriveListPanel panel;
  auto& popup = *panel.Popup();
  panel.AddPaths({folders / "one", folders / "two"}, false);
  // Both rows are selected first because the remove command works on the selection, not on the
  // ticks.
  popup.DriveList().SetItemSelected(0, true);
  popup.DriveList().SetItemSelected(1, true);
  popup.RemoveFromDriveListAction->trigger();
  EXPECT_EQ(popup.DriveList().ItemCount(), 0);
  EXPECT_TRUE(popup.ExcludeList().ContainsPath(folders / "one"));
  EXPECT_TRUE(panel.Labels().empty());  // the labels of removed rows go too

  const std::string file = folders / "paths.txt";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the import reads the file. The content mixes a UTF-8 byte order mark, a plain path, a blank
  // line, a path with "-" and a line that is no path.
  std::ofstream(file) << "\xEF\xBB\xBF" << (folders / "one") << "\n\n-" << (folders / "two") << "\nno path\n";
  popup.ImportPathsFromFile(file);
  // Only the two paths became rows. The byte order mark must not stick to the first one, or that
  // path would not be recognised.
  EXPECT_EQ(popup.DriveList().ItemCount(), 2);
  EXPECT_FALSE(popup.ExcludeList().ContainsPath(folders / "one"));
  // This path had no "-" in front and is unticked all the same: here the import leaves ticking to
  // the user.
  EXPECT_FALSE(DriveListPanelTestItemChecked(panel, folders / "one"));
}

TEST(DriveListPanel, RemoveButtonBelongsToTheFirstRowLabelUnderTheMouse) {
  // Two labels side by side and one pushed below the first row.
  const std::vector<QRect> labels{QRect(10, 2, 60, 20), QRect(90, 2, 60, 20), QRect(10, 30, 60, 20)};
  // The order is left, top, right, bottom. The first label covers x 10 to 69 and y 2 to 21 and
  // grows to x 30 to 79 and y -1 to 24, so x 78 hits and x 29 misses. The third label, grown,
  // would hold (40, 40), but its top of 30 is not above the row height of 25.
  const QMargins grow(-20, 3, 10, 3);
  struct {
    QPoint point;
    int expected;
  } const cases[] = {
      {{40, 10}, 0},    // inside the first label
      {{29, 10}, -1},   // its left 20 pixels do not count
      {{78, 10}, 0},    // up to 10 pixels right of it do
      {{85, 10}, -1},   // the gap between the labels
      {{120, 0}, 1},    // 3 pixels above the second label still count
      {{120, 25}, -1},  // 4 below do not
      {{40, 40}, -1},   // a label below the first row never gets the button
  };
  // The points are printed on failure, as the same line checks all the cases.
  for (const auto& each : cases)
    EXPECT_EQ(RemoveButtonTarget(labels, each.point, 25, grow), each.expected)
        << each.point.x() << "," << each.point.y();
}

TEST(DriveListPanel, RemoveButtonUnticksAndRemovesTheLabelUnderTheMouse) {
  const TDriveListPanelFolders folders({"alpha", "beta"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  panel.AddPaths({folders / "alpha", folders / "beta"}, false);
  panel.show();
  auto& button = panel.RemoveButton();
  EXPECT_EQ(button.objectName(), "remove_pathlabel_button");
  EXPECT_FALSE(button.isVisible());
  // Hidden and without height are checked as a pair here and again at the end, because hiding the
  // button has to reset both.
  EXPECT_EQ(button.height(), 0);

  TPathLabelEx* beta = panel.PathLabel(folders / "beta");
  ASSERT_NE(beta, nullptr);
  // Labels and the button are children of the content panel, so a label's geometry is already in
  // the coordinates this call expects.
  panel.UpdateRemoveButton(beta->geometry().center());
  ASSERT_TRUE(button.isVisible());
  // x plus width is the first pixel to the right of the label, one beyond geometry().right(), so
  // the button touches the label without covering it.
  EXPECT_EQ(button.x(), beta->x() + beta->width());
  EXPECT_EQ(button.height(), 10);
  testing::SaveScreenshot(panel, "DriveListPanelRemoveButton");

  // The click carries no path: the panel acts on the label the button was last placed over. `beta`
  // must not be used from here on.
  button.click();
  EXPECT_EQ(DriveListPanelTestLabelPaths(panel), std::vector<std::string>{folders / "alpha"});
  EXPECT_FALSE(DriveListPanelTestItemChecked(panel, folders / "beta"));
  EXPECT_NE(panel.DriveList().ReturnItemInList(folders / "beta"), nullptr);  // the row stays
  EXPECT_FALSE(button.isVisible());

  // Away from every label the button hides without height.
  panel.UpdateRemoveButton(panel.PathLabel(folders / "alpha")->geometry().center());
  EXPECT_TRUE(button.isVisible());
  // Near the right end of the 900 pixel strip, far from the one short label that is left.
  panel.UpdateRemoveButton(QPoint(890, 12));
  EXPECT_FALSE(button.isVisible());
  EXPECT_EQ(button.height(), 0);

  // A widget of the wrong kind and a null pointer are both refused with the same exception, and
  // the remaining label is untouched.
  QLabel notALabel;
  EXPECT_THROW(panel.RemovePathLabel(&notALabel), EInvalidOperation);
  EXPECT_THROW(panel.RemovePathLabel(nullptr), EInvalidOperation);
  EXPECT_EQ(panel.Labels().size(), 1U);
}

TEST(DriveListPanel, LocalDrivesOnlyRefusesNetworkLocationsAndSaysWhy) {
  // Besides network addresses, a relative path fails too: being local requires a path that starts
  // at the root.
  struct {
    std::string path;
    bool local;
  } const cases[] = {
      {"/", true},          {"/tmp/x", true},  {"smb://host/share", false}, {"\\\\host\\share", false},
      {"sftp://h/d", false}, {"relative", false}, {"", false},
  };
  for (const auto& each : cases) EXPECT_EQ(IsLocalDrive(each.path), each.local) << each.path;

  const TDriveListPanelFolders folders({"local"});
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  std::vector<std::string> refused;
  panel.OnLocalDrivesOnlyError = [&](const std::string& path) { refused.push_back(path); };
  // Set before anything is added, since the restriction is tested here on paths as they come in.
  panel.SetLocalDrivesOnly(true);
  EXPECT_EQ(panel.Popup()->NewItemCaption(), "/");
  EXPECT_EQ(panel.Popup()->AddUNCPathAction->text(), "&Add path");
  EXPECT_EQ(panel.Popup()->AddUNCPathAction->toolTip(), "Enter a drive or directory path manually");

  panel.AddPath("smb://host/share", true);
  panel.AddPath(folders / "local", true);
  // Two paths were added and one was reported, so an accepted path raises no error event.
  EXPECT_EQ(refused, std::vector<std::string>{"smb://host/share"});
  // A refused path leaves no trace: neither a row here nor a label in the next check.
  EXPECT_EQ(panel.DriveList().ReturnItemInList("smb://host/share"), nullptr);
  EXPECT_EQ(DriveListPanelTestLabelPaths(panel), std::vector<std::string>{folders / "local"});

  panel.SetLocalDrivesOnly(false);
  // Paths as they are typed here: a mount point or an smb:// address, no "\\\\host\\share".
  EXPECT_EQ(panel.Popup()->NewItemCaption(), "/mnt/share, smb://host/share");
  // The caption is the same in both modes; the tooltip and the example path are what change.
  EXPECT_EQ(panel.Popup()->AddUNCPathAction->text(), "&Add path");
  EXPECT_EQ(panel.Popup()->AddUNCPathAction->toolTip(),
            "Enter a local or network path manually, such as /mnt/share or smb://host/share.");
  // Opens the typing editor, whose placeholder has to show the example path of the mode now in
  // force.
  panel.Popup()->AddTypedPath();
  EXPECT_EQ(panel.Popup()->NewPathEdit().placeholderText(), "/mnt/share, smb://host/share");
}

TEST(DriveListPanel, DropDownHeightComesFromAndGoesBackToTheOptions) {
  const testing::TTemporaryFolder root;
  const auto options = New<tolvane::TGlobalOptions>(
      TGlobalOptionsConfig::Create(root / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, true));
  // Set before the options are handed over, because SetOptions applies the height at once, without
  // the drop-down being opened.
  options->SetDriveListPanelHeight(320);
  TQelDriveListPanel panel;
  panel.resize(600, 25);
  panel.SetOptions(options);
  EXPECT_EQ(panel.Popup()->height(), 320);

  options->SetDriveListPanelHeight(50);  // below the drop-down's minimum
  // Handing over the same object again makes the panel read the changed height.
  panel.SetOptions(options);
  // 50 is raised to the minimum for display, so a stored height that is too small cannot shrink
  // the drop-down below it.
  EXPECT_EQ(panel.Popup()->height(), panel.Popup()->minimumHeight());

  panel.show();
  panel.SetPopupShowing(true);
  ASSERT_TRUE(panel.PopupShowing());
  // Stands for the user dragging the drop-down to a new size. resize() respects the minimum
  // height, so 280 has to be at least that for the check below to hold.
  panel.Popup()->resize(panel.Popup()->width(), 280);
  panel.SetPopupShowing(false);
  // Closing writes the height back: the option held 50 before, so 280 can only come from the
  // resize.
  EXPECT_EQ(options->GetDriveListPanelHeight(), 280);
}

TEST(DriveListPanel, StripAndDropDownTakeTheNewLanguagesTexts) {
  TQelDriveListPanel panel;
  panel.resize(900, 25);
  // Switched on first, so that the language change has a special wording to preserve.
  panel.SetLocalDrivesOnly(true);
  // Puts brackets round each text it is asked for, so a caption that was not fetched again shows
  // up by lacking them.
  SetTranslator([](std::string_view text) { return "[" + std::string(text) + "]"; });
  // Captions already set do not change with the translator alone; this event is what makes the
  // strip and the drop-down fetch them again.
  TLocalization::GetOnChange().Raise("xx");
  EXPECT_EQ(panel.ExpandHint().text(), "[<Click here to expand the list>]");
  EXPECT_TRUE(panel.ContentPanel().toolTip().startsWith("[Click here to add more search paths."));
  // Read from the action behind the button, which is where its text comes from.
  EXPECT_EQ(panel.AddNewButton().defaultAction()->text(), "[&Add new path]");
  EXPECT_EQ(panel.Popup()->ResetToDefaultAction->text(), "[Reset to default]");
  // The typing command keeps the local-only wording in the new language.
  EXPECT_EQ(panel.Popup()->AddUNCPathAction->text(), "[&Add path]");

  // The translator is global, so it is removed for the tests that follow. Raising the event once
  // more also checks the way back to the plain texts.
  SetTranslator({});
  TLocalization::GetOnChange().Raise("en");
  EXPECT_EQ(panel.ExpandHint().text(), "<Click here to expand the list>");
  EXPECT_EQ(panel.Popup()->AddUNCPathAction->text(), "&Add path");
}

TEST(DriveListPopup, FileImportAddsRowsUnsortedAndSortsAgainAfterwards) {
  const TDriveListPanelFolders folders({"b", "a", "c"});
  TQelDriveListPanel panel;
  auto& list = panel.DriveList();
  // Sorting has to be on beforehand, otherwise finding it off during the import would show
  // nothing.
  list.SetIsSorted(true);
  std::vector<bool> sortedWhileAdding;
  // Runs once for each row being added and notes whether sorting is on at that moment. It leaves
  // canAdd alone, so the rows are accepted.
  panel.OnDriveListAddItem = [&](TQelFileListItem&, bool&) { sortedWhileAdding.push_back(list.IsSorted()); };
  const std::string file = folders / "paths.txt";
  std::ofstream(file) << (folders / "b") << "\n" << (folders / "a") << "\n" << (folders / "c") << "\n";
  panel.Popup()->ImportPathsFromFile(file);
  // Three entries stand for three added rows, all of them added with sorting off.
  EXPECT_EQ(sortedWhileAdding, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(list.IsSorted());
}

TEST(DriveListPopup, ARightClickBesideTheRowsOpensThePopupsMenu) {
  const TDriveListPanelFolders folders({"alpha"});
  TQelDriveListPopup popup;
  popup.resize(566, 263);
  popup.AddPathChecked(folders / "alpha");
  popup.show();
  QWidget& rows = *popup.DriveList().ReportView().viewport();
  // Ten pixels above the lower edge of the view, well below its single row, so the click hits
  // empty space.
  const QPoint below(100, rows.height() - 10);
  QContextMenuEvent request(QContextMenuEvent::Mouse, below, rows.mapToGlobal(below));
  // Sent to the viewport, since that is the widget under the mouse inside a scrolling view.
  QApplication::sendEvent(&rows, &request);
  EXPECT_TRUE(popup.ContextMenu().isVisible());
  EXPECT_TRUE(popup.ContextMenu().actions().contains(popup.DriveViewCopyAction));
  popup.ContextMenu().close();
}

using DriveListPopupCopy = testing::TFakeClipboardTest;

TEST_F(DriveListPopupCopy, CopyListPutsAHeaderLineAndOneTabSeparatedLinePerRow) {
  const TDriveListPanelFolders folders({"alpha", "beta"});
  // Gives the panel a TQelDriveList instead of its default list. The parent passed in owns the new
  // list, so it is not deleted here.
  TQelDriveListPanel panel(nullptr, [](QWidget* parent) {
    auto* list = new TQelDriveList(parent);
    // A fixed answer for any path keeps the copied columns independent of the disks of the machine
    // running the test.
    list->SetSpaceQuery([](const std::string&) { return TDriveSpace{1000, 500, TDriveType::dtFixed}; });
    return list;
  });
  TQelDriveListPopup& popup = *panel.Popup();
  popup.DriveList().RestoreColumns();  // as when the list is first shown
  // beta is left unticked to show that copying takes rows whatever their tick.
  panel.AddPaths({folders / "alpha", "-" + (folders / "beta")}, false);
  EXPECT_EQ(popup.DriveViewCopyAction->text(), "&Copy list to clipboard");
  // Triggering a disabled action does nothing, so this stops the test here instead of letting it
  // fail later on an empty clipboard.
  ASSERT_TRUE(popup.DriveViewCopyAction->isEnabled());
  popup.DriveViewCopyAction->trigger();

  const std::string* const text = FindClipboardFormat(fClipboard->Content, kClipboardTextMimeType);
  ASSERT_NE(text, nullptr);
  std::vector<std::string> lines;
  // Only text that ends in "\r\n" becomes a line: "a\r\nb\r\n" gives two, "a\r\nb" only one. The
  // count below therefore also proves that the last row is terminated.
  for (std::size_t start = 0, end; (end = text->find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text->substr(start, end - start));
  // Two rows and the header make three lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(popup.DriveList().ItemCount()) + 1) << *text;
  EXPECT_TRUE(lines[0].starts_with("Name\t")) << lines[0];
  // Counts the tabs, which is one less than the number of columns.
  const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t'); };
  for (const std::string& path : {folders / "alpha", folders / "beta"}) {
    // The search starts after the header and assumes no row order. The added tab makes the path
    // match as the whole first field, so a longer name with the same beginning would not pass.
    const auto row = std::find_if(lines.begin() + 1, lines.end(),
                                  [&](const std::string& line) { return line.starts_with(path + "\t"); });
    ASSERT_NE(row, lines.end()) << path << " in " << *text;
    // As many tabs as the header has, so a row with an empty cell must still keep its place in the
    // columns.
    EXPECT_EQ(fields(*row), fields(lines[0])) << *row;
  }
}

}  // namespace
}  // namespace qel
