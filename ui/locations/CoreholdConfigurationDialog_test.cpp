/*
 * Runs the index server dialog against a fake server on the loopback address, so its real
 * connection test, worker thread and queued answers take part. The fixture replaces the task
 * dialog handler with one that records the messages, and the elevated start with one that records
 * its arguments. After a click that starts background work, a test has to call WaitWhileBusy
 * before it looks at results, because these arrive through the event loop. Process arguments and
 * the dialog handler are global and are reset after each test.
 */
#include "ui/locations/CoreholdConfigurationDialog.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include "cloud/IndexServerSettings.h"
#include "cloud/IndexServerTesting.h"
#include "core/CommandLine.h"
#include "core/logging/TaskDialog.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"
#include "ui/kit/GroupBox.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace qel::testing;

class CoreholdDialogTest : public ::testing::Test {
 protected:
  // Certificates are made once and shared by the tests of this suite, which only read them.
  static void SetUpTestSuite() { sCertificates = new TTestCertificates(); }
  static void TearDownTestSuite() {
    delete sCertificates;
    sCertificates = nullptr;
  }
  void SetUp() override {
    // Skipping leaves SetUp early, but TearDown still runs. It touches nothing that is created
    // further down.
    if (!sCertificates->IsReady()) GTEST_SKIP() << "the openssl command made no certificates";
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fServer = std::make_unique<TFakeIndexServer>(sCertificates->SelfSigned);
    fOptions = ReadOptions();
    // Keeps the text of each message, or its title when there is no text, and answers at once so
    // that no window blocks the test.
    SetTaskDialogHandler([this](TTaskDialogProperties& properties) {
      fDialogs.push_back(properties.MessageText.empty() ? properties.MessageTitle : properties.MessageText);
      return 0;
    });
  }
  void TearDown() override {
    // The handler captures the fixture and must be gone before the fixture is.
    SetTaskDialogHandler(nullptr);
    SetProcessArguments({});
  }

  [[nodiscard]] std::shared_ptr<tolvane::TGlobalOptions> ReadOptions() const {
    return New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, true));
  }
  // TestConnection stays empty, so the dialog falls back to the real client. The elevated start
  // runs on a worker and writes fElevated there; tests read it only after the busy state has
  // ended.
  [[nodiscard]] std::unique_ptr<TCoreholdConfigurationDialog> MakeDialog(bool administrator = true) {
    TCoreholdConfigurationServices services;
    services.IsAdministrator = [administrator] { return administrator; };
    services.StartElevatedAndWait = [this](const std::vector<std::string>& arguments) { fElevated = arguments; };
    return std::make_unique<TCoreholdConfigurationDialog>(nullptr, fOptions, services);
  }
  // Types the server's address as the user does.
  void EnterServer(TCoreholdConfigurationDialog& dialog) const {
    dialog.UseCoreholdCheckbox().setChecked(true);
    dialog.ServerNameEdit().setText("127.0.0.1");
    dialog.PortNumberBox().setValue(fServer->Port());
  }
  // Events are processed at least once, even when nothing is running. After 30 seconds the loop
  // gives up without failing, and the expectations that follow report the problem.
  static void WaitWhileBusy(const TCoreholdConfigurationDialog& dialog) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (dialog.IsBusy() && std::chrono::steady_clock::now() < deadline);
  }

  // Shared by the whole suite and therefore static, while the members below are new for each test.
  static TTestCertificates* sCertificates;
  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
  TNoProxyForLoopback fNoProxy;
  std::unique_ptr<TFakeIndexServer> fServer;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::vector<std::string> fDialogs;
  std::vector<std::string> fElevated;
};

TTestCertificates* CoreholdDialogTest::sCertificates = nullptr;

TEST_F(CoreholdDialogTest, DialogOnlyStartChecksTheBoxAndIgnoresAPortThatIsNoNumber) {
  // A stored port different from the passed word shows where the number comes from: "many" is
  // rejected and 6001 remains.
  fOptions->SetIndexServerPort(6001);
  SetProcessArguments({"/CoreholdConfigurationDialogOnly", "/CoreholdConfigurationHost", "files.example",
                       "/CoreholdConfigurationPort", "many"});
  const auto dialog = MakeDialog();
  EXPECT_TRUE(dialog->UseCoreholdCheckbox().isChecked());
  EXPECT_EQ(dialog->ServerNameEdit().text(), "files.example");
  EXPECT_EQ(dialog->PortNumberBox().value(), 6001);
  EXPECT_EQ(dialog->windowTitle(), "Corehold");
}

// Trust on first use is not silent here: the fingerprint is shown and OK
// has to be pressed once more.
TEST_F(CoreholdDialogTest, AcceptFirstShowsTheServersFingerprintAndStoresItOnlyOnTheSecondOk) {
  // The test depends on this starting value, so it stops here if the default is another one.
  ASSERT_EQ(fOptions->GetIndexServerCertificateThumbprint(), kAcceptFirstThumbprint);
  const auto dialog = MakeDialog();
  EXPECT_TRUE(dialog->FingerprintedRadioButton().isChecked());
  EXPECT_TRUE(dialog->CertificateFingerprintEdit().text().isEmpty());
  EnterServer(*dialog);
  dialog->show();
  // The first OK tests with an empty fingerprint. The answer fills the edit and shows the message,
  // but the stored setting stays as it was.
  dialog->OkButton().click();
  WaitWhileBusy(*dialog);
  const std::string expected = sCertificates->SelfSigned.FingerPrint();
  EXPECT_EQ(dialog->CertificateFingerprintEdit().text().toStdString(), expected);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->MessageLabel().isHidden());
  EXPECT_EQ(fOptions->GetIndexServerCertificateThumbprint(), kAcceptFirstThumbprint);
  EXPECT_TRUE(SaveScreenshot(*dialog, "CoreholdConfigurationDialog-fingerprint"));
  // The edit now equals the learned fingerprint, so this OK stores directly without another test.
  dialog->OkButton().click();
  WaitWhileBusy(*dialog);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(fOptions->GetIndexServerCertificateThumbprint(), expected);
  EXPECT_TRUE(fOptions->GetUseIndexServer());
  EXPECT_EQ(fOptions->GetIndexServerPort(), fServer->Port());
  EXPECT_EQ(fOptions->GetIndexServerName(), "127.0.0.1");
  // The message operand is evaluated only on failure, when the list has a first entry.
  EXPECT_TRUE(fDialogs.empty()) << fDialogs.front();
}

