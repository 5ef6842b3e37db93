/*
 * Keeps the recorded pages, the current page and the sorted list of deleted document pages, and
 * reports changes through one callback. Update empties everything and lets the preview callback
 * refill it through AddPage. Page numbers start at 1, and a current page of 0 means that there are
 * no pages.
 */
#include "ui/export/PrintPreviewPresenter.h"

#include <algorithm>

namespace qel {

void TPrintPreviewPresenter::EndDrawing() {
  if (fPainter) fPainter->end();
  fPainter.reset();
}

QPainter* TPrintPreviewPresenter::AddPage(QPainter*) {
  // The old painter must end before its picture is used and before another one replaces it.
  EndDrawing();
  fPages.push_back(std::make_unique<QPicture>());
  fPainter = std::make_unique<QPainter>(fPages.back().get());
  if (fCurrentPage == 0) fCurrentPage = 1;
  Notify();
  return fPainter.get();
}

const QPicture* TPrintPreviewPresenter::Page(int pPage) const {
  if (pPage < 1 || pPage > PageCount()) return nullptr;
  return fPages[static_cast<std::size_t>(pPage - 1)].get();
}

// Steps over the deleted pages, which must be in ascending order. With 2 and 3 deleted, preview
// page 2 becomes 3, then 4, while page 1 stays 1.
int TPrintPreviewPresenter::DocumentPage(int pPreviewPage) const {
  int page = pPreviewPage;
  for (const int skipped : fSkippedPages) {
    if (skipped > page) break;
    ++page;
  }
  return page;
}

void TPrintPreviewPresenter::DeletePage(int pPageIndex) {
  const int preview = pPageIndex < 0 ? fCurrentPage : pPageIndex;
  if (preview < 1 || preview > PageCount()) return;
  const int document = DocumentPage(preview);
  fSkippedPages.insert(std::lower_bound(fSkippedPages.begin(), fSkippedPages.end(), document), document);
  fPages.erase(fPages.begin() + (preview - 1));
  // Deleting page 4 of 4 moves to 3, and deleting the only page gives 0.
  fCurrentPage = std::min(std::max(fCurrentPage, 1), PageCount());
  Notify();
}

void TPrintPreviewPresenter::Update() {
  fSkippedPages.clear();
  // The painter still refers to the last picture, so it ends before the pages are destroyed.
  EndDrawing();
  fPages.clear();
  fCurrentPage = 0;
  // The drawing ends also when the drawer fails.
  struct TEnd {
    TPrintPreviewPresenter& Presenter;
    ~TEnd() {
      Presenter.EndDrawing();
      Presenter.fCurrentPage = Presenter.PageCount() > 0 ? 1 : 0;
      Presenter.Notify();
    }
  } end{*this};
  if (fOnPreview) fOnPreview(*this);
}

void TPrintPreviewPresenter::Next() {
  if (HasNext()) ++fCurrentPage;
  Notify();
}

void TPrintPreviewPresenter::Previous() {
  if (HasPrevious()) --fCurrentPage;
  Notify();
}

void TPrintPreviewPresenter::Navigate(int pPage) {
  if (CanNavigate(pPage)) fCurrentPage = pPage;
  Notify();
}

void TPrintPreviewPresenter::SetZoom(int pValue) {
  // Any negative value means fitted; 0 becomes 30 and 205 becomes 200.
  fZoom = pValue < 0 ? -1 : std::clamp(pValue, kMinZoom, kMaxZoom);
  Notify();
}

bool TPrintPreviewPresenter::Print(bool pShowPrintDialog) {
  if (pShowPrintDialog) {
    int from = 1;
    int to = PageCount();
    if (!fRangeDialog || !fRangeDialog(PageCount(), from, to)) return false;
    fFromPage = from;
    fToPage = to;
  } else {
    fFromPage = 1;
    // Stands for an open end, which GetToPage passes on untranslated.
    fToPage = INT_MAX;
  }
  if (fOnPrint) fOnPrint(*this);
  return true;
}

void TPrintPreviewPresenter::Notify() const {
  if (fPageCallBack) fPageCallBack(fCurrentPage, PageCount());
}

}  // namespace qel
