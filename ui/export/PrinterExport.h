#pragma once
// Printing result lists: TBasePrinterExport starts the print job through the
// printer routines, measures the printer's paper and counts pages;
// TPrinterExport prints a page range, leaving out pages deleted in the
// preview. The job is spooled when the exporter is disposed.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "model/ResultModelTypes.h"
#include "core/Exceptions.h"
#include "ui/export/CanvasExport.h"

namespace qel {

using TPrintProperties = EnumSet<TPrintProperty>;

// The user cancelled the print dialog: the caller ends quietly.
QEL_EXCEPTION_CLASS(EPrintAborted, Exception);

class TBasePrinterExport : public TCanvasExport {
 public:
  explicit TBasePrinterExport(bool pShowPrintDialog) : TCanvasExport(pShowPrintDialog) {}
  ~TBasePrinterExport() override;

  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmPrinter; }
  // Ends the print job: it goes to the printer.
  void Dispose() override;

 protected:
  void Initialize() override;
  [[nodiscard]] int GetPageNumber() const override { return fPageNumber; }
  void NewPage() override;

 private:
  bool fPrintStarted = false;
  int fPageNumber = 1;
};

class TPrinterExport : public TBasePrinterExport {
 public:
  // ppFirstPageOnly prints page 1 alone; ppShowPrintDialog always shows the dialog.
  explicit TPrinterExport(TPrintProperties pProperties);
  // Pages as numbers of the whole document.
  TPrinterExport(TPrintProperties pProperties, std::vector<int> pSkippedPages, int pFromPage, int pToPage);
};

// The print job's title: the application's, " Report, " and the root's path or the list's title.
[[nodiscard]] std::string PrintJobTitle(const TExportSettings& pExportSettings);

}  // namespace qel
