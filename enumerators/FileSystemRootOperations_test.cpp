#include "enumerators/FileSystemRootOperations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/ErrorDialog.h"
#include "enumerators/ItemsNotDone.h"
#include "enumerators/RootOperationsTesting.h"
#include "enumerators/ShellPathCommands.h"
#include "model/ClipboardAccess.h"
#include "model/DragData.h"
#include "model/RootOperations.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::TOperationsTestRoot;
using TRootOpsEnvironment = qel::testing::TScopedEnvironment;
using testing::TScopedOperationsScanRoots;
using testing::TScopedUserStandIn;
using TRootOpsFolder = qel::testing::TTemporaryFolder;
using enum THierarchicalObjectType;
using enum TShellAction;
namespace stdfs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails without an exception. That lets the tests read a path without checking first that it
// exists.
std::string ReadFileSystemTestFile(const std::string& pPath) {
  std::ifstream stream(pPath, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// A root over a temporary folder, the container's scan roots and a user stand-in.
class FileSystemRootOperationsTest : public ::testing::Test {
 protected:
  // The state bit makes the root accessible; tests that want the opposite set the state to 0. The
  // tree holds one file at the top of "src" and one in a subfolder, so that copies and deletes can
  // be checked for depth, and "dst" starts empty.
  FileSystemRootOperationsTest() {
    fRoot->SetState(RootStateBit(rsAccessible));
    stdfs::create_directories(fFolder / "src/sub");
    stdfs::create_directories(fFolder / "dst");
    fFolder.WriteFile("src/a.txt", "alpha");
    fFolder.WriteFile("src/sub/b.txt", "beta");
  }

  // The path does not have to exist: tests pass names such as "src/gone.txt" to get an item whose
  // file is missing.
  std::shared_ptr<testing::TOperationsTestItem> Item(THierarchicalObjectType pType, const std::string& pRelative) {
    return fRoot->AddItem(pType, fFolder / pRelative);
  }
  std::shared_ptr<TFileSystemRootOperations> Operations() { return New<TFileSystemRootOperations>(fRoot); }

  // The order of the members matters: fRoot is made from the path of fFolder, and fScanRoots from
  // fRoot. Destruction runs the other way, so the folder outlasts all that refers to it.
  const TRootOpsFolder fFolder;
  TScopedUserStandIn fUser;
  const std::shared_ptr<TOperationsTestRoot> fRoot = TOperationsTestRoot::Create(fFolder.Path(), "file:");
  const TScopedOperationsScanRoots fScanRoots{{fRoot}};
};

TEST_F(FileSystemRootOperationsTest, TheRootsOfLocalKindsHandOutTheseOperations) {
  for (const char* prefix : {"file:", "vdisk:", "webdav:"}) {
    // The cast also accepts derived classes, which is why "webdav:" passes with
    // TWebDavRootOperations. The "zip:" root below shows that the check can fail.
    const auto root = TOperationsTestRoot::Create(fFolder.Path(), prefix);
    EXPECT_TRUE(std::dynamic_pointer_cast<TFileSystemRootOperations>(ResolveRootOperations(root))) << prefix;
  }
  EXPECT_FALSE(std::dynamic_pointer_cast<TFileSystemRootOperations>(
      ResolveRootOperations(TOperationsTestRoot::Create(fFolder.Path(), "zip:"))));
}

TEST_F(FileSystemRootOperationsTest, TheMenuOffersTheLocalCommandsOfTheVolume) {
  const auto file = Item(htFile, "src/a.txt");
  (void)Operations()->ShowContextMenu({file}, {}, {}, {}, nullptr);
  // The same file is asked about again with the root no longer accessible; the second menu may
  // then hold just the command that needs the path and not the file.
  fRoot->SetState(0);
  (void)Operations()->ShowContextMenu({file}, {}, {}, {}, nullptr);
  ASSERT_EQ(fUser.ShownMenus.size(), 2u);
  EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus[0]),
            (std::vector<std::string>{"&Open / Execute", "&Open", "&Open in file manager", "&Copy", "Cu&t",
                                      "&Delete", "&Rename", "Cop&y as Path", "New Folder", "Open &command prompt"}));
  EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus[1]), std::vector<std::string>{"Cop&y as Path"});

  fRoot->SetState(RootStateBit(rsAccessible));
  const auto operations = Operations();
  // Holds while the volume under the temporary folder keeps owners and can be written. The two
  // compress verbs are refused because that volume does not report file compression.
  EXPECT_TRUE(operations->SupportsCommand(TShellCommand::FromVerb("setowner"), file));
  EXPECT_FALSE(operations->SupportsCommand(TShellCommand::FromVerb("compress"), file));
  EXPECT_FALSE(operations->SupportsCommand(TShellCommand::FromVerb("decompress"), file));
  // Without a root path the item's volume decides; without either nothing is offered.
  const auto rootless = New<TFileSystemRootOperations>(TOperationsTestRoot::Create("", "file:"));
  EXPECT_TRUE(rootless->SupportsCommand(saDelete, file));
  EXPECT_FALSE(rootless->SupportsCommand(saDelete, nullptr));
  EXPECT_FALSE(New<TFileSystemRootOperations>(TOperationsTestRoot::Create("smb://", "file:"))
                   ->SupportsCommand(saDelete, file));
}

