#pragma once
// Lays result lists out as pages on a QPainter: a report header, column
// headers with a sort arrow, rows with tree lines, icons and cells, a footer
// line with the page number on every page, page breaks, page ranges and
// chart pictures. Lengths are tenths of a millimetre with y growing
// downwards from the paper's top; a descendant supplies a painter set up so,
// the paper and page sizes, the page number and what a new page is.
// Pages outside the range are laid out on a discarded image, so that the
// printed pages come out as in the whole document and no blank sheet is left.

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QMargins>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "export/BaseExport.h"
#include "ui/kit/DrawingPrint.h"

namespace qel {

// Starts a new physical page and gives back the painter to draw on.
using TNewPageEvent = std::function<QPainter*(QPainter* pCurrent)>;

class TCanvasExport : public TBaseExport {
 public:
  explicit TCanvasExport(bool pShowPrintDialog);
  ~TCanvasExport() override;

  [[nodiscard]] static TExportHeaderStrings CompileHeaderStrings(const std::shared_ptr<IHierarchicalObject>& pFolder);
  [[nodiscard]] static TExportHeaderStrings CompileHeaderStringsForMultiSelect(
      const std::shared_ptr<IHierarchicalObject>& pFolder);
  // The width of chart pictures.
  [[nodiscard]] int ImageWidth() const noexcept { return fPageWidth * 3 / 4; }

  // Line length (tree indent), margin and spacing for a font height.
  struct TMetrics {
    int LineLength;
    int Margin;
    int Spacing;
  };
  [[nodiscard]] static TMetrics MetricsFor(int pFontSize);

 protected:
  void Initialize() override;
  [[nodiscard]] bool IsCancelled() const override;
  void BeginChildren(const TExportItem& pItem, const TExportItemFlags& pFlags) override;
  void ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& pRootFolder) override;
  void BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) override;
  void ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags, const IViewTypeColumnsPtr& pColumns,
                  const TExportViewModel& pViewModelProvider) override;
  void ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) override;

  [[nodiscard]] virtual int GetPageNumber() const = 0;
  virtual void SetDocumentTitle(const std::string& /*pTitle*/) {}
  virtual void NewPage();
  virtual void BeginFirstPage();

  [[nodiscard]] QMargins PrintMargins() const;
  [[nodiscard]] bool ShowPrintDialog() const noexcept { return fShowPrintDialog; }
  // The page being drawn is printed (not laid out on the discarded image).
  [[nodiscard]] bool PagePrinted() const noexcept { return fCanvas != nullptr && fCanvas == fOriginalCanvas; }

  QPainter* fCanvas = nullptr;
  QPainter* fOriginalCanvas = nullptr;
  int fLeftOffset = 0;
  int fPageWidth = 0;
  int fPageHeight = 0;
  int fTotalPageWidth = 0;
  int fTotalPageHeight = 0;
  int fYPos = 0;
  std::string fFooterText;
  TNewPageEvent fOnNewPage;
  int fFromPage = 0;
  int fToPage = INT_MAX;
  std::string fTitle;
  // Ascending page numbers that are not printed.
  std::vector<int> fSkippedPages;
  bool fFirstPagePrinted = false;
  bool fFirstPageBegun = false;

 private:
  [[nodiscard]] int FontSize() const;
  void ChoosePageCanvas();
  void DrawFooterLine();
  void DrawColumnHeaders();
  void SetReportFont(const char* pFamily, bool pBold) const;
  [[nodiscard]] QImage IconImage(int pIndex, int pPixels);

  const bool fShowPrintDialog;
  std::array<int, 257> fPreviousItemY{};
  bool fWaitForNewPageToCancel = false;
  // The page after the range began: the walk ends at its end.
  bool fBeyondLastPage = false;
  std::unique_ptr<QImage> fDummyImage;
  std::unique_ptr<QPainter> fDummyCanvas;
  std::map<std::pair<int, int>, QImage> fIconImages;
  // The list being drawn, for the column headers after a page break.
  IViewTypeColumnsPtr fColumns;
  TExportViewModel fViewModel;
  std::vector<IColumnPtr> fVisibleColumns;
  std::shared_ptr<IHierarchicalObject> fRoot;
  bool fUseBoldTextAndColors = false;
  int fFontSize = 32;
};

}  // namespace qel
