// The move command of the search box over a real result list and the real
// file-operation engine: the rows of the items an operation took away leave
// the list, the others stay; the file system (find) says what happened.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/logging/TaskDialog.h"
#include "enumerators/RootOperationsTesting.h"
#include "fileops/FileOperation.h"
#include "model/search/SearchResultList.h"
#include "ntfs/search/SearchWorkItems.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtWidgets/QWidget>

namespace qel {
namespace {

using namespace std::chrono_literals;
using enum TFileOperationType;
namespace stdfs = std::filesystem;

std::string FileOpsFind(const std::string& pFolder) {
  std::string out;
  if (FILE* pipe = popen(("cd '" + pFolder + "' && find . -type f | sort").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// Three files in the list, all selected; the dialog stands-in answers with
// the operation a case chooses and runs it through the engine, as Execute does.
class SearchBoxFileOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    testing::RegisterSearchBoxEngineServices();
    SetTaskDialogHandler([](TTaskDialogProperties&) { return mrOk; });
    stdfs::create_directories(fSetting.Folder / "src");
    for (const char* name : {"one.old", "two.old", "three.old"}) fSetting.Folder.WriteFile(std::string("src/") + name, name);
    fWindow = std::make_unique<QWidget>();
    fBox = std::make_unique<testing::TSearchBoxTestWindow>(
        *fWindow, New<testing::TRecordingSearchEngine>(), fSetting.Options, TSearchBoxActions{},
        [this](const THierarchicalObjects& pObjects, TFileOperationOptions& pOptions, TMarkState pMarkState,
               TOnOperationFinishedEvent pFinished) {
          fShownItems = pObjects.size();
          fShownMarkState = pMarkState;
          if (fAnswer == mrCancel) return mrCancel;
          pOptions = fChosen;
          TFileOperation::Execute(pObjects, pOptions,
                                  [this, pFinished](const TFileOperationOptions& pDone, const THierarchicalObjects& pAffected,
                                                    const THierarchicalObjects& pErrors, bool pCancelled) {
                                    pFinished(pDone, pAffected, pErrors, pCancelled);
                                    fEnded = true;
                                  });
          return mrOk;
        });
    fWindow->show();
    fRoot->SetState(RootStateBit(rsAccessible));
    const auto list = TBaseSearchWorkItem::ResultList();
    for (const char* name : {"one.old", "two.old", "three.old"})
      list->Add(fRoot->AddItem(THierarchicalObjectType::htFile, fSetting.Folder / (std::string("src/") + name)));
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fBox->List->RootNodeCount() == 3; }, 10s));
    fBox->List->SelectAll();
  }
  void TearDown() override {
    fBox.reset();
    fWindow.reset();
    SetTaskDialogHandler(nullptr);
  }

  // Opens the dialog through the command and waits until the engine and the
  // list are done.
  void RunMoveCommand(TFileOperationType pType, TFileOperationFlags pFlags = {}) {
    fChosen.Create(fSetting.Folder / (pType == ZipOperation ? "out.zip" : "out"), pType, pFlags,
                   TFileCollisionBehavior::KeepExisting, -1);
    fBox->Presenter->OpenMoveDialog();
    if (fAnswer == mrOk) {
      ASSERT_TRUE(testing::ProcessEventsUntil([&] {
        PumpMainThreadQueue();
        return fEnded.load();
      }, 30s));
    }
    // The list's removals are queued to the main thread and flushed in batches.
    (void)testing::ProcessEventsUntil([] { PumpMainThreadQueue(); return false; }, 1200ms);
  }

  testing::TSearchBoxTestSetting fSetting;
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create(fSetting.Folder.Path(), "file:");
  std::unique_ptr<QWidget> fWindow;
  std::unique_ptr<testing::TSearchBoxTestWindow> fBox;
  TFileOperationOptions fChosen;
  int fAnswer = mrOk;
  std::atomic<bool> fEnded = false;
  std::size_t fShownItems = 0;
  TMarkState fShownMarkState = TMarkState::ms_All;
};

TEST_F(SearchBoxFileOperationsTest, AMoveTakesTheRowsOfTheMovedItemsAndLeavesTheFailedOne) {
  stdfs::remove(fSetting.Folder / "src/two.old");
  RunMoveCommand(MoveOperation);
  // Nothing checked: the selection was taken.
  EXPECT_EQ(fShownItems, 3u);
  EXPECT_EQ(fShownMarkState, TMarkState::ms_Selected);
  EXPECT_EQ(FileOpsFind(fSetting.Folder.Path()), "./out/one.old\n./out/three.old\n");
  EXPECT_EQ(fBox->RowPaths(), std::vector<std::string>{fSetting.Folder / "src/two.old"});
  // The options remember the operation for the next time.
  EXPECT_EQ(fSetting.Options->GetLastUsedFileOperationOptions().OperationType, MoveOperation);
}

TEST_F(SearchBoxFileOperationsTest, OperationsThatLeaveTheItemsInPlaceKeepEveryRow) {
  const std::vector<std::string> all = fBox->RowPaths();
  struct TCase {
    const char* Name;
    TFileOperationType Type;
    TFileOperationFlags Flags;
    int Answer;
  };
  for (const TCase& c : {TCase{"cancelled move", MoveOperation, {}, mrCancel},
                         TCase{"copy", CopyOperation, {}, mrOk},
                         TCase{"zip keeping the items", ZipOperation, {TFileOperationFlag::KeepAfterZip}, mrOk}}) {
    SCOPED_TRACE(c.Name);
    fAnswer = c.Answer;
    fEnded = false;
    RunMoveCommand(c.Type, c.Flags);
    EXPECT_EQ(fBox->RowPaths(), all);
    EXPECT_NE(FileOpsFind(fSetting.Folder.Path()).find("./src/one.old\n./src/three.old\n./src/two.old\n"),
              std::string::npos);
  }
  const std::string found = FileOpsFind(fSetting.Folder.Path());
  EXPECT_NE(found.find("./out/one.old"), std::string::npos) << found;
  EXPECT_NE(found.find("./out.zip"), std::string::npos) << found;
}

TEST_F(SearchBoxFileOperationsTest, AMoveRemovesItsRowsWhateverTheZipOptionSays) {
  RunMoveCommand(MoveOperation, {TFileOperationFlag::KeepAfterZip});
  EXPECT_EQ(FileOpsFind(fSetting.Folder.Path()), "./out/one.old\n./out/three.old\n./out/two.old\n");
  EXPECT_TRUE(fBox->RowPaths().empty());
}

}  // namespace
}  // namespace qel