// "Open with" and "Properties" come from the shell layer's slot: offered
// only while a slot offers them, and carried out by it with the items' paths.
TEST_F(FileSystemRootOperationsTest, OpenWithAndPropertiesComeThroughTheShellSlot) {
  // One entry for each time the slot carries out a command, in the order of the calls.
  struct TSlotRun {
    std::string Verb;
    std::vector<std::string> Paths;
  };
  std::vector<TSlotRun> runs;
  const auto file = Item(htFile, "src/a.txt");
  const auto folder = Item(htFolder, "src/sub");
  const auto operations = Operations();
  EXPECT_FALSE(operations->SupportsCommand(saOpenWith, file));
  EXPECT_FALSE(operations->SupportsCommand(saProperties, file));

  // The first function answers whether a command is offered, the second carries it out. In this
  // test the ending ".txt" tells the file from the folder "src/sub", which has no ending.
  SetShellPathCommandSlot({[](const TShellCommand& pCommand, const std::vector<std::string>& pPaths) {
                             // Open with for files only, as the shell layer does.
                             return pCommand == saProperties || pPaths.front().ends_with(".txt");
                           },
                           [&runs](const TShellCommand& pCommand, const std::vector<std::string>& pPaths) {
                             runs.push_back({pCommand.ToCommand(), pPaths});
                           }});
  // The slot keeps a reference to runs, so it has to be emptied before runs goes. Being declared
  // later, the guard is destroyed earlier, also when a failed ASSERT leaves the test early.
  struct TSlotCleanup {
    ~TSlotCleanup() { SetShellPathCommandSlot({}); }
  } cleanup;
  fUser.ChooseCaption = "Open wit&h...";
  EXPECT_EQ(operations->ShowContextMenu({file}, {}, {}, {}, nullptr), saOpenWith);
  const auto captions = TScopedUserStandIn::Captions(fUser.ShownMenus.back());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Open wit&h..."), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "P&roperties"), captions.end());
  EXPECT_TRUE(operations->SupportsCommand(saProperties, folder));
  EXPECT_FALSE(operations->SupportsCommand(saOpenWith, folder));
  // Both items go to the slot in a single call, so the second run holds two paths.
  operations->ExecuteCommandOnItems({file, folder}, TShellCommand(saProperties));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Verb, "openas");
  EXPECT_EQ(runs[0].Paths, std::vector<std::string>{fFolder / "src/a.txt"});
  EXPECT_EQ(runs[1].Verb, "PROPERTIES");
  EXPECT_EQ(runs[1].Paths, (std::vector<std::string>{fFolder / "src/a.txt", fFolder / "src/sub"}));
}

TEST_F(FileSystemRootOperationsTest, CopiesNeverOverwriteAndMakeTheirFolders) {
  const auto operations = Operations();
  const auto source = Item(htFolder, "src");
  // A folder tree to a path whose folder does not exist yet.
  operations->ExecuteCommand(source, TShellCommand(saCopy, fFolder / "new/deeper/copy"));
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "new/deeper/copy/sub/b.txt"), "beta");
  try {
    // With a full target path a taken name is an error. The calls with a list of items further
    // down take the destination as a folder and choose a free name instead.
    operations->ExecuteCommand(source, TShellCommand(saCopy, fFolder / "new/deeper/copy"));
    ADD_FAILURE() << "copied over an existing folder";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_EXISTS);
  }
  try {
    operations->ExecuteCommand(Item(htFolder, "missing"), TShellCommand(saCopy, fFolder / "x"));
    ADD_FAILURE() << "copied a missing folder";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_NOT_FOUND);
  }
  // Items into a folder: a taken name gets the name of a copy.
  const THierarchicalObjects items{Item(htFile, "src/a.txt"), source};
  // The first call makes "dst/a.txt" and "dst/src"; the second finds both taken and makes "a -
  // Copy.txt", with the ending kept last, and "src - Copy".
  operations->ExecuteCommandOnItems(items, TShellCommand(saCopy, fFolder / "dst"));
  operations->ExecuteCommandOnItems(items, TShellCommand(saCopy, fFolder / "dst"));
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/a - Copy.txt"), "alpha");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/src - Copy/sub/b.txt"), "beta");
  // Without destination the paths go to the clipboard as files.
  operations->ExecuteCommandOnItems(items, TShellCommand(saCut));
  // The list keeps the order of the items, and the move effect is what sets a cut apart from a
  // copy for a later paste.
  EXPECT_EQ(fUser.Clipboard->GetFileList(), (std::vector<std::string>{fFolder / "src/a.txt", fFolder / "src"}));
  EXPECT_EQ(fUser.Clipboard->GetPreferredDropEffect(), kDropEffectMove);
}

TEST_F(FileSystemRootOperationsTest, RenamesAndNewFolders) {
  const auto operations = Operations();
  const auto file = Item(htFile, "src/a.txt");
  // Renaming to the present name does nothing: the item is not told a new name, so SetName stays
  // empty.
  operations->ExecuteCommand(file, TShellCommand(saRename, "a.txt"));
  EXPECT_TRUE(file->SetName.empty());
  operations->ExecuteCommandOnItems({file}, TShellCommand(saRename, "renamed.txt"));
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "src/renamed.txt"), "alpha");
  EXPECT_FALSE(stdfs::exists(fFolder / "src/a.txt"));
  EXPECT_EQ(file->SetName, "renamed.txt");

  const auto sub = Item(htFolder, "src/sub");
  try {
    // The clash is between a folder and a file, so the check has to go by the name alone and not
    // by the kind of the item.
    operations->ExecuteCommand(sub, TShellCommand(saRename, "renamed.txt"));
    ADD_FAILURE() << "renamed over an existing file";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_EXISTS);
  }
  EXPECT_TRUE(stdfs::is_directory(fFolder / "src/sub"));
  // One new name cannot serve two items, so the command is refused as not supported instead of
  // renaming the first.
  EXPECT_THROW(operations->ExecuteCommandOnItems({file, sub}, TShellCommand(saRename, "x")), ENotSupportedException);

  EXPECT_THROW(operations->ExecuteCommandOnItems({sub, Item(htFolder, "dst")}, TShellCommand(saCreateNewFolder, "n")),
               EInvalidArgumentValue);
  // On a file's row the new folder goes beside the file.
  operations->ExecuteCommandOnItems({file}, TShellCommand(saCreateNewFolder, "Beside"));
  EXPECT_TRUE(stdfs::is_directory(fFolder / "src/Beside"));
  // Announces beforehand that the root can make an item for this path, since the folder does not
  // exist yet when the command starts.
  fRoot->AddCreatable(htFolder, fFolder / "src/sub/Reports");
  operations->ExecuteCommandOnItems({sub}, TShellCommand(saCreateNewFolder, "Reports"));
  EXPECT_TRUE(stdfs::is_directory(fFolder / "src/sub/Reports"));
  ASSERT_FALSE(fRoot->Lookups.empty());
  EXPECT_EQ(fRoot->Lookups.back().Path, fFolder / "src/sub/Reports");
  // The announcement of an added path asks the root for an item and lets it create one; the
  // recorded flag proves that this was requested.
  EXPECT_TRUE(fRoot->Lookups.back().Create);
}

