#pragma once
// "Print Preview": the pages of a printout before they go to the printer,
// one page at a time or with a strip of thumbnails, with zoom from 30 to 200
// per cent, navigation, deleting single pages, printing and, when its caller
// sets them, page setup and one action of its own. It does not know what is
// printed: the presenter's callbacks draw all pages and print them.

#include <functional>
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/export/PrintPreviewPresenter.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QStatusBar;

namespace qel {

class TPreviewPageView;

class TQELPrintPreview final : public QDialog {
 public:
  explicit TQELPrintPreview(QWidget* pParent = nullptr);
  ~TQELPrintPreview() override;

  [[nodiscard]] TPrintPreviewPresenter& Presenter() noexcept { return *fPresenter; }
  void SetOnPreview(TPrintPreviewPresenter::TCallBack pCallBack);
  void SetOnPrint(TPrintPreviewPresenter::TCallBack pCallBack);
  // Page setup is offered only with a handler.
  void SetOnPageSetup(std::function<void()> pHandler);
  // Shown as the tool bar's own button; none hides it.
  void SetCustomAction(QAction* pAction);
  // Draws every page again.
  void UpdatePages();
  // The new-page handler of the page drawer.
  QPainter* NewPage(QPainter* pCanvas) { return fPresenter->AddPage(pCanvas); }

  // The controls, for tests.
  [[nodiscard]] QAction& Action(const char* pName) const;
  [[nodiscard]] QLineEdit& CurrentPageEdit() const noexcept { return *fCurrentPageEdit; }
  [[nodiscard]] QLabel& TotalPagesLabel() const noexcept { return *fTotalPagesLabel; }
  [[nodiscard]] QListWidget& Thumbnails() const noexcept { return *fThumbnails; }

 protected:
  void showEvent(QShowEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void PageChanged(int pCurrentPage, int pPageCount);
  void UpdateActions();
  void FillThumbnails();
  void GoToTypedPage();

  std::unique_ptr<TPrintPreviewPresenter> fPresenter;
  TPreviewPageView* fView = nullptr;
  QScrollArea* fScroll = nullptr;
  QListWidget* fThumbnails = nullptr;
  QLineEdit* fCurrentPageEdit = nullptr;
  QLabel* fTotalPagesLabel = nullptr;
  QStatusBar* fStatusBar = nullptr;
  QAction* fSeparator = nullptr;
  QAction* fCustomAction = nullptr;
  std::function<void()> fPageSetupHandler;
  bool fFilling = false;
};

}  // namespace qel
