/*
 * An action that opens Qt's page set-up dialog for the printer platform's current printer and
 * writes the chosen printer and orientation back. Its enabled state follows whether a printer is
 * available: the first update asks on the calling thread, later ones on a worker that queues its
 * answer to the main thread. The flag fChecking keeps these checks from overlapping.
 */
#include "ui/kit/FilePrintSetup.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QApplication>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "core/threading/Future.h"
#include "options/common/PrinterPlatform.h"
#include "ui/kit/ActionUpdate.h"

namespace qel {

bool CheckPrinterAvailable(bool pShowError) {
  try {
    const auto platform = GetPrinterPlatform();
    // A list of printers alone is not enough: a negative index means that none of them is current.
    if (!platform->Printers().empty() && platform->PrinterIndex() >= 0) return true;
    if (pShowError) ShowErrorDialog(EPrinter(Translate("There is no printer installed.")));
  } catch (const std::exception& error) {
    if (pShowError) ShowErrorDialog(error, Translate("There is no printer installed."));
  }
  return false;
}

TQelFilePrintSetup::TQelFilePrintSetup(QObject* parent) : QAction(parent) {
  setText(QString::fromStdString(Translate("Print set&up")));
  setToolTip(QString::fromStdString(Translate("Configure the printer and its settings.")));
  SetActionUpdateHandler(*this, [this](QAction& /*action*/) { UpdateEnabled(); });
  connect(this, &QAction::triggered, this, [this] { Execute(); });
}

void TQelFilePrintSetup::UpdateEnabled() {
  if (!fAnswered) {
    fAnswered = true;
    setEnabled(CheckPrinterAvailable(false));
    return;
  }
  // A check is already under way and will set the state; another would only pile up workers behind
  // a slow print system.
  if (fChecking) return;
  fChecking = true;
  // The action may be destroyed while the worker asks. The worker merely carries the pointer; it
  // is tested and used in the queued call, on the main thread.
  const QPointer<TQelFilePrintSetup> self(this);
  (void)TFuture<bool>::CreateAndQueue([self] {
    const bool available = CheckPrinterAvailable(false);
    QueueToMainThread([self, available] {
      if (self.isNull()) return;
      self->fChecking = false;
      self->setEnabled(available);
    });
    return available;
  });
}

bool TQelFilePrintSetup::Execute() {
  if (!CheckPrinterAvailable(true)) return false;
  try {
    const auto platform = GetPrinterPlatform();
    // This copy serves twice: the index is checked against it, and the chosen name is looked up in
    // it to get the index to store.
    const std::vector<std::string> printers = platform->Printers();
    const int index = platform->PrinterIndex();
    // The printers are read anew here and may differ from those of the check above, so the index
    // is tested before it is used.
    if (index < 0 || index >= static_cast<int>(printers.size())) return false;
    QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(printers[static_cast<std::size_t>(index)])));
    printer.setPageOrientation(platform->Orientation() == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    // The printer is matched by name. One that is not in the list leaves the current printer as it
    // is, but the orientation is stored all the same.
    const auto chosen = std::find(printers.begin(), printers.end(), printer.printerName().toStdString());
    if (chosen != printers.end()) platform->SetPrinterIndex(static_cast<int>(chosen - printers.begin()));
    platform->SetOrientation(printer.pageLayout().orientation() == QPageLayout::Landscape
                                 ? TPrinterOrientation::poLandscape
                                 : TPrinterOrientation::poPortrait);
    return true;
  } catch (const std::exception& error) {
    ShowErrorDialog(error);
    return false;
  }
}

}  // namespace qel