TEST_F(FileSystemRootOperationsTest, DeletesGoToTheTrashWhateverThePathLength) {
  // The trash lies below XDG_DATA_HOME, so this keeps the test out of the real trash of the
  // account and lets it look at the result.
  const TRootOpsEnvironment dataHome("XDG_DATA_HOME", fFolder / "data");
  std::string longFolder = "src";
  // Three folder names of 90 characters, made of k, l and m, give 3 + 3 * 91 = 276 characters with
  // "src". The file name adds 9 more, so the path is over 260 even before the temporary folder is
  // put in front, while each single name stays short enough for the file system.
  for (int i = 0; i < 3; ++i) longFolder += "/" + std::string(90, static_cast<char>('k' + i));
  stdfs::create_directories(fFolder / longFolder);
  const std::string longFile = fFolder.WriteFile(longFolder + "/long.txt", "long");
  ASSERT_GE(longFile.size(), 260u);

  const auto file = Item(htFile, "src/a.txt");
  const auto folder = Item(htFolder, "src/sub");
  const auto deep = fRoot->AddItem(htFile, longFile);
  const auto missing = Item(htFile, "src/gone.txt");
  // Undo is allowed and no confirmation is asked, so the delete runs on this thread and shows no
  // dialog. The missing file is in the list to prove that it raises nothing.
  Operations()->DeleteWithProgress({file, folder, deep, missing}, true, false, false);

  const std::string trash = fFolder / "data/Trash";
  EXPECT_EQ(ReadFileSystemTestFile(trash + "/files/a.txt"), "alpha");
  EXPECT_EQ(ReadFileSystemTestFile(trash + "/files/sub/b.txt"), "beta");
  EXPECT_EQ(ReadFileSystemTestFile(trash + "/files/long.txt"), "long");
  // The info file records where the item came from, which is what a restore needs; the whole long
  // path has to be in it.
  EXPECT_NE(ReadFileSystemTestFile(trash + "/info/long.txt.trashinfo").find("Path=" + longFile), std::string::npos);
  EXPECT_FALSE(stdfs::exists(longFile));
  // Removed folders are disposed, files are told to their root.
  EXPECT_EQ(folder->Disposals, 1);
  // The leading "4 " marks a removal in the recorded changes. The entries follow the order of the
  // list passed in, and the missing file is reported like the others.
  EXPECT_EQ(fRoot->PathChanges, (std::vector<std::string>{"4 " + (fFolder / "src/a.txt"), "4 " + longFile,
                                                          "4 " + (fFolder / "src/gone.txt")}));
  EXPECT_THROW(Operations()->DeleteWithProgress({}, true, false, false), EInvalidArgumentValue);
}

TEST_F(FileSystemRootOperationsTest, APermanentDeleteIsConfirmedFirst) {
  const auto folder = Item(htFolder, "src");
  // Confirmations are asked off the main thread.
  const auto deleteConfirmed = [&] {
    std::uint32_t code = 0;
    std::thread worker([&] {
      try {
        Operations()->DeleteWithProgress({folder}, false, false, true);
      } catch (const EOSError& error) {
        code = error.ErrorCode();
      }
    });
    // The code is read after the join, so the worker's write to it is complete and needs no lock.
    worker.join();
    return code;
  };
  fUser.DialogAnswer = 7;  // No
  EXPECT_EQ(deleteConfirmed(), ERROR_CANCELLED);
  EXPECT_TRUE(stdfs::exists(fFolder / "src/sub/b.txt"));
  fUser.DialogAnswer = 6;  // Yes
  EXPECT_EQ(deleteConfirmed(), 0u);
  EXPECT_FALSE(stdfs::exists(fFolder / "src"));
  // One dialog for each attempt: the folder raised no separate warning about system folders, which
  // would have been recorded as a further dialog.
  ASSERT_EQ(fUser.Dialogs.size(), 2u);
  EXPECT_NE(fUser.Dialogs[1].find("permanently delete"), std::string::npos) << fUser.Dialogs[1];
}

// Deletes through the delete command, off the main thread as the menu's
// commands run, with the given modifier keys held and the confirmation granted.
TEST_F(FileSystemRootOperationsTest, ShiftHeldDeletesForGoodOtherwiseToTheTrash) {
  const TRootOpsEnvironment dataHome("XDG_DATA_HOME", fFolder / "data");
  struct Case {
    const char* Name;
    std::uint32_t HeldKeys;
    bool InTrash;
    const char* Question;
  };
  // The Shift bit alone decides: Control added to it changes nothing, and Control by itself still
  // leads to the trash.
  const Case cases[] = {
      {"shift", kDragKeyShift, false, "permanently delete"},
      {"shift and control", kDragKeyShift | kDragKeyControl, false, "permanently delete"},
      {"no key", 0, true, "to the trash"},
      {"control", kDragKeyControl, true, "to the trash"},
  };
  fUser.DialogAnswer = 6;  // Yes
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a file name of its own, for example "del shift and control.txt", so a file
    // left in the trash by one case cannot satisfy the check of another.
    const std::string name = std::string("del ") + c.Name + ".txt";
    fFolder.WriteFile("src/" + name, "doomed");
    fUser.HeldKeys = c.HeldKeys;
    std::thread worker([&] { Operations()->ExecuteCommandOnItems({Item(htFile, "src/" + name)}, saDelete); });
    // Joined within the round, because the worker refers to the loop's local name and the checks
    // need the finished delete.
    worker.join();
    EXPECT_FALSE(stdfs::exists(fFolder / ("src/" + name)));
    // Comparing with the flag tests both directions: the file has to be in the trash in two cases
    // and must be absent from it in the other two.
    EXPECT_EQ(stdfs::exists(fFolder / ("data/Trash/files/" + name)), c.InTrash);
    ASSERT_FALSE(fUser.Dialogs.empty());
    EXPECT_NE(fUser.Dialogs.back().find(c.Question), std::string::npos) << fUser.Dialogs.back();
  }
  // Refused, the file stays whatever the keys.
  fUser.DialogAnswer = 7;  // No
  fUser.HeldKeys = kDragKeyShift;
  std::thread refused([&] {
    // The expectation stands inside the thread for the same reason as above: the refusal has to be
    // caught there.
    EXPECT_THROW(Operations()->ExecuteCommandOnItems({Item(htFile, "src/a.txt")}, saDelete), EOSError);
  });
  refused.join();
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "src/a.txt"), "alpha");
}

