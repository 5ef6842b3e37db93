#include "enumerators/RemoteStorageRootOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/ProgressControl.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::TOperationsTestItem;
using testing::TOperationsTestRoot;
using testing::TRecordingStorageService;
using testing::TScopedOperationsScanRoots;
using testing::TScopedUserStandIn;
using enum THierarchicalObjectType;
using enum TShellAction;

// The remote operations of a test: existence on the target through a set of paths.
class TRemoteOperationsUnderTest final : public TBaseRemoteStorageRootOperations {
 public:
  using TBaseRemoteStorageRootOperations::TBaseRemoteStorageRootOperations;
  std::vector<std::string> Existing;

  bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override {
    return std::ranges::find(Existing, pItem->GetFullPath()) != Existing.end();
  }
};

// Progress displays that report a cancel once they were advanced StepsBeforeCancel times.
class TCancellingProgress final : public TDummyProgressControl {
 public:
  explicit TCancellingProgress(int stepsBeforeCancel) : fStepsBeforeCancel(stepsBeforeCancel) {}
  [[nodiscard]] bool IsCancellationRequested() const override { return GetPosition() >= fStepsBeforeCancel; }

 private:
  const int fStepsBeforeCancel;
};

class RemoteStorageRootOperationsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetProgressControlFactory(nullptr); }

  [[nodiscard]] std::shared_ptr<TRemoteOperationsUnderTest> Operations() const {
    return New<TRemoteOperationsUnderTest>(fRoot);
  }

  TScopedUserStandIn fUser;
  const std::shared_ptr<TRecordingStorageService> fService = New<TRecordingStorageService>();
  const std::shared_ptr<TOperationsTestRoot> fRoot =
      TOperationsTestRoot::Create("https://host/dav", "webdav:", fService);
  TScopedOperationsScanRoots fScanRoots{{fRoot}};
  const std::shared_ptr<TOperationsTestItem> fFolder = fRoot->AddItem(htFolder, "https://host/dav/docs");
  const std::shared_ptr<TOperationsTestItem> fFile = fRoot->AddItem(htFile, "https://host/dav/docs/a.txt", "txt");
  testing::TTemporaryFolder fLocal;
};

TEST_F(RemoteStorageRootOperationsTest, StreamsServeUpToOneMebibyteUnlessForced) {
  const auto operations = Operations();
  fFile->SetPlain(TViewType::vt_Size, 1048576);
  const auto stream = operations->GetStream(fFile, false);
  ASSERT_TRUE(stream);
  char buffer[64] = {};
  std::uint32_t read = 0;
  // Fewer bytes than asked for: the whole file.
  (void)stream->Read(buffer, sizeof buffer, &read);
  EXPECT_EQ(std::string(buffer, read), "content of https://host/dav/docs/a.txt");

  fService->Calls.clear();
  fFile->SetPlain(TViewType::vt_Size, 1048577);
  EXPECT_EQ(operations->GetStream(fFile, false), nullptr);
  EXPECT_TRUE(fService->Calls.empty());
  EXPECT_TRUE(operations->GetStream(fFile, true));

  fService->DownloadFailure = [] { throw EOSError(ERROR_ACCESS_DENIED); };
  EXPECT_EQ(operations->GetStream(fFile, true), nullptr);
}

TEST_F(RemoteStorageRootOperationsTest, CopyGoesToTheServiceOrDownloadsByDestination) {
  const auto operations = Operations();
  fRoot->AddCreatable(htFile, "https://host/dav/b.txt");
  operations->ExecuteCommand(fFile, TShellCommand(saCopy, "https://host/dav/b.txt"));
  operations->ExecuteCommand(fFile, TShellCommand(saCopy, fLocal / "a.txt"));
  EXPECT_EQ(fService->Calls, (std::vector<std::string>{"copy https://host/dav/docs/a.txt -> https://host/dav/b.txt",
                                                       "download https://host/dav/docs/a.txt -> " + fLocal / "a.txt"}));
  // The copy on the service was reported to the root, which made the new item.
  EXPECT_TRUE(fRoot->Find("https://host/dav/b.txt"));

  try {
    operations->ExecuteCommand(fFile, TShellCommand(saCopy, "relative/b.txt"));
    FAIL() << "a relative destination is refused";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_PROTOCOL_UNREACHABLE);
    EXPECT_NE(std::string(error.what()).find("relative/b.txt"), std::string::npos);
  }

  // Without destination the path goes to the clipboard.
  operations->ExecuteCommand(fFile, saCopy);
  EXPECT_EQ(fUser.Clipboard->GetText(), "https://host/dav/docs/a.txt");
}

TEST_F(RemoteStorageRootOperationsTest, PasteUploadsTheListedFilesOnly) {
  const auto operations = Operations();
  const std::string file = fLocal.WriteFile("one.txt", "1");
  std::filesystem::create_directory(fLocal / "folder");

  // Only folders: nothing uploaded, nothing reported.
  fUser.Clipboard->SetFileList({fLocal / "folder"});
  operations->ExecuteCommand(fFolder, saPaste);
  EXPECT_TRUE(fService->Calls.empty());
  EXPECT_EQ(fFolder->Refreshes, 0);

  fUser.Clipboard->SetFileList({fLocal / "folder", file, fLocal / "missing.txt"});
  operations->ExecuteCommand(fFolder, saPaste);
  EXPECT_EQ(fService->Calls, std::vector<std::string>{"upload " + file + " -> https://host/dav/docs"});
  EXPECT_EQ(fFolder->Refreshes, 1);
}

