/*
 * Drives the bulk rename window as a user would and checks the outcome on a real disk: the names
 * in the folder, the file contents, the preview columns and the message texts. A typical test
 * writes files to a temporary folder, hands items for them to the window, types rules into its
 * editor and waits until the window is idle before it looks. Previews, runs and undos finish
 * asynchronously, so an expectation placed before that wait checks the state right after the
 * trigger instead. Shell commands show the disk without going through the items, so a wrong item
 * name cannot hide a wrong file name.
 */
#include "ui/rename/RenameDialog.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtCore/QTimer>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/MainThreadQueue.h"
#include "enumerators/FileSystemRootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/UserDialogs.h"
#include "core/CommandLine.h"
#include "options/locator/ServiceLocator.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Validators.h"
#include "ui/kit/WinProgressDialog.h"
#include "ui/rename/RenameRuleEditor.h"
#include "ui/views/StringListView.h"

namespace qel {
namespace {

using testing::TOperationsTestRoot;

// A file of a real folder that follows its own renames, as the program's
// items do: the root's rename sets its name.
class TDialogTestItem final : public TInterfacedObject,
                              public virtual IHierarchicalObject,
                              public virtual IViewTypeSetter {
 public:
  TDialogTestItem(std::string pFolder, std::string pName, std::weak_ptr<IHierarchicalRoot> pRoot)
      : fFolder(std::move(pFolder)), fName(std::move(pName)), fRoot(std::move(pRoot)) {}
  // Answers for the name, the folder and the full path; any other column gives an empty text.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override {
    if (pColumn == Column(TViewType::vt_Name)) return fName;
    if (pColumn == Column(TViewType::vt_PathWithoutName)) return fFolder;
    if (pColumn == Column(TViewType::vt_FullPath)) return GetFullPath();
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetObjectName() const override { return fName; }
  [[nodiscard]] std::string GetFullPath() const override { return fFolder + "/" + fName; }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] bool IsFolder() const override { return false; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return THierarchicalObjectType::htFile; }
  // The item holds its root weakly, so it does not keep the root alive, and it returns null once
  // the root is gone.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return fRoot.lock(); }
  // A rename arrives here as a new value for the name column. GetFullPath is put together from
  // fName on each call, so the path follows at once; values for other columns are ignored.
  void SetValue(const TShellColumnId& pColumn, const TShellPropertyValue& pValue) override {
    // The result lists read the name on the GUI thread.
    if (!IsMainThread()) NamedOffTheGuiThread = true;
    if (pColumn == Column(TViewType::vt_Name)) fName = pValue.ToString();
  }
  // Atomic because SetValue may set it on a worker thread while the test reads it on the main
  // thread. It is not cleared again, so one wrong call in a run or an undo is still seen at the
  // end.
  std::atomic<bool> NamedOffTheGuiThread = false;