// On the main thread the delete runs on a worker, yet the caller hears how it
// ended: a refusal is not taken for a delete.
TEST_F(FileSystemRootOperationsTest, OnTheMainThreadTheCallerHearsWhetherTheDeleteHappened) {
  const TRootOpsEnvironment dataHome("XDG_DATA_HOME", fFolder / "data");
  // With Shift held the delete is for good, and it asks first, which is what makes
  // DeleteWithProgress hand the work over.
  fUser.HeldKeys = kDragKeyShift;
  fUser.DialogAnswer = 7;  // No
  try {
    Operations()->ExecuteCommandOnItems({Item(htFile, "src/a.txt")}, saDelete);
    ADD_FAILURE() << "a refused delete reported as done";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_CANCELLED);
  }
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "src/a.txt"), "alpha");
  fUser.DialogAnswer = 6;  // Yes
  // After the granted question the call returns normally, and the file is already gone at that
  // moment; no waiting is needed before the check.
  Operations()->ExecuteCommandOnItems({Item(htFile, "src/a.txt")}, saDelete);
  EXPECT_FALSE(stdfs::exists(fFolder / "src/a.txt"));
}

// A clipboard whose file list cannot be read.
class TUnreadableFileListClipboard final : public TInProcessClipboard {
 public:
  // Overrides just the file list, so that the question whether a paste is possible meets an
  // exception and has to answer no instead of passing it on.
  std::optional<std::vector<std::string>> GetFileList() override { throw EClipboardException("locked"); }
};

TEST_F(FileSystemRootOperationsTest, PasteIsOfferedForFileListsIntoFolders) {
  const auto operations = Operations();
  const auto folder = Item(htFolder, "dst");
  const auto file = Item(htFile, "src/a.txt");
  // Fill puts the clipboard into the state of the case just before the question is asked.
  struct Case {
    const char* Name;
    std::function<void()> Fill;
    bool Offered;
  };
  const Case cases[] = {
      {"file list", [this] { fUser.Clipboard->SetFileList({fFolder / "src/a.txt"}); }, true},
      {"cut files", [this] {
         // Cut files are offered for pasting like copied ones; the effect matters later, when the
         // paste is carried out.
         fUser.Clipboard->SetFileList({fFolder / "src/a.txt"});
         fUser.Clipboard->SetPreferredDropEffect(kDropEffectMove);
       }, true},
      {"a path as text", [this] { fUser.Clipboard->SetText(fFolder / "src/a.txt"); }, false},
      {"nothing", [this] { fUser.Clipboard->SetText({}); }, false},
      {"unreadable", [] { SetClipboardAccess(New<TUnreadableFileListClipboard>()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Fill();
    // A folder and no item at all give the same answer, while a file is refused whatever the
    // clipboard holds.
    EXPECT_EQ(operations->SupportsCommand(saPaste, folder), c.Offered);
    EXPECT_EQ(operations->SupportsCommand(saPaste, nullptr), c.Offered);
    EXPECT_FALSE(operations->SupportsCommand(saPaste, file));
  }
  // The last case put another clipboard in place for the whole process. It has to stay last, as
  // the other cases fill the fixture's clipboard, and that one is restored here.
  SetClipboardAccess(fUser.Clipboard);
  fUser.Clipboard->SetFileList({fFolder / "src/a.txt"});
  // The clipboard holds a list that would be offered, so the refusal below comes from the root's
  // state alone.
  fRoot->SetState(0);
  EXPECT_FALSE(operations->SupportsCommand(saPaste, folder));
}

TEST_F(FileSystemRootOperationsTest, PasteCopiesOrAfterACutMovesTheClipboardFiles) {
  const auto operations = Operations();
  const auto target = Item(htFolder, "dst");
  const auto paste = [&] { operations->ExecuteCommandOnItems({target}, saPaste); };
  const auto sub = Item(htFolder, "src/sub");
  const THierarchicalObjects sources{Item(htFile, "src/a.txt"), sub};

  // Copied: taken names get the names of copies, the clipboard keeps its files.
  operations->ExecuteCommandOnItems(sources, saCopy);
  paste();
  paste();
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/a.txt"), "alpha");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/sub/b.txt"), "beta");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/a - Copy.txt"), "alpha");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/sub - Copy/b.txt"), "beta");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "src/a.txt"), "alpha");
  EXPECT_TRUE(fUser.Clipboard->GetFileList());

  // Cut files pasted where they are stay; elsewhere they move, clashes
  // named as copies, and the clipboard lets go of the paths.
  operations->ExecuteCommandOnItems(sources, saCut);
  // The folder "src" already holds both cut items, so the paste has nothing to move and must not
  // make a copy beside them either.
  operations->ExecuteCommand(Item(htFolder, "src"), saPaste);
  EXPECT_TRUE(stdfs::exists(fFolder / "src/a.txt"));
  EXPECT_FALSE(stdfs::exists(fFolder / "src/a - Copy.txt"));
  // Forgets the earlier notices, so that the removal looked for below can come from the move
  // alone.
  fRoot->PathChanges.clear();
  paste();
  // The two earlier pastes took "a.txt" and "a - Copy.txt", so the moved file gets the next free
  // name, "a - Copy 2.txt".
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/a - Copy 2.txt"), "alpha");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/sub - Copy 2/b.txt"), "beta");
  EXPECT_FALSE(stdfs::exists(fFolder / "src/a.txt"));
  EXPECT_FALSE(stdfs::exists(fFolder / "src/sub"));
  // After a move the old paths no longer lead anywhere, so both the list and the effect have to be
  // gone.
  EXPECT_FALSE(fUser.Clipboard->GetFileList());
  EXPECT_EQ(fUser.Clipboard->GetPreferredDropEffect(), 0u);
  // The roots hear of the moved file; the moved folder's item is disposed.
  EXPECT_NE(std::find(fRoot->PathChanges.begin(), fRoot->PathChanges.end(), "4 " + (fFolder / "src/a.txt")),
            fRoot->PathChanges.end());
  EXPECT_EQ(sub->Disposals, 1);
  paste();  // nothing left to paste
  // "Copy 3" is the name a further paste would have chosen, so its absence shows that nothing was
  // pasted.
  EXPECT_FALSE(stdfs::exists(fFolder / "dst/a - Copy 3.txt"));

  // A folder is never pasted into itself; the user hears why.
  fUser.Clipboard->SetFileList({fFolder / "dst"});
  EXPECT_THROW(paste(), EOSError);
  EXPECT_FALSE(stdfs::exists(fFolder / "dst/dst"));
}

