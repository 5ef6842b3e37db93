/*
 * Runs a print job around the canvas export. Initialize starts or takes over the job, derives the
 * printable area from paper and margins and narrows the page range; Dispose, or else the
 * destructor, ends the job.
 */
#include "ui/export/PrinterExport.h"

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "ui/kit/PrinterHelper.h"

namespace qel {

std::string PrintJobTitle(const TExportSettings& pExportSettings) {
  std::string title = TProductInfo::Title() + Translate(" Report, ");
  if (const auto root = pExportSettings.HierarchicalObject()) {
    const auto scanRoot = root->GetRoot();
    title += "(" + (scanRoot ? scanRoot->GetPath() : root->GetFullPath()) + ")";
  } else if (const auto titled = Supports<IHasTitle>(pExportSettings.RecursionLevel.QueryablePresenter)) {
    if (const std::string listTitle = titled->GetTitle(); !listTitle.empty()) title += "(" + listTitle + ")";
  }
  return title;
}

// Covers an exporter released without Dispose, for instance after an exception. fPrintStarted
// makes sure that the job is ended once.
TBasePrinterExport::~TBasePrinterExport() {
  if (fPrintStarted) TPrinterHelper::EndPrintJob();
}

void TBasePrinterExport::Initialize() {
  // A repeated call keeps the job, its measurements and the page number; the base initialization
  // and the page range below run again.
  if (!fPrintStarted) {
    // A job the caller started (after its dialog on the GUI thread) is used as it is.
    if (!TPrinterHelper::JobRunning() &&
        !TPrinterHelper::ExecutePrintDialog(ShowPrintDialog(), PrintJobTitle(GetExportSettings()), true))
      throw EPrintAborted(Translate("The print seems to have been aborted by the user."));
    fPrintStarted = true;
    fCanvas = TPrinterHelper::JobPainter();
    fOnNewPage = &TPrinterHelper::NewPrinterPage;
    TPrinterHelper::GetPrinterPageSizeLoMetric(fTotalPageWidth, fTotalPageHeight);
    const QMargins margins = PrintMargins();
    fPageWidth = fTotalPageWidth - margins.left() - margins.right();
    fPageHeight = fTotalPageHeight - margins.top() - margins.bottom();
    fPageNumber = 1;
  }
  TCanvasExport::Initialize();
  int from = 0;
  int to = 0;
  // The dialog's range can only narrow the exporter's own: with pages 4 to 9 set and 2 to 6
  // chosen, pages 4 to 6 remain.
  if (TPrinterHelper::GetDialogPageRange(from, to)) {
    fFromPage = std::max(fFromPage, from);
    fToPage = std::min(fToPage, to);
  }
}

void TBasePrinterExport::NewPage() {
  ++fPageNumber;
  TCanvasExport::NewPage();
}

void TBasePrinterExport::Dispose() {
  TCanvasExport::Dispose();
  if (fPrintStarted) {
    fPrintStarted = false;
    TPrinterHelper::EndPrintJob();
  }
}

TPrinterExport::TPrinterExport(TPrintProperties pProperties)
    : TBasePrinterExport(pProperties.Contains(TPrintProperty::ppShowPrintDialog)) {
  if (pProperties.Contains(TPrintProperty::ppFirstPageOnly)) fToPage = 1;
}

TPrinterExport::TPrinterExport(TPrintProperties pProperties, std::vector<int> pSkippedPages, int pFromPage, int pToPage)
    : TPrinterExport(pProperties) {
  fSkippedPages = std::move(pSkippedPages);
  std::sort(fSkippedPages.begin(), fSkippedPages.end());
  fFromPage = pFromPage;
  // The minimum keeps ppFirstPageOnly in force: fToPage is then already 1, so a pToPage of 5 does
  // not widen it.
  fToPage = std::min(fToPage, pToPage);
}

}  // namespace qel
