#include "enumerators/ZipOperations.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/RootOperationsTesting.h"
#include "enumerators/ZipArchiveTesting.h"
#include "model/RootOperations.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::TOperationsTestItem;
using testing::TOperationsTestRoot;
using testing::TScopedOperationsScanRoots;
using testing::TScopedUserStandIn;
constexpr auto kZipOpsFile = THierarchicalObjectType::htFile;
constexpr auto kZipOpsFolder = THierarchicalObjectType::htFolder;

// What counts as a program is decided by the ".exe" name; these bytes only serve to recognise the
// extracted file.
const std::string kZipOpsProgram = "MZ program bytes";

// The names of an archive, implied folders included, sorted.
std::vector<std::string> ZipOpsNames(const std::string& zip) {
  // Reads through ResolveZipFile, not through the operations under test. Sorting is by byte value,
  // so "Docs/" comes before "bin/" in the expected lists.
  const auto names = ResolveZipFile(zip)->GetFileNames();
  std::vector<std::string> sorted(names->begin(), names->end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

class ZipOperationsTest : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, so the service and the root are
  // created before the archive file is written.
  ZipOperationsTest() {
    TQelGlobalContainer::Build();
    // The names are chosen to collide: report.txt is a prefix of report.txt.bak, and docs/ and
    // Docs/ differ only in case. A command that matches names too loosely changes a neighbour and
    // shows up in the lists.
    testing::WriteZipTestArchive(fZip, {{"docs/", ""},
                                        {"docs/report.txt", "report"},
                                        {"docs/report.txt.bak", "old report"},
                                        {"docs/sub/deep.txt", "deep"},
                                        {"Docs/upper.txt", "upper"},
                                        {"bin/setup.exe", kZipOpsProgram},
                                        {"bin/helper.dll", "helper"}});
    SetZipOpenFileHandler([this](const std::string& path) { fOpened.push_back(path); });
  }
  // The handler captures this fixture, so it has to go before fOpened is destroyed.
  ~ZipOperationsTest() override { SetZipOpenFileHandler(nullptr); }

  [[nodiscard]] std::shared_ptr<TZipOperations> Operations() const { return New<TZipOperations>(fRoot); }
  // Adds an item by path without looking into the archive, so a test can also name an entry that
  // does not exist.
  std::shared_ptr<TOperationsTestItem> File(const std::string& inner) {
    return fRoot->AddItem(kZipOpsFile, fZip + "/" + inner);
  }
  std::shared_ptr<TOperationsTestItem> Folder(const std::string& inner) {
    return fRoot->AddItem(kZipOpsFolder, fZip + "/" + inner);
  }

  // The order of these members matters: the archive path needs the folder, the service needs the
  // path, and the root needs both.
  testing::TTemporaryFolder fFolder;
  const std::string fZip = fFolder.Path() + "/archive.zip";
  TScopedUserStandIn fUser;
  const std::shared_ptr<TZipStorageService> fService = New<TZipStorageService>(fZip);
  const std::shared_ptr<TOperationsTestRoot> fRoot = TOperationsTestRoot::Create(fZip, "zip:", fService);
  TScopedOperationsScanRoots fScanRoots{{fRoot}};
  std::vector<std::string> fOpened;
};

// A program inside an archive may need the other files there, so opening one
// asks first; any other file opens at once from its own temporary folder.
TEST_F(ZipOperationsTest, OpeningExtractsIntoANewTemporaryFolderAfterTheUsersChoice) {
  struct TCase {
    std::string Inner;
    int Answer;
    bool Asked;
    std::string Opened;                  // relative to the new folder; empty: nothing opened
    std::vector<std::string> Extracted;  // relative to the new folder
  };
  // The last case sets the closed answer but still opens its file, which shows that the answer is
  // not consulted when no dialog appears.
  const TCase cases[] = {
      {"bin/setup.exe", kTaskDialogClosed, true, "", {}},
      {"bin/setup.exe", kZipRunAnywayChoice, true, "setup.exe", {"setup.exe"}},
      {"bin/setup.exe", kZipExtractFilesChoice, true, "bin/setup.exe",
       {"Docs/upper.txt", "bin/helper.dll", "bin/setup.exe", "docs/report.txt", "docs/report.txt.bak",
        "docs/sub/deep.txt"}},
      {"docs/report.txt", kTaskDialogClosed, false, "report.txt", {"report.txt"}},
  };
  for (const auto& c : cases) {
    fUser.Dialogs.clear();
    fOpened.clear();
    fUser.DialogAnswer = c.Answer;
    Operations()->ExecuteCommand(File(c.Inner), TShellAction::saOpen);
    EXPECT_EQ(!fUser.Dialogs.empty(), c.Asked) << c.Inner;
    // Fatal, because front() below needs an element.
    ASSERT_EQ(fOpened.size(), c.Opened.empty() ? 0U : 1U) << c.Inner;
    if (c.Opened.empty()) continue;
    const std::string opened = fOpened.front();
    ASSERT_TRUE(opened.ends_with("/" + c.Opened)) << opened;
    // Cutting the relative part off the opened path gives the new folder: for "bin/setup.exe" the
    // last 13 characters go, leaving a path that ends in "/".
    const fs::path folder = opened.substr(0, opened.size() - c.Opened.size());
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.Extracted) << c.Inner;
    if (c.Answer == kZipRunAnywayChoice) {
      EXPECT_EQ(testing::ReadExtractedTestFile(opened), kZipOpsProgram);
      struct stat info {};
      ASSERT_EQ(::stat(opened.c_str(), &info), 0);
      // 0222 covers the write bits of owner, group and others; a mode of 0444 gives 0.
      EXPECT_EQ(info.st_mode & 0222, 0U) << "the single file is read-only";
    }
    // OpenItem leaves the folder in place for the opened program, so the test removes it.
    fs::remove_all(folder);
  }
}

