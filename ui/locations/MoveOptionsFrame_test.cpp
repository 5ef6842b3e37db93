#include "ui/locations/MoveOptionsFrame.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/TaskDialog.h"
#include "core/threading/QuietEnvironment.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "shell/controls/PathEdit.h"
#include "tests/PathsTesting.h"
#include "ui/kit/Edits.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SmallControls.h"
#include "ui/locations/ScanTargetBrowser.h"

namespace qel {
namespace {

using enum TFileOperationType;
using enum TFileOperationFlag;

// A browser that answers one target without showing anything.
class TAnsweringBrowser final : public TInterfacedObject, public virtual IScanTargetBrowser {
 public:
  explicit TAnsweringBrowser(TURL answer) : fAnswer(std::move(answer)) {}
  TURL SelectTarget(const TScanTargetBrowserProperties& properties) override {
    Asked = properties;
    return fAnswer;
  }
  void Execute(const std::shared_ptr<IScanRoots>&, const std::string&) override {}
  void Execute(const std::shared_ptr<IScanRoots>&, const TScanTargetBrowserProperties&) override {}
  bool GetIsSuggestedCheckboxChecked() const override { return false; }
  std::shared_ptr<tolvane::ISuggestedPaths> GetSuggestedPaths() const override { return nullptr; }
  bool GetSuggestedCheckboxChanged() const override { return false; }
  bool GetSuggestedPathsChanged() const override { return false; }
  bool GetIncludeCoreholdPaths() const override { return false; }

  std::optional<TScanTargetBrowserProperties> Asked;

 private:
  TURL fAnswer;
};

// The question the frame asks, answered with a fixed button.
class TScopedTaskDialogAnswer {
 public:
  explicit TScopedTaskDialogAnswer(int answer) {
    SetTaskDialogHandler([this, answer](TTaskDialogProperties& properties) {
      Asked.push_back(properties);
      return answer;
    });
  }
  ~TScopedTaskDialogAnswer() { SetTaskDialogHandler(nullptr); }
  TScopedTaskDialogAnswer(const TScopedTaskDialogAnswer&) = delete;
  TScopedTaskDialogAnswer& operator=(const TScopedTaskDialogAnswer&) = delete;

