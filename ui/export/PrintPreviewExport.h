#pragma once
// The print-preview export: it opens the preview window, which draws the
// pages through a canvas exporter onto recorded pictures, and prints the
// previewed document through the printer export, leaving out the pages
// deleted in the preview. The window stays with the exporter between calls.

#include <memory>

#include <QtCore/QPointer>

#include "export/BaseExport.h"
#include "ui/export/CanvasExport.h"
#include "ui/export/PrintPreview.h"

class QAction;

namespace qel {

class TPrintPreviewExport final : public TDisposableObject, public virtual IExportMaster {
 public:
  // pOpenPrintSettingsAction opens the print settings of the options; none
  // leaves the window without "Customize Print..." and page setup.
  explicit TPrintPreviewExport(QAction* pOpenPrintSettingsAction = nullptr);
  ~TPrintPreviewExport() override;

  // Shows the window modally. Main thread.
  void PerformExport(const TExportSettings& pExportSettings) override;
  void Dispose() override;
  [[nodiscard]] TExportSettings GetExportSettings() const { return fExportSettings; }
  // The window, made on first use; for tests.
  [[nodiscard]] TQELPrintPreview& Dialog();

  // Draws the whole document on the preview's pages.
  class TPrintPreviewPrinter final : public TCanvasExport {
   public:
    TPrintPreviewPrinter(TPrintPreviewPresenter& pPresenter, int pPageWidth, int pPageHeight);
    [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmPrinter; }

   protected:
    void Initialize() override;
    void NewPage() override;
    [[nodiscard]] int GetPageNumber() const override { return fPageNumber; }

   private:
    int fPageNumber = 1;
  };

 private:
  void RenderPages(TPrintPreviewPresenter& pPresenter);
  void Print(TPrintPreviewPresenter& pPresenter);
  void OpenPrintSettings();

  TExportSettings fExportSettings;
  std::unique_ptr<TQELPrintPreview> fDialog;
  QPointer<QAction> fOpenPrintSettingsAction;
  std::unique_ptr<QAction> fCustomizeAction;
};

}  // namespace qel