// Extracting for the open command restores paths from entry names: a name
// that climbs out of the folder stops it before anything is written.
TEST_F(ZipOperationsTest, ExtractingAllRefusesEntriesThatLeaveTheFolder) {
  const std::string evil = fFolder.Path() + "/evil.zip";
  testing::WriteZipTestArchive(evil, {{"app/setup.exe", kZipOpsProgram}, {"../../escaped.txt", "x"}});
  const auto root = TOperationsTestRoot::Create(evil, "zip:", New<TZipStorageService>(evil));
  const auto item = root->AddItem(kZipOpsFile, evil + "/app/setup.exe");
  // Extracting everything is the choice that reaches the second entry. Running anyway would
  // download just app/setup.exe, whose own name is harmless.
  fUser.DialogAnswer = kZipExtractFilesChoice;
  try {
    New<TZipOperations>(root)->ExecuteCommand(item, TShellAction::saOpen);
    ADD_FAILURE() << "the escaping entry was extracted";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_ACCESS_DENIED);
  }
  // The exception leaves OpenItem before the handler is called, so the program that was asked for
  // is not opened either.
  EXPECT_TRUE(fOpened.empty());
}

TEST_F(ZipOperationsTest, CopiesStayInsideGoToAnotherArchiveOrOut) {
  const std::string other = fFolder.Path() + "/other.zip";
  testing::WriteZipTestArchive(other, {{"keep.txt", "keep"}});
  const std::string outside = fFolder.Path() + "/out/copied.txt";
  const auto item = File("docs/report.txt");
  // The three destinations are the same archive, a second archive and a plain path. The folder
  // out/ does not exist beforehand, so copying has to create it.
  for (const std::string& destination : {fZip + "/copy/report.txt", other + "/in/report.txt", outside})
    Operations()->ExecuteCommand(item, TShellCommand(TShellAction::saCopy, destination));

  EXPECT_EQ(testing::ReadZipEntryStream(*ResolveZipFile(fZip)->GetStream("copy/report.txt")), "report");
  const auto target = ResolveZipFile(other);
  EXPECT_EQ(testing::ReadZipEntryStream(*target->GetStream("in/report.txt")), "report");
  // The copy must add to the other archive without replacing what it held.
  EXPECT_EQ(testing::ReadZipEntryStream(*target->GetStream("keep.txt")), "keep");
  EXPECT_EQ(testing::ReadExtractedTestFile(outside), "report");
}

