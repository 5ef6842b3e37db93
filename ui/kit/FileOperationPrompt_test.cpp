/*
 * Tests the copy engine's questions at two levels. The fixture replaces the task dialog handler,
 * records what a dialog would show and answers with a preset button, so the mapping from button to
 * answer is checked without windows. The last test installs the real dialogs and lets a timer find
 * the open window, save a picture of it and click a button, while the prompt call is still waiting
 * for the dialog.
 */
#include "ui/kit/FileOperationPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include "core/logging/TaskDialog.h"
#include "ui/kit/DialogInstallation.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/TaskDialogWindow.h"

namespace qel {
namespace {

class FileOperationPromptTest : public ::testing::Test {
 protected:
  FileOperationPromptTest() {
    SetTaskDialogHandler([this](TTaskDialogProperties& pProperties) {
      fShown.push_back(pProperties.MessageText);
      fButtons.push_back(pProperties.CommonButtons);
      // An empty list is recorded for a dialog without custom buttons, so that the three vectors
      // stay in step, one entry per dialog.
      fCustom.push_back(pProperties.HasCustomButtons() ? pProperties.CustomButtons().GetCaptions()
                                                       : std::vector<std::string>{});
      return fAnswer;
    });
  }
  // The handler captures this fixture and must not outlive it.
  ~FileOperationPromptTest() override { SetTaskDialogHandler(nullptr); }

  // The button the replaced handler reports; a test sets it before it asks.
  int fAnswer = mrCancel;
  std::vector<std::string> fShown;
  std::vector<TQelDialogButtons> fButtons;
  std::vector<std::vector<std::string>> fCustom;
};

TEST_F(FileOperationPromptTest, OverwriteAsksYesNoOrCancelAboutTheTarget) {
  const auto prompt = TaskDialogFileOperationPrompt();
  const std::vector<std::pair<int, TFileOperationAnswer>> cases = {{mrYes, TFileOperationAnswer::faYes},
                                                                   {mrNo, TFileOperationAnswer::faNo},
                                                                   {mrCancel, TFileOperationAnswer::faCancel},
                                                                   {kTaskDialogClosed, TFileOperationAnswer::faCancel}};
  for (const auto& [button, answer] : cases) {
    fAnswer = button;
    EXPECT_EQ(prompt.Overwrite("/src/a.txt", "/dst/a.txt"), answer) << button;
  }
  ASSERT_FALSE(fShown.empty());
  EXPECT_NE(fShown[0].find("/dst/a.txt"), std::string::npos);
  EXPECT_EQ(fButtons[0], (TQelDialogButtons{TQelDialogButton::dbYes, TQelDialogButton::dbNo, TQelDialogButton::dbCancel}));
}

TEST_F(FileOperationPromptTest, AnErrorOffersSkipOrCancel) {
  const auto prompt = TaskDialogFileOperationPrompt();
  fAnswer = 100;  // the Skip button
  EXPECT_EQ(prompt.Error("/src/a.txt", "Access denied"), TFileOperationAnswer::faNo);
  fAnswer = mrCancel;
  EXPECT_EQ(prompt.Error("/src/a.txt", "Access denied"), TFileOperationAnswer::faCancel);
  EXPECT_NE(fShown[0].find("Access denied"), std::string::npos);
  ASSERT_FALSE(fCustom[0].empty());
  EXPECT_EQ(fCustom[0].front(), "&Skip");
  // Checks the installation alone; the empty prompt set afterwards removes it again for later
  // tests.
  InstallFileOperationPrompt();
  EXPECT_TRUE(GetFileOperationPrompt().Overwrite);
  SetFileOperationPrompt({});
}

// Keeps a picture of the next task dialog shown and presses its button of
// that caption.
void PressOnNextPromptDialog(const std::string& pShot, const std::string& pCaption) {
  // Has to run before the dialog opens, because the prompt call returns only after the dialog has
  // closed. The dialog's own event loop then delivers the timeouts, every 10 ms until a visible
  // task dialog is found.
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pShot, pCaption] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = dynamic_cast<TTaskDialogWindow*>(widget);
      if (window == nullptr || !window->isVisible()) continue;
      // Stopped before the picture and the click, so that events handled during them cannot run
      // this lambda again for the same window.
      timer->stop();
      timer->deleteLater();
      testing::SaveScreenshot(*window, QString::fromStdString(pShot));
      for (QAbstractButton* button : window->Buttons())
        if (button->text().toStdString() == pCaption) button->click();
      // Still open when no button had the caption; ending it as Cancel makes the test fail on the
      // answer instead of hanging.
      if (window->isVisible()) window->done(mrCancel);
      return;
    }
  });
  timer->start();
}

TEST(FileOperationPromptWindows, TheQuestionsAreTaskDialogsWithTheirButtons) {
  InstallDialogs();
  const auto prompt = TaskDialogFileOperationPrompt();
  // The caption is compared with its shortcut ampersand, so it has to be given here too.
  PressOnNextPromptDialog("FileOperationOverwritePrompt", "&No");
  EXPECT_EQ(prompt.Overwrite("/home/user/Reports/Q1.xlsx", "/backup/Reports/Q1.xlsx"), TFileOperationAnswer::faNo);
  PressOnNextPromptDialog("FileOperationErrorPrompt", "&Skip");
  EXPECT_EQ(prompt.Error("/home/user/Reports/Q2.xlsx", "Permission denied"), TFileOperationAnswer::faNo);
  UninstallDialogs();
}

}  // namespace
}  // namespace qel
