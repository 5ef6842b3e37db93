/*
 * Exercises the model together with the worker steps on real files in a temporary folder. The
 * fixture plays the window's part on one thread: its helpers take a snapshot or undo job, run the
 * worker function and hand the answer straight back to the model. What the model then says is
 * compared with the disk, by names, by inodes to tell a renamed file from a copy, and by checksums
 * to show that no content was lost. The items take on a new name when their name column is set,
 * which undo and a second preview depend on.
 */
#include "fileops/rename/BulkRenameModel.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "enumerators/FileSystemRootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/results/ItemCellText.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using C = TRenamingConfiguration;
using enum TRenamingScope;
using testing::TOperationsTestRoot;

// A file or folder of a real folder that follows its own renames, as the
// program's items do: the root's rename sets its name.
class TRenameTestItem final : public TInterfacedObject,
                              public virtual IHierarchicalObject,
                              public virtual IViewTypeSetter {
 public:
  // pTrailing is added to the full path but not to the name, so two items can give the same path
  // with and without a closing slash.
  TRenameTestItem(std::string pFolder, std::string pName, std::weak_ptr<IHierarchicalRoot> pRoot,
                  std::string pTrailing = {})
      : fFolder(std::move(pFolder)),
        fName(std::move(pName)),
        fRoot(std::move(pRoot)),
        fTrailing(std::move(pTrailing)) {}

  // Answers the three columns below and gives empty text for others. The long hint is among those,
  // which is why the hints expected further down end in two bare line breaks.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override {
    if (pColumn == Column(TViewType::vt_Name)) return fName;
    if (pColumn == Column(TViewType::vt_PathWithoutName)) return fFolder;
    if (pColumn == Column(TViewType::vt_FullPath)) return GetFullPath();
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetObjectName() const override { return fName; }
  [[nodiscard]] std::string GetFullPath() const override { return fFolder + "/" + fName + fTrailing; }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] bool IsFolder() const override { return false; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return THierarchicalObjectType::htFile; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return fRoot.lock(); }
  void SetValue(const TShellColumnId& pColumn, const TShellPropertyValue& pValue) override {
    if (pColumn == Column(TViewType::vt_Name)) fName = pValue.ToString();
  }

 private:
  static TShellColumnId Column(TViewType pType) { return TViewTypeHelper::ToMetaData(pType); }

  const std::string fFolder;
  std::string fName;
  // Held weakly, so an item does not keep its root alive; GetRoot answers null once the root is
  // gone.
  const std::weak_ptr<IHierarchicalRoot> fRoot;
  const std::string fTrailing;
};

