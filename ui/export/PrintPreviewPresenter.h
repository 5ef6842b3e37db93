#pragma once
// The print preview's pages and what can be done with them: one recorded
// picture per page, drawn in tenths of a millimetre; navigation, zoom,
// deleting pages (remembered as document page numbers, so that printing can
// leave them out) and printing a range of the preview's pages. Main thread.

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

namespace qel {

class TPrintPreviewPresenter {
 public:
  using TCallBack = std::function<void(TPrintPreviewPresenter&)>;
  // Told the current page and the page count after every change.
  using TPageCallBack = std::function<void(int pCurrentPage, int pPageCount)>;
  // Asks for the range to print within 1 ... page count; false: cancelled.
  using TRangeDialog = std::function<bool(int pPageCount, int& pFromPage, int& pToPage)>;

  explicit TPrintPreviewPresenter(TPageCallBack pPageCallBack) : fPageCallBack(std::move(pPageCallBack)) {}

  // The painter of a new last page; the previous page's drawing ends.
  QPainter* AddPage(QPainter* pCurrent = nullptr);
  // -1: the current page. The document page it showed is left out of printing.
  void DeletePage(int pPageIndex = -1);
  void SetPreviewCallBack(TCallBack pCallBack) { fOnPreview = std::move(pCallBack); }
  void SetPrintCallBack(TCallBack pCallBack) { fOnPrint = std::move(pCallBack); }
  void SetRangeDialog(TRangeDialog pDialog) { fRangeDialog = std::move(pDialog); }
  // The print range as document page numbers.
  [[nodiscard]] int GetFromPage() const { return DocumentPage(fFromPage); }
  [[nodiscard]] int GetToPage() const { return fToPage == INT_MAX ? INT_MAX : DocumentPage(fToPage); }
  [[nodiscard]] const std::vector<int>& GetSkippedPages() const noexcept { return fSkippedPages; }
  // The paper in tenths of a millimetre.
  [[nodiscard]] QSize GetDimension() const noexcept { return fDimension; }
  void SetDimension(QSize pDimension) { fDimension = pDimension; }
  // Draws every page again; deleted pages come back.
  void Update();

  [[nodiscard]] int PageCount() const noexcept { return static_cast<int>(fPages.size()); }
  [[nodiscard]] int CurrentPage() const noexcept { return fCurrentPage; }
  [[nodiscard]] const QPicture* Page(int pPage) const;
  // The document page number that a preview page shows.
  [[nodiscard]] int DocumentPage(int pPreviewPage) const;

  void Next();
  void Previous();
  // Outside 1 ... page count only the page callback repeats.
  void Navigate(int pPage);
  [[nodiscard]] bool HasNext() const noexcept { return fCurrentPage < PageCount(); }
  [[nodiscard]] bool HasPrevious() const noexcept { return fCurrentPage > 1; }
  [[nodiscard]] bool CanNavigate(int pPage) const noexcept { return pPage >= 1 && pPage <= PageCount(); }

  static constexpr int kMinZoom = 30;
  static constexpr int kMaxZoom = 200;
  static constexpr int kZoomStep = 5;
  // -1 fits the whole page.
  [[nodiscard]] int GetZoom() const noexcept { return fZoom; }
  void SetZoom(int pValue);
  [[nodiscard]] int GetMaxZoom() const noexcept { return kMaxZoom; }
  [[nodiscard]] int GetMinZoom() const noexcept { return kMinZoom; }

  // With the dialog the user picks the range; false when cancelled.
  bool Print(bool pShowPrintDialog);

 private:
  void EndDrawing();
  void Notify() const;

  TPageCallBack fPageCallBack;
  TCallBack fOnPreview;
  TCallBack fOnPrint;
  TRangeDialog fRangeDialog;
  std::vector<std::unique_ptr<QPicture>> fPages;
  std::unique_ptr<QPainter> fPainter;
  std::vector<int> fSkippedPages;
  int fCurrentPage = 0;
  int fZoom = -1;
  int fFromPage = 1;
  int fToPage = INT_MAX;
  QSize fDimension{2100, 2970};
};

}  // namespace qel
