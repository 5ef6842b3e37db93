#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QtWidgets/QApplication>

#include "app/window/MainWindow.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/locations/DriveListPresenter.h"
#include "ui/searchbox/SearchBoxTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// The window of a user whose home holds XDG user folders with files.
class MainWindowDriveListTest : public ::testing::Test {
 protected:
  MainWindowDriveListTest() {
    for (const char* folder : {"home/Documents", "home/Downloads", "config", "data"})
      std::filesystem::create_directories(fRoot / folder);
    for (const char* file : {"home/Documents/d.txt", "home/Downloads/d.bin"}) (void)fRoot.WriteFile(file, "x");
    (void)fRoot.WriteFile("config/user-dirs.dirs",
                          "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  }
  ~MainWindowDriveListTest() override {
    if (fForm) fForm->Dispose();
  }

  const testing::TTemporaryFolder fRoot;
  const testing::TScopedEnvironment fHome{"HOME", fRoot / "home"};
  const testing::TScopedEnvironment fDirs{"XDG_CONFIG_HOME", fRoot / "config"};
  const testing::TScopedEnvironment fData{"XDG_DATA_HOME", fRoot / "data"};
  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  std::unique_ptr<TMainForm> fForm;
};

TEST_F(MainWindowDriveListTest, TheStripUnderTheSearchBoxLeadsWithTheSuggestedPaths) {
  fForm = std::make_unique<TMainForm>(fEngine, fSetting.Options);
  fForm->SetPreserveFormSettings(false);
  fForm->resize(1000, 600);
  fForm->show();
  (void)testing::ProcessEventsUntil([] { return false; }, 200ms);

  auto* host = fForm->findChild<QWidget*>(QStringLiteral("DrivelistPanel"));
  ASSERT_NE(host, nullptr);
  auto* strip = host->findChild<TQelPinDriveListPanel*>();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_GT(strip->height(), 10);
  ASSERT_FALSE(strip->Labels().empty());
  EXPECT_EQ(strip->Labels().front()->GetPath(), SuggestedPathsCaption());
  EXPECT_TRUE(fForm->GetDriveListPresenter()->IsSuggestedPathsItemChecked());
  EXPECT_TRUE(fSetting.Errors.empty());
  testing::SaveScreenshot(*fForm, "MainWindowDriveListStrip");
}

}  // namespace
}  // namespace qel
