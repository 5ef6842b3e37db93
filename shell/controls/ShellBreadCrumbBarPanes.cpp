// The panes a breadcrumb bar shows inside itself: the history at the left,
// at the right the search box behind a splitter and the refresh button left
// of it; the crumbs and the editor take what is left between them.

#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellBreadCrumbBar.h"
#include "shell/controls/ShellBreadCrumbRefreshButton.h"
#include "shell/controls/ShellHistoryPane.h"
#include "shell/controls/ShellSearchEdit.h"

namespace qel {

// Dragged sideways, it gives the search box more or less room.
class TBreadCrumbPaneSplitter final : public QWidget {
 public:
  TBreadCrumbPaneSplitter(QWidget* parent, std::function<void(int delta)> onMove)
      : QWidget(parent), fOnMove(std::move(onMove)) {
    setCursor(Qt::SizeHorCursor);
    setAutoFillBackground(true);
  }

 protected:
  // The position is kept in screen coordinates because the splitter itself moves during the drag,
  // which would shift coordinates relative to it.
  void mousePressEvent(QMouseEvent* event) override { fLast = event->globalPosition().toPoint().x(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if ((event->buttons() & Qt::LeftButton) == 0) return;
    const int x = event->globalPosition().toPoint().x();
    if (fOnMove) fOnMove(x - fLast);
    // Moving the start point along makes each call report only the step since the last one, not
    // the whole drag.
    fLast = x;
  }

 private:
  std::function<void(int delta)> fOnMove;
  int fLast = 0;
};

namespace {
constexpr int kSplitterWidth = 10;
constexpr int kSearchEditWidth = 200;
}  // namespace

// A pane exists exactly while its pointer is set, so only panes whose state differs from the set
// are created or deleted. New panes get the bar's present link, which may be null.
void TQelShellBreadCrumbBar::SetVisiblePanes(TQelShellBreadCrumbBarPanes value) {
  if (value == fVisiblePanes) return;
  fVisiblePanes = value;
  if (value.Contains(TQelShellBreadCrumbBarPane::bpHistory) && fHistoryPane == nullptr) {
    fHistoryPane = new TQelShellHistoryPane(this);
    fHistoryPane->SetShellLink(fShellLink);
    fHistoryPane->show();
  } else if (!value.Contains(TQelShellBreadCrumbBarPane::bpHistory) && fHistoryPane != nullptr) {
    delete fHistoryPane;
    fHistoryPane = nullptr;
  }
  if (value.Contains(TQelShellBreadCrumbBarPane::bpRefreshButton) && fRefreshButton == nullptr) {
    fRefreshButton = new TQelShellBreadCrumbBarRefreshButton(this);
    fRefreshButton->SetShellLink(fShellLink);
    // A handler in OnRefreshClick replaces the link's refresh; with neither handler nor link a
    // click does nothing.
    fRefreshButton->OnClick = [this] {
      if (OnRefreshClick) {
        OnRefreshClick(*this);
      } else if (fShellLink != nullptr) {
        fShellLink->Refresh(fLinkAdapter, TRefreshLevel::rfSmart, nullptr);
      }
    };
    fRefreshButton->show();
  } else if (!value.Contains(TQelShellBreadCrumbBarPane::bpRefreshButton) && fRefreshButton != nullptr) {
    delete fRefreshButton;
    fRefreshButton = nullptr;
  }
  if (value.Contains(TQelShellBreadCrumbBarPane::bpSearchEdit) && fSearchEdit == nullptr) {
    fSearchEditSplitter = new TBreadCrumbPaneSplitter(this, [this](int delta) {
      if (fSearchEdit == nullptr) return;
      // The box lies right of the splitter, so a drag to the right narrows it: in a bar 600 wide,
      // 200 with delta 30 becomes 170, and delta -150 stops at 300. The inner max keeps the upper
      // bound from falling below 60, which std::clamp requires.
      fSearchEdit->resize(std::clamp(fSearchEdit->width() - delta, 60, std::max(width() / 2, 60)),
                          fSearchEdit->height());
      LayoutPanes();
      // In edit mode LayoutPanes has already resized the editor.
      if (!EditMode()) RequestLayout();
    });
    fSearchEdit = new TQelShellSearchEdit(this);
    fSearchEdit->SetQuickSearch(true);
    fSearchEdit->resize(kSearchEditWidth, height());
    fSearchEdit->SetShellLink(fShellLink);
    fSearchEditSplitter->show();
    fSearchEdit->show();
  } else if (!value.Contains(TQelShellBreadCrumbBarPane::bpSearchEdit) && fSearchEdit != nullptr) {
    delete fSearchEdit;
    delete fSearchEditSplitter;
    fSearchEdit = nullptr;
    fSearchEditSplitter = nullptr;
  }
  // Panes are placed first, since PaneFreeRect reads their geometry.
  LayoutPanes();
  RequestLayout();
}

// Works inwards from the right edge. With width 600, height 24 and a box of 200, the box starts at
// 400, the splitter at 390 and the square button at 366.
void TQelShellBreadCrumbBar::LayoutPanes() {
  const int h = height();
  int right = width();
  if (fSearchEdit != nullptr) {
    // The box's own width is the stored size, here limited to half the bar but not below 60.
    const int editWidth = std::min(fSearchEdit->width(), std::max(width() / 2, 60));
    fSearchEdit->setGeometry(right - editWidth, 0, editWidth, h);
    right -= editWidth;
    fSearchEditSplitter->setGeometry(right - kSplitterWidth, 0, kSplitterWidth, h);
    right -= kSplitterWidth;
  }
  if (fRefreshButton != nullptr) fRefreshButton->setGeometry(right - h, 0, h, h);
  if (fHistoryPane != nullptr) fHistoryPane->setGeometry(0, 0, TQelShellHistoryPane::WidthFor(h), h);
  if (Editor() != nullptr && Editor()->Control() != nullptr) Editor()->Control()->setGeometry(PaneFreeRect());
}

// QRect's right edge is inclusive, hence the +1 and -1. The button is tested last because it lies
// further left than the splitter, so its edge must win.
QRect TQelShellBreadCrumbBar::PaneFreeRect() const {
  QRect free = rect();
  if (fHistoryPane != nullptr) free.setLeft(fHistoryPane->geometry().right() + 1);
  if (fSearchEdit != nullptr) free.setRight(fSearchEditSplitter->geometry().left() - 1);
  if (fRefreshButton != nullptr) free.setRight(fRefreshButton->geometry().left() - 1);
  return free;
}

// The pointers are borrowed and hold only until SetVisiblePanes deletes a pane.
std::vector<IShellLinkMember*> TQelShellBreadCrumbBar::PaneMembers() const {
  std::vector<IShellLinkMember*> members;
  if (fHistoryPane != nullptr) members.push_back(fHistoryPane);
  if (fSearchEdit != nullptr) members.push_back(fSearchEdit);
  if (fRefreshButton != nullptr) members.push_back(fRefreshButton);
  return members;
}

}  // namespace qel
