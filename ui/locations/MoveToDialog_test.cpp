/*
 * Runs the dialog against real files in a temporary folder and checks the modal result, the
 * options record, the stored settings and the files on disk. The modal call blocks, so ShowAndAct
 * queues a zero timer first and the action works inside the dialog's event loop. Operations end on
 * the engine's thread: Reporter turns that into a promise, and AwaitEnd keeps this thread's queues
 * running until it is fulfilled. Task dialogs and toasts are collected in the fixture for the
 * tests to read.
 */
#include "ui/locations/MoveToDialog.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CommandLine.h"
#include "core/MainThreadQueue.h"
#include "core/Exceptions.h"
#include "columns/SizeFormatting.h"
#include "core/logging/TaskDialog.h"
#include "enumerators/RootOperationsTesting.h"
#include "fileops/FileOperation.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "shell/controls/PathEdit.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Notification.h"
#include "ui/kit/SmallControls.h"
#include "ui/locations/MoveOptionsFrame.h"

namespace qel {
namespace {

using enum TFileOperationType;
namespace stdfs = std::filesystem;

// Collects what the command writes to standard output. The exit status is dropped and a pipe that
// cannot be opened gives an empty string, so a failed command shows up only as unexpected text. A
// shell parses the command, which is why callers put paths in single quotes.
std::string MoveDialogShell(const std::string& pCommand) {
  std::string out;
  if (FILE* pipe = popen(pCommand.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// A storage service that counts its sign-ins and may refuse them.
class TSignInCountingService final : public TInterfacedObject, public virtual IRemoteStorageService {
 public:
  int SignIns = 0;
  bool Refuse = false;

  void DeleteObject(const std::shared_ptr<IHierarchicalObject>&, bool) override {}
  void UploadFile(const std::string&, const std::shared_ptr<IHierarchicalObject>&) override {}
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>&, const std::string&) override {}
  void CopyFile(const std::string&, const std::string&) override {}
  void CreateFolder(const std::string&, const std::string&, const std::string&) override {}
  void Authenticate(bool) override {
    // Counted before the refusal, so a sign-in that throws adds one as well.
    ++SignIns;
    if (Refuse) throw EOSError(std::string("token expired"), 5);
  }
  [[nodiscard]] TAuthenticationState GetAuthenticationState() const override { return TAuthenticationState::None; }
  void ResetAuthenticationState() override {}
};

// Options of a private settings file, the task dialogs and toasts recorded,
// and a tree of files under "src".
class MoveToDialogTest : public ::testing::Test {
 protected:
  // Members are built before this body, so XDG_DATA_HOME already points into the temporary folder
  // when the options are created.
  MoveToDialogTest() {
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    stdfs::create_directories(fFolder / "src");
    // The three sizes add up to 1500 + 70000 + 1 = 71501 bytes, the total the first test compares
    // with du.
    fFolder.WriteFile("src/a.txt", std::string(1500, 'a'));
    fFolder.WriteFile("src/b.txt", std::string(70000, 'b'));
    fFolder.WriteFile("src/c.txt", "c");
    // Answering mrOk at once keeps a message from blocking the run. Title and text share one
    // entry, so a search finds a phrase in either.
    SetTaskDialogHandler([this](TTaskDialogProperties& pProperties) {
      fDialogs.push_back(pProperties.MessageTitle + "|" + pProperties.MessageText);
      return mrOk;
    });
    TQELNotification::SetSender([this](const TNotificationRequest& pRequest) {
      // The tests take the same lock before they read fToasts, so a toast sent from another thread
      // cannot change the vector meanwhile.
      const std::lock_guard lock(fToastLock);
      fToasts.push_back(pRequest.Title + "|" + pRequest.Message);
    });
  }
  ~MoveToDialogTest() override {
    // Both handlers capture this fixture, so they have to go before it does; the no-GUI switch is
    // likewise reset for the next test.
    SetTaskDialogHandler(nullptr);
    TQELNotification::SetSender(nullptr);
    SetNoGui(false);
  }

  // A result item of the file with its size, as a scan reports it.
  std::shared_ptr<IHierarchicalObject> File(const std::string& pRelative) {
    // file_size below throws for a path that does not exist, so File works only for files on disk;
    // the first test builds its vanished item with CreateObjectForPath directly.
    auto object = TFileOperation::CreateObjectForPath(fFolder / pRelative, nullptr, false);
    if (auto* setter = dynamic_cast<IViewTypeSetter*>(object.get()))
      setter->SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size),
                       TShellPropertyValue::FromUInt64(stdfs::file_size(fFolder / pRelative)));
    return object;
  }
  THierarchicalObjects Files() { return {File("src/a.txt"), File("src/b.txt"), File("src/c.txt")}; }

  // Shows the dialog, lets pAct work in it once it is up (closing it is up
  // to pAct), and answers the modal result.
  int ShowAndAct(const THierarchicalObjects& pObjects, TFileOperationOptions& pOptions,
                 const std::function<void(TMoveToDialog&)>& pAct, TOnOperationFinishedEvent pFinished = nullptr,
                 TMarkState pMarkState = TMarkState::ms_Checked) {
    // Queued before the blocking call below and fired by the event loop that runs while the dialog
    // is up.
    QTimer::singleShot(0, [pAct] {
      auto* dialog = dynamic_cast<TMoveToDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      pAct(*dialog);
      // A dialog that stayed open is cancelled, so that the test goes on.
      if (dialog->isVisible()) dialog->reject();
    });
    return TMoveToDialog::ShowFileOperationDialog(pObjects, pOptions, pMarkState, std::move(pFinished));
  }

  // Waits for the engine to report the end of an operation.
  struct TEnd {
    std::size_t Affected = 0;
    bool Cancelled = false;
  };
  // The handler shares ownership of the promise, so an operation that ends after AwaitEnd has
  // given up still has something to write to. set_value throws on a second call, so a handler
  // serves one operation only.
  static TOnOperationFinishedEvent Reporter(const std::shared_ptr<std::promise<TEnd>>& pDone) {
    return [pDone](const TFileOperationOptions&, const THierarchicalObjects& pAffected, const THierarchicalObjects&,
                   bool pCancelled) { pDone->set_value({pAffected.size(), pCancelled}); };
  }
  static TEnd AwaitEnd(std::future<TEnd>& pResult) {
    // 600 rounds of 50 ms give the operation at least 30 seconds. Pumping between the short waits
    // lets work posted to this thread run, which a plain get() would hold up.
    for (int step = 0; step < 600; ++step) {
      PumpMainThreadQueue();
      QApplication::processEvents();
      if (pResult.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) return pResult.get();
    }
    ADD_FAILURE() << "the operation did not finish";
    return {};
  }
  // Sorted paths relative to the temporary folder, one per line, as in "./src/a.txt". Only .txt
  // names are listed, so the settings file and archives do not disturb a before-and-after
  // comparison.
  std::string FindFiles() { return MoveDialogShell("cd '" + fFolder.Path() + "' && find . -name '*.txt' | sort"); }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  // Has to be declared after fFolder, whose path it uses, and before fOptions, so that the fixture
  // lets go of the options while the variable is still set.
  const testing::TScopedEnvironment fData{"XDG_DATA_HOME", fFolder / "data"};
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::vector<std::string> fDialogs;
  std::mutex fToastLock;
  std::vector<std::string> fToasts;
};

TEST_F(MoveToDialogTest, CountsEveryItemButTotalsOnlyKnownSizesAndNamesHowTheyWereChosen) {
  // du -b counts bytes instead of disk blocks and -c appends a total line; tail and cut reduce
  // that to the number, giving a total that does not come from the code under test.
  const std::string du = MoveDialogShell("du -b -c '" + (fFolder / "src/a.txt") + "' '" + (fFolder / "src/b.txt") +
                                         "' '" + (fFolder / "src/c.txt") + "' | tail -1 | cut -f1");
  const std::int64_t expected = std::stoll(du);
  THierarchicalObjects objects = Files();
  // A path that no longer exists has no known size; it still counts as an item.
  objects.push_back(TFileOperation::CreateObjectForPath(fFolder / "src/gone.txt", nullptr, false));
  EXPECT_EQ(TMoveToDialog::TotalSizeOf(objects), expected);

  TMoveToDialog dialog(objects);
  dialog.SetNumberOfFiles(4);
  dialog.SetTotalSizeOfFiles(TMoveToDialog::TotalSizeOf(objects));
  dialog.SetMarkState(TMarkState::ms_Selected);
  EXPECT_EQ(dialog.NumberOfFilesLabel().text(), "4");
  EXPECT_EQ(dialog.NumberOfFilesStaticLabel().text(), "Number of selected items:");
  EXPECT_EQ(dialog.TotalSizeOfFilesStaticLabel().text(), "Total size of selected items:");
  EXPECT_EQ(dialog.TotalSizeOfFilesLabel().text(), QString::fromStdString(Format(TSizeFormat::Default(), expected)));
  EXPECT_TRUE(dialog.OKButton().isEnabled());
  EXPECT_TRUE(dialog.OKButton().toolTip().isEmpty());
  // 1234567 / 1048576 = 1.177, which two decimals round to 1.18: the units step by 1024, not 1000.
  dialog.SetTotalSizeOfFiles(1234567);
  dialog.SetDecimals(2);
  EXPECT_EQ(dialog.TotalSizeOfFilesLabel().text(), "1.18 MB");
  dialog.SetNumberOfFiles(1234567);
  EXPECT_EQ(dialog.NumberOfFilesLabel().text(), "1,234,567");

  // Nothing to act on: the line says so and Execute is off with its reason.
  dialog.SetMarkState(TMarkState::ms_Checked);
  dialog.SetNumberOfFiles(0);
  EXPECT_EQ(dialog.NumberOfFilesStaticLabel().text(), "Number of checked items:");
  EXPECT_FALSE(dialog.OKButton().isEnabled());
  EXPECT_EQ(dialog.OKButton().toolTip(), "No items to move");
  EXPECT_EQ(dialog.DescriptionItemsLabel().text(), "- No items have been checked. -");
  // isHidden reports the control's own state. isVisible would be false for every control here,
  // since the dialog is never shown.
  EXPECT_FALSE(dialog.DescriptionItemsLabel().isHidden());
  EXPECT_TRUE(dialog.NumberOfFilesLabel().parentWidget()->isHidden());
}

TEST_F(MoveToDialogTest, SaveAndCloseKeepsChoicesAndDestinationsPerOperationButRunsNothing) {
  const std::string before = FindFiles();
  TFileOperationOptions options;
  options.OperationType = MoveOperation;
  bool finished = false;
  const auto onFinished = [&finished](const TFileOperationOptions&, const THierarchicalObjects&,
                                      const THierarchicalObjects&, bool) { finished = true; };

  // Unstored destinations start in the program's own data folder, not in a
  // folder every user can write to.
  std::string shownMove;
  EXPECT_EQ(ShowAndAct(Files(), options, [&](TMoveToDialog& dialog) {
              shownMove = dialog.MoveOptionsFrame().MovePath();
              // The dialog opens as a move and is switched to copy, which stores under "MovePath"
              // too: move and copy share one remembered destination, while zip has "ZipPath".
              dialog.MoveOptionsFrame().SetMoveType(CopyOperation);
              dialog.MoveOptionsFrame().SetMovePath(fFolder / "kept");
              dialog.CloseButton().click();
            }, onFinished),
            mrAbort);
  EXPECT_EQ(shownMove, fFolder / "data/Tolvane/ObsoleteFiles");
  EXPECT_EQ(options.OperationType, CopyOperation);
  EXPECT_EQ(options.Destination, fFolder / "kept");
  EXPECT_EQ(fOptions->ReadString("MovePath", ""), fFolder / "kept");

  options.OperationType = ZipOperation;
  std::string shownZip;
  EXPECT_EQ(ShowAndAct(Files(), options, [&](TMoveToDialog& dialog) {
              shownZip = dialog.MoveOptionsFrame().MovePath();
              dialog.MoveOptionsFrame().SetMovePath(fFolder / "kept.zip");
              dialog.CloseButton().click();
            }, onFinished),
            mrAbort);
  EXPECT_EQ(shownZip, fFolder / "data/Tolvane/ObsoleteFiles.zip");
  EXPECT_EQ(fOptions->ReadString("ZipPath", ""), fFolder / "kept.zip");
  EXPECT_EQ(fOptions->ReadString("MovePath", ""), fFolder / "kept");

  // Each operation shows its own remembered destination; Cancel keeps none
  // of what was changed and leaves the record alone.
  for (const auto& [type, remembered] : {std::pair{MoveOperation, fFolder / "kept"},
                                         std::pair{ZipOperation, fFolder / "kept.zip"}}) {
    options.OperationType = type;
    // A destination the dialog is not expected to show: the stored one wins over the record's.
    // After Cancel the record must still hold it.
    options.Destination = "/elsewhere";
    const TFileOperationOptions untouched = options;
    std::string shown;
    EXPECT_EQ(ShowAndAct(Files(), options, [&](TMoveToDialog& dialog) {
                shown = dialog.MoveOptionsFrame().MovePath();
                dialog.MoveOptionsFrame().SetMovePath(fFolder / "cancelled");
                dialog.CancelButton().click();
              }, onFinished),
              mrCancel);
    EXPECT_EQ(shown, remembered);
    EXPECT_EQ(options, untouched);
  }
  EXPECT_EQ(fOptions->ReadString("MovePath", ""), fFolder / "kept");
  EXPECT_EQ(fOptions->ReadString("ZipPath", ""), fFolder / "kept.zip");

  // An operation started by mistake would end on another thread, so it gets 200 ms and a pump of
  // the queue before its absence is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  PumpMainThreadQueue();
  EXPECT_FALSE(finished);
  EXPECT_EQ(FindFiles(), before);
  EXPECT_TRUE(fDialogs.empty());
}

TEST_F(MoveToDialogTest, ExecuteRefusesAZipPathWithoutLowerCaseZipAndAPathThatIsNone) {
  const std::string before = FindFiles();
  struct TCase {
    TFileOperationType Type;
    std::string Destination;
    std::string Said;
  };
  // The archive name must end in lower-case ".zip", so ARCHIVE.ZIP fails like a name with no
  // extension. The relative folder is turned down with a different text.
  for (const TCase& c : {TCase{ZipOperation, fFolder / "ARCHIVE.ZIP", "Invalid destination path"},
                         TCase{ZipOperation, fFolder / "archive", "Invalid destination path"},
                         TCase{MoveOperation, "relative/folder", "The destination path is not valid."}}) {
    SCOPED_TRACE(c.Destination);
    fDialogs.clear();
    TFileOperationOptions options;
    options.OperationType = c.Type;
    bool stayedOpen = false;
    EXPECT_EQ(ShowAndAct(Files(), options, [&](TMoveToDialog& dialog) {
                dialog.MoveOptionsFrame().SetMovePath(c.Destination);
                dialog.OKButton().click();
                // Read inside the action, because ShowAndAct cancels a dialog that is still open.
                // That cancel is also where mrCancel comes from; the refused click itself yields
                // no result.
                stayedOpen = dialog.isVisible();
              }),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(fDialogs.size(), 1u);
    EXPECT_NE(fDialogs[0].find(c.Said), std::string::npos) << fDialogs[0];
  }
  EXPECT_EQ(FindFiles(), before);
}

TEST_F(MoveToDialogTest, LocalItemsSkipSignInAndCheckWhileRemoteOnesSignInFirst) {
  const auto service = New<TSignInCountingService>();
  const auto remote = testing::TOperationsTestRoot::Create("/remote", "gdrive:", service);
  const THierarchicalObjects remoteItems = {remote->AddItem(THierarchicalObjectType::htFile, "/remote/r.txt")};
  int checks = 0;
  const auto act = [&](TMoveToDialog& dialog) {
    dialog.SetSettingsVerifier([&checks] {
      ++checks;
      return false;
    });
    dialog.MoveOptionsFrame().SetMovePath(fFolder / "target");
    dialog.OKButton().click();
  };
  TFileOperationOptions options;
  options.OperationType = CopyOperation;
  // With -1 the files land directly in the destination: src/a.txt becomes target/a.txt, not
  // target/src/a.txt.
  options.PreserveDirLevel = -1;

  // Local items, local destination: no sign-in, no check; the copy runs.
  auto done = std::make_shared<std::promise<TEnd>>();
  auto result = done->get_future();
  EXPECT_EQ(ShowAndAct(Files(), options, act, Reporter(done)), mrOk);
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(AwaitEnd(result).Affected, 3u);
  EXPECT_TRUE(stdfs::exists(fFolder / "target/a.txt"));

  // A remote source signs in and has its settings checked, which refuse.
  EXPECT_EQ(ShowAndAct(remoteItems, options, act), mrCancel);
  EXPECT_EQ(service->SignIns, 1);
  EXPECT_EQ(checks, 1);

  // A refused sign-in says why and goes no further.
  service->Refuse = true;
  fDialogs.clear();
  EXPECT_EQ(ShowAndAct(remoteItems, options, act), mrCancel);
  // Still 1 from the run before: the sign-in comes ahead of the check, and its exception ends
  // Execute before the verifier is asked.
  EXPECT_EQ(checks, 1);
  ASSERT_EQ(fDialogs.size(), 1u);
  EXPECT_NE(fDialogs[0].find("Authentication error: token expired"), std::string::npos) << fDialogs[0];
}

TEST_F(MoveToDialogTest, ExecuteMovesThroughTheEngineAndToastsTheEnd) {
  TFileOperationOptions options;
  options.OperationType = MoveOperation;
  options.PreserveDirLevel = -1;
  auto done = std::make_shared<std::promise<TEnd>>();
  auto result = done->get_future();
  EXPECT_EQ(ShowAndAct({File("src/a.txt"), File("src/c.txt")}, options, [&](TMoveToDialog& dialog) {
              dialog.MoveOptionsFrame().SetMovePath(fFolder / "moved");
              EXPECT_TRUE(testing::SaveScreenshot(dialog, "MoveToDialog"));
              // Return in the destination runs the operation, once.
              QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
              // sendEvent delivers the key before it returns, so the dialog has handled it by the
              // time the action ends. A second start would show up below as a second toast.
              QApplication::sendEvent(&dialog.MoveOptionsFrame().PathEdit().Edit(), &press);
            }, Reporter(done)),
            mrOk);
  const TEnd end = AwaitEnd(result);
  EXPECT_EQ(end.Affected, 2u);
  EXPECT_FALSE(end.Cancelled);
  EXPECT_EQ(FindFiles(), "./moved/a.txt\n./moved/c.txt\n./src/b.txt\n");
  EXPECT_EQ(options.Destination, fFolder / "moved");
  EXPECT_EQ(fOptions->ReadString("MovePath", ""), fFolder / "moved");
  // The toast can come after the completion handler has reported, so the event loop gets some
  // rounds before the count.
  for (int step = 0; step < 20; ++step) QApplication::processEvents();
  const std::lock_guard lock(fToastLock);
  ASSERT_EQ(fToasts.size(), 1u);
  EXPECT_NE(fToasts[0].find("Move operation finished:\r\n2 objects have been processed\r\nTotal size: "),
            std::string::npos)
      << fToasts[0];
}

TEST_F(MoveToDialogTest, WithoutUserInterfaceTheOperationRunsAsPassedAndNothingIsShown) {
  SetNoGui(true);
  TFileOperationOptions options;
  options.Create(fFolder / "copied", CopyOperation, {}, TFileCollisionBehavior::KeepExisting, -1);
  auto done = std::make_shared<std::promise<TEnd>>();
  auto result = done->get_future();
  // Called without ShowAndAct, whose timer looks for a modal dialog and would fail when none is
  // up.
  EXPECT_EQ(TMoveToDialog::ShowFileOperationDialog(Files(), options, TMarkState::ms_Checked, Reporter(done)), mrOk);
  EXPECT_EQ(AwaitEnd(result).Affected, 3u);
  EXPECT_EQ(FindFiles(),
            "./copied/a.txt\n./copied/b.txt\n./copied/c.txt\n./src/a.txt\n./src/b.txt\n./src/c.txt\n");
  for (int step = 0; step < 20; ++step) QApplication::processEvents();
  const std::lock_guard lock(fToastLock);
  EXPECT_TRUE(fToasts.empty());
}

}  // namespace
}  // namespace qel