TEST_F(ZipOperationsTest, PasteAddsFilesAndFoldersIntoTheFolder) {
  const std::string local = fFolder.Path() + "/local";
  fs::create_directories(local + "/album/inner");
  std::ofstream(local + "/album/inner/photo.jpg") << "jpg";
  std::ofstream(local + "/loose.txt") << "loose";
  // Paste takes its sources from the clipboard's file list. It has no case of its own in
  // ExecuteCommand and runs through the base class, with CanUploadFolders allowing the folder
  // album.
  fUser.Clipboard->SetFileList({local + "/album", local + "/loose.txt"});
  Operations()->ExecuteCommand(Folder("bin"), TShellAction::saPaste);

  const auto archive = ResolveZipFile(fZip);
  // The pasted folder keeps its own name and its inner structure below bin/.
  EXPECT_EQ(testing::ReadZipEntryStream(*archive->GetStream("bin/album/inner/photo.jpg")), "jpg");
  EXPECT_EQ(testing::ReadZipEntryStream(*archive->GetStream("bin/loose.txt")), "loose");
}

TEST_F(ZipOperationsTest, RenameNewFolderAndDeleteChangeTheArchive) {
  const auto operations = Operations();
  const auto renamed = File("docs/report.txt");
  operations->ExecuteCommand(renamed, TShellCommand(TShellAction::saRename, "summary.txt"));
  // The item is told its new name too, not just the archive.
  EXPECT_EQ(renamed->SetName, "summary.txt");
  // docs/report.txt.bak must keep its name although it starts with the renamed one.
  EXPECT_EQ(ZipOpsNames(fZip), (std::vector<std::string>{"Docs/", "Docs/upper.txt", "bin/", "bin/helper.dll",
                                                        "bin/setup.exe", "docs/", "docs/report.txt.bak",
                                                        "docs/sub/", "docs/sub/deep.txt", "docs/summary.txt"}));
  operations->ExecuteCommand(Folder("bin"), TShellCommand(TShellAction::saCreateNewFolder, "tools"));
  // Deleting a folder removes what lies below it in the same case only.
  operations->ExecuteCommand(Folder("docs"), TShellAction::saDeleteNoUndo);

  // The new folder is listed as "bin/tools/" although nothing lies in it. Docs/ survives the
  // deletion of docs/.
  EXPECT_EQ(ZipOpsNames(fZip), (std::vector<std::string>{"Docs/", "Docs/upper.txt", "bin/", "bin/helper.dll",
                                                        "bin/setup.exe", "bin/tools/"}));
}