 private:
  static TShellColumnId Column(TViewType pType) { return TViewTypeHelper::ToMetaData(pType); }
  const std::string fFolder;
  std::string fName;
  const std::weak_ptr<IHierarchicalRoot> fRoot;
};

// Runs a command and returns its standard output. When the pipe cannot be opened the result is
// empty, the same as for a command that prints nothing, so compare it with a text that is not
// empty where that matters.
std::string DialogTestShell(const std::string& pCommand) {
  std::string output;
  if (FILE* const pipe = ::popen(pCommand.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    ::pclose(pipe);
  }
  return output;
}

// The options the window keeps its rules and export settings in.
class TRenameTestOptions {
 public:
  TRenameTestOptions() {
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }

 private:
  // Destruction runs upwards from the last member: the options go first, while the folder of their
  // settings file and the registry root still exist.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

class RenameDialogTest : public ::testing::Test {
 protected:
  RenameDialogTest() {
    RegisterFileSystemRootOperations();
    TQelGlobalContainer::Build();
    fRoot->SetState(RootStateBit(rsAccessible));
    TQELDiskSpaceGlobalOptions::Instance().SetRenamingRules({});
    // The messages after a run or an undo are answered as a user would, and kept.
    fMessageCloser.setInterval(20);
    // A timer also fires inside the nested event loop of a modal dialog, so a message shown that
    // way does not block the test. Accepting hides the window, and the visibility check skips it
    // on the next tick, which keeps one message from being recorded twice.
    QObject::connect(&fMessageCloser, &QTimer::timeout, [this] {
      for (QWidget* const window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "TaskDialogWindow" || !window->isVisible()) continue;
        // Rich text is reduced to plain text, so the expectations compare words and not markup.
        if (const auto* const content = window->findChild<QLabel*>("Content"))
          fMessages.push_back(content->textFormat() != Qt::PlainText
                                  ? QTextDocumentFragment::fromHtml(content->text()).toPlainText().toStdString()
                                  : content->text().toStdString());
        qobject_cast<QDialog*>(window)->accept();
      }
    });
    fMessageCloser.start();
  }
  // The destructor body runs before the members are destroyed, so the options still exist when the
  // rules are emptied.
  ~RenameDialogTest() override { TQELDiskSpaceGlobalOptions::Instance().SetRenamingRules({}); }

  // Each file contains its own name. Contents therefore differ between files, and a file
  // overwritten by another would change the result of Md5Sums.
  THierarchicalObjects Files(std::initializer_list<const char*> pNames) {
    THierarchicalObjects items;
    for (const char* const name : pNames) {
      fFolder.WriteFile(name, name);
      items.push_back(New<TDialogTestItem>(fFolder.Path(), name, std::weak_ptr<IHierarchicalRoot>(fRoot)));
    }
    return items;
  }
  // Lets the pool's answers reach the window until it is idle.
  void WaitIdle() {
    // ASSERT_TRUE leaves only this helper when the wait fails; the calling test goes on and will
    // most likely report further failures.
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return !fDialog.IsBusy(); })) << "the window did not settle";
  }
  // The texts of one column from top to bottom, in the shown order: 0 is the name, 2 the new name
  // and 3 the status. Column 1 shows only icons, so it would give empty texts.
  [[nodiscard]] std::vector<std::string> Column(int pColumn) const {
    std::vector<std::string> texts;
    const QAbstractItemModel& model = *fDialog.PreviewList().model();
    for (int row = 0; row < model.rowCount(); ++row)
      texts.push_back(model.index(row, pColumn).data().toString().toStdString());
    return texts;
  }
  // Written to a pipe, ls puts one name on each line, sorted. The path stands in single quotes, so
  // it must not contain one itself.
  [[nodiscard]] std::string Ls() const { return DialogTestShell("ls '" + fFolder.Path() + "'"); }
  // The checksums without the file names, sorted by checksum: a rename leaves the result as it is,
  // while lost or changed contents alter it.
  [[nodiscard]] std::string Md5Sums() const {
    return DialogTestShell("cd '" + fFolder.Path() + "' && md5sum * | cut -d' ' -f1 | sort");
  }
  // Sends one key event for each character, so the editor sees a text change after each of them:
  // the first one makes a rule, the following ones edit it.
  void Type(QLineEdit& pEdit, const char* pText) { QTest::keyClicks(&pEdit, QString::fromUtf8(pText)); }

  // The order of these members matters. The options must exist before the window is built, and the
  // root takes its path from fFolder. The window comes last, so it is destroyed first, while all
  // it may use is still there.
  const TRenameTestOptions fOptions;
  QTimer fMessageCloser;
  std::vector<std::string> fMessages;
  const qel::testing::TTemporaryFolder fFolder;
  const std::shared_ptr<TOperationsTestRoot> fRoot = TOperationsTestRoot::Create(fFolder.Path(), "file:");
  const testing::TScopedOperationsScanRoots fScanRoots{{fRoot}};
  TRenamerDialog fDialog;
};

