/*
 * Shows recorded pages in a dialog with a tool bar, a thumbnail strip and a scrollable page view.
 * User actions go to the presenter, which changes its state and calls back into PageChanged; from
 * there the page number, the thumbnail selection, the page view and the enabled actions are
 * brought up to date. The thumbnail list is rebuilt separately by FillThumbnails after pages were
 * deleted or drawn again. The flag fFilling separates selection changes made by the code from
 * those made by the user, so that the two directions do not feed each other.
 */
#include "ui/export/PrintPreview.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"

namespace qel {

namespace {

QString PreviewText(const char* pText) { return QString::fromStdString(Translate(pText)); }

// A page as an image of the given width, white paper with a thin frame.
QImage RenderPage(const QPicture& pPicture, QSize pPaper, int pWidth) {
  // The height follows from the paper's proportions: paper of 2100 by 2970 at width 120 gives
  // 356400 / 2100 = 169 pixels. The lower limits of 1 avoid a division by zero and an image
  // without pixels.
  const int height = std::max(1, pWidth * pPaper.height() / std::max(1, pPaper.width()));
  QImage image(std::max(1, pWidth), height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The pictures are recorded in paper units, so the painter is scaled from paper to pixels, here
  // 120 / 2100 for a thumbnail of that paper.
  const double scale = static_cast<double>(pWidth) / std::max(1, pPaper.width());
  painter.scale(scale, scale);
  painter.drawPicture(0, 0, pPicture);
  // The frame is drawn in image pixels, so the paper scale has to go first. The one-pixel pen
  // reaches one pixel beyond the given width and height, hence the - 1.
  painter.resetTransform();
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
  return image;
}

}  // namespace

// The current page at the zoom (or fitted into the visible area).
class TPreviewPageView final : public QWidget {
 public:
  TPreviewPageView(TPrintPreviewPresenter& pPresenter, QScrollArea& pScroll)
      : fPresenter(pPresenter), fScroll(pScroll) {}

  // Computes the page width in pixels from zoom and paper, then sizes the widget with a border of
  // 10 pixels on each side. It has to run after a change of zoom or paper, since paintEvent only
  // uses the stored width.
  void Relayout() {
    const QSize paper = fPresenter.GetDimension();
    int width = 0;
    if (fPresenter.GetZoom() < 0) {
      // The page must fit in both directions, so the smaller width wins. A viewport of 820 by 620
      // leaves 800 by 600; paper of 2100 by 2970 may then be 600 * 2100 / 2970 = 424 pixels wide.
      const QSize area = fScroll.viewport()->size() - QSize(20, 20);
      width = std::min(area.width(), area.height() * paper.width() / std::max(1, paper.height()));
    } else {
      // 100 % is the paper's size on a 96-dpi screen.
      width = paper.width() * 96 / 254 * fPresenter.GetZoom() / 100;
    }
    // Keeps the page visible when the viewport is tiny or not laid out yet, where the fitted width
    // can even be negative.
    fPageWidth = std::max(50, width);
    resize(fPageWidth + 20, fPageWidth * paper.height() / std::max(1, paper.width()) + 20);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    // Without pages the current page is 0 and Page returns null, which leaves only the grey
    // background. The picture is replayed at the current width on each paint, so text stays sharp
    // at a high zoom.
    if (const QPicture* page = fPresenter.Page(fPresenter.CurrentPage()))
      painter.drawImage(10, 10, RenderPage(*page, fPresenter.GetDimension(), fPageWidth));
  }

