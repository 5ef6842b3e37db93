#include "core/logging/TaskDialog.h"

#include <gtest/gtest.h>

#include "core/Core.h"
#include "core/logging/MessageManager.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

TTaskDialogProperties ElevationQuestion() {
  TTaskDialogProperties properties;
  properties.MessageTitle = "Insufficient rights";
  properties.MessageText = "The elevation failed.";
  properties.CustomButtons = {{"Start", "Continue for now.", 100}, {"Close", "Close the application.", 102}};
  properties.DefaultButton = 102;
  return properties;
}

TEST(TaskDialogTest, WithoutADialogTheQuestionIsLoggedAndAnsweredAsClosed) {
  TMessageManager::Clear();
  const auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  EXPECT_EQ(ShowTaskDialog(ElevationQuestion()), kTaskDialogClosed) << "not the default button: nobody chose it";
  ASSERT_EQ(log->Messages().size(), 1u);
  EXPECT_NE(log->Messages().front().find("Insufficient rights - The elevation failed."), std::string::npos)
      << log->Messages().front();
  TMessageManager::Clear();
}

TEST(TaskDialogTest, AnInstalledDialogAnswersUntilItIsRemoved) {
  std::vector<int> shownButtons;
  SetTaskDialogHandler([&](const TTaskDialogProperties& properties) {
    for (const auto& button : properties.CustomButtons) shownButtons.push_back(button.ModalResult);
    return properties.CustomButtons.front().ModalResult;
  });
  EXPECT_EQ(ShowTaskDialog(ElevationQuestion()), 100);
  EXPECT_EQ(shownButtons, (std::vector<int>{100, 102}));
  SetTaskDialogHandler({});
  EXPECT_EQ(ShowTaskDialog(ElevationQuestion()), kTaskDialogClosed);
}

}  // namespace
}  // namespace qel