TEST_F(RenameDialogTest, TypedRulesGiveThePreviewExecuteRenamesOnDiskAndUndoRestores) {
  const THierarchicalObjects items = Files({"photo 1.jpg", "photo 2.jpg", "photo 10.jpg"});
  fDialog.InitializeModel(items);
  fDialog.show();
  WaitIdle();
  EXPECT_FALSE(fDialog.ExecuteAction().isEnabled()) << "no rule yet";
  const std::string before = Ls();

  // Typing into the empty configuration makes the rule.
  Type(fDialog.Editor().EditSearchFor(), "photo");
  Type(fDialog.Editor().EditReplaceWith(), "img_");
  WaitIdle();
  // Both fields went into one rule: the first letter of "photo" created it and the later keys
  // changed it in place.
  ASSERT_EQ(fDialog.Editor().Rules().size(), 1u);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"img_ 1.jpg", "img_ 2.jpg", "img_ 10.jpg"}));
  EXPECT_TRUE(fDialog.ExecuteAction().isEnabled());
  EXPECT_FALSE(fDialog.UndoAction().isEnabled());
  qel::testing::SaveScreenshot(fDialog, "RenamerDialog");

  fDialog.ExecuteAction().trigger();
  // Checked without a wait in between: the window has to lock itself within the trigger, before
  // any event is handled.
  EXPECT_FALSE(fDialog.ExecuteAction().isEnabled()) << "one run at a time";
  EXPECT_FALSE(fDialog.Editor().isEnabled());
  WaitIdle();
  // The expected listing is the old one with the same replacement made by sed. All three names
  // share the replaced start, so their sorted order stays the same.
  EXPECT_EQ(Ls(), DialogTestShell("printf '%s' '" + before + "' | sed 's/photo/img_/'"));
  EXPECT_EQ(fMessages, (std::vector<std::string>{"3 out of 3 items were renamed"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"img_ 1.jpg", "img_ 2.jpg", "img_ 10.jpg"}));
  EXPECT_EQ(Column(2), Column(0)) << "the rules change the renamed names no further";
  ASSERT_TRUE(fDialog.UndoAction().isEnabled());

  fDialog.UndoAction().trigger();
  WaitIdle();
  EXPECT_EQ(Ls(), before);
  EXPECT_FALSE(fDialog.UndoAction().isEnabled());
  // Read after the undo, so the flag covers the renames in both directions.
  for (const auto& item : items)
    EXPECT_FALSE(std::dynamic_pointer_cast<TDialogTestItem>(item)->NamedOffTheGuiThread) << item->GetObjectName();
}

// The rule turns "f1" into "f2", a name that is taken, and leaves "f2" alone. Equal checksums
// before and after prove that both contents are still there.
TEST_F(RenameDialogTest, ACollisionShowsInTheStatusColumnAndNothingIsOverwritten) {
  fDialog.InitializeModel(Files({"f1", "f2"}));
  fDialog.show();
  Type(fDialog.Editor().EditSearchFor(), "1");
  Type(fDialog.Editor().EditReplaceWith(), "2");
  WaitIdle();
  const std::string sums = Md5Sums();
  fDialog.Execute();
  WaitIdle();
  EXPECT_EQ(Md5Sums(), sums);
  EXPECT_EQ(Ls(), "f1\nf2\n");
  const std::vector<std::string> status = Column(3);
  EXPECT_FALSE(status[0].empty()) << "f1 cannot take f2's name";
  EXPECT_TRUE(status[1].empty());
  // The model returns an icon here only for an item that has a result, so a valid variant shows
  // that the failure was recorded for the row.
  const QVariant failedImage = fDialog.PreviewList().model()->index(0, 3).data(Qt::DecorationRole);
  EXPECT_TRUE(failedImage.isValid());
}

TEST_F(RenameDialogTest, CancelDuringARunStopsItAndLosesNothing) {
  THierarchicalObjects items;
  std::vector<std::string> names;
  // The run must be long enough for the cancel to arrive before its end; 300 files are there for
  // that.
  for (int index = 0; index < 300; ++index) names.push_back("n" + std::to_string(index));
  for (const std::string& name : names) {
    fFolder.WriteFile(name, name);
    items.push_back(New<TDialogTestItem>(fFolder.Path(), name, std::weak_ptr<IHierarchicalRoot>(fRoot)));
  }
  fDialog.InitializeModel(items);
  fDialog.show();
  fDialog.Editor().AddRuleAction(TRenamingType::InsertRule).trigger();
  Type(fDialog.Editor().EditInsert(), "x");
  WaitIdle();
  ASSERT_EQ(Column(2)[0], "xn0");
  fDialog.Execute();
  ASSERT_NE(fDialog.Progress(), nullptr);
  // No events are handled between Execute and this call, so nothing the run sends back to the
  // window is processed before the cancel.
  fDialog.Progress()->Cancel();
  WaitIdle();
  const std::string listing = Ls();
  // With one name on each line, the line breaks count the files, whether renamed or not.
  const auto fileCount = std::count(listing.begin(), listing.end(), '\n');
  EXPECT_EQ(fileCount, 300) << "no file went missing";
  // The original names begin with 'n', so a leading 'x' marks an item that was renamed before the
  // run stopped.
  const auto renamed = std::count_if(fDialog.Model().Items().begin(), fDialog.Model().Items().end(),
                                     [](const TBulkRenameItem& pItem) { return pItem.Object->GetObjectName()[0] == 'x'; });
  EXPECT_LT(renamed, 300) << "the cancel stopped the run";
  EXPECT_EQ(fDialog.Model().Items().size(), 300u) << "every item stays in the working set";
  // GetFullPath follows the item's present name. Its existence on disk shows that item and file
  // agree, on both sides of the point where the run stopped.
  for (const TBulkRenameItem& item : fDialog.Model().Items())
    EXPECT_TRUE(std::filesystem::exists(item.Object->GetFullPath())) << item.Object->GetFullPath();
}