// Returns what the command writes to standard output. Its exit status is dropped, error messages
// are not caught unless the command redirects them, and a pipe that cannot be opened gives an
// empty string.
std::string RenameTestShell(const std::string& pCommand) {
  std::string output;
  if (FILE* const pipe = ::popen(pCommand.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    ::pclose(pipe);
  }
  return output;
}

// The names of a folder, bytes as on disk, sorted.
std::vector<std::string> RenameTestNames(const std::string& pFolder) {
  std::vector<std::string> names;
  if (DIR* const folder = ::opendir(pFolder.c_str())) {
    while (const dirent* const entry = ::readdir(folder))
      if (std::string name = entry->d_name; name != "." && name != "..") names.push_back(std::move(name));
    ::closedir(folder);
  }
  std::ranges::sort(names);
  return names;
}

// Names by inode.
std::map<ino_t, std::string> RenameTestInodes(const std::string& pFolder) {
  // A rename keeps the inode, so equal maps before and after mean the same files under the same
  // names, which a list of names alone could not show.
  std::map<ino_t, std::string> inodes;
  for (const auto& name : RenameTestNames(pFolder)) {
    struct stat status {};
    if (::lstat((pFolder + "/" + name).c_str(), &status) == 0) inodes[status.st_ino] = name;
  }
  return inodes;
}

// A temporary folder under a root of the local file system whose renames go
// through the program's file-system operations.
class BulkRenameModelTest : public ::testing::Test {
 protected:
  BulkRenameModelTest() {
    RegisterFileSystemRootOperations();
    TQelGlobalContainer::Build();
    fRoot->SetState(RootStateBit(rsAccessible));
  }

  std::shared_ptr<TRenameTestItem> File(const std::string& pName, const std::string& pContent = {}) {
    // Without pContent the file holds its own name, which gives differently named files different
    // checksums.
    fFolder.WriteFile(pName, pContent.empty() ? pName : pContent);
    return Item(pName);
  }
  std::shared_ptr<TRenameTestItem> Item(const std::string& pName, std::string pTrailing = {}) {
    // Makes the item alone and writes no file, for cases that need just names or a file that is
    // missing.
    return New<TRenameTestItem>(fFolder.Path(), pName, std::weak_ptr<IHierarchicalRoot>(fRoot), std::move(pTrailing));
  }
  void Preview(const TRenamingConfigurations& pRules) {
    fModel.ApplyPreview(ComputePreview(fModel.TakeSnapshot(pRules)));
  }
  TBulkRenameRunOutcome Run(const TRenamingConfigurations& pRules, const TBulkRenameStep& pStep = nullptr) {
    // Takes a fresh snapshot, so a run needs no preview before it. The default step is an empty
    // function, with which the run goes through to the end.
    auto outcome = RunRenames(fModel.TakeSnapshot(pRules), pStep);
    fModel.ApplyRun(outcome);
    return outcome;
  }
  TBulkRenameUndoOutcome Undo() {
    auto outcome = RunUndo(fModel.PrepareUndo(), nullptr);
    fModel.ApplyUndo(outcome);
    return outcome;
  }
  std::vector<std::string> NewNames() const {
    std::vector<std::string> names;
    // The marker keeps a name not yet computed apart from one computed as empty.
    for (const auto& item : fModel.Items()) names.push_back(item.NewName.value_or("<none>"));
    return names;
  }
  std::vector<std::uint32_t> PreviewErrors() const {
    std::vector<std::uint32_t> errors;
    for (const auto& item : fModel.Items()) errors.push_back(item.PreviewError);
    return errors;
  }
  // The contents' sums, whatever the names.
  std::string Md5Sums() const {
    // Cuts the names off and sorts the sums, so renaming alone leaves the result unchanged, while
    // a file replaced by another loses its line.
    return RenameTestShell("cd '" + fFolder.Path() + "' && md5sum * | cut -d' ' -f1 | sort");
  }

  // The order of these members matters: the root needs the folder's path and the scan roots need
  // the root. Destruction runs the other way, so the model goes first and the folder last.
  const qel::testing::TTemporaryFolder fFolder;
  const std::shared_ptr<TOperationsTestRoot> fRoot = TOperationsTestRoot::Create(fFolder.Path(), "file:");
  const testing::TScopedOperationsScanRoots fScanRoots{{fRoot}};
  TBulkRenameModel fModel;
};

// Replaces the text and nothing around it: photo 1.jpg becomes img_ 1.jpg with the blank kept. The
// last argument makes the rule active.
const TRenamingConfiguration kPhotoToImg =
    C::CreateReplaceRuleConfiguration("photo", "img_", FileNameOnly, false, true);
// Puts the item's number after the name and before the extension, counting from 1: photo 2.jpg in
// second place becomes photo 22.jpg.
const TRenamingConfiguration kNumberFromOne = C::CreateSequenceRuleConfiguration(1, 1, 0, false, FileNameOnly, true);

TEST_F(BulkRenameModelTest, TheWorkingSetHoldsEachPathOnceAndRemovingKeepsTheComputedNames) {
  const auto a = Item("a");
  const auto aAgain = Item("a", "/");
  const auto b = Item("b");
  const auto c = Item("c");
  // aAgain gives the path a/, which loses its slash in the key and so meets the entry of a.
  fModel.SetItems({a, b, aAgain, c});
  ASSERT_EQ(fModel.Items().size(), 3u) << "a path with and without its trailing / is one entry";
  EXPECT_EQ(fModel.Items()[0].Object, aAgain) << "the later item takes the earlier one's place";
  EXPECT_EQ(fModel.Items()[0].Key, fFolder / "a");
  EXPECT_FALSE(fModel.AddItem(Item("b")));
  EXPECT_TRUE(fModel.AddItem(Item("d")));

  fModel.SetItems({a, b, c});
  const TRenamingConfigurations rules{kNumberFromOne};
  Preview(rules);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1", "b2", "c3"}));
  // Nothing is recomputed on removal: c keeps c3 until the next preview counts it as second and
  // gives c2.
  fModel.RemoveItems({b});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1", "c3"})) << "until the next preview";
  Preview(rules);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1", "c2"}));
  try {
    // c is taken out, b is missing and ends the removal, and a is not looked at any more.
    fModel.RemoveItems({c, b, a});
    ADD_FAILURE() << "removed an item that is not there";
  } catch (const EInvalidOperation& error) {
    EXPECT_NE(std::string(error.what()).find("Item was not successfully removed from list."), std::string::npos);
  }
  ASSERT_EQ(fModel.Items().size(), 1u) << "the items after the missing one stay";
  EXPECT_EQ(fModel.Items()[0].Object, a);
}

TEST_F(BulkRenameModelTest, NumberingFollowsTheSortedOrder) {
  fModel.SetItems({Item("photo 10.jpg"), Item("photo 2.jpg"), Item("photo 1.jpg")});
  const TRenamingConfigurations rules{kNumberFromOne};
  fModel.Sort(TBulkRenameColumn::Name, false);
  Preview(rules);
  // The sorted order is 1, 2, 10 because digits compare as numbers, and the counters 1, 2 and 3
  // are then appended: photo 10 and 3 give photo 103.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"photo 11.jpg", "photo 22.jpg", "photo 103.jpg"}));
  fModel.Sort(TBulkRenameColumn::Name, true);
  Preview(rules);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"photo 101.jpg", "photo 22.jpg", "photo 13.jpg"}));

  // Items whose name changes first; then by new name.
  fModel.SetItems({Item("x"), Item("photo b"), Item("photo a")});
  // Sorting by change needs this preview first, since an item without a computed name counts as
  // unchanged.
  Preview({kPhotoToImg});
  fModel.Sort(TBulkRenameColumn::Change, false);
  EXPECT_EQ(fModel.Items()[0].Object->GetObjectName(), "photo b") << "stable";
  EXPECT_EQ(fModel.Items()[2].Object->GetObjectName(), "x");
  fModel.Sort(TBulkRenameColumn::NewName, false);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"img_ a", "img_ b", "x"}));
}

