#include "ui/kit/FileOperationPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/logging/TaskDialog.h"

namespace qel {
namespace {

class FileOperationPromptTest : public ::testing::Test {
 protected:
  FileOperationPromptTest() {
    SetTaskDialogHandler([this](TTaskDialogProperties& pProperties) {
      fShown.push_back(pProperties.MessageText);
      fButtons.push_back(pProperties.CommonButtons);
      fCustom.push_back(pProperties.HasCustomButtons() ? pProperties.CustomButtons().Count() : 0);
      return fAnswer;
    });
  }
  ~FileOperationPromptTest() override { SetTaskDialogHandler(nullptr); }

  int fAnswer = mrCancel;
  std::vector<std::string> fShown;
  std::vector<TQelDialogButtons> fButtons;
  std::vector<int> fCustom;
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
  EXPECT_EQ(fCustom[0], 1);
  InstallFileOperationPrompt();
  EXPECT_TRUE(GetFileOperationPrompt().Overwrite);
  SetFileOperationPrompt({});
}

}  // namespace
}  // namespace qel