// Numbers are given by row, not by name. The items arrive as b, a, c and become 1b, 2a, 3c; sorted
// ascending they are numbered anew as 1a, 2b, 3c, and descending as 1c, 2b, 3a.
TEST_F(RenameDialogTest, SortingByNameDescendingRenumbersInTheShownOrder) {
  fDialog.InitializeModel(Files({"b", "a", "c"}));
  fDialog.show();
  fDialog.Editor().AddRuleAction(TRenamingType::SequenceRule).trigger();
  WaitIdle();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1b", "2a", "3c"}));
  // Emits the header's signal directly, so no mouse position is needed. The second click on the
  // same column turns the order round.
  fDialog.PreviewList().header()->sectionClicked(0);
  WaitIdle();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1a", "2b", "3c"}));
  fDialog.PreviewList().header()->sectionClicked(0);
  WaitIdle();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1c", "2b", "3a"}));
}

TEST_F(RenameDialogTest, TheRuleEditorKeepsPlacesFlagsAndOrder) {
  fDialog.InitializeModel(Files({"ab.txt"}));
  fDialog.show();
  TRenameRuleEditor& editor = fDialog.Editor();
  editor.AddRuleAction(TRenamingType::ReplaceRule).trigger();
  Type(editor.EditSearchFor(), "a");
  editor.AddRuleAction(TRenamingType::UpperLowerCaseRule).trigger();
  WaitIdle();
  // The rules work in order and on the name without its extension: "ab" loses its "a" and the
  // remaining "b" becomes "B", while ".txt" stays as it is.
  EXPECT_EQ(Column(2), (std::vector<std::string>{"B.txt"}));

  // Unchecking the case rule takes its effect away; editing it keeps it off.
  TVirtualStringTreeEx& list = editor.RuleList().ListView();
  list.ClickCheckBox(list.GetLast());
  WaitIdle();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"b.txt"}));
  editor.ToLowercase().setChecked(true);
  WaitIdle();
  EXPECT_FALSE(editor.Rules()[1].Active);
  EXPECT_EQ(editor.Rules()[1].Mode, static_cast<std::int32_t>(TCaseMode::ToLower));

  // A type change of the first rule keeps its place in the list.
  list.ClearSelection();
  // Selecting a single row loads its rule into the editor, so the type change below applies to the
  // first rule.
  list.SetSelected(list.GetFirst(), true);
  editor.RuleType().setCurrentIndex(static_cast<int>(TRenamingType::DeleteRule));
  // No wait is needed here, as the editor changes its rules within the signal; only the preview
  // comes later.
  ASSERT_EQ(editor.Rules().size(), 2u);
  EXPECT_EQ(editor.Rules()[0].RenamingType, TRenamingType::DeleteRule);
  EXPECT_EQ(editor.Rules()[1].RenamingType, TRenamingType::UpperLowerCaseRule);
  // A delete rule with "Text:" and no text changes nothing.
  WaitIdle();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"ab.txt"}));

  // Ctrl+Down moves the selected rule; the rules follow the list's order.
  editor.MoveDownAction().trigger();
  EXPECT_EQ(editor.Rules()[0].RenamingType, TRenamingType::UpperLowerCaseRule);
  EXPECT_EQ(editor.Rules()[1].RenamingType, TRenamingType::DeleteRule);
  EXPECT_EQ(editor.MoveDownAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));

  // Closing keeps the rules in the options; the next opening shows them.
  fDialog.close();
  EXPECT_EQ(TQELDiskSpaceGlobalOptions::Instance().GetRenamingRules().size(), 2u);
  fDialog.InitializeModel(Files({"ab.txt"}));
  fDialog.show();
  EXPECT_EQ(editor.Rules().size(), 2u);
}