TEST_F(BulkRenameModelTest, APreviewForeseesCollisionsInTheSetAndOnDiskAndInvalidNames) {
  struct TCase {
    const char* What;
    std::vector<std::string> Names;
    TRenamingConfigurations Rules;
    std::vector<std::string> NewNames;
    std::vector<std::uint32_t> Errors;
  };
  // This name exists on disk; the other names below are items without files, so their collisions
  // come from comparing the entries with each other.
  File("taken.txt");
  // Errors are listed in item order and judged as the run would meet them. For f1 and f2 the first
  // wants a name the second still holds, so f1 gets the error. With b before a, b has become c by
  // the time a asks for b, and both pass; with a first, b is still taken. The rule order counts
  // too: b to c stands before a to b, as the reverse would turn a into c.
  const std::vector<TCase> cases{
      {"another item's name",
       {"f1", "f2"},
       {C::CreateReplaceRuleConfiguration("1", "2", FileNameOnly, false, true)},
       {"f2", "f2"},
       {ERROR_FILE_EXISTS, 0}},
      {"two items to one name",
       {"a1", "a2"},
       {C::CreateDeletionRuleConfiguration("\\d", 0, 0, true, FileNameOnly, true, true)},
       {"a", "a"},
       {0, ERROR_FILE_EXISTS}},
      {"a name freed earlier in the run",
       {"b", "a"},
       {C::CreateReplaceRuleConfiguration("b", "c", FileNameOnly, false, true),
        C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true)},
       {"c", "b"},
       {0, 0}},
      {"a name freed later in the run",
       {"a", "b"},
       {C::CreateReplaceRuleConfiguration("b", "c", FileNameOnly, false, true),
        C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true)},
       {"b", "c"},
       {ERROR_FILE_EXISTS, 0}},
      {"a file on disk",
       {"x.txt"},
       {C::CreateReplaceRuleConfiguration("x", "taken", FileNameOnly, false, true)},
       {"taken.txt"},
       {ERROR_FILE_EXISTS}},
      {"the item itself",
       {"taken.txt"},
       {C::CreateReplaceRuleConfiguration("zz", "y", FileNameOnly, false, true)},
       {"taken.txt"},
       {0}},
      {"a name with a slash",
       {"a.txt"},
       {C::CreateReplaceRuleConfiguration("a", "../a", FileNameOnly, false, true)},
       {"../a.txt"},
       {ERROR_INVALID_NAME}},
      {"an empty name",
       {"abc"},
       {C::CreateReplaceRuleConfiguration("abc", "", FileNameAndExtension, false, true)},
       {""},
       {ERROR_INVALID_NAME}},
      {"dot dot",
       {"x"},
       {C::CreateReplaceRuleConfiguration("^.*$", "..", FileNameAndExtension, true, true)},
       {".."},
       {ERROR_INVALID_NAME}},
      {"inactive rules do nothing",
       {"photo"},
       {C::CreateReplaceRuleConfiguration("photo", "x", FileNameOnly, false, false)},
       {"photo"},
       {0}},
  };
  for (const auto& each : cases) {
    THierarchicalObjects items;
    for (const auto& name : each.Names) items.push_back(Item(name));
    fModel.SetItems(items);
    Preview(each.Rules);
    EXPECT_EQ(NewNames(), each.NewNames) << each.What;
    EXPECT_EQ(PreviewErrors(), each.Errors) << each.What;
  }
}

