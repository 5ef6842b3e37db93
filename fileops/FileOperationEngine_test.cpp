/*
 * Runs whole file operations on a real temporary tree and checks the files on disk, the lists
 * given to the finish callback, the logs and the dialog texts. The base fixture builds the tree
 * under data, keeps an untouched copy under before and answers each dialog with fAnswer. Run
 * starts an operation and pumps the main-thread queue until the callback fulfils a promise. Delete
 * tests use a derived fixture with a test root and a home folder inside the temporary one. The
 * tests call shell tools such as cp, diff, find and trash-list, which have to be installed.
 */
#include "fileops/FileOperationEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/logging/TaskDialog.h"
#include "enumerators/RootOperationsTesting.h"
#include "fileops/FileOperation.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;
using enum TFileCollisionBehavior;

// A file that can't be opened gives an empty string, so a missing log or script shows up as a
// failed text check in the caller.
std::string ReadAll(const std::string& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Callers compare the result with 0 only, which means that the command ran and succeeded. They put
// paths in single quotes, so the temporary folder's own path must not contain one.
int Shell(const std::string& pCommand) { return std::system(pCommand.c_str()); }

// What the finish callback heard.
struct TOutcome {
  THierarchicalObjects Affected;
  THierarchicalObjects Errors;
  bool Cancelled = false;
  // Set with the callback's values; the default outcome that Run returns after a time-out leaves
  // it false.
  bool Called = false;
};

class FileOperationEngineTest : public ::testing::Test {
 protected:
  FileOperationEngineTest() {
    stdfs::create_directories(fFolder / "data/Projects/sub/deeper");
    // Holds no file, so the tree comparisons also show whether folders without content are carried
    // along.
    stdfs::create_directories(fFolder / "data/Projects/empty");
    fFolder.WriteFile("data/Projects/top.txt", "top");
    // This name and the next two carry what a shell or a program could misread: a quote, a command
    // substitution, a leading dash, a percent sign and a line break. Undo scripts and started
    // programs have to pass them on unchanged.
    fFolder.WriteFile("data/Projects/it's $(x).txt", "quote");
    fFolder.WriteFile("data/Projects/sub/-lead.txt", "lead");
    fFolder.WriteFile("data/Projects/sub/deeper/100% new\nline.txt", "deep");
    // The reference copy has to be taken before any operation runs. The check is an EXPECT because
    // gtest's ASSERT macros can't be used in a constructor.
    EXPECT_EQ(Shell("cp -a '" + (fFolder / "data") + "' '" + (fFolder / "before") + "'"), 0);
    stdfs::create_directories(fFolder / "target");
    // fAnswer is read at each dialog, so a test can change it between two runs without installing
    // another handler.
    SetTaskDialogHandler([this](TTaskDialogProperties& pProperties) {
      fDialogs.push_back(pProperties.MessageText);
      return fAnswer;
    });
  }
  // The handler captures this, so it must be gone before the members are destroyed. It also
  // removes a handler that a test installed in its place.
  ~FileOperationEngineTest() override { SetTaskDialogHandler(nullptr); }

  // Runs the operation to its end (or a time-out).
  TOutcome Run(const THierarchicalObjects& pObjects, const TFileOperationOptions& pOptions) {
    // Shared because std::function needs a callable that can be copied and a promise can only be
    // moved. It also keeps the promise alive for a callback that comes after the time-out.
    auto done = std::make_shared<std::promise<TOutcome>>();
    auto result = done->get_future();
    TFileOperation::Execute(pObjects, pOptions,
                            [done](const TFileOperationOptions&, const THierarchicalObjects& pAffected,
                                   const THierarchicalObjects& pErrors, bool pCancelled) {
                              done->set_value({pAffected, pErrors, pCancelled, true});
                            });
    // Waits about 30 seconds at most: 600 steps of 50 ms, plus the time spent pumping. Waiting on
    // the future alone would leave the work queued for the main thread undone.
    for (int step = 0; step < 600; ++step) {
      PumpMainThreadQueue();
      if (result.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) return result.get();
    }
    ADD_FAILURE() << "the operation did not finish";
    return {};
  }
  static TFileOperationOptions Options(TFileOperationType pType, std::string pDestination,
                                       TFileCollisionBehavior pCollision = KeepExisting, int pLevel = -1,
                                       TFileOperationFlags pFlags = {}) {
    TFileOperationOptions options;
    options.Create(std::move(pDestination), pType, pFlags, pCollision, pLevel);
    return options;
  }
  std::shared_ptr<IHierarchicalObject> Folder(const std::string& pRelative) {
    return TFileOperation::CreateObjectForPath(fFolder / pRelative, nullptr, true);
  }
  std::shared_ptr<IHierarchicalObject> File(const std::string& pRelative) {
    return TFileOperation::CreateFileSystemObject(fFolder / pRelative, nullptr);
  }
  // diff -r fails on differing contents and on entries found on one side only, empty folders
  // included. It does not compare permissions or times.
  void ExpectSameTree(const std::string& pLeft, const std::string& pRight) {
    EXPECT_EQ(Shell("diff -r '" + pLeft + "' '" + pRight + "'"), 0);
  }

  testing::TTemporaryFolder fFolder;
  std::vector<std::string> fDialogs;
  // A question that a test did not expect is answered with Cancel.
  int fAnswer = mrCancel;
};

TEST_F(FileOperationEngineTest, AMoveTakesTheTreeAlongRemovesEmptiedFoldersAndItsUndoScriptBringsItBack) {
  auto options = Options(TFileOperationType::MoveOperation, fFolder / "target");
  options.CreateLogFile = true;
  // Neither logs nor undo exists yet, so the run has to create the folders for both files.
  options.LogFileName = fFolder / "logs/move.log";
  options.CreateUndoScript = true;
  options.UndoScriptName = fFolder / "undo/move.sh";
  const auto outcome = Run({Folder("data/Projects")}, options);
  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_TRUE(outcome.Errors.empty());
  // Level -1 keeps the selected folder's name below the destination.
  ExpectSameTree(fFolder / "before/Projects", fFolder / "target/Projects");
  EXPECT_FALSE(stdfs::exists(fFolder / "data/Projects"));
  // The second search text below ends in a space so that it can't match the entry for sub/deeper.
  // If the first entry is missing, find gives npos, the largest value, and the comparison fails.
  const std::string log = ReadAll(fFolder / "logs/move.log");
  // Emptied folders go deepest first.
  EXPECT_LT(log.find("Deleting empty folder " + (fFolder / "data/Projects/sub/deeper")),
            log.find("Deleting empty folder " + (fFolder / "data/Projects/sub ")))
      << log;
  EXPECT_NE(log.find("File operation finished."), std::string::npos);
  EXPECT_NE(log.find("Failed objects: 0"), std::string::npos);

  // Started inside the temporary folder, so that a file written under a relative name lands where
  // the check for x below would see it.
  ASSERT_EQ(Shell("cd '" + fFolder.Path() + "' && sh '" + (fFolder / "undo/move.sh") + "' >/dev/null"), 0)
      << ReadAll(fFolder / "undo/move.sh");
  // Compares the whole of data, so the script has to restore the removed folders too, including
  // the empty one.
  ExpectSameTree(fFolder / "before", fFolder / "data");
  EXPECT_FALSE(stdfs::exists(fFolder / "x"));
}

TEST_F(FileOperationEngineTest, ACopysUndoScriptDeletesTheCopiedFiles) {
  auto options = Options(TFileOperationType::CopyOperation, fFolder / "target");
  options.CreateUndoScript = true;
  options.UndoScriptName = fFolder / "copy.sh";
  const auto outcome = Run({Folder("data/Projects")}, options);
  ExpectSameTree(fFolder / "before/Projects", fFolder / "target/Projects");
  ExpectSameTree(fFolder / "before", fFolder / "data");
  ASSERT_EQ(Shell("sh '" + (fFolder / "copy.sh") + "' >/dev/null 2>&1"), 0) << ReadAll(fFolder / "copy.sh");
  // Looks for files only: folders that the script leaves in target don't fail the test.
  EXPECT_EQ(Shell("test -z \"$(find '" + (fFolder / "target") + "' -type f)\""), 0) << ReadAll(fFolder / "copy.sh");
}

TEST_F(FileOperationEngineTest, AFileInsideASelectedFolderIsHandledOnce) {
  const auto outcome =
      Run({Folder("data/Projects"), File("data/Projects/top.txt")}, Options(TFileOperationType::CopyOperation,
                                                                             fFolder / "target"));
  int topCount = 0;
  // top.txt is selected itself and also lies in the selected folder. A second copy would leave the
  // same bytes on disk, so its entries in the affected list are counted instead.
  for (const auto& object : outcome.Affected) topCount += object->GetFullPath() == fFolder / "data/Projects/top.txt";
  EXPECT_EQ(topCount, 1);
  EXPECT_TRUE(outcome.Errors.empty());
}

TEST_F(FileOperationEngineTest, ATargetEqualToItsSourceIsAskedAboutAndYesToAllCoversLaterOnes) {
  // The question is whether to ignore the file, so a yes skips top.txt and the run goes on to
  // -lead.txt.
  fAnswer = mrYesToAll;
  const auto outcome = Run({File("data/Projects/top.txt"), File("data/Projects/sub/-lead.txt")},
                           Options(TFileOperationType::CopyOperation, fFolder / "data/Projects", KeepExisting, -1));
  // -lead.txt's target is data/Projects/-lead.txt, not itself: only top.txt asks.
  ASSERT_EQ(fDialogs.size(), 1u);
  EXPECT_NE(fDialogs[0].find("Source and destination file are equal."), std::string::npos);
  EXPECT_NE(fDialogs[0].find("Ignore this file?"), std::string::npos);
  EXPECT_EQ(ReadAll(fFolder / "data/Projects/-lead.txt"), "lead");

  // Cleared so that the count below covers the second run alone.
  fDialogs.clear();
  fAnswer = mrCancel;
  const auto cancelled = Run({File("data/Projects/top.txt")},
                             Options(TFileOperationType::CopyOperation, fFolder / "data/Projects"));
  EXPECT_TRUE(cancelled.Cancelled);
  EXPECT_EQ(fDialogs.size(), 1u);
}

TEST_F(FileOperationEngineTest, AFolderCopiedIntoItsParentGoesToACopyWithItsWholeTree) {
  // The target of data/Projects below data is the folder itself. With RenameNewIfExisting that is
  // settled by a new name, without a question.
  const auto outcome = Run({Folder("data/Projects")},
                           Options(TFileOperationType::CopyOperation, fFolder / "data", RenameNewIfExisting));
  EXPECT_TRUE(fDialogs.empty());
  ExpectSameTree(fFolder / "before/Projects", fFolder / "data/Projects - Copy");

  // Into its own sub-folder it is asked about even so; Yes skips it.
  fAnswer = mrYes;
  const auto intoItself = Run({Folder("data/Projects")}, Options(TFileOperationType::MoveOperation,
                                                                 fFolder / "data/Projects/sub", RenameNewIfExisting));
  ASSERT_EQ(fDialogs.size(), 1u);
  EXPECT_NE(fDialogs[0].find("The destination directory is a sub directory of the source directory."),
            std::string::npos);
  ExpectSameTree(fFolder / "before/Projects", fFolder / "data/Projects");
}

// For this operation the destination is the program to start. The script records its argument
// count and first argument, so a path split at a space or line break would give a count above 1.
TEST_F(FileOperationEngineTest, ARunGetsEachPathAsOneArgument) {
  const std::string recorder = fFolder.WriteFile("record.sh", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$0.out\"\n");
  stdfs::permissions(recorder, stdfs::perms::owner_all);
  const auto outcome = Run({File("data/Projects/sub/deeper/100% new\nline.txt"), File("data/Projects/it's $(x).txt")},
                           Options(TFileOperationType::ExecOperation, recorder));
  EXPECT_TRUE(outcome.Errors.empty());
  // Each record is searched for by itself, so the order in which the two files are handled doesn't
  // matter.
  const std::string out = ReadAll(recorder + ".out");
  EXPECT_NE(out.find("1|" + (fFolder / "data/Projects/sub/deeper/100% new\nline.txt") + "\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("1|" + (fFolder / "data/Projects/it's $(x).txt") + "\n"), std::string::npos) << out;
}

// Calls Execute directly, as there is no callback for Run to wait for. The dialog count is checked
// right after each call, so the message about missing items has to appear before Execute returns.
TEST_F(FileOperationEngineTest, NoObjectsAndNoOperation) {
  TFileOperation::Execute({}, Options(TFileOperationType::PasteOperation, {}), nullptr);
  EXPECT_TRUE(fDialogs.empty());
  TFileOperation::Execute({File("data/Projects/top.txt")}, Options(TFileOperationType::NoOperation, {}), nullptr);
  EXPECT_TRUE(fDialogs.empty());
  fAnswer = mrOk;
  TFileOperation::Execute({}, Options(TFileOperationType::CopyOperation, fFolder / "target"), nullptr);
  ASSERT_EQ(fDialogs.size(), 1u);
  EXPECT_NE(fDialogs[0].find("No items are selected."), std::string::npos);
}

// Points the home and data folders into the temporary folder, so that deleted files go to a trash
// there and not to that of the user running the tests.
class FileOperationDeleteTest : public FileOperationEngineTest {
 protected:
  FileOperationDeleteTest() { fRoot->SetState(RootStateBit(rsAccessible)); }

  const testing::TScopedEnvironment fHome{"HOME", fFolder / "home"};
  const testing::TScopedEnvironment fData{"XDG_DATA_HOME", fFolder / "home/.local/share"};
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create(fFolder.Path(), "file:");
  // Uses fRoot, so it must stay declared after it: members are initialized in the order of their
  // declaration.
  const testing::TScopedOperationsScanRoots fScanRoots{{fRoot}};
};

TEST_F(FileOperationDeleteTest, DeletionGoesToTheTrashWithItsInfoAndAGoneFileIsSkipped) {
  // The delete confirmation is answered with its first button, "Yes".
  SetTaskDialogHandler([](TTaskDialogProperties& pProperties) {
    return pProperties.HasCustomButtons() ? pProperties.CustomButtons().Get(0).ModalResult : mrYes;
  });
  const auto file = fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / "data/Projects/top.txt");
  const auto outcome = Run({file}, Options(TFileOperationType::DeleteOperation, {}));
  EXPECT_FALSE(stdfs::exists(fFolder / "data/Projects/top.txt"));
  // The freedesktop trash keeps the content under files and a .trashinfo record of the same name
  // under info.
  EXPECT_EQ(ReadAll(fFolder / "home/.local/share/Trash/files/top.txt"), "top");
  const std::string info = ReadAll(fFolder / "home/.local/share/Trash/info/top.txt.trashinfo");
  EXPECT_NE(info.find("Path=" + (fFolder / "data/Projects/top.txt")), std::string::npos) << info;
  EXPECT_EQ(outcome.Affected.size(), 1u);
  EXPECT_FALSE(outcome.Cancelled);
  // The freedesktop tools see it with its original path.
  EXPECT_EQ(Shell("trash-list | grep -qF '" + (fFolder / "data/Projects/top.txt") + "'"), 0);

  auto options = Options(TFileOperationType::DeleteNoUndoOperation, {});
  options.CreateLogFile = true;
  options.LogFileName = fFolder / "delete.log";
  // Never created on disk. It must count neither as affected nor as an error and leave just a log
  // entry, so Affected holds one item for two sources.
  const auto gone = fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / "data/Projects/missing.txt");
  const auto kept = fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / "data/Projects/sub/-lead.txt");
  const auto second = Run({gone, kept}, options);
  EXPECT_FALSE(stdfs::exists(fFolder / "data/Projects/sub/-lead.txt"));
  EXPECT_EQ(second.Affected.size(), 1u);
  EXPECT_TRUE(second.Errors.empty());
  const std::string log = ReadAll(fFolder / "delete.log");
  EXPECT_NE(log.find("Success.Skipped. File not found."), std::string::npos) << log;
}