// However the target folder is spelled ("//", "/./", "..", a link to the
// folder on the way), a folder copied or cut is not pasted or dropped into
// itself: the paste says so and nothing is written.
TEST_F(FileSystemRootOperationsTest, AFolderIsNotPastedIntoItselfUnderAnySpelling) {
  const auto operations = Operations();
  // The link's target is relative and is resolved from the folder that holds the link, so "link"
  // leads to "src" beside it.
  stdfs::create_symlink("src", fFolder / "link");
  // A sorted snapshot of the paths in the temporary folder; the order of a directory iteration is
  // not fixed. The iterator does not follow links to folders by default, so "link" counts as one
  // entry and its contents are not listed twice.
  const auto listing = [this] {
    std::vector<std::string> paths;
    for (const auto& entry : stdfs::recursive_directory_iterator(fFolder.Path())) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  const auto before = listing();
  for (const bool cut : {false, true}) {
    // Five spellings lead to "src/sub", a folder inside the source, and "/link" leads to the
    // source itself. With copy and cut that makes twelve rounds.
    for (const char* const target : {"/src/sub", "//src/sub", "/./src/sub", "/dst/../src/sub", "/link/sub", "/link"}) {
      SCOPED_TRACE(std::string(cut ? "cut into " : "copied into ") + target);
      fUser.Clipboard->SetFileList({fFolder / "src"});
      if (cut) fUser.Clipboard->SetPreferredDropEffect(kDropEffectMove);
      // Plain joining of strings keeps the spelling as written, so the operations have to resolve
      // the path themselves.
      const auto folder = fRoot->AddItem(htFolder, fFolder.Path() + target);
      try {
        operations->ExecuteCommandOnItems({folder}, saPaste);
        ADD_FAILURE() << "pasted";
      } catch (const EOSError& error) {
        // The message has to name the folder that was refused, not just carry the code.
        EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_PARAMETER);
        EXPECT_NE(std::string(error.what()).find(fFolder / "src"), std::string::npos) << error.what();
      }
      EXPECT_EQ(listing(), before);

      const auto dropTarget = operations->GetDropTarget(folder);
      ASSERT_TRUE(dropTarget);
      // The effect goes in as what the drag allows and comes out as what the target would do.
      // Control would ask for a copy, so "none" shows that the refusal outweighs the key.
      std::uint32_t effect = kDropEffectAll;
      (void)dropTarget->DragEnter(New<TDragDataObject>(TDragData{{fFolder / "src"}}), kDragKeyControl, {}, effect);
      EXPECT_EQ(effect, kDropEffectNone);
      dropTarget->DragLeave();

      // A copy command with the folder as its destination, and one with a
      // target path inside it.
      EXPECT_THROW(operations->ExecuteCommandOnItems({Item(htFolder, "src")}, TShellCommand(saCopy, fFolder.Path() + target)),
                   EOSError);
      // The parents "new" of this target do not exist. The refusal has to come before they are
      // made, or the listing compared below would show an extra folder.
      EXPECT_THROW(operations->ExecuteCommand(Item(htFolder, "src"), TShellCommand(saCopy, fFolder.Path() + target + "/new/copy")),
                   EOSError);
      EXPECT_EQ(listing(), before);
    }
  }
}

// A link to a folder pasted into a folder reached through that link would
// go into itself: the user hears why instead of nothing happening.
TEST_F(FileSystemRootOperationsTest, ALinkedFolderPastedThroughItsLinkIsRefusedWithAMessage) {
  stdfs::create_symlink("src", fFolder / "link");
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "copied");
    // The source is the link itself here, not the folder it leads to, so resolving both paths
    // gives "src" and "src/sub", while as written they are "link" and "link/sub".
    fUser.Clipboard->SetFileList({fFolder / "link"});
    if (cut) fUser.Clipboard->SetPreferredDropEffect(kDropEffectMove);
    try {
      Operations()->ExecuteCommandOnItems({Item(htFolder, "link/sub")}, saPaste);
      ADD_FAILURE() << "passed over without a word";
    } catch (const EOSError& error) {
      EXPECT_NE(std::string(error.what()).find("cannot be copied or moved into"), std::string::npos) << error.what();
    }
    // Neither the link may be gone after the cut nor may a copy of it have appeared in the folder
    // behind it.
    EXPECT_TRUE(stdfs::is_symlink(fFolder / "link"));
    EXPECT_FALSE(stdfs::is_symlink(fFolder / "src/sub/link"));
  }
}

// A pasted folder holding a FIFO: however long reading it takes, the main
// thread (the window) goes on handling its events while the paste runs.
TEST_F(FileSystemRootOperationsTest, APasteStuckOnAFifoNeverFreezesTheMainThread) {
  using namespace std::chrono_literals;
  stdfs::create_directories(fFolder / "piped");
  const std::string fifo = fFolder / "piped/pipe";
  // Opening a FIFO for reading blocks until some process opens it for writing, which is how a
  // careless copy would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fFolder.WriteFile("piped/plain.txt", "plain");
  fUser.Clipboard->SetFileList({fFolder / "piped"});
  // Shared with the queued call, which may run after the test.
  const auto mainThreadServed = std::make_shared<std::atomic<bool>>(false);
  // Both flags are shared with the watchdog by reference, so the thread has to be joined before
  // they go out of scope.
  std::atomic<bool> pasteDone = false;
  std::atomic<bool> rescued = false;
  std::thread watchdog([&] {
    // This call can run only if the main thread handles its queue while the paste is going on; the
    // flag it sets is the sign the watchdog waits for.
    QueueToMainThread([mainThreadServed] { *mainThreadServed = true; });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!*mainThreadServed && !pasteDone && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    // True when the five seconds passed with the paste still running and the queued call not
    // served: the main thread was stuck.
    rescued = !*mainThreadServed && !pasteDone;
    // A reader blocked on the FIFO gets its end.
    while (!pasteDone) {
      // Without a reader a non-blocking open for writing fails at once, so the attempt is
      // harmless. With one, opening and closing gives that reader the end of the data; it is
      // repeated until the paste ends, so the test cannot hang on the FIFO.
      if (const int handle = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); handle >= 0) close(handle);
      std::this_thread::sleep_for(10ms);
    }
  });
  try {
    Operations()->ExecuteCommandOnItems({Item(htFolder, "dst")}, saPaste);
  } catch (const Exception&) {
    // A special file may be refused; the window is what counts here.
  }
  // Has to be set before the join, since the second loop of the watchdog runs until it sees this
  // flag.
  pasteDone = true;
  watchdog.join();
  EXPECT_FALSE(rescued) << "the main thread waited for the FIFO";
  // The FIFO must not cost the ordinary file beside it: that one still arrives.
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/piped/plain.txt"), "plain");
}

