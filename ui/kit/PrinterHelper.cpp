/*
 * Runs print jobs on one process-wide state that holds the printer, the print dialog and the
 * painter of the running job. A set Painter is what marks a job as running: while it is set,
 * Printer() leaves the printer's settings alone and BeginPrintJob() joins the job in progress.
 * ExecutePrintDialog() asks the user if needed, remembers the page range and begins the job; the
 * caller then draws through JobPainter(), moves on with NewPrinterPage() and finishes with
 * EndPrintJob().
 */
#include "ui/kit/PrinterHelper.h"

#include <climits>
#include <memory>

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "options/common/PrinterPlatform.h"
#include "ui/kit/FilePrintSetup.h"
#include "ui/kit/PrinterPlatformQt.h"

namespace qel {

namespace {

struct TPrintState {
  // Widgets cannot be destroyed once the application object is gone (a
  // process that ended without quitting): the dialog is then left to the
  // system with the rest of the process.
  ~TPrintState() {
    if (QCoreApplication::instance() == nullptr) (void)Dialog.release();
  }

  std::unique_ptr<QPrinter> Printer;
  std::unique_ptr<QPrintDialog> Dialog;
  std::unique_ptr<QPainter> Painter;
  bool RangeChosen = false;
  int FromPage = 0;
  int ToPage = INT_MAX;
};

TPrintState& State() {
  static TPrintState state;
  return state;
}

std::shared_ptr<TQtPrinterPlatform> QtPlatform() {
  return std::dynamic_pointer_cast<TQtPrinterPlatform>(GetPrinterPlatform());
}

void ShowPrinterError(const std::string& pMessage) {
  ShowErrorDialog(EPrinter(Translate("Printer Error") + ": " + pMessage));
}

}  // namespace

QPrinter& TPrinterHelper::Printer() {
  auto& state = State();
  if (!state.Printer) state.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Follows the platform's choice while no job runs.
  if (!state.Painter) {
    const auto platform = GetPrinterPlatform();
    const auto qt = QtPlatform();
    const std::string name = qt ? qt->CurrentPrinterName() : std::string();
    // An empty name is left out because QPrinter takes it as a request for PDF output.
    if (!name.empty() && state.Printer->printerName().toStdString() != name)
      state.Printer->setPrinterName(QString::fromStdString(name));
    state.Printer->setPageOrientation(platform->Orientation() == TPrinterOrientation::poLandscape
                                          ? QPageLayout::Landscape
                                          : QPageLayout::Portrait);
    // Puts the painter's origin at the paper's corner instead of the printable area's; the job's
    // coordinates count from there.
    state.Printer->setFullPage(true);
  }
  return *state.Printer;
}

QPrintDialog& TPrinterHelper::GetPrintDialog() {
  auto& state = State();
  if (!state.Dialog) {
    state.Dialog = std::make_unique<QPrintDialog>(&Printer());
    // A dialog must go before the application object does.
    if (QCoreApplication* application = QCoreApplication::instance())
      QObject::connect(application, &QCoreApplication::aboutToQuit, [] { ReleasePrintDialog(); });
  }
  return *state.Dialog;
}

// The dialog goes first because it points to the printer. During a job the printer stays, since
// the painter is drawing on it; otherwise the next Printer() call makes a new one.
void TPrinterHelper::ReleasePrintDialog() {
  State().Dialog.reset();
  if (!State().Painter) State().Printer.reset();
}

std::string TPrinterHelper::GetDefaultPrinterName() { return qel::GetDefaultPrinterName(); }

void TPrinterHelper::GetPrinterPageSizeLoMetric(int& pWidth, int& pHeight) {
  const QRectF paper = Printer().pageLayout().fullRect(QPageLayout::Millimeter);
  pWidth = static_cast<int>(paper.width() * 10);
  pHeight = static_cast<int>(paper.height() * 10);
}

bool TPrinterHelper::IsPrinterReady(bool pShowError) {
  return CheckPrinterAvailable(pShowError) && !GetPrinterPlatform()->Printing();
}

bool TPrinterHelper::JobRunning() { return State().Painter != nullptr; }

QPainter* TPrinterHelper::JobPainter() { return State().Painter.get(); }

// With a job already running it returns true at once and ignores pTitle. The painter is stored
// only after begin() has succeeded, so a failed start leaves JobRunning() false and the platform's
// job count untouched.
bool TPrinterHelper::BeginPrintJob(const std::string& pTitle) {
  auto& state = State();
  if (state.Painter) return true;
  QPrinter& printer = Printer();
  printer.setDocName(QString::fromStdString(pTitle.empty() ? TProductInfo::Title() : pTitle));
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&printer)) {
    ShowPrinterError(Translate("Please check your printer configuration in the Windows Control Panel."));
    return false;
  }
  // Tenths of a millimetre from the paper's corner.
  const double scale = printer.resolution() / 254.0;
  // One inch is 254 tenths of a millimetre: at 600 dpi the factor is 600 / 254, about 2.36 dots
  // per unit, so 254 units cover 600 dots.
  painter->scale(scale, scale);
  state.Painter = std::move(painter);
  if (const auto qt = QtPlatform()) qt->JobStarted();
  return true;
}

// Cancelling returns before the remembered range is touched. Printer and system errors are shown
// and become false; other exceptions pass through.
bool TPrinterHelper::ExecutePrintDialog(bool pShowDialog, const std::string& pTitle, bool pAllowPageRange) {
  auto& state = State();
  try {
    if (pShowDialog || GetPrinterPlatform()->PrinterIndex() < 0) {
      QPrintDialog& dialog = GetPrintDialog();
      dialog.setMinMax(0, pAllowPageRange ? INT_MAX : 0);
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, pAllowPageRange);
      dialog.setOption(QAbstractPrintDialog::PrintSelection, pAllowPageRange);
      if (dialog.exec() != QDialog::Accepted) return false;
      state.RangeChosen = dialog.printRange() == QAbstractPrintDialog::PageRange;
      state.FromPage = dialog.fromPage();
      state.ToPage = dialog.toPage();
    } else {
      // Without a dialog a range from an earlier print must not carry over; GetDialogPageRange()
      // checks this flag before it looks at the page numbers.
      state.RangeChosen = false;
    }
    return BeginPrintJob(pTitle);
  } catch (const EPrinter& error) {
    ShowErrorDialog(error);
  } catch (const EOSError& error) {
    ShowErrorDialog(error);
  }
  return false;
}

bool TPrinterHelper::GetDialogPageRange(int& pFromPage, int& pToPage) {
  const auto& state = State();
  if (!state.RangeChosen) return false;
  pFromPage = state.FromPage;
  pToPage = state.ToPage;
  return true;
}

QPainter* TPrinterHelper::NewPrinterPage(QPainter* pCanvas) {
  if (State().Printer) State().Printer->newPage();
  return pCanvas;
}

void TPrinterHelper::EndPrintJob() {
  auto& state = State();
  if (!state.Painter) return;
  state.Painter->end();
  state.Painter.reset();
  if (const auto qt = QtPlatform()) qt->JobFinished();
}

}  // namespace qel
