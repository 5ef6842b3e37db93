/*
 * Exercises the simple pattern list through its public calls, its buttons and real key presses:
 * adding, sorting, removing, checking, editing, and text, CSV and XML files. Most checks compare
 * the whole list as text, where "<||" in front of a pattern marks it as unchecked. Dialogs are
 * modal, so their answer is arranged before the call that opens them, and the text they showed is
 * read afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "core/text/FormatSettings.h"
#include "ui/filters/FiltersTesting.h"
#include "ui/filters/PatternManager.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ListView.h"

namespace qel {
namespace {

using Strings = std::vector<std::string>;
using qel::testing::AnswerNextDialog;
using qel::testing::TTemporaryFolder;

// Every pattern in list order, checked or not, with the unchecked ones marked.
Strings Captions(const TQelPatternManager& manager) { return manager.GetStrings(false, true); }

TEST(PatternManager, TypedPatternsPassTheHostAndGoInOnce) {
  TQelPatternManager manager;
  int changes = 0;
  Strings inserted;
  manager.OnChange = [&] { ++changes; };
  // The host may drop a text or rewrite it before it goes in: "bad" never reaches the list, and
  // "short" is stored as "*.short".
  manager.OnBeforeInsertNewPattern = [](std::string& insert, bool& reject) {
    if (insert == "bad") reject = true;
    if (insert == "short") insert = "*.short";
  };
  manager.OnAfterInsertNewPattern = [&](const std::string& text) { inserted.push_back(text); };
  manager.show();

  manager.AddString("*.TXT", false);
  manager.AddString("bad", true);
  manager.AddString("short", true);
  // A pattern listed in other letter case adds nothing but checks the entry.
  manager.AddString("*.txt", true);
  // Paths get their wildcards.
  manager.AddString("/data", true);
  manager.AddString("Temp/Sub", true);
  manager.AddString("*/Logs/*", true);
  // A rooted path gets only a star at its end, a relative one gets stars at both ends, and one
  // that has them stays as it is. "*.TXT" went in unchecked but carries no mark, because adding
  // "*.txt" checked it.
  EXPECT_EQ(Captions(manager), (Strings{"*.TXT", "*.short", "/data*", "*Temp/Sub*", "*/Logs/*"}));
  // The hook sees the text as stored, and neither the refused pattern nor the repeated one.
  EXPECT_EQ(inserted, (Strings{"*.TXT", "*.short", "/data*", "*Temp/Sub*", "*/Logs/*"}));
  EXPECT_GE(changes, 5);

  // Enter in the edit adds the pattern and leaves its text selected there.
  manager.Edit().setFocus();
  manager.Edit().setText("*.doc");
  QTest::keyClick(&manager.Edit(), Qt::Key_Return);
  // The search ignores letter case; five patterns were there, so the new one has index 5.
  EXPECT_EQ(manager.IndexOf("*.DOC"), 5);
  EXPECT_EQ(manager.Edit().selectedText(), "*.doc");
  // An empty edit adds nothing.
  manager.Edit().clear();
  EXPECT_FALSE(manager.AddButton().isEnabled());
  manager.AddButton().click();
  EXPECT_EQ(manager.Count(), 6);
}

TEST(PatternManager, SortedListsStayInOrder) {
  TQelPatternManager manager;
  manager.SetSorted(true);
  manager.AddStrings({"*.zip", "*.avi", "<||*.mp3"});
  manager.AddString("*.bmp", true);
  // The mark takes no part in the order: sorted with it, "<||*.mp3" would come last, since "<"
  // follows "*" in ASCII.
  EXPECT_EQ(Captions(manager), (Strings{"*.avi", "*.bmp", "<||*.mp3", "*.zip"}));
}

TEST(PatternManager, RemovingMovesTheSelectionToTheNextOrTheLastPattern) {
  TQelPatternManager manager;
  manager.show();
  manager.AddStrings({"a", "b", "c", "d"});
  int changes = 0;
  manager.OnChange = [&] { ++changes; };

  manager.RemoveSelected();  // nothing selected: nothing happens
  EXPECT_EQ(manager.Count(), 4);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(manager.RemoveButton().isEnabled());

  // Index 3 is the last of four, so after the removal no pattern follows and the selection falls
  // back to index 2.
  manager.SetSelected(3, true);
  EXPECT_TRUE(manager.RemoveButton().isEnabled());
  manager.RemoveButton().click();
  EXPECT_EQ(Captions(manager), (Strings{"a", "b", "c"}));
  EXPECT_TRUE(manager.Selected(2)) << "the new last pattern";
  EXPECT_EQ(changes, 1);

  // Delete removes every selected pattern at once.
  manager.ListBox().clearSelection();
  // The selection was cleared first because "c" is still selected from the step before and would
  // be deleted too.
  manager.SetSelected(0, true);
  manager.SetSelected(1, true);
  QTest::keyClick(&manager.ListBox(), Qt::Key_Delete);
  EXPECT_EQ(Captions(manager), (Strings{"c"}));
  EXPECT_TRUE(manager.Selected(0));
  EXPECT_EQ(manager.Edit().text(), "c") << "the selected pattern is shown for editing";
}

TEST(PatternManager, TextListsMarkUncheckedPatternsOnlyWhenAsked) {
  TQelPatternManager manager;
  manager.AddStrings({"*.a", "<||*.b", "<||*.C"});
  EXPECT_FALSE(manager.Checked(1));
  EXPECT_EQ(manager.Items(1), "*.b");
  EXPECT_EQ(manager.GetStrings(false, true), (Strings{"*.a", "<||*.b", "<||*.C"}));
  EXPECT_EQ(manager.GetStrings(false, false), (Strings{"*.a", "*.b", "*.C"}));
  EXPECT_EQ(manager.GetStrings(true, true), (Strings{"*.a"}));
  manager.SetSelected(0, true);
  manager.SetSelected(2, true);
  manager.CheckSelected(false);
  // Patterns 0 and 2 have just been unchecked and 1 went in unchecked, so no checked pattern is
  // left.
  EXPECT_EQ(manager.GetStrings(true, false), Strings{});
  // Without check boxes every pattern counts.
  manager.SetShowCheckBoxes(false);
  // All three are still unchecked here, yet they are returned, and without marks although marks
  // were asked for.
  EXPECT_EQ(manager.GetStrings(true, true), (Strings{"*.a", "*.b", "*.C"}));
}

TEST(PatternManager, ExportedFilesComeBackCheckedAndAFailedImportKeepsTheList) {
  const TTemporaryFolder folder;
  // The list separator is ";" here instead of a comma, so the files must come back under such
  // settings too.
  const TThreadFormatSettings semicolon([] {
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.ListSeparator = ';';
    return settings;
  }());
  TQelPatternManager manager;
  manager.AddStrings({"*.log", "<||My Files/*", "<||say \"hi\""});
  for (const char* name : {"all.txt", "all.csv", "all.xml"}) {
    ASSERT_TRUE(manager.ExportToFile(folder / name, false)) << name;
    TQelPatternManager imported;
    imported.AddString("old", true);
    ASSERT_TRUE(imported.ImportFromFile(folder / name)) << name;
    EXPECT_EQ(Captions(imported), (Strings{"*.log", "*My Files/*", "say \"hi\""})) << name;
  }
  ASSERT_TRUE(manager.ExportToFile(folder / "checked.csv", true));
  TQelPatternManager checkedOnly;
  ASSERT_TRUE(checkedOnly.ImportFromFile(folder / "checked.csv"));
  EXPECT_EQ(Captions(checkedOnly), (Strings{"*.log"}));

  // A file the reader refuses: its message shows and the list stays.
  const std::string foreign =
      folder.WriteFile("foreign.xml", "<GlobalOptions><Other Type=\"TOther\"/></GlobalOptions>");
  for (const std::string& path : {foreign, folder / "missing.txt"}) {
    const auto shown = AnswerNextDialog("OK");
    EXPECT_FALSE(checkedOnly.ImportFromFile(path));
    EXPECT_NE(shown->find(path), std::string::npos) << *shown;
    EXPECT_EQ(Captions(checkedOnly), (Strings{"*.log"}));
  }
  // A file that cannot be written (its folder is a file): the error shows,
  // nothing is claimed.
  for (const char* name : {"all.txt/list.txt", "all.csv/list.csv", "all.xml/list.xml"}) {
    // The folders in these paths are the files exported at the start of this test, so that loop
    // has to run first.
    const auto shown = AnswerNextDialog("Close");
    EXPECT_FALSE(manager.ExportToFile(folder / name, false)) << name;
    EXPECT_FALSE(shown->empty()) << name;
  }
}

TEST(PatternManager, TheMenuOffersWhatTheListAllows) {
  TQelPatternManager manager;
  manager.resize(400, 160);
  manager.show();
  const auto entries = [&] {
    std::vector<std::pair<std::string, bool>> result;
    QMenu& menu = manager.ListPopupMenu();
    // The entries are brought up to date when the menu is about to show; raising the signal by
    // hand does that without opening it.
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    for (const QAction* action : menu.actions())
      if (!action->isSeparator()) result.emplace_back(action->text().toStdString(), action->isEnabled());
    return result;
  };
  using Entries = std::vector<std::pair<std::string, bool>>;
  // With an empty list only the import makes sense, as every other entry needs a pattern.
  EXPECT_EQ(entries(), (Entries{{"Edit Pattern", false}, {"Re&move", false}, {"Check", false}, {"Uncheck", false},
                                {"&Import...", true}, {"&Export...", false}}));
  manager.AddStrings({"*.txt", "<||*.tmp"});
  manager.SetSelected(1, true);
  // Check and Uncheck follow the selection, not the state: the selected "*.tmp" is unchecked, yet
  // both are enabled.
  EXPECT_EQ(entries(), (Entries{{"Edit Pattern", true}, {"Re&move", true}, {"Check", true}, {"Uncheck", true},
                                {"&Import...", true}, {"&Export...", true}}));
  qel::testing::SaveScreenshot(manager, "PatternManager");
  manager.SetAllowEdit(false);
  manager.SetShowCheckBoxes(false);
  // Switched-off features lose their entries altogether instead of showing them disabled.
  EXPECT_EQ(entries(), (Entries{{"Re&move", true}, {"&Import...", true}, {"&Export...", true}}));
}

TEST(PatternManager, EditingRetypesTheSelectedPattern) {
  InstallInputQueryDialogs();
  TQelPatternManager manager;
  manager.show();
  manager.AddStrings({"*.txt", "*.doc"});
  manager.SetSelected(0, true);
  const auto shown = qel::testing::TypeIntoNextInputBox("*.text");
  QTest::keyClick(&manager.ListBox(), Qt::Key_F2);
  // The box opens with the present text of the pattern, ready to be changed.
  EXPECT_EQ(*shown, "*.txt");
  EXPECT_EQ(Captions(manager), (Strings{"*.text", "*.doc"}));
  // Onto another pattern's text: no twin is made.
  qel::testing::TypeIntoNextInputBox("*.DOC");
  // "*.DOC" equals the second pattern apart from letter case, so the edit is dropped and the first
  // one keeps "*.text".
  manager.EditSelected();
  EXPECT_EQ(Captions(manager), (Strings{"*.text", "*.doc"}));
}

}  // namespace
}  // namespace qel