// A paste that cannot do everything still does what it can and then names
// every item it left, with why: a source gone meanwhile, a folder that
// takes nothing (procfs refuses new files, also to root). After a cut the
// items not moved stay on the clipboard.
TEST_F(FileSystemRootOperationsTest, APasteThatFailsInPartNamesTheItemsItLeft) {
  // Left lists the paths that must be named as not done, in the order of the clipboard; Arrived
  // lists what must exist afterwards, relative to the temporary folder.
  struct Case {
    const char* Name;
    std::string Folder;
    bool Cut;
    std::vector<std::string> Left;
    std::vector<std::string> Arrived;
  };
  const Case cases[] = {
      {"a source gone", fFolder / "dst", false, {fFolder / "src/gone.txt"}, {"dst/a.txt", "dst/sub/b.txt"}},
      {"a source gone, cut", fFolder / "dst", true, {fFolder / "src/gone.txt"}, {"dst/a.txt", "dst/sub/b.txt"}},
      {"a folder that takes nothing", "/proc", false,
       {fFolder / "src/a.txt", fFolder / "src/gone.txt", fFolder / "src/sub"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each round starts with an empty target, as a leftover "a.txt" would make the next paste
    // choose the name of a copy.
    stdfs::remove_all(fFolder / "dst");
    stdfs::create_directories(fFolder / "dst");
    // The cut round moves the sources away, so they are written again for the round after it.
    if (!stdfs::exists(fFolder / "src/a.txt")) {
      stdfs::create_directories(fFolder / "src/sub");
      fFolder.WriteFile("src/a.txt", "alpha");
      fFolder.WriteFile("src/sub/b.txt", "beta");
    }
    fUser.Clipboard->SetFileList({fFolder / "src/a.txt", fFolder / "src/gone.txt", fFolder / "src/sub"});
    if (c.Cut) fUser.Clipboard->SetPreferredDropEffect(kDropEffectMove);
    try {
      Operations()->ExecuteCommandOnItems({fRoot->AddItem(htFolder, c.Folder)}, saPaste);
      ADD_FAILURE() << "reported as done";
    } catch (const EItemsNotDone& error) {
      std::vector<std::string> left;
      for (const auto& item : error.Items()) left.push_back(item.Path);
      EXPECT_EQ(left, c.Left);
      for (const auto& path : c.Left) EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "only the first failure told: " << error.what();
    }
    for (const auto& path : c.Arrived) EXPECT_TRUE(stdfs::exists(fFolder / path)) << path;
    // Of the three cut paths just "src/gone.txt" may remain, so that a second paste would not look
    // for the two that have moved.
    if (c.Cut) EXPECT_EQ(fUser.Clipboard->GetFileList(), c.Left);
  }
}

// A folder cut and pasted onto another file system whose copy cannot be
// completed (here a FIFO, whose content is never copied; a full disk the
// same) leaves no half folder: the copy is taken away, the source stays
// whole and the user hears which folder was not moved.
TEST_F(FileSystemRootOperationsTest, AMoveToAnotherFileSystemThatFailsHalfWayLeavesNoHalfFolder) {
  struct stat shm {};
  struct stat here {};
  // On one file system a move is a rename and copies nothing, so the half-way failure could not
  // occur; comparing the device numbers tells whether there are two.
  if (stat("/dev/shm", &shm) != 0 || stat(fFolder.Path().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // Borrows the unique name of the temporary folder, so that test runs at the same time do not
  // share a source.
  const std::string source = "/dev/shm/" + stdfs::path(fFolder.Path()).filename().string() + "-moved";
  stdfs::create_directories(source);
  // The source lies outside the fixture's folder and is not removed with it. The destructor does
  // that, also when an ASSERT ends the test early.
  struct TRemoved {
    std::string Path;
    ~TRemoved() { stdfs::remove_all(Path); }
  } const removed{source};
  // The temporary stream is closed at the end of the statement, so the content is on disk before
  // the move. In sorted order "a.txt" and "z.txt" stand on either side of "pipe", so a copy going
  // by name has something done and something still to do when it fails.
  std::ofstream(source + "/a.txt") << "alpha";
  std::ofstream(source + "/z.txt") << "zulu";
  ASSERT_EQ(mkfifo((source + "/pipe").c_str(), 0600), 0);
  fUser.Clipboard->SetFileList({source});
  fUser.Clipboard->SetPreferredDropEffect(kDropEffectMove);
  try {
    Operations()->ExecuteCommandOnItems({Item(htFolder, "dst")}, saPaste);
    ADD_FAILURE() << "reported as moved";
  } catch (const EItemsNotDone& error) {
    // The folder is one item of the clipboard, so it is named once as a whole, not by the entries
    // that failed inside it.
    ASSERT_EQ(error.Items().size(), 1u);
    EXPECT_EQ(error.Items().front().Path, source);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "not named as left: " << error.what();
  }
  EXPECT_TRUE(stdfs::is_empty(fFolder / "dst")) << "a half folder is left";
  EXPECT_TRUE(stdfs::exists(source + "/a.txt"));
  EXPECT_TRUE(stdfs::exists(source + "/z.txt"));
  EXPECT_TRUE(stdfs::is_fifo(source + "/pipe"));
  // The folder was not moved, so it has to stay on the clipboard for another try.
  EXPECT_EQ(fUser.Clipboard->GetFileList(), std::vector<std::string>{source});
}

// A delete that fails for some items deletes the others and names those
// left; the caller hears exactly which items are gone, so that a list keeps
// the rows of the others.
TEST_F(FileSystemRootOperationsTest, ADeleteThatFailsInPartTellsWhichItemsAreLeft) {
  // saDeleteNoUndo asks before it deletes, so the test needs a granted answer.
  fUser.DialogAnswer = 6;  // Yes
  const auto file = Item(htFile, "src/a.txt");
  const auto kept = fRoot->AddItem(htFile, "/proc/version");  // procfs refuses, also to root
  const auto folder = Item(htFolder, "src/sub");
  std::string message;
  try {
    // The item that cannot be deleted stands in the middle, so the folder after it proves that the
    // loop goes on after a failure.
    Operations()->ExecuteCommandOnItems({file, kept, folder}, saDeleteNoUndo);
    ADD_FAILURE() << "no error for the item left";
  } catch (const EItemsNotDone& error) {
    message = error.what();
    EXPECT_TRUE(error.Contains("/proc/version"));
    EXPECT_FALSE(error.Contains(file->GetFullPath()));
    EXPECT_FALSE(error.Contains(folder->GetFullPath()));
  }
  EXPECT_FALSE(stdfs::exists(fFolder / "src/a.txt"));
  EXPECT_FALSE(stdfs::exists(fFolder / "src/sub"));
  // One failure among three objects: both numbers of the message are checked, and the path of the
  // item left has to follow.
  EXPECT_NE(message.find("1 of 3 items could not be deleted"), std::string::npos) << message;
  EXPECT_NE(message.find("/proc/version"), std::string::npos) << message;
}

TEST_F(FileSystemRootOperationsTest, ItemsAreDraggedAsPathsAndDroppedIntoFolders) {
  const auto operations = Operations();
  const auto file = Item(htFile, "src/a.txt");
  const auto folder = Item(htFolder, "src/sub");
  const auto data = operations->GetDataObject({file, folder});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetDragData().Paths, (std::vector<std::string>{fFolder / "src/a.txt", fFolder / "src/sub"}));
  // A file takes no drops, so there is no target object for it at all.
  EXPECT_FALSE(operations->GetDropTarget(file));

  const auto target = operations->GetDropTarget(Item(htFolder, "dst"));
  ASSERT_TRUE(target);
  // Lies in the target folder already, for the case of a move that would lead nowhere.
  fFolder.WriteFile("dst/x.txt", "x");
  // Allowed is what the source of the drag permits and KeyState the keys held; Expected is what
  // the target has to make of the two.
  struct Case {
    const char* Name;
    std::vector<std::string> Paths;
    std::uint32_t Allowed;
    std::uint32_t KeyState;
    std::uint32_t Expected;
  };
  // With no key the result is a move, as source and target share a file system. Shift would also
  // ask for a move, but where the drag allows just a copy it becomes a copy.
  const Case cases[] = {
      {"same file system moves", {fFolder / "src/a.txt"}, kDropEffectAll, 0, kDropEffectMove},
      {"control copies", {fFolder / "src/a.txt"}, kDropEffectAll, kDragKeyControl, kDropEffectCopy},
      {"control and shift link", {fFolder / "src/a.txt"}, kDropEffectAll, kDragKeyControl | kDragKeyShift,
       kDropEffectLink},
      {"alt links", {fFolder / "src/a.txt"}, kDropEffectAll, kDragKeyAlt, kDropEffectLink},
      {"what the drag allows", {fFolder / "src/a.txt"}, kDropEffectCopy, kDragKeyShift, kDropEffectCopy},
      {"the folder itself", {fFolder / "dst"}, kDropEffectAll, kDragKeyControl, kDropEffectNone},
      {"a folder that holds it", {fFolder.Path()}, kDropEffectAll, kDragKeyControl, kDropEffectNone},
      {"a move to where it is", {fFolder / "dst/x.txt"}, kDropEffectAll, 0, kDropEffectNone},
  };
  for (const auto& c : cases) {
    std::uint32_t effect = c.Allowed;
    // The drag is accepted even in the cases that end in "none": the return value tells that there
    // are paths to look at, the effect tells what a drop would do. The empty drag further down
    // gives false.
    EXPECT_TRUE(target->DragEnter(New<TDragDataObject>(TDragData{c.Paths}), c.KeyState, {}, effect)) << c.Name;
    EXPECT_EQ(effect, c.Expected) << c.Name;
    target->DragLeave();
  }
  std::uint32_t effect = kDropEffectAll;
  EXPECT_FALSE(target->DragEnter(New<TDragDataObject>(TDragData{}), 0, {}, effect));

  // Dropping: the given effect, or with several the one chosen from the menu.
  const auto drop = [&target](const std::string& pPath, std::uint32_t pEffect) {
    EXPECT_TRUE(target->Drop(New<TDragDataObject>(TDragData{{pPath}}), 0, {}, pEffect));
    return pEffect;
  };
  // The three drops of the same file take the names "a.txt", "a - Copy.txt" and "a - Copy 2.txt";
  // the last one is a link, which the checks below confirm.
  EXPECT_EQ(drop(fFolder / "src/a.txt", kDropEffectCopy), kDropEffectCopy);
  EXPECT_EQ(drop(fFolder / "src/a.txt", kDropEffectCopy), kDropEffectCopy);
  EXPECT_EQ(drop(fFolder / "src/a.txt", kDropEffectLink), kDropEffectLink);
  EXPECT_EQ(drop(fFolder / "src/sub", kDropEffectAll), kDropEffectNone);  // the menu closed
  fUser.ChooseCaption = "&Move Here";
  EXPECT_EQ(drop(fFolder / "src/sub", kDropEffectAll), kDropEffectMove);
  ASSERT_FALSE(fUser.ShownMenus.empty());
  EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus.back()),
            (std::vector<std::string>{"&Copy Here", "&Move Here", "Create &Link Here", "-", "Cancel"}));
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/a.txt"), "alpha");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/a - Copy.txt"), "alpha");
  // The link holds the full path of its source, not one relative to the target folder.
  EXPECT_EQ(stdfs::read_symlink(fFolder / "dst/a - Copy 2.txt"), fFolder / "src/a.txt");
  EXPECT_EQ(ReadFileSystemTestFile(fFolder / "dst/sub/b.txt"), "beta");
  EXPECT_FALSE(stdfs::exists(fFolder / "src/sub"));
  // Dropping a folder into itself does nothing.
  std::uint32_t intoItself = kDropEffectCopy;
  EXPECT_FALSE(target->Drop(New<TDragDataObject>(TDragData{{fFolder / "dst"}}), 0, {}, intoItself));
  EXPECT_EQ(intoItself, kDropEffectNone);

  // An inaccessible root gives neither data to drag nor a place to drop, for the same items that
  // worked above.
  fRoot->SetState(0);
  EXPECT_FALSE(operations->GetDataObject({file}));
  EXPECT_FALSE(operations->GetDropTarget(Item(htFolder, "dst")));
}