TEST_F(CoreholdDialogTest, ValidOnlyKeepsATypedFingerprintWithATilde) {
  {
    const auto dialog = MakeDialog();
    dialog->UseCoreholdCheckbox().setChecked(false);
    dialog->ValidCertificateOnlyRadioButton().setChecked(true);
    dialog->CertificateFingerprintEdit().setText("ab12");
    // The same typed text gives two stored forms, depending only on the selected radio button.
    EXPECT_EQ(dialog->ThumbprintToStore(), "~ab12");
    dialog->FingerprintedRadioButton().setChecked(true);
    EXPECT_EQ(dialog->ThumbprintToStore(), "ab12");
  }
  // The way back: the tilde selects the valid-only choice and is not shown in the edit.
  fOptions->SetIndexServerCertificateThumbprint("~AB12");
  const auto reopened = MakeDialog();
  EXPECT_TRUE(reopened->ValidCertificateOnlyRadioButton().isChecked());
  EXPECT_EQ(reopened->CertificateFingerprintEdit().text(), "AB12");
}

TEST_F(CoreholdDialogTest, TheHealthCheckDecidesForAServerWithoutTheConnectionCheck) {
  // With the connection check answering 404, the body of the health check is left to decide.
  fServer->ConnectionCheckStatus = 404;
  struct TCase {
    std::string Health;
    bool Passes;
  };
  for (const TCase& c : {TCase{"Healthy", true}, TCase{"Starting", false}}) {
    SCOPED_TRACE(c.Health);
    fServer->SetHealthBody(c.Health);
    fDialogs.clear();
    // Set to false first, so that a true value afterwards must come from this test run.
    TIndexServerReachability::SetReachable(false);
    const auto dialog = MakeDialog();
    EnterServer(*dialog);
    // Accepting any certificate keeps the self-signed one from causing the failure.
    dialog->AcceptAllCertificatesRadioButton().setChecked(true);
    dialog->TestConnectionButton().click();
    WaitWhileBusy(*dialog);
    ASSERT_EQ(fDialogs.size(), 1u);
    // Compares two truth values: "Healthy" must give the success text, "Starting" any other
    // message.
    EXPECT_EQ(fDialogs[0] == "Connection successful.", c.Passes) << fDialogs[0];
    // Any answer shows the server reachable.
    EXPECT_TRUE(TIndexServerReachability::IsReachable());
  }
  // One request of each kind per round, so the health check was asked in addition and not instead.
  EXPECT_EQ(fServer->Count("GET /api/v1/ConnectionCheck"), 2);
  EXPECT_EQ(fServer->Count("GET /healthz"), 2);
}

TEST_F(CoreholdDialogTest, AFailedOkTestStoresNothing) {
  // The server is reached but refuses, so the failure comes from the answer and not from the
  // connection.
  fServer->ConnectionCheckStatus = 401;
  const auto dialog = MakeDialog();
  EnterServer(*dialog);
  dialog->AcceptAllCertificatesRadioButton().setChecked(true);
  dialog->show();
  dialog->OkButton().click();
  WaitWhileBusy(*dialog);
  EXPECT_TRUE(dialog->isVisible());
  // Stops the test when no message came, because the next line reads the first entry.
  ASSERT_EQ(fDialogs.size(), 1u);
  EXPECT_EQ(fDialogs[0], kIndexServerNotAuthenticated);
  EXPECT_FALSE(fOptions->GetUseIndexServer());
}

TEST_F(CoreholdDialogTest, WithoutAdministratorRightsTheCertificatesAreReadOnlyAndChangeSettingsRestartsElevated) {
  const auto dialog = MakeDialog(false);
  EnterServer(*dialog);
  // The quotes in the name show that ElevatedArguments passes the text on as typed, without
  // quoting or escaping it.
  dialog->ServerNameEdit().setText("files \"main\".example");
  dialog->show();
  EXPECT_FALSE(dialog->AcceptAllCertificatesRadioButton().isEnabled());
  EXPECT_FALSE(dialog->CertificateFingerprintEdit().isEnabled());
  EXPECT_FALSE(dialog->AdminRequiredPanel().isHidden());
  EXPECT_TRUE(dialog->AdminRequiredSpeedButton().isEnabled());
  EXPECT_TRUE(SaveScreenshot(*dialog, "CoreholdConfigurationDialog-user"));
  // Gives the options a known file name, which is expected again after "/OPTIONS".
  fOptions->SetXMLFileName(fFolder / "Settings.xml");
  dialog->AdminRequiredSpeedButton().click();
  WaitWhileBusy(*dialog);
  EXPECT_EQ(fElevated, (std::vector<std::string>{"/NOSPLASH", "/CoreholdConfigurationDialogOnly",
                                                 "/CoreholdConfigurationHost", "files \"main\".example",
                                                 "/CoreholdConfigurationPort", std::to_string(fServer->Port()),
                                                 "/OPTIONS", fFolder / "Settings.xml"}));
  // The dialog closes as accepted once the recorded start returns, although nothing was changed
  // here.
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace qel
