#include "ui/locations/ScanTargetBrowser.h"

#include "shell/controls/BrowseForFolder.h"
#include "shell/controls/ShellTree.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/threading/QuietEnvironment.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "shell/controls/BrowseForFolder.h"
#include "shell/controls/ShellTree.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(FolderChooserBrowser, ChosenFolderBecomesFileTargetAndCancelGivesNone) {
  QString askedCaption;
  QString askedFolder;
  std::optional<std::string> answer = "/srv/data";
  TFolderChooserScanTargetBrowser browser([&](const QString& caption, const QString& initialFolder) {
    askedCaption = caption;
    askedFolder = initialFolder;
    return answer;
  });
  TScanTargetBrowserProperties properties;
  properties.DialogTitle = "Add location";
  properties.InitialURL = "file:///srv/My%20Data";
  properties.SuggestedPaths = std::make_shared<tolvane::TSuggestedPathsDictionary>();
  properties.IsSuggestedCheckboxChecked = false;
  properties.IncludeCoreholdinSuggested = false;

  const TURL chosen = browser.SelectTarget(properties);
  EXPECT_EQ(chosen.Protocol, "file");
  EXPECT_EQ(chosen.Path, "/srv/data");
  EXPECT_FALSE(chosen.IsEmpty());
  EXPECT_EQ(askedCaption, "Add location");
  EXPECT_EQ(askedFolder, "/srv/My Data");
  // The suggested-path state is the caller's, unchanged.
  EXPECT_EQ(browser.GetSuggestedPaths(), properties.SuggestedPaths);
  EXPECT_FALSE(browser.GetIsSuggestedCheckboxChecked());
  EXPECT_FALSE(browser.GetIncludeCoreholdPaths());
  EXPECT_FALSE(browser.GetSuggestedPathsChanged());
  EXPECT_FALSE(browser.GetSuggestedCheckboxChanged());

  answer.reset();
  EXPECT_TRUE(browser.SelectTarget(properties).IsEmpty());
}

// The first time (no folder chosen before) the dialog opens in the home folder.
TEST(FolderChooserBrowser, WithoutAnEarlierChoiceTheHomeFolderIsOffered) {
  const testing::TTemporaryFolder home;
  const testing::TQuietScopedEnvironment scopedHome("HOME", home.Path());
  std::vector<QString> asked;
  TFolderChooserScanTargetBrowser browser([&](const QString&, const QString& initialFolder) {
    asked.push_back(initialFolder);
    return std::optional<std::string>();
  });
  TScanTargetBrowserProperties properties;
  for (const char* initialURL : {"", "sftp://host/x", "/srv/data"}) {
    properties.InitialURL = initialURL;
    (void)browser.SelectTarget(properties);
  }
  const QString expectedHome = QString::fromStdString(home.Path());
  EXPECT_EQ(asked, (std::vector<QString>{expectedHome, expectedHome, QStringLiteral("/srv/data")}));
}

TEST(FolderChooserBrowser, InitialFolderFromPathOrFileUrl) {
  struct TCase {
    const char* InitialURL;
    const char* Expected;
  };
  for (const TCase& testCase : {TCase{"/srv/data", "/srv/data"}, TCase{"file:///srv/a%20b", "/srv/a b"},
                                TCase{"file:///srv/%zz", "/srv/%zz"}, TCase{"sftp://host/x", ""}, TCase{"", ""},
                                TCase{"relative", ""}})
    EXPECT_EQ(ScanTargetInitialFolder(testCase.InitialURL), testCase.Expected) << testCase.InitialURL;
}

TEST(FolderChooserBrowser, ProgramDialogAnswersTheFolderTheUserAccepts) {
  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "picked");
  const QString picked = QString::fromStdString(root / "picked");
  // The question is the folder browser over the shell tree.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<TQelBrowseForFolderDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Choose a folder");
    ASSERT_NE(dialog->EditBox(), nullptr);
    EXPECT_EQ(dialog->EditBox()->text().toStdString(), root.Path());
    (void)qel::testing::ProcessEventsUntil([&] { return dialog->Tree().PendingFills() == 0; });
    (void)qel::testing::SaveScreenshot(*dialog, "scan-target-folder-dialog");
    dialog->EditBox()->setText(picked);
    emit dialog->EditBox()->textEdited(picked);
    dialog->Buttons().button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(AskForFolderWithDialog("Choose a folder", QString::fromStdString(root.Path())), picked.toStdString());

  QTimer::singleShot(0, [] {
    if (auto* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  EXPECT_EQ(AskForFolderWithDialog("Choose a folder", QString::fromStdString(root.Path())), std::nullopt);
  TQelBrowseForFolder::ResetLastChosenFolder();
}

TEST(FolderChooserBrowser, InstalledAsTheBrowserService) {
  InstallScanTargetBrowser();
  TQelGlobalContainer::Build();
  const testing::TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<IScanTargetBrowser>());
  const auto browser = TQelGlobalContainer::Resolve<IScanTargetBrowser>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser, TQelGlobalContainer::Resolve<IScanTargetBrowser>());
}

}  // namespace
}  // namespace qel
