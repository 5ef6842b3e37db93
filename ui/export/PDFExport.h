#pragma once
// The PDF exporter: the pages the printer would print, drawn into a PDF file
// by QPdfWriter at 254 dots per inch (one dot a tenth of a millimetre), A4
// in a metric locale, else Letter, landscape when the options say so. Each
// exporter has a document of its own, written beside the target and renamed
// over it when the export ends; title and author are set afterwards with
// libqpdf, as Qt's writer has no setter for the author and takes the title
// only before the first page. Qt embeds the subsets of the fonts it
// uses whatever the option of embedding fonts says.

#include <memory>
#include <string>

#include "ui/export/CanvasExport.h"

class QPdfWriter;

namespace qel {

class TPDFExport : public TCanvasExport {
 public:
  explicit TPDFExport(std::string pFilePath, bool pShowPrintDialog = false);
  ~TPDFExport() override;

  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmPDF; }
  // Saves what was drawn, also after a failed export; EInOutError when the file cannot be written.
  void Dispose() override;

 protected:
  void Initialize() override;
  [[nodiscard]] int GetPageNumber() const override { return fPageCount; }
  void SetDocumentTitle(const std::string& pTitle) override;

 private:
  const std::string fFilePath;
  std::string fTemporaryPath;
  std::unique_ptr<QPdfWriter> fWriter;
  std::unique_ptr<QPainter> fPainter;
  int fPageCount = 1;
  std::string fAuthor;
  std::string fDocumentTitle;
};

// "IExportMaster" + "pdf" in the service container.
void RegisterPdfExporter();

// Copies a PDF file with the title and author set in its document information.
void SetPdfInformation(const std::string& pSource, const std::string& pTarget, const std::string& pTitle,
                       const std::string& pAuthor);

}  // namespace qel