TEST_F(FileSystemRootOperationsTest, SetOwnerGivesTheItemToTheAccount) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser gives files away";
  const auto file = Item(htFile, "src/a.txt");
  // The verb sets the command and Destination carries the account name, which is how "setowner"
  // takes its argument.
  TShellCommand command = TShellCommand::FromVerb("setowner");
  command.Destination = "nobody";
  Operations()->ExecuteCommand(file, command);
  struct stat status {};
  ASSERT_EQ(::stat((fFolder / "src/a.txt").c_str(), &status), 0);
  // The test expects the account "nobody" to have this number on the system it runs on.
  EXPECT_EQ(status.st_uid, 65534u);
}

// A new folder that cannot be made is reported, not passed over.
TEST_F(FileSystemRootOperationsTest, ANewFolderThatCannotBeMadeIsReportedAsUser) {
  // The permission bits set below do not stop the superuser, so as root the folder would be made
  // and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary account";
  stdfs::create_directories(fFolder / "locked");
  // Reading and entering stay allowed, writing does not, so the failure comes from making the new
  // folder and not from finding its parent.
  stdfs::permissions(fFolder / "locked", stdfs::perms::owner_read | stdfs::perms::owner_exec);
  const auto operations = Operations();
  // The file "locked/x.txt" does not exist and need not: just its parent folder is taken from the
  // path. Both items therefore lead to the same locked folder.
  for (const auto& item : {Item(htFolder, "locked"), Item(htFile, "locked/x.txt")}) {
    try {
      operations->ExecuteCommandOnItems({item}, TShellCommand(saCreateNewFolder, "n"));
      ADD_FAILURE() << "no error for " << item->GetFullPath();
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), ERROR_ACCESS_DENIED);
    }
  }
  EXPECT_FALSE(stdfs::exists(fFolder / "locked/n"));
  // Gives the rights back, so that the temporary folder can be cleared away with the fixture.
  stdfs::permissions(fFolder / "locked", stdfs::perms::owner_all);
}