  std::vector<TTaskDialogProperties> Asked;
};

class MoveOptionsFrameTest : public ::testing::Test {
 protected:
  MoveOptionsFrameTest() {
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

TFileOperationOptions Record(TFileOperationType type, std::string destination, TFileOperationFlags flags,
                             TFileCollisionBehavior collision, int level) {
  TFileOperationOptions options;
  options.OperationType = type;
  options.Destination = std::move(destination);
  options.Flags = flags;
  options.CollisionBehavior = collision;
  options.PreserveDirLevel = level;
  return options;
}

TEST_F(MoveOptionsFrameTest, EveryMemberRoundTripsThroughApplyAndAssignTo) {
  using enum TFileCollisionBehavior;
  std::vector<TFileOperationOptions> records = {
      Record(MoveOperation, "/srv/dest", {DeleteEmptyFolders, PreservePermissions, PreserveTimestamps},
             RenameExisting, 2),
      Record(MoveOperation, "/srv/dest", {CreateShortCuts}, KeepExisting, -1),
      Record(MoveOperation, "ssh://me@box/dest", {CreateLinks}, ReplaceOlderExisting, 0),
      Record(CopyOperation, "/srv/copy", {PreserveTimestamps}, ReplaceExisting, 0),
      Record(DeleteOperation, "", {DeleteEmptyFolders}, KeepExisting, 1),
      Record(DeleteNoUndoOperation, "", {}, KeepExisting, -1),
      Record(ZipOperation, "/srv/a.zip", {KeepAfterZip}, ReplaceOlderExisting, 3),
      Record(ZipOperation, "/srv/a.zip", {DeleteEmptyFolders}, KeepExisting, 0),
      Record(ExecOperation, "/usr/bin/prog", {}, KeepExisting, 0),
      Record(NoOperation, "", {}, KeepExisting, 0),
  };
  records[0].CreateLogFile = true;
  records[0].LogFileName = "/srv/log.txt";
  records[0].CreateUndoScript = true;
  records[0].UndoScriptName = "/srv/undo.sh";
  records[3].LogFileName = "/srv/kept-but-off.txt";
  records[3].UndoScriptName = "/srv/undo-off.sh";
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  for (const TFileOperationOptions& record : records) {
    frame.Apply(record);
    TFileOperationOptions written;
    written.ExtendedProtocols = true;
    written.OriginalDestination = "untouched";
    frame.AssignTo(written);
    TFileOperationOptions expected = record;
    expected.ExtendedProtocols = true;
    expected.OriginalDestination = "untouched";
    EXPECT_EQ(written, expected) << record.ToHumanReadableString() << " " << written.ToHumanReadableString();
  }
  EXPECT_THROW(frame.SetMoveType(CompressOperation), EUnknownEnumException);
}

TEST_F(MoveOptionsFrameTest, CopyAfterMoveShowsTheStoredDestinationAndCopyStoresItToo) {
  fOptions->WriteString("MovePath", "/srv/stored");
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  frame.SetMoveType(MoveOperation);
  frame.PathEdit().SetPath("/srv/typed");
  frame.RadioButtonOf(CopyOperation).click();
  EXPECT_EQ(frame.MovePath(), "/srv/stored");
  // What is typed for Copy is kept for the next Move or Copy.
  frame.PathEdit().SetPath("/srv/copied");
  frame.PathEdit().OnExit(frame.PathEdit());
  EXPECT_EQ(fOptions->ReadString("MovePath", ""), "/srv/copied");
  frame.RadioButtonOf(ZipOperation).click();
  EXPECT_EQ(frame.MovePath(), TMoveOptionsFrame::DefaultZipPath());
  frame.RadioButtonOf(MoveOperation).click();
  EXPECT_EQ(frame.MovePath(), "/srv/copied");
}

TEST(MoveOptionsFrame, DefaultDestinationIsInTheUsersDataFolderNotTheSharedTemporaryOne) {
  const testing::TTemporaryFolder data;
  const testing::TQuietScopedEnvironment scoped("XDG_DATA_HOME", data.Path());
  EXPECT_EQ(TMoveOptionsFrame::DefaultMovePath(), data.Path() + "/Tolvane/ObsoleteFiles");
  EXPECT_EQ(TMoveOptionsFrame::DefaultZipPath(), data.Path() + "/Tolvane/ObsoleteFiles.zip");
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  EXPECT_EQ(frame.MovePath(), data.Path() + "/Tolvane/ObsoleteFiles");
  // A relative value counts for nothing: the home folder's data folder.
  const testing::TQuietScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
  const testing::TQuietScopedEnvironment home("HOME", data.Path());
  EXPECT_EQ(TMoveOptionsFrame::DefaultMovePath(), data.Path() + "/.local/share/Tolvane/ObsoleteFiles");
}

TEST(MoveOptionsFrame, LeavingALinkUnchecksAndDisablesDeletingEmptyDirectories) {
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  frame.SetMoveType(MoveOperation);
  frame.DeleteEmptyFoldersCheckBox().setChecked(true);
  EXPECT_TRUE(frame.DeleteEmptyFoldersCheckBox().isEnabled());
  frame.LeaveShortcutCheckbox().click();
  EXPECT_FALSE(frame.DeleteEmptyFoldersCheckBox().isChecked());
  EXPECT_FALSE(frame.DeleteEmptyFoldersCheckBox().isEnabled());
  EXPECT_EQ(frame.MoveLeaveLinkType(), TLinkType::ltShortCut);
  // Keeping the originals after zipping leaves no folder empty.
  frame.SetMoveType(ZipOperation);
  EXPECT_TRUE(frame.DeleteEmptyFoldersCheckBox().isEnabled());
  frame.ZipKeepCheckBox().click();
  EXPECT_FALSE(frame.DeleteEmptyFoldersCheckBox().isEnabled());
}

TEST(MoveOptionsFrame, PermissionsNeedTheAdministrator) {
  TMoveOptionsFrame frame(nullptr, [] { return false; });
  frame.SetMoveType(CopyOperation);
  EXPECT_EQ(frame.PreservePermissionsCheckBox().text(), "&Preserve permissions of the original items (Admin-Mode only)");
  EXPECT_FALSE(frame.PreservePermissionsCheckBox().isEnabled());
  frame.SetPreservePermissions(true);
  EXPECT_FALSE(frame.MoveFlags().Contains(PreservePermissions));
}

TEST(MoveOptionsFrame, DirectoryLevelMinusOneUnchecksTheStructure) {
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  frame.SetPreserveDirectoryLevel(-1);
  EXPECT_FALSE(frame.PreserveDirStructureCheckBox().isChecked());
  EXPECT_FALSE(frame.PreserveDirLevelSpinEdit().isEnabled());
  EXPECT_EQ(frame.PreserveDirectoryLevel(), -1);
  frame.SetPreserveDirectoryLevel(0);
  EXPECT_TRUE(frame.PreserveDirStructureCheckBox().isChecked());
  EXPECT_TRUE(frame.PreserveDirLevelSpinEdit().isEnabled());
  EXPECT_EQ(frame.PreserveDirectoryLevel(), 0);
}

TEST(MoveOptionsFrame, LogWithoutPathIsNoLog) {
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  frame.SetLogFile("", true);
  TFileOperationOptions written;
  frame.AssignTo(written);
  EXPECT_FALSE(written.CreateLogFile);
}

TEST(MoveOptionsFrame, RemoteDestinationsAskBeforeOptionsTheyCannotHonour) {
  TMoveOptionsFrame frame(nullptr, [] { return true; });
  frame.SetMoveType(CopyOperation);
  frame.SetPreserveTimestamps(true);
  {
    // A local destination never asks.
    const TScopedTaskDialogAnswer answer(101);
    frame.SetMovePath("/srv/local");
    EXPECT_TRUE(frame.VerifyOperationSettings());
    EXPECT_TRUE(answer.Asked.empty());
  }
  {
    const TScopedTaskDialogAnswer answer(101);
    frame.SetMovePath("https://tenant.sharepoint.com/sites/a/Shared Documents");
    EXPECT_FALSE(frame.VerifyOperationSettings());
    ASSERT_EQ(answer.Asked.size(), 1U);
    EXPECT_EQ(answer.Asked[0].DialogCaption, "Unsupported operations");
    EXPECT_EQ(answer.Asked[0].MessageTitle,
              "The following options require specific privileges and won't be taken into account if they are "
              "missing:");
    EXPECT_NE(answer.Asked[0].MessageText.find("Requires AllSites.FullControl privilege!"), std::string::npos);
    EXPECT_EQ(answer.Asked[0].DefaultButton, 101);
  }
  {
    const TScopedTaskDialogAnswer answer(100);
    frame.SetUndoScript("/srv/undo.sh", true);
    EXPECT_TRUE(frame.VerifyOperationSettings());
    ASSERT_EQ(answer.Asked.size(), 1U);
    EXPECT_EQ(answer.Asked[0].MessageTitle,
              "The following options are not supported and won't be taken into account when executing the "
              "operation:");
    EXPECT_NE(answer.Asked[0].MessageText.find("Create Undo script (if possible):"), std::string::npos);
  }
}

TEST_F(MoveOptionsFrameTest, BrowsedDestinationIsWrittenAndStoredWithoutItsPassword) {
  auto browser = std::make_shared<TAnsweringBrowser>(TURL::Create("ssh://me:secret@box/dest"));
  TMoveOptionsFrame frame(nullptr, [] { return true; }, [browser] { return browser; });
  frame.SetMoveType(MoveOperation);
  frame.BrowseDestination();
  ASSERT_TRUE(browser->Asked.has_value());
  EXPECT_EQ(browser->Asked->DialogTitle, " File Operation - Destination folder");
  EXPECT_TRUE(browser->Asked->HideOptionalSharepointPathEdit);
  EXPECT_EQ(std::ranges::count(browser->Asked->VisibleProtocols, "outlook:"), 0);
  EXPECT_EQ(frame.MovePath(), "ssh://box/dest");
  TFileOperationOptions written;
  frame.AssignTo(written);
  EXPECT_EQ(written.Destination, "ssh://me@box/dest");
  EXPECT_EQ(fOptions->ReadString("MovePath", "").find("secret"), std::string::npos);
  // The destination is the browser's next starting point, without secret.
  frame.BrowseDestination();
  EXPECT_EQ(browser->Asked->InitialURL.find("secret"), std::string::npos);
  frame.resize(520, frame.sizeHint().height());
  frame.show();
  (void)testing::SaveScreenshot(frame, "move-options-frame");
}

}  // namespace
}  // namespace qel
