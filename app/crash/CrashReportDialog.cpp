/*
 * Builds the error dialog and carries out its buttons. The constructor creates all widgets from
 * the view and keeps the status line and the report text hidden until Send and ShowReport reveal
 * them. Choose stores the action and ends the dialog; ShowCrashReportDialog then reads it.
 * Uploading and copying both take the text from fReport and not from the text box, so its CR LF
 * line ends are kept.
 */
#include "app/crash/CrashReportDialog.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/crash/BugReportUpload.h"
#include "app/crash/ReportingApplication.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/threading/AsyncProcedure.h"

namespace qel {
namespace {

QString Text(const char* text) { return QString::fromStdString(Translate(text)); }

}  // namespace

TCrashReportDialog::TCrashReportDialog(const TCrashReportView& view, QWidget* parent)
    : QDialog(parent), fReport(view.Report) {
  setObjectName(QStringLiteral("CrashReportDialog"));
  setWindowTitle(QString::fromStdString(TProductInfo::ProductName()));
  auto* layout = new QVBoxLayout(this);
  fMessage = new QLabel(view.Freeze ? Text("The application seems to be frozen")
                                    : Text("An error occurred in the application.\r\n\r\nPlease help us fix this bug "
                                           "by sending us the bug report.\r\nIt's easy to do by clicking on 'Send "
                                           "bug report'."),
                        this);
  fMessage->setWordWrap(true);
  layout->addWidget(fMessage);
  fStatus = new QLabel(this);
  fStatus->hide();
  layout->addWidget(fStatus);
  fText = new QPlainTextEdit(QString::fromStdString(fReport), this);
  fText->setReadOnly(true);
  // Ctrl+C copies the whole report, wherever the focus is.
  fText->setFocusPolicy(Qt::NoFocus);
  fText->setMinimumSize(560, 240);
  fText->hide();
  layout->addWidget(fText);

  auto* buttons = new QHBoxLayout;
  // Buttons stand in the row in the order of these calls; the stretch added between them pushes
  // the later ones to the far side.
  const auto button = [&](const char* caption) {
    auto* added = new QPushButton(Text(caption), this);
    buttons->addWidget(added);
    return added;
  };
  fSend = button("send bug report");
  fShow = button("show bug report");
  buttons->addStretch();
  connect(button("continue application"), &QPushButton::clicked, this, [this] { Choose(TCrashAction::Continue); });
  // Without CanRestart the button is not created at all, so this dialog cannot answer Restart.
  if (view.CanRestart)
    connect(button("restart application"), &QPushButton::clicked, this, [this] { Choose(TCrashAction::Restart); });
  connect(button("close application"), &QPushButton::clicked, this, [this] { Choose(TCrashAction::Close); });
  layout->addLayout(buttons);
  connect(fSend, &QPushButton::clicked, this, [this] { Send(); });
  connect(fShow, &QPushButton::clicked, this, [this] { ShowReport(); });
  fSend->setDefault(true);
  fSend->setFocus();
  // The shortcut belongs to the dialog and reads fReport, so it also works while the text box is
  // still hidden.
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this,
          [this] { QGuiApplication::clipboard()->setText(QString::fromStdString(fReport)); });
}

void TCrashReportDialog::Send() {
  // Stays disabled while the upload runs, so a second click cannot queue the same report again.
  fSend->setEnabled(false);
  fStatus->setText(Text("Sending bug report..."));
  fStatus->show();
  // The upload runs on the pool; the dialog stays responsive.
  auto sent = std::make_shared<bool>(false);
  // The upload may outlast the dialog. It therefore works on its own copy of the report and on the
  // shared flag, and reaches the dialog only through this pointer, which Qt sets to null when the
  // dialog is destroyed.
  const QPointer<TCrashReportDialog> self(this);
  (void)TAsyncProcedure::CreateAndQueue(
      [report = fReport, sent] {
        try {
          *sent = UploadBugReport(report);
        } catch (const std::exception& error) {
          // The flag stays false here, so an exception looks to the user like any status other
          // than 200; only the debug log tells the reason.
          TCommonMessageManager::WriteDebug("The bug report could not be sent", error);
        }
      },
      nullptr,
      [self, sent] {
        if (!self) return;
        self->fStatus->setText(*sent ? Text("The bug report has been sent.")
                                     : Text("Sorry, sending the bug report did not work."));
        // After a failure the button comes back for another try; after a success it stays off.
        self->fSend->setEnabled(!*sent);
      });
}

void TCrashReportDialog::ShowReport() {
  fMessage->setText(
      Text("An error occurred in the application.\r\n\r\nTo copy the bug report into clipboard, press CTRL+C."));
  fText->show();
  fShow->setEnabled(false);
  // The text box, at least 560 by 240, has just joined the layout, so the window has to grow.
  adjustSize();
}

void TCrashReportDialog::Choose(TCrashAction action) {
  // Set before accept(), which ends exec() and lets the caller read the action.
  fAction = action;
  accept();
}

TCrashAction ShowCrashReportDialog(const TCrashReportView& view) {
  TCrashReportDialog dialog(view);
  // Closing the dialog by its frame continues, as "continue application" does.
  (void)dialog.exec();
  return dialog.Action();
}

bool AskAboutOutOfMemory(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(TExceptionLogUtils::GetProductName()),
                  QString::fromStdString(text), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
  const int answer = box.exec();
  // The result can only tell Ignore from the rest, so Abort is acted on here; Abort and Retry both
  // give false.
  if (answer == QMessageBox::Abort) ApplyCrashAction(static_cast<int>(TCrashAction::Restart));
  return answer == QMessageBox::Ignore;
}

}  // namespace qel