TEST_F(BulkRenameModelTest, ARunRenamesOnDiskAsThePreviewShowedAndUndoRestoresTheSameFiles) {
  for (const char* name : {"photo 1.jpg", "photo 2.jpg", "photo 10.jpg", "other.txt"}) File(name, name);
  const auto before = RenameTestInodes(fFolder.Path());
  // The expected names come from sed, independently of the rules, and are taken before the run
  // changes the folder. The C locale makes both listings sort by bytes.
  const std::string expected =
      RenameTestShell("cd '" + fFolder.Path() + "' && LC_ALL=C ls | sed 's/photo/img_/' | LC_ALL=C sort");
  fModel.SetItems({Item("photo 1.jpg"), Item("photo 2.jpg"), Item("photo 10.jpg"), Item("other.txt")});
  const TRenamingConfigurations rules{kPhotoToImg};
  Preview(rules);
  EXPECT_TRUE(fModel.CanExecute(rules));
  EXPECT_FALSE(fModel.CanExecute({C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, false)}));
  EXPECT_FALSE(fModel.CanUndo());

  std::vector<std::string> lines;
  const auto outcome = Run(rules, [&lines](std::size_t, const std::string& pLine) {
    lines.push_back(pLine);
    return true;
  });
  EXPECT_EQ(RenameTestShell("cd '" + fFolder.Path() + "' && LC_ALL=C ls"), expected);
  EXPECT_EQ(outcome.Renamed, 3u);
  EXPECT_EQ(outcome.Failed, 0u);
  EXPECT_EQ(RunFinishedText(outcome), "3 out of 4 items were renamed") << "an unchanged name is no rename";
  EXPECT_EQ(lines.front(), "Renaming: photo 1.jpg");
  const auto renamed = RenameTestInodes(fFolder.Path());
  ASSERT_EQ(renamed.size(), before.size());
  // substr(5) drops the word photo, so photo 1.jpg is expected as img_ 1.jpg. The look-up with at
  // raises when an inode has vanished, so a file that was copied and deleted would not pass.
  for (const auto& [inode, name] : before)
    EXPECT_EQ(renamed.at(inode), name == "other.txt" ? name : "img_" + name.substr(5)) << "the same file";
  EXPECT_EQ(fModel.Items()[0].Key, fFolder / "img_ 1.jpg");
  EXPECT_EQ(fModel.Items()[0].OriginalName, "photo 1.jpg");
  EXPECT_EQ(fModel.Items()[3].Result->Code, 0u);
  EXPECT_TRUE(fModel.CanUndo());

  // The preview now shows what the rules do to the new names.
  Preview(rules);
  // The object now has the name img_ 1.jpg, in which the rule finds no photo, so the name stays.
  // The preview touches neither results nor original names, and the undo below still works.
  EXPECT_EQ(NewNames()[0], "img_ 1.jpg");

  const auto undone = Undo();
  EXPECT_FALSE(undone.Failed);
  EXPECT_EQ(RenameTestInodes(fFolder.Path()), before) << "old names on the same inodes";
  EXPECT_EQ(fModel.Items()[0].Key, fFolder / "photo 1.jpg");
  EXPECT_FALSE(fModel.CanUndo());

  // A rule that changes nothing renames nothing, and its run can be undone.
  const auto nothing = Run({C::CreateReplaceRuleConfiguration("zzz", "y", FileNameOnly, false, true)});
  EXPECT_EQ(RunFinishedText(nothing), "0 out of 4 items were renamed");
  // Unchanged names also get a result and an original name, and undoing them names each item as it
  // already is.
  EXPECT_TRUE(fModel.CanUndo());
  EXPECT_FALSE(Undo().Failed);
  EXPECT_EQ(RenameTestInodes(fFolder.Path()), before);
}

