/*
 * Drives the dialog for the Azure application ID and redirect URI through its own widgets and
 * checks what reaches the shared options object. The fixture backs those options with a settings
 * file in a temporary folder and counts their change notifications. A test first stores its
 * starting values, which also resets the counter, then creates the dialog, because the edits are
 * expected to be filled as soon as it exists. The last test instead swaps the application's help
 * handler and records the requests it receives.
 */
#include "ui/locations/AzureFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/ProductInfo.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/GroupBox.h"
#include "ui/kit/KitTesting.h"
#include "tests/PathsTesting.h"
#include "ui/locations/AzureConfigurationFrame.h"

namespace qel {
namespace {

using namespace qel::testing;

class AzureFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    TProductInfo::Assign("Tolvane", "", false, "", 0);
    fOptions = New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, true));
    // The callback captures the fixture, so the options must not outlive it. The dialogs sharing
    // them are locals of the test bodies and are gone by then.
    fOptions->OnChange().Add([this](TObject*, TUpdateLevel) { ++fNotifications; });
  }
  [[nodiscard]] std::unique_ptr<TAzureFrame> MakeDialog() const {
    return std::make_unique<TAzureFrame>(nullptr, fOptions);
  }
  // Both setters may notify, so the counter goes back to zero last. What it holds afterwards comes
  // from the dialog alone.
  void StoreValues(const std::string& id, const std::string& uri) {
    fOptions->SetAADApplicationID(id);
    fOptions->SetAADRedirectURI(uri);
    fNotifications = 0;
  }

  // Members are destroyed in reverse order: the options go first, while their folder and the
  // registry root still exist.
  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  int fNotifications = 0;
};

TEST_F(AzureFrameTest, OpensWithTheStoredValuesAndTheProductsSchemeAsHint) {
  StoreValues("3f2c-app", "");
  const auto dialog = MakeDialog();
  const TAzureConfigFrame& frame = dialog->AzureConfigFrame1();
  EXPECT_EQ(dialog->windowTitle(), "Azure Application Registration");
  EXPECT_EQ(frame.GroupBox().Caption(), "Sharepoint online - Multi factor authentication");
  EXPECT_EQ(frame.ApplicationIDEdit().text(), "3f2c-app");
  EXPECT_TRUE(frame.RedirectURIEdit().text().isEmpty());
  EXPECT_EQ(frame.RedirectURIEdit().placeholderText(), "Tolvane://auth");
  dialog->show();
  // Handles the pending show and layout events before the picture is taken.
  QApplication::processEvents();
  EXPECT_TRUE(SaveScreenshot(*dialog, "AzureFrame"));

  // The first dialog is still open, so a second one has to be built to read the changed values.
  StoreValues("other", "http://localhost:8400");
  const auto reopened = MakeDialog();
  EXPECT_EQ(reopened->AzureConfigFrame1().ApplicationIDEdit().text(), "other");
  EXPECT_EQ(reopened->AzureConfigFrame1().RedirectURIEdit().text(), "http://localhost:8400");
}

TEST_F(AzureFrameTest, CancelAndEscapeStoreNothing) {
  const struct {
    const char* name;
    void (*close)(TAzureFrame&);
  } closings[] = {
      {"Cancel", [](TAzureFrame& dialog) { dialog.Button2().click(); }},
      {"Escape",
       [](TAzureFrame& dialog) {
         // sendEvent delivers the key at once and does not take ownership, so the event can live
         // on the stack and the window needs no focus.
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&dialog, &press);
       }},
  };
  for (const auto& closing : closings) {
    SCOPED_TRACE(closing.name);
    // Stored again in each round, so the second way of closing starts from the same values and a
    // zero counter.
    StoreValues("kept-id", "http://localhost:1");
    const auto dialog = MakeDialog();
    dialog->show();
    dialog->AzureConfigFrame1().ApplicationIDEdit().setText("typed-id");
    dialog->AzureConfigFrame1().RedirectURIEdit().clear();
    closing.close(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(fOptions->GetAADApplicationID(), "kept-id");
    EXPECT_EQ(fOptions->GetAADRedirectURI(), "http://localhost:1");
    EXPECT_EQ(fNotifications, 0);
  }
}

// Emptied edits clear the stored values: a registration can be removed.
TEST_F(AzureFrameTest, OkStoresBothValuesEmptyOnesTooWithOneNotification) {
  const struct {
    const char* id;
    const char* uri;
  } entries[] = {{"new-id", "http://localhost:8400"}, {"", ""}, {"only-id", ""}};
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.id);
    // Both old values differ from those in every entry, so a setter that was not called would show
    // up below.
    StoreValues("old-id", "http://old");
    const auto dialog = MakeDialog();
    dialog->show();
    dialog->AzureConfigFrame1().ApplicationIDEdit().setText(entry.id);
    dialog->AzureConfigFrame1().RedirectURIEdit().setText(entry.uri);
    dialog->Button1().click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(fOptions->GetAADApplicationID(), entry.id);
    EXPECT_EQ(fOptions->GetAADRedirectURI(), entry.uri);
    // Two values changed in each round, yet listeners hear of it once.
    EXPECT_EQ(fNotifications, 1);
  }
}

TEST_F(AzureFrameTest, EveryLinkOfTheInfoLabelAsksForTheHelpTopic) {
  std::vector<std::pair<std::uint32_t, std::int64_t>> requests;
  SetApplicationHelpHandler([&requests](std::uint32_t command, std::int64_t data) {
    requests.emplace_back(command, data);
    return true;
  });
  const auto dialog = MakeDialog();
  QLabel& link = dialog->AzureConfigFrame1().LinkLabelFurtherInfo();
  EXPECT_TRUE(link.text().contains("Need help with your Azure AD configuration?"));
  // The two signals carry different link texts but must give the same request, so the text has no
  // influence on the topic.
  emit link.linkActivated("help");
  emit link.linkActivated("anything");
  // The handler refers to the local vector and has to be removed before that vector goes out of
  // scope.
  SetApplicationHelpHandler(nullptr);
  const std::vector<std::pair<std::uint32_t, std::int64_t>> expected{{kHelpCommandHtmlContext, 650},
                                                                     {kHelpCommandHtmlContext, 650}};
  EXPECT_EQ(requests, expected);
}

}  // namespace
}  // namespace qel
