/*
 * Fills, sizes and shows a drop-down made of two stacked lists, and turns a click or key in either
 * into a folder change. SetSelectedFolderIdList() fills the lists and has to run before Popup(),
 * which measures their rows to lay out the window. The window filters the events of both lists and
 * hands them to ListKey(), PickRow() or PickOverflowRow(); a chosen folder ends in Picked(), which
 * tells the handler and the shell link and then closes. When the window hides, its hide event
 * leads to WindowHidden(), which resets the bar's button state and focus.
 */
#include "shell/controls/ShellBreadCrumbPopupMenu.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include "columns/SystemImageList.h"
#include "shell/ItemQueries.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellBreadCrumbBar.h"
#include "shell/controls/ShellListItem.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

namespace {

// Compares whole path parts, so a sibling with the same beginning does not match: for folder /a
// the prefix tested is /a/, which holds /a/b but not /ab. A folder that already ends in a slash,
// such as /, gets no second one, since // would not match /a.
bool PopupPathHolds(const std::string& folder, const std::string& item) {
  if (folder.empty() || item.empty()) return false;
  if (folder == item) return true;
  return item.starts_with(folder.back() == '/' ? folder : folder + "/");
}

}  // namespace

// ---- TQelShellPopupMenu

TQelShellPopupMenu::TQelShellPopupMenu(QWidget* parent) : TQelShellList(parent) {
  SetShowFiles(false);
  SetShowParentFolder(false);
  SetAutomaticRefresh(false);
  SetReadOnly(true);
  SetShowHeaderContextMenu(false);
  SetNoFillOnStartup(true);
  ReportView().header()->hide();
  ReportView().setRootIsDecorated(false);
  ReportView().setSelectionBehavior(QAbstractItemView::SelectRows);
  ReportView().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The row is the containing side and the bar's folder the contained one: with CurrentFolderIdList
// at /srv/data/in, the row /srv/data is on the path and /srv/data/in/old is not. A row out of
// range or without an id list counts as off the path.
bool TQelShellPopupMenu::IsOnPath(int row) const {
  if (!CurrentFolderIdList || row < 0 || row >= ItemCount()) return false;
  const auto item = ShellItem(row).AbsoluteItemIdList();
  return item && PopupPathHolds(item->Path(), CurrentFolderIdList->Path());
}

// Returns true only after it has painted the cell itself. The bold font goes into a copy of the
// option, and a plain styled delegate then draws the cell from the model.
bool TQelShellPopupMenu::CustomDrawItem(QPainter& painter, const QStyleOptionViewItem& option,
                                        TQelCheckableListItem& item, int column) {
  if (column != 0 || !IsOnPath(item.Index())) return false;
  QStyleOptionViewItem bold = option;
  bold.font.setBold(true);
  QStyledItemDelegate delegate;
  delegate.paint(&painter, bold, Model().index(item.Index(), 0));
  return true;
}

// ---- TBreadCrumbPopupWindow

TBreadCrumbPopupWindow::TBreadCrumbPopupWindow(TQelShellBreadCrumbPopupMenu& menu)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), fMenu(menu) {
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setObjectName("BreadCrumbDropDown");
}

// Returning true keeps the event from the list. A pick happens on release, and a release beside
// the rows gives an invalid index whose row is -1, which the pick methods answer by closing.
bool TBreadCrumbPopupWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      return fMenu.ListKey(watched, key->key(), key->text());
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return true;
      const QPoint point = mouse->position().toPoint();
      if (watched == fMenu.ShellList().CurrentView().viewport())
        fMenu.PickRow(fMenu.ShellList().CurrentView().indexAt(point).row());
      else
        fMenu.PickOverflowRow(fMenu.OverflowList().indexAt(point).row());
      return true;
    }
    case QEvent::MouseButtonPress:
      // Only the left button selects; no context menu, no drag.
      return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
      return true;
    default:
      return QFrame::eventFilter(watched, event);
  }
}

// Also runs when Qt closes the pop-up by itself, for instance on a click outside it, so the bar is
// told even if Close() was not called.
void TBreadCrumbPopupWindow::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  fMenu.WindowHidden();
}

