/*
 * Connects the preview window to the exporters. PerformExport stores the settings and opens the
 * window; showing it makes the presenter call RenderPages, which records the document page by page
 * through TPrintPreviewPrinter. Printing does not replay those pictures but exports the document
 * again through TPrinterExport, with the deleted pages and the range as document page numbers.
 * Both paths read fExportSettings, so it must be set before the window is shown.
 */
#include "ui/export/PrintPreviewExport.h"

#include <climits>

#include <QtGui/QAction>
#include <QtPrintSupport/QPrintDialog>

#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "options/common/PrinterPlatform.h"
#include "ui/export/PrinterExport.h"
#include "ui/kit/PrinterHelper.h"

namespace qel {

TPrintPreviewExport::TPrintPreviewPrinter::TPrintPreviewPrinter(TPrintPreviewPresenter& pPresenter, int pPageWidth,
                                                                int pPageHeight)
    : TCanvasExport(false) {
  // The first page is opened here, and the later ones through fOnNewPage. The presenter owns the
  // painters, and each is valid only until the next page begins.
  fCanvas = pPresenter.AddPage();
  fOnNewPage = [&pPresenter](QPainter* pCurrent) { return pPresenter.AddPage(pCurrent); };
  fTotalPageWidth = pPageWidth;
  fTotalPageHeight = pPageHeight;
}

void TPrintPreviewExport::TPrintPreviewPrinter::Initialize() {
  TCanvasExport::Initialize();
  const QMargins margins = PrintMargins();
  // The usable area is what the margins leave over: a page of 2100 by 2970 with a left offset of
  // 200 and the other margins at 100 gives 1800 by 2770.
  fPageWidth = fTotalPageWidth - fLeftOffset - margins.right();
  fPageHeight = fTotalPageHeight - margins.top() - margins.bottom();
  fPageNumber = 1;
}

void TPrintPreviewExport::TPrintPreviewPrinter::NewPage() {
  // Counts first, so that GetPageNumber already names the new page while the base class starts it.
  ++fPageNumber;
  TCanvasExport::NewPage();
}

TPrintPreviewExport::TPrintPreviewExport(QAction* pOpenPrintSettingsAction)
    : fOpenPrintSettingsAction(pOpenPrintSettingsAction) {}

TPrintPreviewExport::~TPrintPreviewExport() = default;

TQELPrintPreview& TPrintPreviewExport::Dialog() {
  if (!fDialog) {
    fDialog = std::make_unique<TQELPrintPreview>();
    fDialog->SetOnPreview([this](TPrintPreviewPresenter& presenter) { RenderPages(presenter); });
    fDialog->SetOnPrint([this](TPrintPreviewPresenter& presenter) { Print(presenter); });
    fDialog->Presenter().SetRangeDialog([](int pageCount, int& from, int& to) {
      QPrintDialog& dialog = TPrinterHelper::GetPrintDialog();
      // The lower limit of 1 keeps the range valid when the preview has no pages.
      dialog.setMinMax(1, std::max(1, pageCount));
      dialog.setFromTo(1, std::max(1, pageCount));
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
      if (dialog.exec() != QDialog::Accepted) return false;
      // These are preview page numbers; the presenter translates them to document pages. Without a
      // chosen page range the whole preview is printed.
      from = dialog.printRange() == QAbstractPrintDialog::PageRange ? dialog.fromPage() : 1;
      to = dialog.printRange() == QAbstractPrintDialog::PageRange ? dialog.toPage() : pageCount;
      return true;
    });
    if (fOpenPrintSettingsAction) {
      fCustomizeAction = std::make_unique<QAction>(QString::fromStdString(Translate("Customize Print...")));
      fCustomizeAction->setObjectName(QStringLiteral("CustomToolButton"));
      fCustomizeAction->setToolTip(QString::fromStdString(Translate("Add charts and columns by displaying OptionsDialog")));
      QObject::connect(fCustomizeAction.get(), &QAction::triggered, [this] { OpenPrintSettings(); });
      fDialog->SetCustomAction(fCustomizeAction.get());
      fDialog->SetOnPageSetup([this] { OpenPrintSettings(); });
    }
  }
  return *fDialog;
}

void TPrintPreviewExport::PerformExport(const TExportSettings& pExportSettings) {
  // Has to precede exec, because showing the window already draws the pages from these settings.
  fExportSettings = pExportSettings;
  Dialog().exec();
}

void TPrintPreviewExport::RenderPages(TPrintPreviewPresenter& pPresenter) {
  // Paper of 210 by 297 mm is the fallback when there is no printer.
  int width = 2100;
  int height = 2970;
  if (!GetPrinterPlatform()->Printers().empty()) {
    try {
      TPrinterHelper::GetPrinterPageSizeLoMetric(width, height);
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
  }
  // Set before drawing, since each added page notifies the window, which lays out its view by this
  // size.
  pPresenter.SetDimension(QSize(width, height));
  const auto printer = New<TPrintPreviewPrinter>(pPresenter, width, height);
  printer->PerformExport(fExportSettings);
  printer->Dispose();
}

void TPrintPreviewExport::Print(TPrintPreviewPresenter& pPresenter) {
  const auto exporter = New<TPrinterExport>(TPrintProperties{}, pPresenter.GetSkippedPages(), pPresenter.GetFromPage(),
                                            pPresenter.GetToPage());
  try {
    exporter->PerformExport(fExportSettings);
  } catch (const EPrintAborted&) {
  }
  exporter->Dispose();
}

void TPrintPreviewExport::OpenPrintSettings() {
  // The QPointer turns null when the action has been deleted elsewhere.
  if (!fOpenPrintSettingsAction) return;
  fOpenPrintSettingsAction->trigger();
  // The options may hold other columns or charts now.
  if (fDialog) fDialog->UpdatePages();
}

// The settings stay, and the next call of Dialog builds a new window.
void TPrintPreviewExport::Dispose() { fDialog.reset(); }

}  // namespace qel
