#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/logging/ErrorDialog.h"
#include "enumerators/RootOperationsTesting.h"
#include "enumerators/ShellPathCommands.h"
#include "fileops/FileOperation.h"
#include "fileops/MetaRootOperations.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file fails the comparison
// with the expected bytes.
std::string PasteReadAll(const std::string& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Zero means that the command succeeded; for diff, that it found no difference. Callers put paths
// in single quotes, so the temporary folder's own path must not contain one.
int PasteShell(const std::string& pCommand) { return std::system(pCommand.c_str()); }

// What the completion handler heard of one paste.
struct TPasteReport {
  TFileOperationType Type = TFileOperationType::NoOperation;
  std::vector<std::string> Errors;
  bool Cancelled = false;
};

// A tree with a folder to paste (Docs), a loose file whose name the box
// already holds, a link to Docs, and the box to paste into.
class MetaRootPasteTest : public ::testing::Test {
 protected:
  MetaRootPasteTest() {
    stdfs::create_directories(fFolder / "src/Docs/sub/deeper");
    stdfs::create_directories(fFolder / "box");
    fFolder.WriteFile("src/Docs/a.txt", "a");
    // A quote, a space and "$(x)" in one name: a paste that handed names to a shell unquoted would
    // lose or change this file.
    fFolder.WriteFile("src/Docs/sub/it's $(x).txt", "quote");
    fFolder.WriteFile("src/Docs/sub/deeper/b.txt", "b");
    fFolder.WriteFile("src/loose.txt", "new bytes");
    // Same name as the source file but other bytes, so the content tells which of the two
    // survived.
    fFolder.WriteFile("box/loose.txt", "old bytes");
    // The target is relative to the link's own folder, so the link in the copied reference tree
    // leads to that tree's Docs.
    stdfs::create_directory_symlink("Docs", fFolder / "src/link");
    // Taken last, when the source is complete. "before" does not exist yet, so cp creates it as
    // the copy itself and does not put "src" inside it; -a keeps the link a link.
    EXPECT_EQ(PasteShell("cp -a '" + (fFolder / "src") + "' '" + (fFolder / "before") + "'"), 0);
    SetErrorDialogHandler([this](const std::exception& pError, std::string_view, bool) {
      fErrorDialogs.emplace_back(pError.what());
    });
  }
  // The handler captures the fixture and is removed here, before the members it writes to are
  // destroyed.
  ~MetaRootPasteTest() override { SetErrorDialogHandler({}); }

  // Pastes what the clipboard holds on the folder's row and waits for the
  // handler (which the engine reaches on the main thread).
  void PasteInto(const std::string& pRelative) {
    const auto folder = TFileOperation::CreateObjectForPath(fFolder / pRelative, nullptr, true);
    const auto operations = TMetaRootOperations::Create(
        nullptr, [this](const TFileOperationOptions& pOptions, const THierarchicalObjects&,
                        const THierarchicalObjects& pErrors, bool pCancelled) {
          TPasteReport report{pOptions.OperationType, {}, pCancelled};
          for (const auto& item : pErrors) report.Errors.push_back(item->GetFullPath());
          fReports.push_back(report);
        });
    operations->ExecuteCommandOnItems({folder}, TShellCommand(TShellAction::saPaste));
    // Waits about 10 seconds at most (1000 steps of 10 ms). A test that pastes twice must clear
    // fReports first: with an old report present the loop ends at once and the check below passes
    // on that old report.
    for (int step = 0; step < 1000 && fReports.empty(); ++step) {
      PumpMainThreadQueue();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(fReports.size(), 1u) << "the paste did not end";
  }
  void ExpectSameTree(const std::string& pLeft, const std::string& pRight) {
    // Entries found on one side only count as differences too. Links are compared as links, not by
    // what they lead to.
    EXPECT_EQ(PasteShell("diff -r --no-dereference '" + pLeft + "' '" + pRight + "'"), 0);
  }

  testing::TTemporaryFolder fFolder;
  testing::TScopedUserStandIn fUser;
  std::vector<TPasteReport> fReports;
  std::vector<std::string> fErrorDialogs;
};

TEST_F(MetaRootPasteTest, ACopyPasteCopiesTheTreeAndATakenNameGetsAFreeOneWithoutOverwriting) {
  // The second argument is false for a copy and true for a cut.
  PutPathsOnClipboard({fFolder / "src/Docs", fFolder / "src/loose.txt"}, false);
  PasteInto("box");
  EXPECT_EQ(fReports[0].Type, TFileOperationType::CopyOperation);
  EXPECT_TRUE(fReports[0].Errors.empty());
  EXPECT_TRUE(fErrorDialogs.empty());
  ExpectSameTree(fFolder / "before/Docs", fFolder / "box/Docs");
  ExpectSameTree(fFolder / "before", fFolder / "src");
  // The box's own file stays as it was; the pasted one sits beside it.
  EXPECT_EQ(PasteReadAll(fFolder / "box/loose.txt"), "old bytes");
  EXPECT_EQ(PasteReadAll(fFolder / "box/loose - Copy.txt"), "new bytes");
  // Nobody was asked about the taken name, and a copy stays on the clipboard.
  EXPECT_TRUE(fUser.Dialogs.empty());
  // The fallback to an empty list turns a cleared clipboard into a failed comparison, not an
  // exception.
  EXPECT_EQ(fUser.Clipboard->GetFileList().value_or(std::vector<std::string>{}).size(), 2u);
}

TEST_F(MetaRootPasteTest, ACutPasteMovesTheTreeAndKeepsOnlyTheItemsLeftOnTheClipboard) {
  PutPathsOnClipboard({fFolder / "src/Docs"}, true);
  PasteInto("box");
  EXPECT_EQ(fReports[0].Type, TFileOperationType::MoveOperation);
  ExpectSameTree(fFolder / "before/Docs", fFolder / "box/Docs");
  EXPECT_FALSE(stdfs::exists(fFolder / "src/Docs"));
  // The moved paths are gone: the clipboard no longer offers them.
  EXPECT_FALSE(fUser.Clipboard->GetFileList().has_value());

  // One item gone meanwhile: the other still arrives, one message names the
  // one left (the handler is not to tell again), and it stays cut.
  fReports.clear();
  // The fixture never creates "gone.txt", so this path is missing from the start. The target
  // "box/Docs" exists because the first paste moved it there, and it holds no "loose.txt", so the
  // name stays unchanged.
  PutPathsOnClipboard({fFolder / "src/gone.txt", fFolder / "src/loose.txt"}, true);
  PasteInto("box/Docs");
  EXPECT_EQ(PasteReadAll(fFolder / "box/Docs/loose.txt"), "new bytes");
  EXPECT_TRUE(fReports[0].Errors.empty());
  ASSERT_EQ(fErrorDialogs.size(), 1u);
  EXPECT_NE(fErrorDialogs[0].find("could be pasted into \"" + (fFolder / "box/Docs") + "\""), std::string::npos)
      << fErrorDialogs[0];
  EXPECT_NE(fErrorDialogs[0].find(fFolder / "src/gone.txt"), std::string::npos) << fErrorDialogs[0];
  EXPECT_EQ(fUser.Clipboard->GetFileList(), std::vector<std::string>{fFolder / "src/gone.txt"});
  // Only the move bit is tested; other bits may be set beside it.
  EXPECT_EQ(fUser.Clipboard->GetPreferredDropEffect() & kDropEffectMove, kDropEffectMove);
}

TEST_F(MetaRootPasteTest, AFolderPastedIntoItselfOrItsOwnSubFolderIsRefusedAndTouchesNothing) {
  struct TCase {
    const char* Name;
    const char* Into;
    bool Cut;
  };
  for (const TCase& c : {TCase{"copy into its child", "src/Docs/sub", false},
                         TCase{"cut into its grandchild", "src/Docs/sub/deeper", true},
                         TCase{"cut into itself", "src/Docs", true},
                         TCase{"copy into its child through a link", "src/link/sub", false}}) {
    SCOPED_TRACE(c.Name);
    fReports.clear();
    fErrorDialogs.clear();
    PutPathsOnClipboard({fFolder / "src/Docs"}, c.Cut);
    PasteInto(c.Into);
    ASSERT_EQ(fErrorDialogs.size(), 1u);
    EXPECT_NE(fErrorDialogs[0].find("cannot be copied or moved into"), std::string::npos) << fErrorDialogs[0];
    // The failed object is the folder pasted into, not the one on the clipboard.
    EXPECT_EQ(fReports[0].Errors, std::vector<std::string>{fFolder / c.Into});
    // Checked in each round, because the next case starts from the same tree.
    ExpectSameTree(fFolder / "before", fFolder / "src");
  }
}

TEST_F(MetaRootPasteTest, ACutPastedWhereTheFilesAreDoesNothing) {
  PutPathsOnClipboard({fFolder / "src/loose.txt"}, true);
  const auto folder = TFileOperation::CreateObjectForPath(fFolder / "src", nullptr, true);
  TMetaRootOperations::Create(nullptr)->ExecuteCommandOnItems({folder}, TShellCommand(TShellAction::saPaste));
  // Nothing is reported for this paste, so PasteInto would wait in vain. A fixed wait of about
  // half a second (50 steps of 10 ms) gives a move started by mistake time to show in the tree.
  for (int step = 0; step < 50; ++step) {
    PumpMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A renamed file such as "loose - Copy.txt" would show up here as a difference.
  ExpectSameTree(fFolder / "before", fFolder / "src");
  EXPECT_TRUE(fErrorDialogs.empty());
}

}  // namespace
}  // namespace qel