// ---- TQelShellBreadCrumbPopupMenu

TQelShellBreadCrumbPopupMenu::TQelShellBreadCrumbPopupMenu(TQelShellBreadCrumbBar& owner)
    : fOwner(owner),
      fLinkAdapter(std::make_shared<TShellLinkMemberAdapter>(*this)),
      fWindow(std::make_unique<TBreadCrumbPopupWindow>(*this)),
      fOverflowList(new QTreeWidget(fWindow.get())),
      fShellList(new TQelShellPopupMenu(fWindow.get())) {
  fOverflowList->setHeaderHidden(true);
  fOverflowList->setRootIsDecorated(false);
  fOverflowList->setColumnCount(1);
  fOverflowList->setFont(owner.font());
  fOverflowList->setIconSize(QSize(16, 16));
  fOverflowList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No scroll bar is needed because FillOverflow() fixes the height to hold every row.
  fOverflowList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fOverflowList->hide();
  fShellList->setFont(owner.font());
  fShellList->SetShowHidden(owner.ShowHidden());
  fShellList->SetShowErrorMessages(false);
  // A slow folder fills from the background: sized again when it is done,
  // closed when it turned out empty.
  fShellList->OnPopulated = [this](TQelShellList*) {
    if (!Visible()) return;
    if (fShellList->ItemCount() == 0)
      Close();
    else
      Popup(fWindow->pos());
  };
  fOverflowList->installEventFilter(fWindow.get());
  fOverflowList->viewport()->installEventFilter(fWindow.get());
  // The two views may be the same object; Qt then keeps a single entry for the filter, so an event
  // is not handled twice. Keys arrive at the view and mouse events at its viewport, hence both are
  // filtered.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&fShellList->ReportView()),
                                  &fShellList->CurrentView()}) {
    view->installEventFilter(fWindow.get());
    view->viewport()->installEventFilter(fWindow.get());
  }
}

TQelShellBreadCrumbPopupMenu::~TQelShellBreadCrumbPopupMenu() {
  // The adapter was built on this object but is held by a shared_ptr, so another holder could keep
  // it longer; both steps run while the members still exist.
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fLinkAdapter->Detach();
  fWindow->removeEventFilter(fWindow.get());
  // The window tells the menu when it hides; not while the menu goes.
  fWindow->hide();
}

void TQelShellBreadCrumbPopupMenu::SetFileSystemOnly(bool value) {
  if (fShellList->FileSystemOnly() != value) fShellList->SetFileSystemOnly(value);
}

void TQelShellBreadCrumbPopupMenu::SetShellLink(TQelShellLink* link) {
  static_cast<void>(ReplaceShellLink(fShellLink, link, fLinkAdapter));
}

// The list gets the pointer too because IsOnPath() reads it there while drawing, so the two must
// change together. Nothing is listed here.
void TQelShellBreadCrumbPopupMenu::SetFolderIdList(const std::shared_ptr<IItemIdList>& value) {
  fCurrentFolderIdList = value;
  fShellList->CurrentFolderIdList = value;
}

// The linked controls moved: only the folder on the path is kept, the list
// fills when it drops down next.
void TQelShellBreadCrumbPopupMenu::LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) {
  SetFolderIdList(folder);
}

void TQelShellBreadCrumbPopupMenu::SetSelectedFolderIdList(const std::shared_ptr<IItemIdList>& folder) {
  // Read again on each fill, since the bar's setting may have changed after the constructor copied
  // it.
  fShellList->SetShowHidden(fOwner.ShowHidden());
  fShellList->SetFolderIdList(folder);
  for (int column = 1; column < fShellList->Model().columnCount(); ++column)
    fShellList->ReportView().setColumnHidden(column, true);
  FillOverflow(folder);
}