// Writes its arguments and working folder into a file next to itself.
std::string WriteRecordingProgram(const std::string& pFolder, const std::string& pName) {
  const std::string path = pFolder + "/" + pName;
  // The text goes to a second name first and is then renamed, so a reader waiting for ".out" does
  // not find it half written. The full path of mv is needed because the test narrows PATH to its
  // own folder.
  std::ofstream(path) << "#!/bin/sh\necho \"$(pwd) $*\" > \"$0.out.tmp\" && /bin/mv \"$0.out.tmp\" \"$0.out\"\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

// Waits up to 20 seconds for the output of a program that was started and not waited for. When the
// time runs out the missing file reads as an empty string, and the comparison in the test fails.
std::string AwaitRecordingOutput(const std::string& pProgram) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!stdfs::exists(pProgram + ".out") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ReadFileSystemTestFile(pProgram + ".out");
}

// Starts programs, so it runs as an ordinary account in a program of its own.
TEST_F(FileSystemRootOperationsTest, FoldersOpenInTheFileManagerAndTheTerminalAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "runs as an ordinary account";
  stdfs::create_directories(fFolder / "bin");
  // With just this folder in PATH an opener installed on the system cannot be found; at first the
  // folder is empty, which gives the error checked below.
  const TRootOpsEnvironment path("PATH", fFolder / "bin");
  const TRootOpsEnvironment terminal("TERMINAL", "my-terminal");
  const auto operations = Operations();
  const auto file = Item(htFile, "src/a.txt");
  const auto folder = Item(htFolder, "src/sub");
  // Without the opener the error names the file and what is missing.
  try {
    operations->ExecuteCommand(file, TShellCommand(saOpen));
    ADD_FAILURE() << "opened without an opener";
  } catch (const EOSError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(fFolder / "src/a.txt"), std::string::npos) << message;
    // The error has to name the program that is missing, so that the user knows what to install.
    EXPECT_NE(message.find("xdg-open"), std::string::npos) << message;
  }

  const std::string opener = WriteRecordingProgram(fFolder / "bin", "xdg-open");
  const std::string terminalProgram = WriteRecordingProgram(fFolder / "bin", "my-terminal");
  struct Case {
    std::shared_ptr<IHierarchicalObject> Item;
    TShellAction Action;
    std::string Program;
    std::string Expected;
  };
  // The opener runs in the working folder of the test and gets the path as its argument. The
  // terminal is started in the folder itself without arguments, which leaves the lone space before
  // the line end.
  const std::string here = stdfs::current_path().string();
  const Case cases[] = {
      {file, saOpen, opener, here + " " + (fFolder / "src/a.txt") + "\n"},
      {file, saExplore, opener, here + " " + (fFolder / "src") + "\n"},
      {folder, saExplore, opener, here + " " + (fFolder / "src/sub") + "\n"},
      {folder, saOpenCommandPrompt, terminalProgram, (fFolder / "src/sub") + " \n"},
  };
  for (const auto& c : cases) {
    // Three cases share the opener, so the output of the one before has to go, or the wait would
    // end at once with old text.
    stdfs::remove(c.Program + ".out");
    operations->ExecuteCommand(c.Item, TShellCommand(c.Action));
    EXPECT_EQ(AwaitRecordingOutput(c.Program), c.Expected) << GetShellActionVerb(c.Action);
  }
  // The terminal of the system comes first.
  const std::string systemTerminal = WriteRecordingProgram(fFolder / "bin", "x-terminal-emulator");
  operations->ExecuteCommand(file, TShellCommand(saOpenCommandPrompt));
  EXPECT_EQ(AwaitRecordingOutput(systemTerminal), (fFolder / "src") + " \n");
}

// Open on a row: an opener that starts and then fails (exit status 4, the
// action failed) reaches the user through the error dialog, naming the file.
TEST_F(FileSystemRootOperationsTest, AnOpenerThatFailsAfterItStartedIsReported) {
  stdfs::create_directories(fFolder / "bin");
  const TRootOpsEnvironment path("PATH", fFolder / "bin");
  // This opener can be started without trouble and then ends with a failure, so the error cannot
  // come from the start itself.
  std::ofstream(fFolder / "bin/xdg-open") << "#!/bin/sh\nexit 4\n";
  ::chmod((fFolder / "bin/xdg-open").c_str(), 0755);
  std::vector<std::string> dialogs;
  // The handler refers to the local list, so it is taken off again before the list goes, and
  // before the ASSERT that may leave the test early.
  SetErrorDialogHandler(
      [&dialogs](const std::exception& pError, std::string_view, bool) { dialogs.emplace_back(pError.what()); });

  Operations()->ExecuteCommand(Item(htFile, "src/a.txt"), TShellCommand(saOpen));
  // The command returns before the opener's failure is known. The test therefore serves the main
  // thread queue itself, in steps of 50 milliseconds, until a dialog arrives or 20 seconds have
  // passed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dialogs.empty() && std::chrono::steady_clock::now() < deadline) PumpMainThreadQueue(std::chrono::milliseconds(50));
  SetErrorDialogHandler({});

  // Exactly one dialog: the failure must be neither lost nor told twice.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(dialogs[0].find(fFolder / "src/a.txt"), std::string::npos) << dialogs[0];
  EXPECT_NE(dialogs[0].find("the action failed"), std::string::npos) << dialogs[0];
}

}  // namespace
}  // namespace qel