 private:
  TPrintPreviewPresenter& fPresenter;
  QScrollArea& fScroll;
  int fPageWidth = 100;
};

TQELPrintPreview::TQELPrintPreview(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(PreviewText("Print Preview"));
  setObjectName(QStringLiteral("QELPrintPreview"));
  resize(900, 700);
  // The presenter must exist before the view, which keeps a reference to it. Its callback touches
  // widgets created further down; that works because the presenter does not call it while being
  // constructed.
  fPresenter = std::make_unique<TPrintPreviewPresenter>([this](int current, int count) { PageChanged(current, count); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar1"));
  toolBar->setIconSize(QSize(24, 24));
  layout->addWidget(toolBar);

  // The object name given here is the key under which Action finds the button again, so a renamed
  // action must be renamed in its callers too.
  const auto addAction = [this, toolBar](const char* name, const char* caption, const char* hint,
                                         QStyle::StandardPixmap icon) {
    auto* action = new QAction(style()->standardIcon(icon), PreviewText(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(PreviewText(hint));
    action->setStatusTip(PreviewText(hint));
    toolBar->addAction(action);
    return action;
  };
  QAction* print = addAction("PrintAction", "Print document", "Print the document", QStyle::SP_DialogSaveButton);
  QAction* pageSetup = addAction("PageSetupAction", "Page Setup", "Opens the page setup", QStyle::SP_FileDialogDetailedView);
  toolBar->addSeparator();
  QAction* zoomIn = addAction("ZoomInAction", "Zoom In", "Zoom in", QStyle::SP_ArrowUp);
  QAction* zoomOut = addAction("ZoomOutAction", "Zoom Out", "Zoom out", QStyle::SP_ArrowDown);
  QAction* zoomFit = addAction("Zoom100Action", "Zoom to 100%", "Zoom page to 100%", QStyle::SP_TitleBarMaxButton);
  QAction* thumbnails =
      addAction("ShowThumbnailsAction", "Show Thumbnails", "Display a panel with thumbnails", QStyle::SP_FileDialogListView);
  thumbnails->setCheckable(true);
  fSeparator = toolBar->addSeparator();
  fSeparator->setVisible(false);
  QAction* remove = addAction("RemovePageAction", "Delete this page", "Delete the current page", QStyle::SP_TrashIcon);
  QAction* reset = addAction("ResetAction", "Reset Preview",
                             "Reset preview. This restores all pages that have been deleted", QStyle::SP_BrowserReload);
  QAction* previous = addAction("PreviousPageAction", "P&revious Page", "Show previous page", QStyle::SP_ArrowLeft);
  QAction* next = addAction("NextPageAction", "&Next page", "Show next page", QStyle::SP_ArrowRight);
  // Stays disabled until SetOnPageSetup receives a handler.
  pageSetup->setEnabled(false);

  auto* navigation = new QWidget(toolBar);
  auto* navigationLayout = new QHBoxLayout(navigation);
  navigationLayout->setContentsMargins(6, 0, 6, 0);
  fCurrentPageEdit = new QLineEdit(navigation);
  fCurrentPageEdit->setObjectName(QStringLiteral("CurrentPageEdit"));
  fCurrentPageEdit->setFixedWidth(50);
  fCurrentPageEdit->installEventFilter(this);
  fTotalPagesLabel = new QLabel(navigation);
  fTotalPagesLabel->setObjectName(QStringLiteral("TotalPagesLabel"));
  navigationLayout->addWidget(fCurrentPageEdit);
  navigationLayout->addWidget(fTotalPagesLabel);
  toolBar->addWidget(navigation);

  auto* splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("Splitter"));
  fThumbnails = new QListWidget(splitter);
  fThumbnails->setObjectName(QStringLiteral("ThumbnailPreview"));
  fThumbnails->setViewMode(QListView::IconMode);
  fThumbnails->setFlow(QListView::TopToBottom);
  fThumbnails->setIconSize(QSize(120, 170));
  fThumbnails->setMovement(QListView::Static);
  fThumbnails->installEventFilter(this);
  fThumbnails->setMinimumWidth(160);
  fThumbnails->setVisible(false);
  fScroll = new QScrollArea(splitter);
  fScroll->setObjectName(QStringLiteral("PrintPreview"));
  fScroll->setAlignment(Qt::AlignCenter);
  fScroll->setBackgroundRole(QPalette::Dark);
  fView = new TPreviewPageView(*fPresenter, *fScroll);
  fScroll->setWidget(fView);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
  fStatusBar = new QStatusBar(this);
  fStatusBar->setObjectName(QStringLiteral("StatusBar1"));
  layout->addWidget(fStatusBar);

  connect(print, &QAction::triggered, this, [this] {
    // The window closes only when Print returns true; after a cancelled range dialog it stays
    // open.
    if (fPresenter->Print(true)) accept();
  });
  connect(pageSetup, &QAction::triggered, this, [this] {
    if (fPageSetupHandler) fPageSetupHandler();
  });
  connect(zoomIn, &QAction::triggered, this, [this] {
    // The fitted view has the zoom -1, which is no base for a step. Stepping starts from 100
    // instead, so the first click gives 105 here and 95 when zooming out.
    const int zoom = fPresenter->GetZoom() < 0 ? 100 : fPresenter->GetZoom();
    fPresenter->SetZoom(zoom + TPrintPreviewPresenter::kZoomStep);
  });
  connect(zoomOut, &QAction::triggered, this, [this] {
    const int zoom = fPresenter->GetZoom() < 0 ? 100 : fPresenter->GetZoom();
    fPresenter->SetZoom(zoom - TPrintPreviewPresenter::kZoomStep);
  });
  connect(zoomFit, &QAction::triggered, this, [this] { fPresenter->SetZoom(-1); });
  connect(thumbnails, &QAction::toggled, this, [this](bool shown) {
    // The list must be visible first, because FillThumbnails does nothing for a hidden one.
    fThumbnails->setVisible(shown);
    FillThumbnails();
  });
  connect(remove, &QAction::triggered, this, [this] {
    // The list still has a row for the deleted page, so it is rebuilt to make row numbers match
    // page numbers again.
    fPresenter->DeletePage(-1);
    FillThumbnails();
  });
  connect(reset, &QAction::triggered, this, [this] { UpdatePages(); });
  connect(previous, &QAction::triggered, this, [this] { fPresenter->Previous(); });
  connect(next, &QAction::triggered, this, [this] { fPresenter->Next(); });
  connect(fThumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
    // Rows count from 0 and pages from 1. Row -1 means that nothing is selected.
    if (!fFilling && row >= 0) fPresenter->Navigate(row + 1);
  });
  // Gives the controls their empty state, as no page has been drawn so far.
  PageChanged(0, 0);
}

TQELPrintPreview::~TQELPrintPreview() = default;

// pName must be the object name of an existing action, since the result of the search is
// dereferenced unchecked.
QAction& TQELPrintPreview::Action(const char* pName) const {
  return *findChild<QAction*>(QString::fromLatin1(pName));
}

void TQELPrintPreview::SetOnPreview(TPrintPreviewPresenter::TCallBack pCallBack) {
  fPresenter->SetPreviewCallBack(std::move(pCallBack));
}

void TQELPrintPreview::SetOnPrint(TPrintPreviewPresenter::TCallBack pCallBack) {
  fPresenter->SetPrintCallBack(std::move(pCallBack));
}

void TQELPrintPreview::SetOnPageSetup(std::function<void()> pHandler) {
  fPageSetupHandler = std::move(pHandler);
  Action("PageSetupAction").setEnabled(static_cast<bool>(fPageSetupHandler));
}

// The tool bar does not take ownership, so the caller keeps pAction alive while it is shown. The
// action is inserted in front of the delete button, right behind the separator that appears and
// disappears with it.
void TQELPrintPreview::SetCustomAction(QAction* pAction) {
  auto* toolBar = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
  if (fCustomAction != nullptr) toolBar->removeAction(fCustomAction);
  fCustomAction = pAction;
  fSeparator->setVisible(pAction != nullptr);
  if (pAction != nullptr) toolBar->insertAction(&Action("RemovePageAction"), pAction);
}

void TQELPrintPreview::UpdatePages() {
  // The strip is hidden while the pages are drawn, so PageChanged leaves its selection alone
  // during the notifications for each new page. It must be visible again before it is filled.
  const bool shown = fThumbnails->isVisible();
  fThumbnails->setVisible(false);
  fPresenter->Update();
  fThumbnails->setVisible(shown);
  FillThumbnails();
}

void TQELPrintPreview::showEvent(QShowEvent* pEvent) {
  QDialog::showEvent(pEvent);
  // Drawing starts on showing rather than in the constructor, because the preview callback is set
  // only after construction.
  UpdatePages();
}

void TQELPrintPreview::FillThumbnails() {
  if (!fThumbnails->isVisible()) return;
  // Clearing the list and setting the row both emit currentRowChanged, which would otherwise
  // navigate the presenter.
  fFilling = true;
  fThumbnails->clear();
  for (int page = 1; page <= fPresenter->PageCount(); ++page) {
    // Passing the list as parent adds the item and hands over its ownership.
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(RenderPage(*fPresenter->Page(page), fPresenter->GetDimension(), 120))),
                                     QString::number(page), fThumbnails);
    (void)item;
  }
  fThumbnails->setCurrentRow(fPresenter->CurrentPage() - 1);
  fFilling = false;
}

void TQELPrintPreview::PageChanged(int pCurrentPage, int pPageCount) {
  fCurrentPageEdit->setText(QString::number(pCurrentPage));
  fTotalPagesLabel->setText(QString::asprintf("/ %d", pPageCount));
  // The selection follows only when the list matches the pages. Right after a deletion it has one
  // row too many, and FillThumbnails sets the row later.
  if (fThumbnails->isVisible() && !fFilling && fThumbnails->count() == pPageCount) {
    fFilling = true;
    fThumbnails->setCurrentRow(pCurrentPage - 1);
    fFilling = false;
  }
  fView->Relayout();
  UpdateActions();
}

void TQELPrintPreview::UpdateActions() {
  const int zoom = fPresenter->GetZoom();
  Action("ZoomInAction").setEnabled(zoom < TPrintPreviewPresenter::kMaxZoom);
  // The fitted view's -1 lies below the minimum, so it needs its own test to keep zooming out
  // available.
  Action("ZoomOutAction").setEnabled(zoom < 0 || zoom > TPrintPreviewPresenter::kMinZoom);
  Action("NextPageAction").setEnabled(fPresenter->HasNext());
  Action("PreviousPageAction").setEnabled(fPresenter->HasPrevious());
  Action("RemovePageAction").setEnabled(fPresenter->PageCount() > 0);
  Action("PrintAction").setEnabled(fPresenter->PageCount() > 0);
}

void TQELPrintPreview::GoToTypedPage() {
  bool ok = false;
  const int page = fCurrentPageEdit->text().trimmed().toInt(&ok);
  // A text that is no number goes to the first page.
  fPresenter->Navigate(ok ? page : 1);
  // Navigate notifies even when the page is out of range, and that rewrites the text: 99 typed
  // with 5 pages turns back into the current number. The selection therefore comes last.
  fCurrentPageEdit->selectAll();
}

bool TQELPrintPreview::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == fCurrentPageEdit && pEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(pEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      GoToTypedPage();
      // Consumes the key, so that Return does not reach the dialog as well.
      return true;
    }
  }
  // Selects on release, since the press places the cursor and would drop a selection made earlier.
  // The event still goes on to the edit.
  if (pWatched == fCurrentPageEdit && pEvent->type() == QEvent::MouseButtonRelease) fCurrentPageEdit->selectAll();
  if (pWatched == fThumbnails && pEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
    fPresenter->DeletePage(-1);
    FillThumbnails();
    return true;
  }
  return QDialog::eventFilter(pWatched, pEvent);
}

}  // namespace qel