// The root's drop-down: the crumbs folded into the overflow crumb, nearest
// first, then the root itself.
void TQelShellBreadCrumbPopupMenu::FillOverflow(const std::shared_ptr<IItemIdList>& folder) {
  // The rows and fOverflowItems run in parallel, as PickOverflowRow() uses the row as an index
  // into the vector. Both are therefore cleared together and extended together in add; a folder
  // other than the bar's root leaves them empty.
  fOverflowList->clear();
  fOverflowItems.clear();
  const auto& root = fOwner.RootedAtItemIdList();
  if (!folder || !root || !folder->Equals(root, TItemIdListComparison::ilcDisplay)) {
    fOverflowList->hide();
    return;
  }
  const QIcon folderIcon = TQtSystemImageList::Icon(TQelSystemImageList::GetFolderIconNumber(false));
  const auto add = [&](const std::shared_ptr<IItemIdList>& item) {
    auto* row = new QTreeWidgetItem(fOverflowList);
    row->setText(0, QString::fromStdString(item->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder)));
    row->setIcon(0, folderIcon);
    fOverflowItems.push_back(item);
  };
  const auto& crumbs = fOwner.ShellItems();
  // Stops at 1, so crumb 0 is left out and the root is added by itself below. With an overflow
  // count of 4 the rows are crumbs 3, 2, 1 and the root; with 0 or 1, just the root. A crumb
  // without an id list gets no row.
  for (int i = fOwner.Model().OverflowCount() - 1; i >= 1; --i)
    if (const auto& item = crumbs[static_cast<std::size_t>(i)].AbsoluteItemIdList) add(item);
  add(root);
  // Row 0 exists because the root was just added, so its height can be measured. Four rows of 20
  // pixels give 84.
  fOverflowList->setFixedHeight(static_cast<int>(fOverflowItems.size()) * fOverflowList->sizeHintForRow(0) + 4);
  fOverflowList->show();
}

// The size hint is -1 while the list has no rows, as when a slow folder still fills; the font's
// height then stands in, so the window can open one row high.
int TQelShellBreadCrumbPopupMenu::RowHeight() const {
  const int height = fShellList->ReportView().sizeHintForRow(0);
  return height > 0 ? height : fShellList->fontMetrics().height() + 4;
}

void TQelShellBreadCrumbPopupMenu::Popup(QPoint position) {
  if (fShellList->ItemCount() == 0 && !Filling()) {
    fWindow->hide();
    return;
  }
  // With the default limit of 18, 40 folders give 18 rows plus room for a scroll bar, 5 give 5
  // rows, and none yet gives 1.
  const int rows = std::min(std::max(fShellList->ItemCount(), 1), fDropDownCount);
  const int scrollBar = fShellList->ItemCount() > fDropDownCount
                            ? fShellList->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                            : 0;
  // The cast is needed because QTreeView makes sizeHintForColumn() protected while
  // QAbstractItemView has it public. A hint of 300 with a 16 pixel scroll bar gives a width of 328
  // and a column of 306; a hint of 100 is raised to 160.
  const int width =
      std::clamp(static_cast<QAbstractItemView&>(fShellList->ReportView()).sizeHintForColumn(0) + scrollBar + 12, 160, 480);
  fShellList->ReportView().setColumnWidth(0, width - scrollBar - 6);
  const int listHeight = rows * RowHeight() + 4;
  int top = 1;
  if (!fOverflowItems.empty()) {
    fOverflowList->setCurrentItem(nullptr);
    fOverflowList->setGeometry(1, top, width - 2, fOverflowList->height());
    top += fOverflowList->height();
  }
  fShellList->setGeometry(1, top, width - 2, listHeight);
  // Without a selected row, ListKey() starts from row -1.
  fShellList->ReportView().clearSelection();
  // With 18 rows of 20 pixels below an overflow list of 84, top is 85, the shell list 364 and the
  // window 450 high.
  fWindow->setGeometry(QRect(position, QSize(width, top + listHeight + 1)));
  fWindow->show();
  if (!fOverflowItems.empty())
    fOverflowList->setFocus(Qt::PopupFocusReason);
  else
    fShellList->CurrentView().setFocus(Qt::PopupFocusReason);
}

void TQelShellBreadCrumbPopupMenu::Close() {
  // A window that is already hidden gets no hide event, so the button is released here and not
  // only in WindowHidden().
  fOwner.Model().SetButtonDown(false);
  fWindow->hide();
}

void TQelShellBreadCrumbPopupMenu::WindowHidden() {
  fOwner.Model().SetButtonDown(false);
  fOwner.Model().ResetState();
  fOwner.update();
  fOwner.setFocus(Qt::PopupFocusReason);
}