TEST_F(ZipOperationsTest, ANewFolderNeedsANameAndAFolder) {
  const auto operations = Operations();
  const std::pair<std::shared_ptr<TOperationsTestItem>, std::string> cases[] = {
      {File("docs/report.txt"), "Creating a subfolder of a file is not possible."},
      {Folder("docs"), "A folder needs a name."},
  };
  // The file gets the valid name "x" and the folder an empty one, so each case breaks exactly one
  // rule and the message shows which check refused it.
  for (const auto& [item, message] : cases) {
    try {
      operations->ExecuteCommand(item, TShellCommand(TShellAction::saCreateNewFolder, item->IsFolder() ? "" : "x"));
      ADD_FAILURE() << message;
    } catch (const EInvalidOperation& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
}

TEST_F(ZipOperationsTest, ItemsAreValidWhileTheArchiveHoldsThem) {
  const auto operations = Operations();
  struct TCase {
    std::shared_ptr<TOperationsTestItem> Item;
    bool Valid;
  };
  // The root item ends in "/" and is accepted as the archive itself, without an entry of that
  // name. The last case differs from a stored entry only in case and is therefore not valid.
  const TCase cases[] = {
      {nullptr, true},
      {fRoot->AddItem(kZipOpsFolder, fZip + "/"), true},
      {File("docs/report.txt"), true},
      {Folder("docs/sub"), true},  // an implied folder, named as an index root names it
      {Folder("docs/sub/"), true},
      {File("docs/missing.txt"), false},
      {File("DOCS/report.txt"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(operations->CheckIfValid(c.Item), c.Valid) << (c.Item ? c.Item->GetFullPath() : "nil");
}

TEST_F(ZipOperationsTest, FileContentIsServedWhateverItsSize) {
  // 2 * 1048576 + 3 is 2097155 bytes, an odd length that does not end on a block of a power of
  // two.
  const std::string large(2 * 1048576 + 3, 'L');
  const std::string zip = fFolder.Path() + "/large.zip";
  testing::WriteZipTestArchive(zip, {{"big.bin", large}});
  const auto root = TOperationsTestRoot::Create(zip, "zip:", New<TZipStorageService>(zip));
  const auto file = root->AddItem(kZipOpsFile, zip + "/big.bin");
  file->SetPlain(TViewType::vt_Size, static_cast<std::int64_t>(large.size()));
  const auto operations = New<TZipOperations>(root);
  // The content comes back although pForce is false.
  const auto stream = operations->GetStream(file, false);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(testing::ReadZipEntryStream(*stream), large);
  // Here pForce is true, and a folder still has no stream.
  EXPECT_EQ(operations->GetStream(root->AddItem(kZipOpsFolder, zip + "/"), true), nullptr);
}

TEST_F(ZipOperationsTest, OtherServicesAreRefused) {
  const auto root = TOperationsTestRoot::Create(fZip, "zip:", New<testing::TRecordingStorageService>());
  try {
    // A folder item and a proper name get past the checks in CreateFolderInItem, so the error can
    // come only from the missing archive service.
    New<TZipOperations>(root)->ExecuteCommand(root->AddItem(kZipOpsFolder, fZip + "/docs"),
                                              TShellCommand(TShellAction::saCreateNewFolder, "x"));
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(), "A ZipStorageService is required to perform operations.");
  }
}

TEST_F(ZipOperationsTest, SupportedCommands) {
  const auto operations = Operations();
  const auto file = File("docs/report.txt");
  const auto folder = Folder("docs");
  struct TCase {
    TShellAction Action;
    std::shared_ptr<IHierarchicalObject> Item;
    bool Supported;
  };
  // Paste without an item is supported whatever the clipboard holds. With the folder it is refused
  // here because no file list has been set yet.
  const TCase cases[] = {
      {TShellAction::saOpen, file, true},          {TShellAction::saDeleteNoUndo, folder, true},
      {TShellAction::saPaste, nullptr, true},      {TShellAction::saPaste, folder, false},
      {TShellAction::saRename, file, true},        {TShellAction::saCreateNewFolder, folder, true},
      {TShellAction::saCreateNewFolder, file, false}, {TShellAction::saCut, file, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(operations->SupportsCommand(c.Action, c.Item), c.Supported) << TShellCommand(c.Action).ToCommand();
  // Set after the loop on purpose: the same paste into the folder is refused above and supported
  // now, so the file list makes the difference.
  fUser.Clipboard->SetFileList({"/tmp/a.txt"});
  EXPECT_TRUE(operations->SupportsCommand(TShellAction::saPaste, folder));
}

TEST_F(ZipOperationsTest, TheRootsOfArchivesFindTheseOperations) {
  // The root carries the prefix "zip:", under which RegisterZipOperations has entered the class
  // during initialisation; the test itself registers nothing.
  EXPECT_NE(std::dynamic_pointer_cast<TZipOperations>(ResolveRootOperations(fRoot)), nullptr);
}

}  // namespace
}  // namespace qel