TEST_F(BulkRenameModelTest, AFailureInTheMiddleIsKeptPerItemAndTheOthersAreRenamed) {
  fModel.SetItems({File("a1.txt"), File("b1.txt"), File("c1.txt")});
  // The file goes after its item joined the set, so the run learns of it when the system refuses
  // the rename.
  ASSERT_EQ(::unlink((fFolder / "b1.txt").c_str()), 0);
  const auto sums = Md5Sums();
  const auto outcome = Run({C::CreateReplaceRuleConfiguration("1", "2", FileNameOnly, false, true)});
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"a2.txt", "c2.txt"}));
  EXPECT_EQ(RunFinishedText(outcome),
            "2 out of 3 items were renamed\n\n1 items could not be renamed. The column \"Last operation status\" "
            "indicates which items have failed");
  const TBulkRenameItem& failed = fModel.Items()[1];
  ASSERT_TRUE(failed.Result);
  EXPECT_EQ(failed.Result->Code, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(failed.Result->Message, EOSError(ERROR_FILE_NOT_FOUND, fFolder / "b1.txt").what());
  EXPECT_EQ(failed.Key, fFolder / "b1.txt");
  EXPECT_EQ(failed.OriginalName, "b1.txt");
  EXPECT_EQ(Md5Sums(), sums) << "nothing lost";

  const auto undone = Undo();
  EXPECT_FALSE(undone.Failed) << "the missing item's name did not change";
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"a1.txt", "c1.txt"}));
}

TEST_F(BulkRenameModelTest, ANewNameThatIsTakenReplacesNothing) {
  fModel.SetItems({File("f1", "one"), File("f2", "two"), File("g1", "gee")});
  // The item returned is dropped: g2 exists on disk and is unknown to the model.
  File("g2", "outside");
  const auto sums = Md5Sums();
  const auto outcome = Run({C::CreateReplaceRuleConfiguration("1", "2", FileNameOnly, false, true)});
  EXPECT_EQ(outcome.Renamed, 0u);
  EXPECT_EQ(outcome.Failed, 2u);
  EXPECT_EQ(fModel.Items()[0].Result->Code, ERROR_FILE_EXISTS) << "another item's name";
  EXPECT_EQ(fModel.Items()[2].Result->Code, ERROR_FILE_EXISTS) << "a file outside the set";
  EXPECT_EQ(Md5Sums(), sums);
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"f1", "f2", "g1", "g2"}));
}

TEST_F(BulkRenameModelTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // The folder has to exist: a.txt becomes sub/a.txt, and without sub the system would fail the
  // rename by itself, which would prove nothing about the check for a slash.
  ASSERT_TRUE(std::filesystem::create_directory(fFolder / "sub"));
  fModel.SetItems({File("a.txt"), File("abc")});
  const auto outcome = Run({C::CreateReplaceRuleConfiguration("a", "sub/a", FileNameOnly, false, true),
                            C::CreateReplaceRuleConfiguration("subbc", "", FileNameOnly, false, true)});
  EXPECT_EQ(fModel.Items()[0].Result->Code, ERROR_INVALID_NAME);
  EXPECT_EQ(fModel.Items()[1].Result->Code, ERROR_INVALID_NAME) << "an empty name";
  EXPECT_EQ(outcome.Failed, 2u);
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"a.txt", "abc", "sub"}));
  EXPECT_TRUE(RenameTestNames(fFolder / "sub").empty());
}