// The handler runs before the path folder and the link change. A null or invalid folder changes
// nothing but still closes the menu.
void TQelShellBreadCrumbPopupMenu::Picked(const std::shared_ptr<IItemIdList>& folder) {
  if (!TItemIdListHelper::IsNullOrInvalid(folder)) {
    if (OnItemClicked) OnItemClicked(folder);
    SetFolderIdList(folder);
    if (fShellLink != nullptr) fShellLink->PathChanged(fLinkAdapter, folder);
  }
  Close();
}

// Row -1, from a click beside the rows or Enter with nothing selected, only closes the menu.
void TQelShellBreadCrumbPopupMenu::PickRow(int row) {
  if (row < 0 || row >= fShellList->ItemCount()) {
    Close();
    return;
  }
  Picked(fShellList->ShellItem(row).AbsoluteItemIdList());
}

void TQelShellBreadCrumbPopupMenu::PickOverflowRow(int row) {
  if (row < 0 || row >= static_cast<int>(fOverflowItems.size())) {
    Close();
    return;
  }
  Picked(fOverflowItems[static_cast<std::size_t>(row)]);
}

bool TQelShellBreadCrumbPopupMenu::ListKey(QObject* list, int key, const QString& text) {
  const bool fromOverflow = list == fOverflowList || list == fOverflowList->viewport();
  QAbstractItemView& shellView = fShellList->CurrentView();
  QAbstractItemView& view = fromOverflow ? static_cast<QAbstractItemView&>(*fOverflowList) : shellView;
  // The current row counts only if it is also selected, so -1 means that no row is highlighted.
  const int row = view.currentIndex().isValid() && view.selectionModel()->isSelected(view.currentIndex())
                      ? view.currentIndex().row()
                      : -1;
  const int rows = fromOverflow ? static_cast<int>(fOverflowItems.size()) : fShellList->ItemCount();
  const auto focusRow = [](QAbstractItemView& target, int targetRow) {
    target.setFocus(Qt::OtherFocusReason);
    const QModelIndex index = target.model()->index(targetRow, 0);
    target.setCurrentIndex(index);
    target.scrollTo(index);
  };
  const bool overflowShown = !fOverflowItems.empty();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (fromOverflow)
        PickOverflowRow(row);
      else
        PickRow(row);
      return true;
    case Qt::Key_Escape:
      Close();
      return true;
    case Qt::Key_Up:
      // From row 1 on the view moves by itself. At the top of the shell list, with the overflow
      // list shown, the focus goes to the last overflow row, the root.
      if (row > 0) return false;
      // Clears the row in the list being left, or both lists could show one.
      view.setCurrentIndex({});
      if (fromOverflow || !overflowShown)
        focusRow(shellView, fShellList->ItemCount() - 1);
      else
        focusRow(*fOverflowList, static_cast<int>(fOverflowItems.size()) - 1);
      return true;
    case Qt::Key_Down:
      // In a list of 5 rows, rows 0 to 3 are left to the view, while row 4 or no row moves on to
      // the first row of the other list, or of the shell list itself when it is alone.
      if (row >= 0 && row < rows - 1) return false;
      view.setCurrentIndex({});
      if (fromOverflow || !overflowShown)
        focusRow(shellView, 0);
      else
        focusRow(*fOverflowList, 0);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (row >= 0) return false;
      // To the neighbouring crumb, whose drop-down then opens.
      QKeyEvent forwarded(QEvent::KeyPress, key, Qt::NoModifier);
      // sendEvent() delivers the event before it returns, so the event can live on the stack.
      QApplication::sendEvent(&fOwner, &forwarded);
      return true;
    }
    default:
      // Typed characters do not search the list.
      return !fromOverflow && !text.isEmpty() && text.at(0).isPrint();
  }
}

// Rows of the overflow list are not included.
std::vector<std::string> TQelShellBreadCrumbPopupMenu::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < fShellList->ItemCount(); ++i) names.push_back(fShellList->ShellItem(i).GetCaption());
  return names;
}

}  // namespace qel
