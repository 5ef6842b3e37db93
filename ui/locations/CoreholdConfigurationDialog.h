#pragma once
// The index server's settings dialog: whether to use the central index
// server, its host and port, how its TLS certificate is trusted (any
// certificate, one fingerprint, or a valid certificate only), a connection
// test and storing the settings. The certificate settings live machine-wide:
// without administrator rights they are read-only, and "Change settings"
// opens the dialog again elevated.
//
// The connection tests run on a worker while the controls wait; their
// answers and the error dialogs come back on the GUI thread. A fingerprint
// the server presents is shown in the edit before OK stores it.
//
//   TCoreholdConfigurationDialog dialog(window, options);
//   if (dialog.exec() == QDialog::Accepted) ...   // the options changed

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QDialog>

#include "cloud/IndexServerConnectionTest.h"
#include "ui/kit/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace tolvane {
class TGlobalOptions;
}

namespace qel {

class TQelGroupBox;

struct TCoreholdConfigurationServices {
  // Default: the process runs with administrator rights.
  std::function<bool()> IsAdministrator;
  // Starts this program elevated with the arguments and waits for its end
  // (runs on a worker). Default: pkexec.
  std::function<void(const std::vector<std::string>& arguments)> StartElevatedAndWait;
  // Default: the test of the index server's client.
  std::function<TIndexServerTestOutcome(const TIndexServerTestRequest&)> TestConnection;
};

class TCoreholdConfigurationDialog : public TQELForm<QDialog> {
 public:
  TCoreholdConfigurationDialog(QWidget* owner, std::shared_ptr<tolvane::TGlobalOptions> options,
                               TCoreholdConfigurationServices services = {});
  ~TCoreholdConfigurationDialog() override;

  [[nodiscard]] QCheckBox& UseCoreholdCheckbox() const noexcept { return *fUseCoreholdCheckbox; }
  [[nodiscard]] QLineEdit& ServerNameEdit() const noexcept { return *fServerNameEdit; }
  [[nodiscard]] QSpinBox& PortNumberBox() const noexcept { return *fPortNumberBox; }
  [[nodiscard]] QRadioButton& AcceptAllCertificatesRadioButton() const noexcept { return *fAcceptAllRadio; }
  [[nodiscard]] QRadioButton& FingerprintedRadioButton() const noexcept { return *fFingerprintedRadio; }
  [[nodiscard]] QRadioButton& ValidCertificateOnlyRadioButton() const noexcept { return *fValidOnlyRadio; }
  [[nodiscard]] QLineEdit& CertificateFingerprintEdit() const noexcept { return *fFingerprintEdit; }
  [[nodiscard]] QPushButton& QueryFingerPrintFromServerButton() const noexcept { return *fQueryFingerprintButton; }
  [[nodiscard]] QWidget& AdminRequiredPanel() const noexcept { return *fAdminRequiredPanel; }
  [[nodiscard]] QToolButton& AdminRequiredSpeedButton() const noexcept { return *fAdminRequiredButton; }
  [[nodiscard]] TQelGroupBox& CertificatesGroupBox() const noexcept { return *fCertificatesGroupBox; }
  [[nodiscard]] QPushButton& TestConnectionButton() const noexcept { return *fTestConnectionButton; }
  [[nodiscard]] QPushButton& OkButton() const noexcept { return *fOkButton; }
  [[nodiscard]] QPushButton& CancelButton() const noexcept { return *fCancelButton; }
  // What the dialog asks of the user; hidden while there is nothing.
  [[nodiscard]] QLabel& MessageLabel() const noexcept { return *fMessageLabel; }
  // A connection test or the elevated dialog runs.
  [[nodiscard]] bool IsBusy() const noexcept { return fBusy; }

  // The thumbprint setting the dialog would store now.
  [[nodiscard]] std::string ThumbprintToStore() const;
  // The arguments of the elevated restart, one per entry.
  [[nodiscard]] std::vector<std::string> ElevatedArguments() const;

  // OK: tests the connection when the server is to be used, then stores.
  void accept() override;

 private:
  enum class TTestPurpose { Test, QueryFingerprint, Ok };

  void BuildControls();
  void LoadSettings();
  void EnableControls(bool pEnabled);
  void SetBusy(bool pBusy);
  void StartTest(TTestPurpose pPurpose, bool pShortTimeout);
  void TestFinished(TTestPurpose pPurpose, const TIndexServerTestOutcome& pOutcome);
  void StoreSettingsAndClose();
  void RestartElevated();
  [[nodiscard]] TIndexServerTestRequest TestRequest(bool pShortTimeout) const;

  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  TCoreholdConfigurationServices fServices;
  bool fBusy = false;
  // The fingerprint learned from the server that the user has seen in the
  // edit but not yet confirmed with OK.
  std::string fUnconfirmedFingerprint;
  // Answers of workers reach the dialog only while it lives.
  const std::shared_ptr<int> fLifetime = std::make_shared<int>(0);

  QWidget* fContentsPanel;
  TQelGroupBox* fGroupBox;
  QWidget* fServerNamePanel;
  QLabel* fServerNameLabel;
  QLineEdit* fServerNameEdit;
  QWidget* fPortPanel;
  QLabel* fPortLabel;
  QSpinBox* fPortNumberBox;
  TQelGroupBox* fCertificatesGroupBox;
  QWidget* fAdminRequiredPanel;
  QToolButton* fAdminRequiredButton;
  QRadioButton* fAcceptAllRadio;
  QWidget* fFingerPrintPanel;
  QLabel* fFingerprintLabel;
  QLineEdit* fFingerprintEdit;
  QPushButton* fQueryFingerprintButton;
  QRadioButton* fFingerprintedRadio;
  QRadioButton* fValidOnlyRadio;
  QCheckBox* fUseCoreholdCheckbox;
  QLabel* fMessageLabel;
  QPushButton* fOkButton;
  QPushButton* fCancelButton;
  QPushButton* fTestConnectionButton;
};

// The switches of the dialog-only start.
inline constexpr std::string_view kCoreholdDialogOnlySwitch = "CoreholdConfigurationDialogOnly";

// Shows the dialog alone (the "/CoreholdConfigurationDialogOnly" start) and
// returns when it closes.
void ShowCoreholdConfigurationDialogOnly(std::shared_ptr<tolvane::TGlobalOptions> options);

}  // namespace qel