TEST_F(BulkRenameModelTest, ACancelledRunLeavesTheRestAndUndoGoesBackThroughAChain) {
  fModel.SetItems({File("a1"), File("a2"), File("a3")});
  // The step is asked with 0 items done and agrees, then with 1 and declines: a1 is renamed, a2
  // and a3 are not.
  const auto cancelled = Run({C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true)},
                             [](std::size_t pDone, const std::string&) { return pDone < 1; });
  EXPECT_TRUE(cancelled.Cancelled);
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"a2", "a3", "b1"}));
  EXPECT_EQ(fModel.Items()[1].Key, fFolder / "a2");
  EXPECT_FALSE(fModel.Items()[1].Result);
  EXPECT_FALSE(fModel.Items()[1].OriginalName);
  EXPECT_EQ(RunFinishedText(cancelled), "1 out of 3 items were renamed");
  // Brings b1 back to a1, so the second half starts with a1, a2 and a3 in the folder.
  Undo();

  // b moves away before a takes its name; undo names a back first.
  fModel.SetItems({File("b"), File("a")});
  const auto before = RenameTestInodes(fFolder.Path());
  // b turns into c and frees its name, then a turns into b.
  Run({C::CreateReplaceRuleConfiguration("b", "c", FileNameOnly, false, true),
       C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true)});
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"a1", "a2", "a3", "b", "c"}));
  // Going backwards, b is named a again before c is named b; in the run's own order c would find b
  // still taken.
  EXPECT_FALSE(Undo().Failed);
  EXPECT_EQ(RenameTestInodes(fFolder.Path()), before);
}

TEST_F(BulkRenameModelTest, UndoNeverReplacesAFileThatTookAnOldName) {
  fModel.SetItems({File("a", "renamed"), File("x", "other")});
  Run({C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true)});
  // Written after the run had freed the name a, and not part of the set.
  File("a", "newcomer");
  const auto undone = Undo();
  EXPECT_TRUE(undone.Failed);
  EXPECT_EQ(UndoFailedText(),
            "An error occurred during the last \"Undo\" operation. One or more files could not be named back to their "
            "original name.");
  std::ifstream newcomer(fFolder / "a");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(newcomer), {}), "newcomer");
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"a", "b", "x"}));
}

TEST_F(BulkRenameModelTest, AnItemWhoseRootCannotRenameGetsError120AndNamesThatAreNotUtf8KeepTheirBytes) {
  // A root under this prefix cannot rename its items, which gives the first item error 120 while
  // the second one goes through.
  const auto foreign = TOperationsTestRoot::Create(fFolder.Path(), "nosuchkind:");
  fFolder.WriteFile("f1", "x");
  const auto stranded = New<TRenameTestItem>(fFolder.Path(), "f1", std::weak_ptr<IHierarchicalRoot>(foreign));
  // The byte E9 opens a longer sequence in UTF-8, and the blank after it cannot continue one, so
  // this name is not valid UTF-8.
  const std::string lossy = "caf\xE9 1.txt";
  fModel.SetItems({stranded, File(lossy)});
  const auto outcome = Run({C::CreateReplaceRuleConfiguration("1", "2", FileNameOnly, false, true)});
  EXPECT_EQ(fModel.Items()[0].Result->Code, ERROR_CALL_NOT_IMPLEMENTED);
  // The rule changes 1 to 2 and leaves the odd byte as it is; f1 could not be renamed.
  EXPECT_EQ(RenameTestNames(fFolder.Path()), (std::vector<std::string>{"caf\xE9 2.txt", "f1"}));
  EXPECT_EQ(outcome.Renamed, 1u);
}

