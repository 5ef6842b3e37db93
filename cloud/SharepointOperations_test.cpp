#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cloud/SharePointTesting.h"
#include "cloud/SharepointOperations.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "platform/OsError.h"
#include "enumerators/RootOperationsTesting.h"
#include "tests/PathsTesting.h"

namespace qel::sharepointopstest {

using namespace qel::testing;

class SharepointOperationsTest : public SharePointServiceTest {
 protected:
  void SetUp() override {
    SharePointServiceTest::SetUp();
    if (IsSkipped()) return;
    fRootObject = TOperationsTestRoot::Create(Url("/sites/a/Docs"), "sharepoint:", fService);
    fOperations = New<TSharepointOperations>(fRootObject);
  }

  std::shared_ptr<TOperationsTestItem> Item(THierarchicalObjectType type, const std::string& path) {
    auto item = fRootObject->AddItem(type, Url(path));
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName),
                  Url(path.substr(0, path.find_last_of('/'))));
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), path.substr(path.find_last_of('/') + 1));
    return item;
  }

  std::shared_ptr<TOperationsTestRoot> fRootObject;
  std::shared_ptr<TSharepointOperations> fOperations;
};

// The browser gets the document for viewing, or its folder; a "?" in a
// name stays part of the path.
TEST_F(SharepointOperationsTest, OpenAndNavigateHandTheBrowserTheDocumentOrItsFolder) {
  EXPECT_EQ(fOperations->GetCommandCaption(TShellAction::saDefault), "&Open in browser");
  EXPECT_EQ(fOperations->GetCommandCaption(TShellAction::saExplore), "&Navigate to here in browser");
  const auto report = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/Report.docx");
  EXPECT_EQ(TSharepointOperations::BrowserAddress(*report, TShellAction::saExplore), Url("/sites/a/Docs"));
  const auto odd = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/why?a=b.txt");
  EXPECT_EQ(TSharepointOperations::BrowserAddress(*odd, TShellAction::saDefault),
            Url("/sites/a/Docs/why%3Fa%3Db.txt?web=1"));

  const TTemporaryFolder bin;
  const TScopedEnvironment path("PATH", bin.Path());
  const std::string arguments = bin / "arguments";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << arguments << ".part'\n"
                                  << "/bin/cp '" << arguments << ".part' '" << arguments << "'\n";
  ::chmod((bin / "xdg-open").c_str(), 0755);
  const auto readArguments = [&](const std::size_t lines) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
      std::stringstream content;
      content << std::ifstream(arguments).rdbuf();
      text = content.str();
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text;
  };
  fOperations->ExecuteCommand(report, TShellCommand(TShellAction::saDefault));
  EXPECT_EQ(readArguments(1), Url("/sites/a/Docs/Report.docx?web=1") + "\n");
  fOperations->ExecuteCommand(report, TShellCommand(TShellAction::saExplore));
  EXPECT_EQ(readArguments(2), Url("/sites/a/Docs/Report.docx?web=1") + "\n" + Url("/sites/a/Docs") + "\n");
}

TEST_F(SharepointOperationsTest, PasteIsOfferedForFileListsAndAddressesOfTheFoldersSchemeAndHost) {
  const TScopedUserStandIn user;
  const auto folder = Item(THierarchicalObjectType::htFolder, "/sites/a/Docs/Archive");
  const auto file = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/notes.txt");
  struct TCase {
    const char* Name;
    std::string Text;
    bool FileList;
    std::shared_ptr<IHierarchicalObject> Target;
    bool Offered;
  };
  const std::vector<TCase> cases{
      {"same host on a folder", Url("/sites/b/x.txt"), false, folder, true},
      {"other host", "https://elsewhere.example/x.txt", false, folder, false},
      {"other scheme", "ftp://127.0.0.1/x.txt", false, folder, false},
      {"on a file", Url("/sites/b/x.txt"), false, file, false},
      {"file list on a folder", "", true, folder, true},
      {"file list on a file", "", true, file, false},
      {"address without target", "HTTPS://anywhere/x", false, nullptr, true},
      {"plain text without target", "notes", false, nullptr, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.FileList)
      user.Clipboard->SetFileList({"/tmp/x.txt"});
    else
      user.Clipboard->SetText(c.Text);
    EXPECT_EQ(fOperations->CanPaste(c.Target), c.Offered);
    EXPECT_EQ(fOperations->SupportsCommand(TShellCommand(TShellAction::saPaste), c.Target), c.Offered);
  }
}

