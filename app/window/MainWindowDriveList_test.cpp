/*
 * Builds a real main window over a temporary home and checks the strip under the search box: it
 * shows, leads with the suggested paths, and takes its turn when Tab and Shift+Tab move the focus.
 * The fixture prepares the folders and environment first; each test then creates and shows its own
 * form, since the window must start with that home in place. The fixture's destructor disposes the
 * form, also when a failed assertion ends a test early.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "app/window/MainWindow.h"
#include "core/threading/QuietEnvironment.h"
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
  // Runs after the members below are initialised, so the variables already point into the tree
  // being filled. "$HOME" is written literally into user-dirs.dirs; with HOME set to the tree's
  // "home", "$HOME/Documents" means the folder made here.
  MainWindowDriveListTest() {
    for (const char* folder : {"home/Documents", "home/Downloads", "config", "data"})
      std::filesystem::create_directories(fRoot / folder);
    for (const char* file : {"home/Documents/d.txt", "home/Downloads/d.bin"}) (void)fRoot.WriteFile(file, "x");
    (void)fRoot.WriteFile("config/user-dirs.dirs",
                          "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  }
  // The body runs before any member is destroyed, so the form is disposed while its engine and
  // options still exist.
  ~MainWindowDriveListTest() override {
    if (fForm) fForm->Dispose();
  }

  // Declaration order matters: the environment values are built from this folder, and destruction
  // in reverse removes the form first and the folder last.
  const testing::TTemporaryFolder fRoot;
  const testing::TQuietScopedEnvironment fHome{"HOME", fRoot / "home"};
  const testing::TQuietScopedEnvironment fDirs{"XDG_CONFIG_HOME", fRoot / "config"};
  const testing::TQuietScopedEnvironment fData{"XDG_DATA_HOME", fRoot / "data"};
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
  // The leading label carries a caption as its path, not a folder.
  EXPECT_EQ(strip->Labels().front()->GetPath(), SuggestedPathsCaption());
  EXPECT_TRUE(fForm->GetDriveListPresenter()->IsSuggestedPathsItemChecked());
  EXPECT_TRUE(fSetting.Errors.empty());
  testing::SaveScreenshot(*fForm, "MainWindowDriveListStrip");
}

// Tab and Shift+Tab walk the window's body in the order a user sees it: the
// search box, the content field, the strip's labels, the list.
TEST_F(MainWindowDriveListTest, TabReachesTheStripBetweenTheSearchBoxAndTheList) {
  fForm = std::make_unique<TMainForm>(fEngine, fSetting.Options);
  fForm->SetPreserveFormSettings(false);
  fForm->resize(1000, 600);
  fForm->show();
  // Qt reports no focus widget while the application has no active window, and the key presses
  // below need one.
  fForm->activateWindow();
  (void)testing::ProcessEventsUntil([this] { return fForm->isActiveWindow(); }, 2s);
  const auto presenter = std::dynamic_pointer_cast<TDriveListPresenter>(fForm->GetDriveListPresenter());
  ASSERT_NE(presenter, nullptr);
  TQelPinDriveListPanel* const strip = &presenter->Panel();
  ASSERT_FALSE(strip->Labels().empty());
  QWidget* const label = strip->Labels().front();
  QWidget* const list = fForm->findChild<QWidget*>(QStringLiteral("SearchResultList"));
  ASSERT_NE(list, nullptr);

  // Looks up the focus anew for each key, so a press continues from where the previous one led.
  const auto press = [](Qt::Key pKey, Qt::KeyboardModifiers pModifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, pKey, pModifiers);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
    QCoreApplication::processEvents();
  };
  // Focus may rest on an inner child; isAncestorOf is false for the widget itself, hence the
  // separate comparison.
  const auto focusedIn = [](const QWidget* pWidget) {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == pWidget || pWidget->isAncestorOf(focused));
  };

  fForm->SearchComboBox().EditField().setFocus();
  QCoreApplication::processEvents();
  if (fForm->ContentField().isVisible()) {
    press(Qt::Key_Tab);
    EXPECT_TRUE(focusedIn(&fForm->ContentField()));
  }
  press(Qt::Key_Tab);
  EXPECT_TRUE(focusedIn(label)) << "the strip's first label follows the search fields";
  // The strip's own buttons may come next; the list follows the strip.
  for (int i = 0; i < 3 && !focusedIn(list); ++i) press(Qt::Key_Tab);
  EXPECT_TRUE(focusedIn(list));
  // Qt delivers Shift+Tab as Key_Backtab.
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(focusedIn(strip)) << "Shift+Tab from the list goes back into the strip";
}

}  // namespace
}  // namespace qel