TEST_F(BulkRenameModelTest, TheRowsTextsFollowThePreviewAndTheLastRun) {
  // The first item has a file and will succeed, the second has none and will fail; the byte FF
  // does not occur in UTF-8 at all.
  fModel.SetItems({File("photo\xFF.jpg"), Item("photo gone.jpg")});
  const auto row = [this](std::size_t pIndex) -> const TBulkRenameItem& { return fModel.Items()[pIndex]; };
  EXPECT_EQ(TBulkRenameModel::NewNameCellText(row(0), false), "");
  EXPECT_EQ(TBulkRenameModel::NewNameCellText(row(0), true), "calculating...");
  Preview({kPhotoToImg});
  EXPECT_EQ(TBulkRenameModel::NewNameCellText(row(0), true), "img_\xEF\xBF\xBD.jpg") << "shown, not stored, as U+FFFD";
  EXPECT_EQ(*row(0).NewName, "img_\xFF.jpg");
  EXPECT_TRUE(TBulkRenameModel::NameChanges(row(0)));
  EXPECT_EQ(TBulkRenameModel::HintText(row(1)), FormatLabeledLine("Original Name", "photo gone.jpg") +
                                                    FormatLabeledLine("New Name", "img_ gone.jpg") + "\n\n");
  Run({kPhotoToImg});
  EXPECT_EQ(TBulkRenameModel::StatusCellText(row(0)), "");
  EXPECT_EQ(TBulkRenameModel::HintText(row(0)),
            "Rename successful:\r\nphoto\xEF\xBF\xBD.jpg -> img_\xEF\xBF\xBD.jpg\n\n");
  const std::string error = EOSError(ERROR_FILE_NOT_FOUND, fFolder / "photo gone.jpg").what();
  EXPECT_EQ(TBulkRenameModel::StatusCellText(row(1)), error);
  EXPECT_EQ(TBulkRenameModel::HintText(row(1)), "\"photo gone.jpg\" could not be renamed.\n" + error + "\n\n");
}

TEST_F(BulkRenameModelTest, ReportsInListOrderJoinedByCrLf) {
  fModel.SetItems({Item("photo 1.jpg"), Item("x;y.txt"), Item("plain")});
  Preview({kPhotoToImg, C::CreateReplaceRuleConfiguration("x", "z", FileNameOnly, false, true)});
  const auto& items = fModel.Items();
  // Listed against the model's order, to show that the lines follow the order passed in.
  const THierarchicalObjects selected{items[1].Object, items[0].Object};
  EXPECT_EQ(fModel.Report(TBulkRenameReport::OriginalName, selected), "x;y.txt\r\nphoto 1.jpg");
  EXPECT_EQ(fModel.Report(TBulkRenameReport::NewName, selected), "z;y.txt\r\nimg_ 1.jpg");
  EXPECT_EQ(fModel.Report(TBulkRenameReport::OriginalFullPath, {items[0].Object}), fFolder / "photo 1.jpg");
  EXPECT_EQ(fModel.Report(TBulkRenameReport::NewFullPath, {items[0].Object}), fFolder / "img_ 1.jpg");
  const std::string full = fModel.FullReport();
  // plain is matched by neither rule, so its path stays and the sign is =.
  EXPECT_EQ(full, (fFolder / "photo 1.jpg") + "  ->  " + (fFolder / "img_ 1.jpg") + "\r\n" + (fFolder / "x;y.txt") +
                      "  ->  " + (fFolder / "z;y.txt") + "\r\n" + (fFolder / "plain") + "  =  " + (fFolder / "plain"));
  EXPECT_FALSE(full.ends_with("\r\n"));

  // The CSV form parses with three fields per line, a separator inside a
  // path included.
  const std::string csv = fModel.FullReport(";", true);
  const std::string file = fFolder.WriteFile("report.csv", csv);
  // The empty newline argument hands the line breaks to the csv module untouched. Each row prints
  // its field count and second field; without quotes around the two x;y.txt paths that row would
  // have 5 fields instead of 3.
  const std::string parsed = RenameTestShell(
      "python3 -c 'import csv,sys; [print(len(r), r[1]) for r in csv.reader(open(sys.argv[1], newline=\"\"), "
      "delimiter=\";\")]' '" +
      file + "' 2>&1");
  // The shell's message arrives through 2>&1; without the interpreter the CSV check is skipped.
  if (parsed.find("not found") != std::string::npos) GTEST_SKIP() << "no python3";
  EXPECT_EQ(parsed, "3 ->\n3 ->\n3 =\n");
}

}  // namespace
}  // namespace qel