TEST_F(FileOperationDeleteTest, ADeleteThatFailsInPartReportsTheItemsLeftWithTheRootsAccount) {
  SetTaskDialogHandler([](TTaskDialogProperties& pProperties) {
    return pProperties.HasCustomButtons() ? pProperties.CustomButtons().Get(0).ModalResult : mrYes;
  });
  const auto file = fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / "data/Projects/top.txt");
  const auto kept = fRoot->AddItem(THierarchicalObjectType::htFile, "/proc/version");  // procfs refuses, also to root
  // Both items go into one request, and its partial failure must not turn top.txt into an error.
  const auto outcome = Run({file, kept}, Options(TFileOperationType::DeleteNoUndoOperation, {}));
  EXPECT_FALSE(stdfs::exists(fFolder / "data/Projects/top.txt"));
  ASSERT_EQ(outcome.Affected.size(), 1u);
  EXPECT_EQ(outcome.Affected[0]->GetFullPath(), fFolder / "data/Projects/top.txt");
  ASSERT_EQ(outcome.Errors.size(), 1u);
  EXPECT_EQ(outcome.Errors[0]->GetFullPath(), "/proc/version");
  // The reason for the failure travels with the object in Errors, as its vt_Error value.
  const std::string message =
      outcome.Errors[0]->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error));
  EXPECT_NE(message.find("could not be deleted"), std::string::npos) << message;
}

}  // namespace
}  // namespace qel
