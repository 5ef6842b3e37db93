/*
 * Drives the filter dialogs and the group editor through their real widgets, then compares the
 * lists on screen with the options behind them. Most dialog tests follow the same path: edit,
 * cancel and find the options untouched, show again and find the old list, edit and press OK.
 * Modal questions stop the calling code, so the answer to one has to be arranged before the action
 * that opens it. The text a prepared answer returns is filled in when that dialog appears.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "product/FileMatchOptions.h"
#include "ui/filters/DialogButtonPanel.h"
#include "ui/filters/FileContentFilterDialog.h"
#include "ui/filters/FileGroupsDialog.h"
#include "ui/filters/FileGroupsEditFrame.h"
#include "ui/filters/FiltersTesting.h"
#include "ui/filters/PatternManager.h"
#include "ui/filters/SavedSearchesDialog.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ListView.h"
#include "ui/views/StringListView.h"

namespace qel {
namespace {

using Strings = std::vector<std::string>;
using qel::testing::AnswerNextDialog;
using qel::testing::TFilterOptionsFixture;
using qel::testing::TypeIntoNextInputBox;

using TChecked = std::map<std::string, bool>;

// Copies the options' extensions into a plain map, so that one comparison covers patterns and
// check marks regardless of the stored order.
TChecked ContentExtensions(const tolvane::TGlobalOptions& options) {
  TChecked result;
  for (const auto& [pattern, checked] : options.GetFileContentExtensions()->Items()) result[pattern] = checked;
  return result;
}

// Replaces the whole dictionary; extensions that were there before do not stay.
void SetContentExtensions(tolvane::TGlobalOptions& options, const TChecked& extensions) {
  auto dictionary = New<tolvane::TCheckableItemsDictionary>();
  for (const auto& [pattern, checked] : extensions) dictionary->AddOrSetValue(pattern, checked);
  options.SetFileContentExtensions(dictionary);
}

// Goes through the edit and the Add button as a user would, so the manager's checks and questions
// apply to the text.
void TypePattern(TQelPatternManager& manager, const std::string& text) {
  manager.Edit().setText(QString::fromStdString(text));
  manager.AddButton().click();
}

// Read as binary so that two contents compare byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadSettingsText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- content extensions ---------------------------------------------------------------------

class FileContentFilterFormTest : public ::testing::Test {
 protected:
  // One extension is checked and one is not, so a lost or swapped mark shows up.
  void SetUp() override { SetContentExtensions(*fFixture.Options, {{"*.txt", true}, {"*.log", false}}); }
  TFilterOptionsFixture fFixture;
};

TEST_F(FileContentFilterFormTest, OkStoresTheListWithItsMarksAndCancelLosesNothing) {
  TFileContentFilterForm form(fFixture.Options);
  form.show();
  TQelPatternManager& manager = form.PatternManager();
  // The prefix "<||" marks an unchecked pattern. The list is sorted by pattern, so "*.log" comes
  // before "*.txt" despite its mark.
  EXPECT_EQ(manager.GetStrings(false, true), (Strings{"<||*.log", "*.txt"}));
  qel::testing::SaveScreenshot(form, "FileContentFilterForm");

  TypePattern(manager, "md");
  TypePattern(manager, "TXT");  // listed already
  TypePattern(manager, "*.*");  // silently refused
  manager.SetChecked(manager.IndexOf("*.txt"), false);
  // By now one extension has been added and one mark removed; rejecting the dialog must drop both.
  form.reject();
  EXPECT_EQ(ContentExtensions(*fFixture.Options), (TChecked{{"*.txt", true}, {"*.log", false}}));

  // The next showing starts from the options again.
  form.show();
  EXPECT_EQ(manager.GetStrings(false, true), (Strings{"<||*.log", "*.txt"}));
  // Enter in the edit adds the extension; the dialog stays open.
  manager.Edit().setFocus();
  manager.Edit().setText("md");
  QTest::keyClick(&manager.Edit(), Qt::Key_Return);
  EXPECT_TRUE(form.isVisible());
  manager.SetChecked(manager.IndexOf("*.txt"), false);
  form.Buttons().OkBtn().click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The typed "md" is stored as "*.md" and checked, next to the changed mark of "*.txt".
  EXPECT_EQ(ContentExtensions(*fFixture.Options), (TChecked{{"*.txt", false}, {"*.log", false}, {"*.md", true}}));
}

TEST_F(FileContentFilterFormTest, AnInvalidExtensionIsRefusedWithTheMessageAndTheDialogStays) {
  TFileContentFilterForm form(fFixture.Options);
  form.show();
  // Prepared before the typing, because the click on Add does not return until the message is
  // answered.
  const auto shown = AnswerNextDialog("OK");
  TypePattern(form.PatternManager(), "a|b");
  EXPECT_NE(shown->find("The extension contains invalid characters."), std::string::npos) << *shown;
  EXPECT_NE(shown->find("Extension not added."), std::string::npos) << *shown;
  EXPECT_TRUE(form.isVisible());
  // Still the two extensions from SetUp.
  EXPECT_EQ(form.PatternManager().Count(), 2);
}

TEST_F(FileContentFilterFormTest, ResetOffersTheDefaultsWholeAndOnlyOkKeepsThem) {
  TFileContentFilterForm form(fFixture.Options);
  form.show();
  AnswerNextDialog("Cancel");
  // Called directly here and through the left button below, so both the method and its connection
  // are covered.
  form.DefaultFileContentIncludesButtonClick();
  EXPECT_EQ(form.PatternManager().Count(), 2) << "a cancelled reset changes nothing";

  const auto question = AnswerNextDialog("OK");
  form.Buttons().LeftBtn()->click();
  EXPECT_NE(question->find("All file extensions will be reset to their defaults."), std::string::npos);
  TQelPatternManager& manager = form.PatternManager();
  // The number of built-in default extensions; a change to that list has to be matched here and in
  // the count of checked ones below.
  EXPECT_EQ(manager.Count(), 101);
  // Two-part extensions arrive whole, so they still match their files.
  for (const char* pattern : {"*.env.local", "*.env.production", "*.yarn.lock", "*.adoc", "*.yml"})
    EXPECT_GE(manager.IndexOf(pattern), 0) << pattern;
  // With the first argument true, only checked patterns are returned, so an equal count means that
  // every default arrives checked.
  EXPECT_EQ(manager.GetStrings(true, false).size(), 101u) << "all checked";
  // The reset filled the list in the dialog only; cancelling leaves the options at the two
  // original extensions.
  form.Buttons().CancelBtn().click();
  EXPECT_EQ(ContentExtensions(*fFixture.Options), (TChecked{{"*.txt", true}, {"*.log", false}}));
}

// --- file groups ----------------------------------------------------------------------------

std::shared_ptr<TFileTypeGroups> SampleGroups() {
  // The groups are added out of alphabetical order, so a sorted tree proves the sorting.
  // "Everything" matches all files, so three groups give two rows.
  auto groups = New<TFileTypeGroups>();
  groups->AddGroup("Videos", "*.mp4;*.avi", "Moving pictures", "");
  groups->AddGroup("Images", "*.jpg;*.png", "Pictures", "");
  groups->AddGroup("Everything", "*", "All files", "");
  return groups;
}

Strings TreeCaptions(const TFileGroupsEditFrame& frame) {
  Strings captions;
  for (int index = 0; index < frame.TreeFileTypeGroups().topLevelItemCount(); ++index)
    captions.push_back(frame.TreeFileTypeGroups().topLevelItem(index)->text(0).toStdString());
  return captions;
}

// The row is made both current and selected, since SelectedGroup asks for both. A failed ASSERT
// leaves this helper alone, not the test that called it.
void SelectGroup(TFileGroupsEditFrame& frame, const std::string& caption) {
  QTreeWidget& tree = frame.TreeFileTypeGroups();
  const auto items = tree.findItems(QString::fromStdString(caption), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << caption;
  tree.clearSelection();
  tree.setCurrentItem(items.front());
  items.front()->setSelected(true);
}

// The text "<missing>" tells a group that is not there from one without patterns, which gives an
// empty list.
Strings GroupPatterns(const IFileTypeGroups& groups, const std::string& caption) {
  const auto group = groups.FindGroup(caption);
  return group ? group->GetPatterns().Strings() : Strings{"<missing>"};
}

TEST(FileGroupsEditFrame, GroupsAreListedByNameAndTheirExtensionsFollowTheSelection) {
  TFileGroupsEditFrame frame;
  frame.resize(640, 360);
  frame.show();
  // Set before Assign, because the index is used when the tree is rebuilt. Among the three sorted
  // rows, index 2 is "Videos".
  frame.SetSelectedFileGroup(2);
  auto groups = SampleGroups();
  // Written in lower case on purpose: by byte value it would sort after "Videos", with case folded
  // it comes first.
  groups->AddGroup("audio", "*.mp3", "", "");
  frame.Assign(groups.get());
  // By name in any letter case; a group of every file is no type to edit.
  EXPECT_EQ(TreeCaptions(frame), (Strings{"audio", "Images", "Videos"}));
  EXPECT_EQ(frame.SelectedGroup()->GetCaption(), "Videos");
  EXPECT_EQ(frame.ExtensionsPatternManager().GetStrings(false, false), (Strings{"*.avi", "*.mp4"}));
  SelectGroup(frame, "Images");
  EXPECT_EQ(frame.ExtensionsPatternManager().GetStrings(false, false), (Strings{"*.jpg", "*.png"}));

  int changes = 0;
  // Attached after Assign, so that loading is not counted as an edit.
  frame.OnChange = [&] { ++changes; };
  TypePattern(frame.ExtensionsPatternManager(), ".gif");
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Images"), (Strings{"*.gif", "*.jpg", "*.png"}));
  EXPECT_GE(changes, 1);
  // RemoveSelected takes out whatever is selected, so the list is cleared of any selection before
  // "*.jpg" is picked.
  frame.ExtensionsPatternManager().ListBox().clearSelection();
  frame.ExtensionsPatternManager().SetSelected(frame.ExtensionsPatternManager().IndexOf("*.jpg"), true);
  frame.ExtensionsPatternManager().RemoveSelected();
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Images"), (Strings{"*.gif", "*.png"}));
  qel::testing::SaveScreenshot(frame, "FileGroupsEditFrame");
}

// The same extension is typed twice, refused first and accepted second. "mp4" has to be recognised
// as the "*.mp4" of "Videos", although it was typed without the asterisk and dot.
TEST(FileGroupsEditFrame, AnExtensionOfAnotherGroupGoesInOnlyWhenTheUserAgrees) {
  TFileGroupsEditFrame frame;
  frame.show();
  frame.Assign(SampleGroups().get());
  SelectGroup(frame, "Images");
  const auto question = AnswerNextDialog("No");
  TypePattern(frame.ExtensionsPatternManager(), "mp4");
  EXPECT_NE(question->find("Extension already associated."), std::string::npos) << *question;
  EXPECT_NE(question->find("Videos"), std::string::npos) << *question;
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Images"), (Strings{"*.jpg", "*.png"}));
  // The refusal leaves the other group as it was as well.
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Videos"), (Strings{"*.avi", "*.mp4"}));

  // A prepared answer serves one dialog, so the second question needs its own.
  AnswerNextDialog("Yes");
  TypePattern(frame.ExtensionsPatternManager(), "mp4");
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Images"), (Strings{"*.jpg", "*.mp4", "*.png"}));
}

TEST(FileGroupsEditFrame, GroupNamesStayUniqueInAnyLetterCase) {
  TFileGroupsEditFrame frame;
  frame.show();
  frame.Assign(SampleGroups().get());

  const auto refused = AnswerNextDialog("OK");
  // "images" and "Images" differ in case only, so the name is refused and the tree keeps its two
  // rows.
  frame.LeditCaption().setText("images");
  frame.ButtonAdd().click();
  EXPECT_NE(refused->find("A file group named \"images\" already exists."), std::string::npos) << *refused;
  EXPECT_EQ(TreeCaptions(frame), (Strings{"Images", "Videos"}));
  // A name that looks like a format placeholder is quoted as it stands.
  frame.LeditCaption().setText("%s");
  frame.ButtonAdd().click();
  const auto quoted = AnswerNextDialog("OK");
  // "%S" clashes with the "%s" just added, which brings a placeholder-like name into the message.
  frame.LeditCaption().setText("%S");
  frame.ButtonAdd().click();
  EXPECT_NE(quoted->find("A file group named \"%S\" already exists."), std::string::npos) << *quoted;
  SelectGroup(frame, "%s");
  // Removed again so that the lists compared below hold just the expected groups.
  frame.RemoveGroupActionExecute();

  // A semicolon cannot be typed into a name.
  frame.LeditCaption().setText("Do;cs");
  EXPECT_EQ(frame.LeditCaption().text(), "Docs");
  frame.ButtonAdd().click();
  EXPECT_EQ(TreeCaptions(frame), (Strings{"Docs", "Images", "Videos"}));
  EXPECT_EQ(frame.SelectedGroup()->GetCaption(), "Docs");
  EXPECT_TRUE(frame.LeditCaption().text().isEmpty());
  // No row is clicked first: a newly added group is selected at once, so the pattern goes to
  // "Docs".
  TypePattern(frame.ExtensionsPatternManager(), "pdf");
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Docs"), (Strings{"*.pdf"}));

  // Renaming onto another group's name is undone; a change of case alone is allowed.
  QTreeWidgetItem* const docs = frame.TreeFileTypeGroups().findItems("Docs", Qt::MatchExactly).front();
  const auto renameRefused = AnswerNextDialog("OK");
  // Setting the text raises itemChanged, the same route a committed edit takes, so RenameGroup
  // runs before setText returns. The item pointer stays usable afterwards because sorting moves
  // rows without recreating them.
  docs->setText(0, "VIDEOS");
  EXPECT_FALSE(renameRefused->empty());
  EXPECT_EQ(docs->text(0), "Docs");
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Docs"), (Strings{"*.pdf"}));
  docs->setText(0, "DOCS");
  EXPECT_EQ(frame.FileTypeGroups()->FindGroup("DOCS")->GetCaption(), "DOCS");

  // The description is edited in an input box and shown as the row's hint.
  InstallInputQueryDialogs();
  SelectGroup(frame, "Images");
  const auto shownDescription = TypeIntoNextInputBox("Still pictures");
  frame.EditGroupDescriptionExecute();
  // The box was opened with the old description in it.
  EXPECT_EQ(*shownDescription, "Pictures");
  EXPECT_EQ(frame.FileTypeGroups()->FindGroup("Images")->GetDescription(), "Still pictures");
  EXPECT_EQ(frame.TreeFileTypeGroups().currentItem()->toolTip(0), "Still pictures");

  SelectGroup(frame, "Videos");
  frame.RemoveGroupActionExecute();
  EXPECT_EQ(TreeCaptions(frame), (Strings{"DOCS", "Images"}));
  // The group is gone from the working copy, not just from the tree.
  EXPECT_EQ(frame.FileTypeGroups()->FindGroup("Videos"), nullptr);
}

TEST(FileGroupsEditFrame, ADroppedExtensionMovesOnlyWhereItIsNew) {
  TFileGroupsEditFrame frame;
  frame.resize(640, 360);
  frame.show();
  auto groups = SampleGroups();
  // Gives "*.mp4" to both groups before they are assigned, as the case in which the target already
  // has the pattern.
  groups->FindGroup("Images")->GetPatterns().Add("*.mp4");
  frame.Assign(groups.get());
  SelectGroup(frame, "Images");
  // Fetched from the frame after Assign: the frame works on copies, so the groups of the sample
  // would be other objects.
  const auto videos = frame.FileTypeGroups()->FindGroup("Videos");
  const auto images = frame.FileTypeGroups()->FindGroup("Images");
  int changes = 0;
  frame.OnChange = [&] { ++changes; };
  // Onto its own group, or onto a group that has it already: nothing.
  EXPECT_FALSE(frame.MovePatternToGroup("*.jpg", images));
  EXPECT_FALSE(frame.MovePatternToGroup("*.mp4", videos));
  EXPECT_FALSE(frame.MovePatternToGroup("*.gif", videos)) << "not in the group";
  EXPECT_EQ(changes, 0);
  // The pattern is found in any letter case, and the spelling that moves is the group's own
  // "*.jpg".
  EXPECT_TRUE(frame.MovePatternToGroup("*.JPG", videos));
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Images"), (Strings{"*.mp4", "*.png"}));
  EXPECT_EQ(GroupPatterns(*frame.FileTypeGroups(), "Videos"), (Strings{"*.avi", "*.jpg", "*.mp4"}));
  // One report for the addition to "Videos" and one for the deletion from "Images".
  EXPECT_EQ(changes, 2);
  // The tree row under a point names its group.
  QTreeWidget& tree = frame.TreeFileTypeGroups();
  // The rectangle is in viewport coordinates, which is what GroupAt expects.
  const QRect videosRow = tree.visualItemRect(tree.findItems("Videos", Qt::MatchExactly).front());
  EXPECT_EQ(frame.GroupAt(videosRow.center()), videos);
}

TEST(FileGroupsOptionForm, OkWritesTheGroupsAndCancelLeavesThemAsTheyWere) {
  TFilterOptionsFixture fixture;
  fixture.Options->GetFileTypes()->AssignGroups(SampleGroups().get());
  int updates = 0;
  // The callback counts how often the dialog reports new groups: not at all after Cancel, once
  // after OK.
  TFileGroupsOptionForm form(fixture.Options, [&] { ++updates; });
  form.show();
  TFileGroupsEditFrame& frame = form.FileGroupsEditFrame();
  EXPECT_EQ(TreeCaptions(frame), (Strings{"Images", "Videos"}));
  qel::testing::SaveScreenshot(form, "FileGroupsOptionForm");
  frame.LeditCaption().setText("Docs");
  frame.ButtonAdd().click();
  SelectGroup(frame, "Images");
  frame.RemoveGroupActionExecute();
  // One group has been added and one removed, so the checks that follow cover both kinds of edit.
  form.Buttons().CancelBtn().click();
  EXPECT_EQ(updates, 0);
  EXPECT_NE(fixture.Options->GetFileTypes()->FindGroup("Images"), nullptr);
  EXPECT_EQ(fixture.Options->GetFileTypes()->FindGroup("Docs"), nullptr);

  form.show();
  EXPECT_EQ(TreeCaptions(frame), (Strings{"Images", "Videos"})) << "each showing starts from the options";
  // Enter in the name field adds the group; the dialog stays open.
  frame.LeditCaption().setFocus();
  frame.LeditCaption().setText("Docs");
  // The key reaches the frame's event filter, which adds the group and consumes the key; otherwise
  // the dialog's default button would be pressed too.
  QTest::keyClick(&frame.LeditCaption(), Qt::Key_Return);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(TreeCaptions(frame), (Strings{"Docs", "Images", "Videos"}));
  TypePattern(frame.ExtensionsPatternManager(), "tar.gz");
  form.Buttons().OkBtn().click();
  EXPECT_EQ(updates, 1);
  // An extension of two parts stays one pattern and gets the asterisk and dot in front once.
  EXPECT_EQ(GroupPatterns(*fixture.Options->GetFileTypes(), "Docs"), (Strings{"*.tar.gz"}));
  // The options hold copies: later edits in the dialog do not reach them.
  EXPECT_NE(fixture.Options->GetFileTypes()->FindGroup("Docs"), frame.FileTypeGroups()->FindGroup("Docs"));

  // Written out, the new group is in the settings file.
  ASSERT_TRUE(fixture.Options->WriteOptionsIfIntended());
  const std::string settings = fixture.Folder / "Settings.xml";
  // Needs xmllint on the machine. It exits with 0 when the expression finds a node, here an
  // element or named entry "Caption" whose text is "Docs"; its output is discarded. On failure the
  // first 2000 characters of the file are shown.
  EXPECT_EQ(std::system(("xmllint --xpath '//*[@Name=\"Caption\" or name()=\"Caption\"][.=\"Docs\"]' '" + settings +
                         "' >/dev/null 2>&1")
                            .c_str()),
            0)
      << ReadSettingsText(settings).substr(0, 2000);
}

// --- saved searches -------------------------------------------------------------------------

class SavedSearchesFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallInputQueryDialogs();
    std::vector<tolvane::TFileMatchOptionsPtr> searches;
    // The titles are not in alphabetical order, so a list that sorted itself would be noticed.
    for (const char* title : {"Reports", "Photos", "Logs"}) {
      auto search = New<tolvane::TXQTFileMatchOptions>();
      search->SetTitle(title);
      searches.push_back(search);
    }
    fFixture.Options->GetCustomSearchOptionsList()->SetAll(searches);
  }

  // Titles in the options, which change on OK; ListedTitles gives those the open form is working
  // on.
  Strings SavedTitles() const {
    Strings titles;
    for (const auto& search : *fFixture.Options->GetCustomSearchOptionsList()) titles.push_back(search->GetTitle());
    return titles;
  }

  static Strings ListedTitles(const TSavedSearchesForm& form) {
    Strings titles;
    for (const auto& search : form.Searches()) titles.push_back(search->GetTitle());
    return titles;
  }

  // Rows count from 0, and any earlier selection is dropped first.
  static void Select(TSavedSearchesForm& form, std::initializer_list<int> rows) {
    TVirtualStringTreeEx& tree = form.TemplatesStringListView().ListView();
    tree.ClearSelection();
    for (const int row : rows) tree.SetSelected(tree.NodeAt(static_cast<std::uint32_t>(row)), true);
  }

  TFilterOptionsFixture fFixture;
  int fUpdates = 0;
};

// The input box gets the text; the question that follows is answered with
// the button (empty: none is expected). Returns the question's texts.
std::shared_ptr<std::string> RenameTo(const std::string& text, const QString& answer) {
  auto question = std::make_shared<std::string>();
  // The second handler is registered from inside the first, just before OK is clicked, because
  // that click opens the question. RenameTo returns before any dialog is open; the shared string
  // is filled once the rename is triggered.
  qel::testing::OnModalDialog([=](QDialog& input) {
    input.findChild<QLineEdit*>()->setText(QString::fromStdString(text));
    if (!answer.isEmpty())
      qel::testing::OnModalDialog([=](QDialog& dialog) {
        *question = qel::testing::DialogTexts(dialog);
        qel::testing::DialogButton(dialog, answer)->click();
      });
    qel::testing::DialogButton(input, "OK")->click();
  });
  return question;
}

TEST_F(SavedSearchesFormTest, RenamingOntoATakenTitleAsksAndAbortKeepsTheOldOne) {
  TSavedSearchesForm form(fFixture.Options, [this] { ++fUpdates; });
  form.show();
  EXPECT_EQ(ListedTitles(form), (Strings{"Reports", "Photos", "Logs"}));
  qel::testing::SaveScreenshot(form, "SavedSearchesForm");
  // Row 1 is "Photos".
  Select(form, {1});

  const auto question = RenameTo("Reports", "Abort");
  form.RenameTemplateAction().trigger();
  EXPECT_NE(question->find("A search with the name \"Reports\" already exists."), std::string::npos) << *question;
  EXPECT_EQ(ListedTitles(form), (Strings{"Reports", "Photos", "Logs"}));

  // "Change name" asks again, the typed name preset.
  auto presetAgain = std::make_shared<std::string>();
  // Three dialogs in a row: the input box, the question, and the input box again. Each handler
  // prepares the next one before clicking the button that opens it.
  qel::testing::OnModalDialog([=](QDialog& input) {
    input.findChild<QLineEdit*>()->setText("Reports");
    qel::testing::OnModalDialog([=](QDialog& dialog) {
      qel::testing::OnModalDialog([=](QDialog& again) {
        *presetAgain = again.findChild<QLineEdit*>()->text().toStdString();
        again.findChild<QLineEdit*>()->setText("Pictures");
        qel::testing::DialogButton(again, "OK")->click();
      });
      qel::testing::DialogButton(dialog, "Change name")->click();
    });
    qel::testing::DialogButton(input, "OK")->click();
  });
  // Triggered with the handlers in place; when it returns, all three dialogs have been answered.
  form.RenameTemplateAction().trigger();
  EXPECT_EQ(*presetAgain, "Reports");
  EXPECT_EQ(ListedTitles(form), (Strings{"Reports", "Pictures", "Logs"}));

  // Another entry's title in other letter case, or the entry's own: no question.
  RenameTo("REPORTS", {});
  // Unlike the names of file groups, titles are compared with letter case here, so "REPORTS" can
  // stand beside "Reports".
  form.RenameTemplateAction().trigger();
  EXPECT_EQ(ListedTitles(form), (Strings{"Reports", "REPORTS", "Logs"}));
  EXPECT_EQ(SavedTitles(), (Strings{"Reports", "Photos", "Logs"})) << "nothing before OK";
}

TEST_F(SavedSearchesFormTest, CancelLeavesTheSavedSearchesAndOkWritesTheListAsItStands) {
  const std::string settings = fFixture.Folder / "Settings.xml";
  // Written out first so that there is a file to compare with after Cancel.
  ASSERT_TRUE(fFixture.Options->WriteOptionsIfIntended());
  const std::string before = ReadSettingsText(settings);
  {
    TSavedSearchesForm form(fFixture.Options, [this] { ++fUpdates; });
    form.show();
    Select(form, {0, 2});
    QTest::keyClick(&form.TemplatesStringListView().ListView(), Qt::Key_Delete);
    EXPECT_EQ(ListedTitles(form), (Strings{"Photos"})) << "Delete removes every selected search";
    form.Buttons().CancelBtn().click();
    EXPECT_EQ(fUpdates, 0);
    EXPECT_EQ(SavedTitles(), (Strings{"Reports", "Photos", "Logs"}));
    // Cancelling must leave the file as it was, byte for byte.
    EXPECT_EQ(ReadSettingsText(settings), before);

    form.show();
    EXPECT_EQ(ListedTitles(form), (Strings{"Reports", "Photos", "Logs"}));
    // Row 2 is "Logs"; moving it up puts it before "Photos".
    Select(form, {2});
    form.MoveTemplateUpAction().trigger();
    EXPECT_EQ(ListedTitles(form), (Strings{"Reports", "Logs", "Photos"}));
    form.Buttons().OkBtn().click();
    EXPECT_EQ(fUpdates, 1);
    EXPECT_EQ(SavedTitles(), (Strings{"Reports", "Logs", "Photos"}));
  }
  // OK with an empty list removes them all.
  TSavedSearchesForm form(fFixture.Options, [this] { ++fUpdates; });
  form.show();
  Select(form, {0, 1, 2});
  form.DeleteTemplateAction().trigger();
  form.Buttons().OkBtn().click();
  EXPECT_TRUE(SavedTitles().empty());
  // OK changed the options in memory; the file is looked at after they have been written.
  fFixture.Options->WriteOptionsIfIntended();
  EXPECT_EQ(ReadSettingsText(settings).find("Reports"), std::string::npos);
}

TEST(SavedSearchesForm, TheNameQuestionOffersReplaceOnlyWhenAsked) {
  for (const bool replace : {true, false}) {
    auto captions = std::make_shared<Strings>();
    // The buttons are probed by caption, and one that is not there comes back as null. The
    // recorded order is that of the probing, so it says which buttons exist and not how they are
    // arranged.
    qel::testing::OnModalDialog([captions](QDialog& dialog) {
      for (const char* caption : {"Replace", "Change name", "Abort"})
        if (qel::testing::DialogButton(dialog, caption) != nullptr) captions->push_back(caption);
      qel::testing::DialogButton(dialog, "Abort")->click();
    });
    // The dialog is asked for without a form, once with the replace button and once without. Abort
    // gives the same result both times.
    EXPECT_EQ(TSavedSearchesForm::ShowNameExistsDialog("Reports", replace), kNameExistsAbort);
    EXPECT_EQ(*captions, replace ? (Strings{"Replace", "Change name", "Abort"}) : (Strings{"Change name", "Abort"}));
  }
}

}  // namespace
}  // namespace qel
