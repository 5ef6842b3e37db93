/*
 * Builds the index server dialog in code, fills it from the options and the command line, and
 * writes it back once a connection test has passed or a learned fingerprint is confirmed. OK, Test
 * Connection and the fingerprint query share one path: StartTest copies the input, a worker runs
 * the test, and TestFinished continues on the GUI thread according to the purpose. The busy flag
 * keeps a second run from starting meanwhile. Without administrator rights the certificate choice
 * is locked, and RestartElevated hands the typed host and port to an elevated process, then
 * reloads the options it wrote.
 */
#include "ui/locations/CoreholdConfigurationDialog.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "cloud/IndexServerSettings.h"
#include "core/CommandLine.h"
#include "core/logging/Debug.h"
#include "core/security/Process.h"
#include "core/system/SysUtils.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "core/threading/AsyncProcedure.h"
#include "options/commandline/CommandLineParser.h"
#include "product/Options.h"
#include "ui/kit/ControlHelpers.h"
#include "core/logging/TaskDialog.h"
#include "ui/kit/GroupBox.h"

namespace qel {

namespace {

constexpr std::string_view kProductName = "Corehold";
constexpr std::string_view kHostSwitch = "CoreholdConfigurationHost";
constexpr std::string_view kPortSwitch = "CoreholdConfigurationPort";
constexpr std::string_view kFingerprintHint = "SHA1 fingerprint of a certificate that should always be trusted.";
constexpr std::string_view kConfirmFingerprintText =
    "The server presented a certificate with the fingerprint shown above. Check it, then press Ok to trust it.";

// Passes the length along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Makes a borderless panel with a horizontal layout. Callers cast layout() back to QHBoxLayout to
// add a stretch, so the layout type must stay as it is.
QWidget* Row(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  return panel;
}

// Removes the whole run of leading tildes: "~~ab" gives "ab", and a text of tildes alone gives an
// empty string.
std::string WithoutLeadingTildes(std::string text) {
  const auto first = text.find_first_not_of('~');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

TCoreholdConfigurationDialog::TCoreholdConfigurationDialog(QWidget* owner,
                                                           std::shared_ptr<tolvane::TGlobalOptions> options,
                                                           TCoreholdConfigurationServices services)
    : TQELForm<QDialog>(owner), fOptions(std::move(options)), fServices(std::move(services)) {
  // Empty services get their defaults here, before LoadSettings and EnableControls, which already
  // ask IsAdministrator. A caller can therefore replace one service and leave the others empty.
  if (!fServices.IsAdministrator) fServices.IsAdministrator = [] { return TSystem::IsAdministrator(); };
  if (!fServices.TestConnection) fServices.TestConnection = TestIndexServerConnection;
  // The arguments arrive one per entry and unquoted. They are quoted one by one and joined with
  // single spaces, so a host name containing a space still arrives as one argument.
  if (!fServices.StartElevatedAndWait)
    fServices.StartElevatedAndWait = [](const std::vector<std::string>& arguments) {
      std::string parameters;
      for (const std::string& argument : arguments) parameters += (parameters.empty() ? "" : " ") + QuoteArgumentForShell(argument);
      // The result is not looked at: a refused start re-reads the options unchanged.
      static_cast<void>(StartElevated("", parameters, false, false));
    };
  setObjectName("CoreholdConfigurationDialog");
  BuildControls();
  // Only the dialog-only start reads the form settings back. RestartElevated saves them before
  // such a start, and ShowCoreholdConfigurationDialogOnly saves them after the dialog closes.
  if (TQelCommandLineParser::FindSwitch(kCoreholdDialogOnlySwitch)) RestoreFormSettings();
  LoadSettings();
  // Needed although toggled calls the same method: a box that stays unchecked in LoadSettings
  // emits no signal, and the controls below it would stay enabled.
  EnableControls(fUseCoreholdCheckbox->isChecked());
}

TCoreholdConfigurationDialog::~TCoreholdConfigurationDialog() = default;

// Creates the widgets and connects them, but sets no values. Qt parents own the widgets, so the
// raw pointers in the fields are never deleted here.
void TCoreholdConfigurationDialog::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  // Holds everything except the bottom row of buttons. SetBusy can thus disable the input as a
  // whole while Cancel remains usable.
  fContentsPanel = new QWidget(this);
  fContentsPanel->setObjectName("ContentsPanel");
  auto* contents = new QVBoxLayout(fContentsPanel);
  contents->setContentsMargins(0, 0, 0, 0);
  fGroupBox = new TQelGroupBox(fContentsPanel);
  fGroupBox->setObjectName("GroupBox");
  // The layouts size the boxes.
  fGroupBox->SetAutoSize(false);
  auto* group = new QVBoxLayout(fGroupBox);

  fUseCoreholdCheckbox = new QCheckBox("Use a Central Index Server", fGroupBox);
  fUseCoreholdCheckbox->setObjectName("UseCoreholdCheckbox");
  // EnableControls touches widgets that are created further down, so the box must not be toggled
  // before BuildControls has finished.
  QObject::connect(fUseCoreholdCheckbox, &QCheckBox::toggled, this, [this](bool checked) { EnableControls(checked); });
  group->addWidget(fUseCoreholdCheckbox);

  fServerNamePanel = Row(fGroupBox, "ServerNamePanel");
  fServerNameLabel = new QLabel("Server Name / IP:", fServerNamePanel);
  fServerNameLabel->setObjectName("ServerNameLabel");
  fServerNameEdit = new QLineEdit(fServerNamePanel);
  fServerNameEdit->setObjectName("ServerNameEdit");
  fServerNameLabel->setBuddy(fServerNameEdit);
  fServerNamePanel->layout()->addWidget(fServerNameLabel);
  fServerNamePanel->layout()->addWidget(fServerNameEdit);
  group->addWidget(fServerNamePanel);

  fPortPanel = Row(fGroupBox, "PortPanel");
  fPortLabel = new QLabel("Port:", fPortPanel);
  fPortLabel->setObjectName("PortLabel");
  fPortNumberBox = new QSpinBox(fPortPanel);
  fPortNumberBox->setObjectName("PortNumberBox");
  // The spin box clamps what it is given, so a stored or passed port of 0 shows as 1 and 70000 as
  // 65535.
  fPortNumberBox->setRange(1, 65535);
  fPortLabel->setBuddy(fPortNumberBox);
  fPortPanel->layout()->addWidget(fPortLabel);
  fPortPanel->layout()->addWidget(fPortNumberBox);
  static_cast<QHBoxLayout*>(fPortPanel->layout())->addStretch(1);
  group->addWidget(fPortPanel);

  fCertificatesGroupBox = new TQelGroupBox("Server certificates (optional)", fGroupBox);
  fCertificatesGroupBox->setObjectName("CertificatesGroupBox");
  fCertificatesGroupBox->SetAutoSize(false);
  auto* certificates = new QVBoxLayout(fCertificatesGroupBox);
  fAdminRequiredPanel = Row(fCertificatesGroupBox, "AdminRequiredPanel");
  fAdminRequiredButton = new QToolButton(fAdminRequiredPanel);
  fAdminRequiredButton->setObjectName("AdminRequiredSpeedButton");
  fAdminRequiredButton->setText("Change settings");
  fAdminRequiredButton->setToolTip("Reopen configuration dialog as administrator");
  fAdminRequiredButton->setIcon(style()->standardIcon(QStyle::SP_VistaShield));
  fAdminRequiredButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QObject::connect(fAdminRequiredButton, &QToolButton::clicked, this, [this] { RestartElevated(); });
  fAdminRequiredPanel->layout()->addWidget(fAdminRequiredButton);
  static_cast<QHBoxLayout*>(fAdminRequiredPanel->layout())->addStretch(1);
  certificates->addWidget(fAdminRequiredPanel);

  fAcceptAllRadio = new QRadioButton("Accept any certificates (least secure, not recommended)", fCertificatesGroupBox);
  fAcceptAllRadio->setObjectName("AcceptAllCertificatesRadioButton");
  certificates->addWidget(fAcceptAllRadio);

  fFingerPrintPanel = Row(fCertificatesGroupBox, "FingerPrintPanel");
  fFingerprintLabel = new QLabel("Fingerprint", fFingerPrintPanel);
  fFingerprintLabel->setObjectName("FingerprintLabel");
  fFingerprintLabel->setToolTip(Text(kFingerprintHint));
  fFingerprintEdit = new QLineEdit(fFingerPrintPanel);
  fFingerprintEdit->setObjectName("CertificateFingerprintEdit");
  fFingerprintEdit->setToolTip(Text(kFingerprintHint));
  // Room for the 40 digits of a SHA-1 thumbprint.
  fFingerprintEdit->setMinimumWidth(fFingerprintEdit->fontMetrics().horizontalAdvance(QString(42, QChar(u'D'))));
  fFingerprintLabel->setBuddy(fFingerprintEdit);
  // textEdited fires for typing but not for setText. A fingerprint that TestFinished puts into the
  // edit therefore stays marked as unconfirmed, while the first keystroke of the user drops the
  // mark and the request to confirm it.
  QObject::connect(fFingerprintEdit, &QLineEdit::textEdited, this, [this] {
    fUnconfirmedFingerprint.clear();
    fMessageLabel->hide();
  });
  fQueryFingerprintButton = new QPushButton("&Query fingerprint", fFingerPrintPanel);
  fQueryFingerprintButton->setObjectName("QueryFingerPrintFromServerButton");
  fQueryFingerprintButton->setToolTip("Query the fingerprint from the currently defined host.");
  // An auto-default button would take over the Enter key while it has the focus. Switching this
  // off here and on the other secondary buttons leaves Enter to OK.
  fQueryFingerprintButton->setAutoDefault(false);
  // The edit is emptied and the radio button chosen before StartTest, because the request is
  // copied from the controls there. The test then runs under the fingerprint rule with no
  // fingerprint given.
  QObject::connect(fQueryFingerprintButton, &QPushButton::clicked, this, [this] {
    fFingerprintEdit->clear();
    fFingerprintedRadio->setChecked(true);
    StartTest(TTestPurpose::QueryFingerprint, false);
  });
  fFingerPrintPanel->layout()->addWidget(fFingerprintLabel);
  fFingerPrintPanel->layout()->addWidget(fFingerprintEdit);
  fFingerPrintPanel->layout()->addWidget(fQueryFingerprintButton);
  certificates->addWidget(fFingerPrintPanel);
  fFingerprintedRadio = new QRadioButton("Connect to a server with this fingerprint only.", fCertificatesGroupBox);
  fFingerprintedRadio->setObjectName("FingerprintedRadioButton");
  certificates->addWidget(fFingerprintedRadio);
  fValidOnlyRadio = new QRadioButton("Connect to a server with a valid certificate only. (Recommended, most secure)",
                                     fCertificatesGroupBox);
  fValidOnlyRadio->setObjectName("ValidCertificateOnlyRadioButton");
  certificates->addWidget(fValidOnlyRadio);
  // Makes the three choices exclusive, which lets TestRequest look at two of them and take the
  // third for granted.
  auto* radios = new QButtonGroup(this);
  radios->setObjectName("RadioButtonGroup1");
  for (QRadioButton* radio : {fAcceptAllRadio, fFingerprintedRadio, fValidOnlyRadio}) radios->addButton(radio);
  group->addWidget(fCertificatesGroupBox);
  contents->addWidget(fGroupBox);

  fMessageLabel = new QLabel(fContentsPanel);
  fMessageLabel->setObjectName("MessageLabel");
  fMessageLabel->setWordWrap(true);
  fMessageLabel->hide();
  contents->addWidget(fMessageLabel);
  layout->addWidget(fContentsPanel, 1);

  auto* controls = new QHBoxLayout;
  fTestConnectionButton = new QPushButton("Test Connection", this);
  fTestConnectionButton->setObjectName("TestConnectionButton");
  fTestConnectionButton->setAutoDefault(false);
  QObject::connect(fTestConnectionButton, &QPushButton::clicked, this, [this] { StartTest(TTestPurpose::Test, false); });
  fOkButton = new QPushButton("Ok", this);
  fOkButton->setObjectName("OkButton");
  fOkButton->setDefault(true);
  // Calls the override below, which may start a test and leave the dialog open instead of closing
  // it.
  QObject::connect(fOkButton, &QPushButton::clicked, this, [this] { accept(); });
  fCancelButton = new QPushButton("Cancel", this);
  fCancelButton->setObjectName("CancelButton");
  fCancelButton->setAutoDefault(false);
  QObject::connect(fCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  controls->addWidget(fTestConnectionButton);
  controls->addStretch(1);
  controls->addWidget(fOkButton);
  controls->addWidget(fCancelButton);
  layout->addLayout(controls);
}

// Values from the command line win over the stored ones, so an elevated instance shows what was
// typed in the dialog that started it.
void TCoreholdConfigurationDialog::LoadSettings() {
  const std::vector<std::string> arguments = ProcessArguments();
  // The dialog-only start checks the box even when the stored option is off.
  fUseCoreholdCheckbox->setChecked(fOptions->GetUseIndexServer() ||
                                   TQelCommandLineParser::FindSwitch(kCoreholdDialogOnlySwitch));
  const std::string host = TQelCommandLineParser::FindSwitch(kHostSwitch)
                               ? TQelCommandLineParser::FindParameterAfterSwitch(kHostSwitch, arguments, 0, true)
                               : fOptions->GetIndexServerName();
  fServerNameEdit->setText(QString::fromStdString(host));
  // The option is read again when no number follows the switch, so nothing the failed search may
  // have left in the variable is used. With 6001 stored and "many" passed, the box shows 6001.
  int port = fOptions->GetIndexServerPort();
  if (!TQelCommandLineParser::FindIntegerValueAfterSwitch(kPortSwitch, port)) port = fOptions->GetIndexServerPort();
  fPortNumberBox->setValue(port);
  const bool acceptAny = fOptions->GetIndexServerAllowInsecureCertificates();
  const std::string thumbprint = fOptions->GetIndexServerCertificateThumbprint();
  // A leading tilde marks a fingerprint that is remembered but not enforced. "AB12" selects the
  // fingerprint choice, while "~AB12" and an empty setting select valid certificates only, unless
  // any certificate is accepted.
  const bool pinned = !thumbprint.empty() && !thumbprint.starts_with('~');
  // Exactly one of the three conditions holds, whatever the options contain, so a choice is always
  // selected.
  fAcceptAllRadio->setChecked(acceptAny);
  fFingerprintedRadio->setChecked(!acceptAny && pinned);
  fValidOnlyRadio->setChecked(!acceptAny && !pinned);
  // The accept-first setting counts as a fingerprint for the radio buttons but is not one to show,
  // so the edit stays empty. Otherwise the marking tilde is removed and ThumbprintToStore adds it
  // again when needed.
  fFingerprintEdit->setText(
      thumbprint == kAcceptFirstThumbprint ? QString() : QString::fromStdString(WithoutLeadingTildes(thumbprint)));
  fGroupBox->SetCaption(QString::fromStdString(FormatPlaceholders("{0} - Configuration", kProductName)));
  setWindowTitle(Text(kProductName));
  const int textWidth = fOkButton->fontMetrics().horizontalAdvance(fOkButton->text());
  // A short caption gets the scaled width of 75, a longer translation its own text width plus 20.
  fOkButton->setMinimumWidth(std::max(textWidth + ScaleValue(*this, 20), ScaleValue(*this, 75)));
}

// Applies two conditions: the server is to be used, and the user may change certificate settings.
// Runs at construction and on each toggle of the box.
void TCoreholdConfigurationDialog::EnableControls(const bool pEnabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{fPortPanel, fServerNamePanel, fPortLabel, fPortNumberBox,
                                                         fServerNameLabel, fServerNameEdit, fCertificatesGroupBox,
                                                         fAdminRequiredButton})
    control->setEnabled(pEnabled);
  const std::initializer_list<QWidget*> certificateControls{fFingerprintEdit, fFingerprintLabel, fFingerPrintPanel,
                                                            fAcceptAllRadio, fFingerprintedRadio, fValidOnlyRadio};
  if (fServices.IsAdministrator()) {
    for (QWidget* control : certificateControls) control->setEnabled(pEnabled);
    fTestConnectionButton->setEnabled(pEnabled);
    fAdminRequiredPanel->hide();
  } else {
    // Locked whether or not the server is used. The query button is a child of the fingerprint
    // panel and is disabled along with it.
    for (QWidget* control : certificateControls) control->setEnabled(false);
    fAdminRequiredPanel->show();
    fCertificatesGroupBox->setToolTip("Configuring these seetings requires administrative privileges.");
  }
  fFingerprintEdit->setReadOnly(false);
}

// Brackets a background run: true before it is queued, false when its answer arrives on the GUI
// thread.
void TCoreholdConfigurationDialog::SetBusy(const bool pBusy) {
  // Qt stacks override cursors, so a repeated call with the same value must not push or pop one.
  if (fBusy == pBusy) return;
  fBusy = pBusy;
  // Cancel stays: the answer of a test still running then finds no dialog.
  fContentsPanel->setEnabled(!pBusy);
  fOkButton->setEnabled(!pBusy);
  fTestConnectionButton->setEnabled(!pBusy && (fServices.IsAdministrator() ? fUseCoreholdCheckbox->isChecked()
                                                                            : fTestConnectionButton->isEnabled()));
  if (pBusy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// Copies the controls into a plain request, because the worker must not touch widgets. Host and
// fingerprint are trimmed, as they are when stored, so the values tested are the values saved.
TIndexServerTestRequest TCoreholdConfigurationDialog::TestRequest(const bool pShortTimeout) const {
  TIndexServerTestRequest request;
  request.Host = Trim(fServerNameEdit->text().toStdString());
  request.Port = fPortNumberBox->value();
  request.Rule = fAcceptAllRadio->isChecked()       ? TIndexServerCertificateRule::AcceptAny
                 : fFingerprintedRadio->isChecked() ? TIndexServerCertificateRule::Fingerprinted
                                                    : TIndexServerCertificateRule::ValidOnly;
  request.Fingerprint = Trim(fFingerprintEdit->text().toStdString());
  request.ShortTimeout = pShortTimeout;
  return request;
}

// Returns at once; the answer arrives later in TestFinished. A call during a run is ignored.
void TCoreholdConfigurationDialog::StartTest(const TTestPurpose pPurpose, const bool pShortTimeout) {
  if (fBusy) return;
  fMessageLabel->hide();
  SetBusy(true);
  // The captures are evaluated here on the GUI thread, including the request. The worker holds
  // only a weak reference to the lifetime token, so it never keeps the dialog alive.
  const QPointer<TCoreholdConfigurationDialog> dialog(this);
  static_cast<void>(TAsyncProcedure::CreateAndQueue([test = fServices.TestConnection, request = TestRequest(pShortTimeout),
                                                     alive = std::weak_ptr<int>(fLifetime), dialog, pPurpose] {
    TIndexServerTestOutcome outcome;
    // An exception must not escape the worker, or the busy state would never be lifted. Its text
    // takes the place of the test's own error message.
    try {
      outcome = test(request);
    } catch (const std::exception& error) {
      outcome.ErrorMessage = error.what();
    }
    // Posted to the application object, not the dialog, which may be gone by now. The check and
    // the call both run on the GUI thread, where the dialog cannot be destroyed between them.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [alive, dialog, pPurpose, outcome] {
          if (alive.lock() && dialog) dialog->TestFinished(pPurpose, outcome);
        },
        Qt::QueuedConnection);
  }));
}

// Runs on the GUI thread for all three purposes. The busy state ends first, so the controls are
// usable again whichever way the method returns.
void TCoreholdConfigurationDialog::TestFinished(const TTestPurpose pPurpose, const TIndexServerTestOutcome& pOutcome) {
  SetBusy(false);
  // An outcome may leave this open, in which case the reachability known so far is kept.
  if (pOutcome.Reachable) TIndexServerReachability::SetReachable(*pOutcome.Reachable);
  // Done before the success check, so a fingerprint learned in a failed test is shown as well.
  if (!pOutcome.LearnedFingerprint.empty()) {
    fFingerprintEdit->setText(QString::fromStdString(pOutcome.LearnedFingerprint));
    fUnconfirmedFingerprint = pOutcome.LearnedFingerprint;
  }
  if (!pOutcome.Success) {
    // Through the program's dialog handler (TDialog's), as every error dialog.
    TTaskDialogProperties error = TTaskDialogProperties::Error({}, pOutcome.ErrorMessage);
    error.CommonButtons = {TQelDialogButton::dbClose};
    static_cast<void>(ShowTaskDialog(error));
    return;
  }
  switch (pPurpose) {
    case TTestPurpose::Test: {
      TTaskDialogProperties information = TTaskDialogProperties::Information({}, "Connection successful.");
      information.CommonButtons = {TQelDialogButton::dbOk};
      static_cast<void>(ShowTaskDialog(information));
      break;
    }
    case TTestPurpose::QueryFingerprint:
      // Nothing more to do, as the learned fingerprint is already in the edit.
      break;
    case TTestPurpose::Ok:
      // A fingerprint the user has not seen is shown first, stored only
      // when OK is pressed again.
      if (!pOutcome.LearnedFingerprint.empty()) {
        fMessageLabel->setText(Text(kConfirmFingerprintText));
        fMessageLabel->show();
        return;
      }
      StoreSettingsAndClose();
      break;
  }
}

// Encodes the choice and the fingerprint in one string. "ab12" is stored as "ab12" with the
// fingerprint choice and as "~ab12" with the other two, which keeps the text for later without
// enforcing it.
std::string TCoreholdConfigurationDialog::ThumbprintToStore() const {
  const std::string text = Trim(fFingerprintEdit->text().toStdString());
  // A text that already begins with a tilde is returned as it is, so repeated saving does not pile
  // up tildes.
  if (fFingerprintedRadio->isChecked() || text.empty() || text.starts_with('~')) return text;
  return "~" + text;
}

// Closes at once in two cases: the server is not to be used, or the edit still shows the
// fingerprint just learned. Otherwise a test with the short timeout decides, and TestFinished
// stores and closes when it succeeds.
void TCoreholdConfigurationDialog::accept() {
  if (fBusy) return;
  const bool use = fUseCoreholdCheckbox->isChecked();
  // A learned fingerprint shown in the edit is what OK now confirms.
  const bool confirmed = !fUnconfirmedFingerprint.empty() && fFingerprintedRadio->isChecked() &&
                         Trim(fFingerprintEdit->text().toStdString()) == fUnconfirmedFingerprint;
  if (use && !confirmed) {
    StartTest(TTestPurpose::Ok, true);
    return;
  }
  StoreSettingsAndClose();
}

void TCoreholdConfigurationDialog::StoreSettingsAndClose() {
  const bool use = fUseCoreholdCheckbox->isChecked();
  fOptions->SetUseIndexServer(use);
  // Switching the server off leaves host, port and certificate settings stored, ready for when it
  // is switched on again.
  if (use) {
    fOptions->SetIndexServerPort(fPortNumberBox->value());
    fOptions->SetIndexServerName(Trim(fServerNameEdit->text().toStdString()));
    // The certificate settings are skipped without administrator rights, so the values on the
    // locked controls never reach the options.
    if (fServices.IsAdministrator()) {
      fOptions->SetIndexServerAllowInsecureCertificates(fAcceptAllRadio->isChecked());
      fOptions->SetIndexServerCertificateThumbprint(ThumbprintToStore());
    }
  }
  static_cast<void>(fOptions->WriteOptionsIfIntended());
  fUnconfirmedFingerprint.clear();
  // Calls the base class by name. The override in this class would test the connection again
  // instead of closing.
  QDialog::accept();
}

// Host and port are passed along because they exist only in the controls at this point. Entries
// stay unquoted; quoting is up to the service that starts the process.
std::vector<std::string> TCoreholdConfigurationDialog::ElevatedArguments() const {
  std::vector<std::string> arguments{"/NOSPLASH", "/" + std::string(kCoreholdDialogOnlySwitch)};
  const std::string host = Trim(fServerNameEdit->text().toStdString());
  if (!host.empty()) {
    arguments.push_back("/" + std::string(kHostSwitch));
    arguments.push_back(host);
  }
  if (!fPortNumberBox->text().isEmpty()) {
    arguments.push_back("/" + std::string(kPortSwitch));
    arguments.push_back(std::to_string(fPortNumberBox->value()));
  }
  // Points the elevated process to the same settings file, so that the later Reload sees what it
  // wrote.
  arguments.push_back("/OPTIONS");
  arguments.push_back(fOptions->GetXMLFileName());
  return arguments;
}

void TCoreholdConfigurationDialog::RestartElevated() {
  if (fBusy) return;
  SaveFormSettings();
  // Written before the start, so the elevated process reads the current options from the file.
  static_cast<void>(fOptions->WriteOptionsIfIntended());
  hide();
  SetBusy(true);
  const QPointer<TCoreholdConfigurationDialog> dialog(this);
  // The elevated dialog may stay open for long: this one waits off the GUI thread.
  static_cast<void>(TAsyncProcedure::CreateAndQueue([start = fServices.StartElevatedAndWait, arguments = ElevatedArguments(),
                                                     alive = std::weak_ptr<int>(fLifetime), dialog] {
    // A failed start is only logged. The step queued below runs in either case and ends the busy
    // state.
    try {
      start(arguments);
    } catch (const std::exception& error) {
      TDebug::DebugLog(std::string("The elevated configuration dialog did not start: ") + error.what());
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [alive, dialog] {
          if (!alive.lock() || !dialog) return;
          dialog->SetBusy(false);
          // The elevated instance wrote the settings.
          dialog->fOptions->Reload();
          // done() bypasses accept(), so no test runs and the stale controls here do not overwrite
          // the reloaded options.
          dialog->done(QDialog::Accepted);
        },
        Qt::QueuedConnection);
  }));
}

// Runs without an owner window. The result of exec is not needed, since OK has already written the
// options.
void ShowCoreholdConfigurationDialogOnly(std::shared_ptr<tolvane::TGlobalOptions> options) {
  TCoreholdConfigurationDialog dialog(nullptr, std::move(options));
  static_cast<void>(dialog.exec());
  dialog.SaveFormSettings();
}

}  // namespace qel