TEST_F(SharepointOperationsTest, NewFolderDeleteAndRenameGoToTheService) {
  const auto docs = Item(THierarchicalObjectType::htFolder, "/sites/a/Docs");
  const auto notes = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/notes.txt");
  TShellCommand newFolder(TShellAction::saCreateNewFolder);
  try {
    fOperations->ExecuteCommand(docs, newFolder);
    FAIL() << "created";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(), "A folder needs a name.");
  }
  newFolder.Destination = "New";
  try {
    fOperations->ExecuteCommand(notes, newFolder);
    FAIL() << "created";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(), "Creating a subfolder of a file is not possible.");
  }
  EXPECT_FALSE(fOperations->SupportsCommand(newFolder, notes));
  EXPECT_TRUE(fOperations->SupportsCommand(newFolder, docs));
  fOperations->ExecuteCommand(docs, newFolder);
  EXPECT_TRUE(fFake.Folders.contains("/sites/a/Docs/New"));

  TShellCommand rename(TShellAction::saRename);
  rename.Destination = "renamed.txt";
  fOperations->ExecuteCommand(notes, rename);
  EXPECT_TRUE(fFake.Files.contains("/sites/a/Docs/renamed.txt"));

  const auto report = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/report.docx");
  fOperations->ExecuteCommand(report, TShellCommand(TShellAction::saDelete));
  EXPECT_FALSE(fFake.Files.contains("/sites/a/Docs/report.docx"));
  EXPECT_EQ(fFake.Count("/recycle()"), 1);
}

TEST_F(SharepointOperationsTest, APreviewStreamOfALargeDocumentNeedsForce) {
  const std::string content(2 * 1024 * 1024, 'x');
  fFake.Files["/sites/a/Docs/big.bin"] = TFakeFile{content, 7, 0};
  const auto big = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/big.bin");
  big->SetPlain(TViewType::vt_Size, static_cast<std::int64_t>(content.size()));
  EXPECT_EQ(fOperations->GetStream(big, false), nullptr);
  const auto stream = fOperations->GetStream(big, true);
  ASSERT_NE(stream, nullptr);
  TStatStg stat{};
  ASSERT_EQ(stream->Stat(stat, 1), S_OK);
  EXPECT_EQ(stat.Size, content.size());
  EXPECT_EQ(fOperations->GetStream(Item(THierarchicalObjectType::htFolder, "/sites/a/Docs/Archive"), true), nullptr);
}

TEST_F(SharepointOperationsTest, ARootWithoutSharePointServiceRefusesEveryCommand) {
  const auto root = TOperationsTestRoot::Create(Url("/sites/a/Docs"), "sharepoint:", New<TRecordingStorageService>());
  const auto operations = New<TSharepointOperations>(root);
  const auto item = root->AddItem(THierarchicalObjectType::htFile, Url("/sites/a/Docs/notes.txt"));
  for (const TShellAction action : {TShellAction::saDefault, TShellAction::saDelete, TShellAction::saRename}) {
    try {
      operations->ExecuteCommand(item, TShellCommand(action));
      ADD_FAILURE() << "ran";
    } catch (const EInvalidOperation& error) {
      EXPECT_EQ(error.Message(), "A ISharePointStorageService is required to perform operations.");
    }
  }
}

// A cancelled sign-in during a command takes the root's access flag, so that
// the views stop asking the target; the error reaches the caller.
class TCancelledSignInService final : public TSharePointStorageService {
 public:
  explicit TCancelledSignInService(const TURL& url)
      : TSharePointStorageService(url, TAuthTypes{TAuthType::atHTTP}, nullptr) {
    SetAuthenticationState(TAuthenticationState::Cancelled);
  }
};

TEST_F(SharepointOperationsTest, ACancelledSignInDuringACommandMarksTheRootInaccessible) {
  const auto root = TOperationsTestRoot::Create(Url("/sites/a/Docs"), "sharepoint:",
                                                New<TCancelledSignInService>(Site()));
  const auto operations = New<TSharepointOperations>(root);
  const auto notes = root->AddItem(THierarchicalObjectType::htFile, Url("/sites/a/Docs/notes.txt"));
  ASSERT_TRUE(HasState(root->GetState(), rsAccessible));
  try {
    operations->ExecuteCommand(notes, TShellCommand(TShellAction::saRename, "other.txt"));
    FAIL() << "renamed";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_CANCELLED);
  }
  EXPECT_FALSE(HasState(root->GetState(), rsAccessible));
  EXPECT_TRUE(fFake.Files.contains("/sites/a/Docs/notes.txt"));
}

}  // namespace qel::sharepointopstest