TEST_F(RenameDialogTest, ReportsGoToTextAndCsvFilesWithTheirSeparators) {
  fDialog.InitializeModel(Files({"p1", "q2"}));
  fDialog.show();
  Type(fDialog.Editor().EditSearchFor(), "p");
  Type(fDialog.Editor().EditReplaceWith(), "r");
  WaitIdle();
  const std::string folder = fFolder.Path();
  const std::string text = fDialog.ReportText(TBulkRenameReport::FullReport, false);
  // A changed item is joined to its new path by an arrow, an unchanged one by an equals sign.
  // Lines are separated by CR LF, with none after the last.
  EXPECT_EQ(text, folder + "/p1  ->  " + folder + "/r1\r\n" + folder + "/q2  =  " + folder + "/q2");

  for (const char* const name : {"report.csv", "report.txt"}) {
    const std::string target = folder + "/" + name;
    fDialog.SetSaveFileChooser([&](TQelSaveDialogProperties& pProperties) {
      pProperties.FileName = target;
      pProperties.CheckState1 = false;
      return true;
    });
    fDialog.ReportAction(true, TBulkRenameReport::FullReport).trigger();
    // More than three bytes means that there is something after the byte order mark. For a missing
    // file file_size returns the largest possible number, so the size alone would pass and the
    // error code has to be checked too.
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] {
      std::error_code error;
      return std::filesystem::file_size(target, error) > 3 && !error;
    }));
  }
  const auto& media = TQELDiskSpaceGlobalOptions::Instance().GetMedia();
  const std::string separator = media->GetItem(TMediaType::cmCSV)->GetListSeparator();
  // Python's csv reader serves as an independent judge: it skips the byte order mark, splits at
  // the configured separator and prints the field count and the second field of each row.
  const std::string parsed = DialogTestShell(
      "python3 -c \"import csv,sys; [print(len(r), r[1]) for r in csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
      "newline=''), delimiter=sys.argv[2])]\" '" + folder + "/report.csv' '" + separator + "'");
  EXPECT_EQ(parsed, "3 ->\n3 =\n");
  std::ifstream textFile(folder + "/report.txt", std::ios::binary);
  std::stringstream content;
  content << textFile.rdbuf();
  EXPECT_EQ(content.str(), "\xEF\xBB\xBF" + text);
}

TEST_F(RenameDialogTest, RuleSetsAreSavedAndLoadedAndAForeignFileKeepsTheRules) {
  fDialog.InitializeModel(Files({"a"}));
  fDialog.show();
  TRenameRuleEditor& editor = fDialog.Editor();
  editor.AddRuleAction(TRenamingType::InsertRule).trigger();
  Type(editor.EditInsert(), "x");
  editor.AddRuleAction(TRenamingType::UpperLowerCaseRule).trigger();
  // Switches the second rule off, so the saved set holds one active and one inactive rule and the
  // comparison below covers both states.
  editor.RuleList().ListView().ClickCheckBox(editor.RuleList().ListView().GetLast());
  const TRenamingConfigurations saved = editor.Rules();
  ASSERT_EQ(saved.size(), 2u);
  const std::string file = fFolder.Path() + "/rules.xml";
  const auto choose = [&file](TQelSaveDialogProperties& pProperties) {
    pProperties.FileName = file;
    return true;
  };
  fDialog.SetSaveFileChooser(choose);
  fDialog.SetOpenFileChooser(choose);
  editor.SaveRulesAction().trigger();
  WaitIdle();
  ASSERT_TRUE(std::filesystem::exists(file));

  editor.SetRules({});
  editor.LoadRulesAction().trigger();
  WaitIdle();
  EXPECT_EQ(editor.Rules(), saved) << "order and Active flags";
  ASSERT_FALSE(fMessages.empty());
  EXPECT_EQ(fMessages.back(), "2 rules were imported from file: \"" + file + "\".");

  // The same path now holds well-formed XML without any rules. Loading it must leave the two rules
  // alone and give a single message.
  fFolder.WriteFile("rules.xml", "<Settings/>");
  fMessages.clear();
  editor.LoadRulesAction().trigger();
  WaitIdle();
  EXPECT_EQ(editor.Rules(), saved);
  EXPECT_EQ(fMessages.size(), 1u) << "one clear message";
}

TEST_F(RenameDialogTest, TheInstalledDialogOpensOnceForTheResultListsItems) {
  InstallBulkRenameDialog();
  ASSERT_TRUE(ShowBulkRenameDialog({}));
  TRenamerDialog* const first = TRenamerDialog::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_FALSE(first->ExecuteAction().isEnabled()) << "nothing to rename";
  qel::testing::SaveScreenshot(*first, "RenamerDialogEmpty");
  ASSERT_TRUE(ShowBulkRenameDialog({}));
  EXPECT_EQ(TRenamerDialog::Instance(), first) << "one window, reused";
  first->close();
  // The handler is set through a free function, not through the window, so the test empties it
  // before it deletes the window that it opened.
  SetBulkRenameHandler({});
  delete first;
}

}  // namespace
}  // namespace qel
