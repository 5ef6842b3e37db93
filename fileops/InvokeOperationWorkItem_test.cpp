/*
 * Runs single copy and move items against real files in a temporary folder, then checks the
 * contents on disk, the log remarks, the reported errors and the undo script. A test lays out its
 * sources and calls the fixture's Run, which builds the settings and drives DoWork on the calling
 * thread. The lists of affected and failed objects belong to the fixture, so they gather the
 * results of several runs within one test, while the log is new for each run. Undo lines are
 * written only when a test sets a writer before it calls Run.
 */
#include "fileops/InvokeOperationWorkItem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

#include "core/containers/ConcurrentList.h"
#include "fileops/FileOperation.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;
using enum TFileCollisionBehavior;

// A file that can't be opened reads as an empty string, so a match with a non-empty text also
// proves that the file exists.
std::string Content(const std::string& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ASSERT_EQ needs a function that returns void, and a failure leaves only this helper: the calling
// test goes on.
void SetModified(const std::string& pPath, time_t pSeconds) {
  const utimbuf times{pSeconds, pSeconds};
  ASSERT_EQ(::utime(pPath.c_str(), &times), 0);
}

// Keeps each entry as "operation|destination|information" and drops the first and third arguments.
// The collision test cuts the information out again at the last bar.
struct TItemRecordingLog : TInterfacedObject, IFileOperationLogFile {
  void WriteEntry(bool, std::string_view pOperation, std::string_view, std::string_view pDestination,
                  std::string_view pInformation) override {
    Lines.push_back(std::string(pOperation) + "|" + std::string(pDestination) + "|" + std::string(pInformation));
  }
  void WriteStart(const TFileOperationOptions&) override {}
  void WriteHeader() override {}
  void WriteAborted() override {}
  void WriteSummary(std::string_view, int, int) override {}
  void WriteFinished() override {}
  void Dispose() override {}
  std::vector<std::string> Lines;
};

// GoogleTest builds a new fixture for each test, so folders, lists and undo writer start fresh
// there, but not between the cases looped over inside one test.
class CopyMoveItemTest : public ::testing::Test {
 protected:
  CopyMoveItemTest() {
    stdfs::create_directories(fFolder / "data");
    stdfs::create_directories(fFolder / "target");
  }

  // Runs one item for the source with the options; answers the log lines.
  std::vector<std::string> Run(const std::shared_ptr<IHierarchicalObject>& pSource, TFileOperationType pType,
                               TFileCollisionBehavior pCollision, int pLevel = -1, TFileOperationFlags pFlags = {},
                               std::string pDestination = {}) {
    TOperationWorkItemSettings settings;
    settings.SetSource(pSource);
    settings.FileOperationOptions.Create(pDestination.empty() ? fFolder / "target" : pDestination, pType, pFlags,
                                         pCollision, pLevel);
    const auto log = New<TItemRecordingLog>();
    settings.Logging.Logfile = log;
    settings.Logging.AffectedElements = fAffected;
    settings.Logging.Errors = fErrors;
    const auto item = New<TInvokeOperationWorkItem>(settings, fUndo);
    // Called directly instead of through a pool, so the files and lists can be checked as soon as
    // Run returns.
    item->DoWork();
    return log->Lines;
  }
  std::shared_ptr<IHierarchicalObject> File(const std::string& pRelative) {
    return TFileOperation::CreateFileSystemObject(fFolder / pRelative, nullptr);
  }
  std::shared_ptr<IHierarchicalObject> Folder(const std::string& pRelative) {
    return TFileOperation::CreateObjectForPath(fFolder / pRelative, nullptr, true);
  }

  // Declared first and therefore destroyed last, after the undo writer whose script lies inside
  // this folder.
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TObjectList> fAffected = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
  std::shared_ptr<TObjectList> fErrors = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
  // Null unless a test sets it; Run passes on whatever it holds at that moment.
  std::shared_ptr<IUndoStreamWriter> fUndo;
};

TEST_F(CopyMoveItemTest, EveryCollisionBehaviourOnAnExistingTarget) {
  struct Case {
    TFileCollisionBehavior Collision;
    TFileOperationType Type;
    std::string Target;        // content of target/a.txt afterwards
    std::string Renamed;       // the file that took the other content, and its content
    std::string RenamedContent;
    bool SourceLeft;
    std::string Remark;
  };
  const auto copy = TFileOperationType::CopyOperation;
  const auto move = TFileOperationType::MoveOperation;
  const std::vector<Case> cases = {
      {KeepExisting, copy, "old", "", "", true, "Success. Skipped. The destination already exists."},
      {KeepExisting, move, "old", "", "", true, "Success. Skipped. The destination already exists."},
      {ReplaceExisting, copy, "new", "", "", true, "Success. "},
      {ReplaceExisting, move, "new", "", "", false, "Success. "},
      {RenameExisting, copy, "new", "a.bak0.txt", "old", true, "Success. "},
      {RenameExisting, move, "new", "a.bak0.txt", "old", false, "Success. "},
      {RenameNewIfExisting, copy, "old", "a - Copy.txt", "new", true, "Success. "},
      {RenameNewIfExisting, move, "old", "a - Copy.txt", "new", false, "Success. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.Collision) + " " + EnumToString(c.Type));
    // Both sides are laid out again for each case: a move has taken the source away, and a backup
    // or renamed copy left in the target would influence the names chosen next or let a check pass
    // on an old file.
    stdfs::remove_all(fFolder / "target");
    stdfs::create_directories(fFolder / "target");
    fFolder.WriteFile("data/a.txt", "new");
    fFolder.WriteFile("target/a.txt", "old");
    const auto lines = Run(File("data/a.txt"), c.Type, c.Collision);
    EXPECT_EQ(Content(fFolder / "target/a.txt"), c.Target);
    if (!c.Renamed.empty()) EXPECT_EQ(Content(fFolder / ("target/" + c.Renamed)), c.RenamedContent);
    EXPECT_EQ(stdfs::exists(fFolder / "data/a.txt"), c.SourceLeft);
    // Calling back() on an empty vector is undefined, so the test has to stop here when nothing
    // was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(lines.back().rfind('|') + 1), c.Remark);
    // A skipped collision is no error either. The list is shared by all the cases, so one error
    // would fail each case after it too.
    EXPECT_EQ(fErrors->GetCount(), 0);
  }
}

// The lowest number is the newest backup. The old bak0 has to become bak1 before the current
// target takes the name bak0, or "previous" would be lost.
TEST_F(CopyMoveItemTest, BackupsShiftAndTheTargetIsOverwritten) {
  fFolder.WriteFile("data/Report.txt", "new");
  fFolder.WriteFile("target/Report.txt", "current");
  fFolder.WriteFile("target/Report.bak0.txt", "previous");
  (void)Run(File("data/Report.txt"), TFileOperationType::CopyOperation, RenameExisting);
  EXPECT_EQ(Content(fFolder / "target/Report.txt"), "new");
  EXPECT_EQ(Content(fFolder / "target/Report.bak0.txt"), "current");
  EXPECT_EQ(Content(fFolder / "target/Report.bak1.txt"), "previous");
}

TEST_F(CopyMoveItemTest, ReplaceOlderExistingComparesWithTwoSecondsTolerance) {
  struct Case {
    int TargetNewerBy;
    std::string Expected;
  };
  // A target one second newer than the source still counts as replaceable, one two seconds newer
  // is kept, and one five seconds older is replaced.
  for (const Case& c : {Case{1, "new"}, Case{2, "old"}, Case{-5, "new"}}) {
    SCOPED_TRACE(c.TargetNewerBy);
    fFolder.WriteFile("data/a.txt", "new");
    fFolder.WriteFile("target/a.txt", "old");
    // The times are set after both files are written, because writing would stamp them with the
    // current time.
    SetModified(fFolder / "data/a.txt", 1'700'000'000);
    SetModified(fFolder / "target/a.txt", 1'700'000'000 + c.TargetNewerBy);
    (void)Run(File("data/a.txt"), TFileOperationType::CopyOperation, ReplaceOlderExisting);
    EXPECT_EQ(Content(fFolder / "target/a.txt"), c.Expected);
  }
}

TEST_F(CopyMoveItemTest, LevelsDecideTheTargetFolder) {
  stdfs::create_directories(fFolder / "data/Reports");
  fFolder.WriteFile("data/Reports/Q1.txt", "q1");
  // Counted at run time, since the depth of the temporary folder differs between machines.
  const int dataLevel = static_cast<int>(TPath::SplitPathToFolders(fFolder / "data").size());
  struct Case {
    int Level;
    std::string Expected;
  };
  // The level tells how many leading folders of the source path are left out. With data at depth
  // n, n + 2 drops data and Reports, n + 1 keeps Reports, and n keeps both. The three results have
  // different paths, so KeepExisting skips none of them.
  for (const Case& c : {Case{dataLevel + 2, "Q1.txt"}, Case{dataLevel, "data/Reports/Q1.txt"},
                       Case{dataLevel + 1, "Reports/Q1.txt"}}) {
    SCOPED_TRACE(c.Level);
    (void)Run(Folder("data/Reports"), TFileOperationType::CopyOperation, KeepExisting, c.Level);
    EXPECT_EQ(Content(fFolder / ("target/" + c.Expected)), "q1");
  }
}

// There is no file here whose copy would create target/empty along the way, so the folder has to
// be carried over as an object of its own and then removed from the source side.
TEST_F(CopyMoveItemTest, AnEmptyFolderIsMadeAgainAndAMovedOneGoes) {
  stdfs::create_directories(fFolder / "data/empty");
  (void)Run(Folder("data/empty"), TFileOperationType::MoveOperation, KeepExisting);
  EXPECT_TRUE(stdfs::is_directory(fFolder / "target/empty"));
  EXPECT_FALSE(stdfs::exists(fFolder / "data/empty"));
}

// With its own parent as destination the folder would land on itself. The new name goes to the
// folder, as "Docs - Copy", while the file inside keeps its name.
TEST_F(CopyMoveItemTest, AFolderCopiedIntoItsOwnParentGoesToANewSibling) {
  stdfs::create_directories(fFolder / "d/Docs");
  fFolder.WriteFile("d/Docs/a.txt", "a");
  (void)Run(Folder("d/Docs"), TFileOperationType::CopyOperation, RenameNewIfExisting, -1, {}, fFolder / "d");
  EXPECT_EQ(Content(fFolder / "d/Docs - Copy/a.txt"), "a");
  EXPECT_EQ(Content(fFolder / "d/Docs/a.txt"), "a");
}

TEST_F(CopyMoveItemTest, PermissionsAndTimesAreKeptAndAShortcutIsLeftBehind) {
  const std::string source = fFolder.WriteFile("data/a.txt", "a");
  stdfs::permissions(source, stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
  SetModified(source, 1'600'000'000);
  // The writer must be set before Run, which hands it to the item.
  fUndo = New<TFileOperationsUndoStreamWriter>(fFolder / "undo.sh");
  (void)Run(File("data/a.txt"), TFileOperationType::MoveOperation, KeepExisting, -1,
            {TFileOperationFlag::PreservePermissions, TFileOperationFlag::PreserveTimestamps,
             TFileOperationFlag::CreateShortCuts});
  // The script is read and run below, so the writer is finished first.
  fUndo->Dispose();
  struct stat status {};
  ASSERT_EQ(::stat((fFolder / "target/a.txt").c_str(), &status), 0);
  // The mask removes the file type bits. Owner read and write plus group read make 0640.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(status.st_mtime, 1'600'000'000);
  const std::string shortcut = TFile::EnsureShortcutExtension(source);
  EXPECT_TRUE(stdfs::exists(shortcut));
  const std::string script = Content(fFolder / "undo.sh");
  // The shortcut has to go before the file is moved back. If the rm line were missing, find would
  // give npos, the largest value, and the check would fail as well.
  EXPECT_LT(script.find("rm -f -- '" + shortcut + "'"), script.find("mv -- ")) << script;
  // The undo script brings the file back in place of its shortcut.
  ASSERT_EQ(std::system(("sh '" + (fFolder / "undo.sh") + "'").c_str()), 0);
  EXPECT_EQ(Content(source), "a");
  EXPECT_FALSE(stdfs::exists(shortcut));
}

TEST_F(CopyMoveItemTest, AFailedCopyIsReportedWithItsErrorAndTheItemGoesOn) {
  stdfs::create_directories(fFolder / "data/mixed");
  fFolder.WriteFile("data/mixed/ok.txt", "ok");
  // Opening a link whose target doesn't exist fails for each user, root included, which a file
  // without read permission would not guarantee.
  stdfs::create_symlink(fFolder / "nowhere", fFolder / "data/mixed/dangling.txt");
  const int dataLevel = static_cast<int>(TPath::SplitPathToFolders(fFolder / "data").size());
  (void)Run(Folder("data/mixed"), TFileOperationType::CopyOperation, ReplaceExisting, dataLevel + 1);
  EXPECT_EQ(Content(fFolder / "target/mixed/ok.txt"), "ok");
  ASSERT_EQ(fErrors->GetCount(), 1);
  EXPECT_EQ(fErrors->GetItem(0)->GetFullPath(), fFolder / "data/mixed/dangling.txt");
  // 2 is ENOENT, the system's code for a missing file; the error text of the failed object has to
  // carry it.
  EXPECT_NE(fErrors->GetItem(0)->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error)).find("(2)"),
            std::string::npos);
  // Only ok.txt counts as affected: a failed file goes to the errors alone.
  EXPECT_EQ(fAffected->GetCount(), 1);
}

}  // namespace
}  // namespace qel