TEST_F(RemoteStorageRootOperationsTest, PasteWithoutFileListOrUrlIsInvalidData) {
  const auto operations = Operations();
  fUser.Clipboard->SetText("just some words");
  try {
    operations->ExecuteCommand(fFolder, saPaste);
    FAIL() << "a paste without file list is refused";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_DATA);
  }
}

TEST_F(RemoteStorageRootOperationsTest, PastedUrlsAreCopiedToFreeNamesUntilCancelled) {
  const auto operations = Operations();
  operations->Existing = {"https://host/dav/docs/a.txt"};
  fUser.Clipboard->SetText("https://host/dav/a.txt\r\nhttps://host/dav/b.txt\r\nhttps://host/dav/c.txt\r\n");
  SetProgressControlFactory([](TProgressDialogOptions, const TProgressDialogStrings&) {
    return std::shared_ptr<IQelProgressControl>(New<TCancellingProgress>(1));
  });
  operations->ExecuteCommand(fFolder, saPaste);
  EXPECT_EQ(fService->Calls,
            (std::vector<std::string>{"copy https://host/dav/a.txt -> https://host/dav/docs/a%20-%20Copy.txt",
                                      "copy https://host/dav/b.txt -> https://host/dav/docs/b.txt"}));
  EXPECT_EQ(fFolder->Refreshes, 1);
}

TEST_F(RemoteStorageRootOperationsTest, RenameIsACopyUnderTheNewNameAndADelete) {
  Operations()->ExecuteCommand(fFile, TShellCommand(saRename, "b.txt"));
  EXPECT_EQ(fService->Calls,
            (std::vector<std::string>{"copy https://host/dav/docs/a.txt -> https://host/dav/docs/b.txt",
                                      "delete https://host/dav/docs/a.txt"}));
  EXPECT_EQ(fFile->SetName, "b.txt");
}

TEST_F(RemoteStorageRootOperationsTest, DeleteReportsRemovalsAndExpandsFileCollections) {
  const auto operations = Operations();
  operations->ExecuteCommand(fFile, saDelete);
  EXPECT_EQ(fRoot->PathChanges, std::vector<std::string>{"4 https://host/dav/docs/a.txt"});

  const auto collection = testing::TFakeResultRoot::Create("https://host/dav");
  const auto set = collection->Top()->AddFileCollection("set");
  set->AddMember(fRoot->AddItem(htFile, "https://host/dav/x.txt"));
  set->AddMember(fRoot->AddItem(htFile, "https://host/dav/y.txt"));
  fService->Calls.clear();
  fUser.DialogAnswer = 6;
  operations->ExecuteCommandOnItems({set}, saDeleteNoUndo);
  EXPECT_EQ(fService->Calls,
            (std::vector<std::string>{"delete https://host/dav/x.txt noundo", "delete https://host/dav/y.txt noundo"}));
}

TEST_F(RemoteStorageRootOperationsTest, ASignInThatFailedStopsTheCommandsAndTheRootsQuestions) {
  struct Case {
    TAuthenticationState State;
    bool Expected;
  };
  for (const auto& c : {Case{TAuthenticationState::None, true}, Case{TAuthenticationState::Authenticated, true},
                        Case{TAuthenticationState::Failed, false}, Case{TAuthenticationState::Cancelled, false}}) {
    SCOPED_TRACE(EnumToString(c.State));
    fRoot->SetState(RootStateBit(rsAccessible));
    fService->State = c.State;
    EXPECT_EQ(Operations()->CanOperate(), c.Expected);
    EXPECT_EQ(HasState(fRoot->GetState(), rsAccessible), c.Expected);
  }
  // A root without storage service offers no commands; the path still.
  const auto bare = TOperationsTestRoot::Create("https://other", "webdav:");
  const auto operations = New<TBaseRemoteStorageRootOperations>(bare);
  EXPECT_FALSE(operations->CanOperate());
  EXPECT_FALSE(operations->SupportsCommand(saCopy, nullptr));
  EXPECT_TRUE(operations->SupportsCommand(saCopyPath, nullptr));
  EXPECT_EQ(operations->GetProtocol(), "webdav");
}

// A clipboard that cannot be read.
class TLockedClipboard final : public TInProcessClipboard {
 public:
  std::string GetText() override { throw EClipboardException("locked"); }
};

TEST_F(RemoteStorageRootOperationsTest, PasteIsOfferedForFileListsAndSshTextIntoFolders) {
  const auto operations = Operations();
  struct Case {
    const char* Name;
    std::function<void()> Fill;
    bool IntoNothing;
    bool IntoFolder;
    bool IntoFile;
  };
  const Case cases[] = {
      {"file list", [this] { fUser.Clipboard->SetFileList({"/tmp/a"}); }, true, true, false},
      {"ssh text", [this] { fUser.Clipboard->SetText("SSH://host/a"); }, true, true, false},
      {"other text", [this] { fUser.Clipboard->SetText("https://host/a"); }, false, false, false},
      {"unreadable", [] { SetClipboardAccess(New<TLockedClipboard>()); }, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Fill();
    EXPECT_EQ(operations->CanPaste(nullptr), c.IntoNothing);
    EXPECT_EQ(operations->CanPaste(fFolder), c.IntoFolder);
    EXPECT_EQ(operations->CanPaste(fFile), c.IntoFile);
  }
}

}  // namespace
}  // namespace qel
