#pragma once
// The printer routines of printed exports: whether printing is possible, the
// print dialog, starting and ending a print job and the page size. They work
// on one QPrinter for the printer platform's current printer and one shared
// print dialog, which keeps its page range from one print to the next. Jobs
// are reported to the printer platform (JobStarted, JobFinished). The
// dialogs run on the GUI thread; a started job may be drawn and ended on a
// worker, one thread at a time.

#include <string>

#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

class QPainter;

namespace qel {

struct TPrinterHelper {
  // The one printer object, set to the platform's current printer and orientation.
  [[nodiscard]] static QPrinter& Printer();
  // The shared dialog over Printer(), made on first use.
  [[nodiscard]] static QPrintDialog& GetPrintDialog();
  static void ReleasePrintDialog();
  [[nodiscard]] static std::string GetDefaultPrinterName();
  // The paper of the current printer in tenths of a millimetre.
  static void GetPrinterPageSizeLoMetric(int& pWidth, int& pHeight);
  // There is a current printer and no job runs.
  [[nodiscard]] static bool IsPrinterReady(bool pShowError);
  // Starts a job named pTitle (the application's title when empty). A
  // printer that does not start it is reported ("Printer Error: ...") and
  // gives false.
  static bool BeginPrintJob(const std::string& pTitle);
  // With pShowDialog or without a current printer the dialog lets the user
  // choose printer and pages first; cancelling gives false and starts nothing.
  static bool ExecutePrintDialog(bool pShowDialog, const std::string& pTitle, bool pAllowPageRange);
  // The painter of the running job, in tenths of a millimetre from the
  // paper's top left; nullptr without one.
  [[nodiscard]] static QPainter* JobPainter();
  [[nodiscard]] static bool JobRunning();
  // Ends the page and starts the next; the painter stays the same.
  static QPainter* NewPrinterPage(QPainter* pCanvas);
  // Ends the job, which goes to the printer.
  static void EndPrintJob();
  // The page range the dialog last chose; false when it chose all pages.
  [[nodiscard]] static bool GetDialogPageRange(int& pFromPage, int& pToPage);
};

}  // namespace qel
