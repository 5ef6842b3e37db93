/*
 * Shows one item model through two Qt views, a tree view for the report style and a list view for
 * the others, which share one selection model. Clicks, keys and paint events come back from the
 * views and their delegate to the owning widget, which decides on check marks, sorting and
 * notification. Selection changes can be gathered by a timer before they reach the callback and
 * the shell link. Sorting stores column and direction in the view settings, then reorders the
 * model's items. The shell link talks to a detachable link object, which the destructor cuts off
 * before the items go.
 */
#include "shell/controls/BaseShellListView.h"

#include <algorithm>
#include <utility>

#include <QtCore/QEvent>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>

#include "columns/PropertyTable.h"
#include "columns/ShellColumns.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/ShellErrors.h"
#include "core/logging/ErrorDialog.h"
#include "shell/ColumnSchema.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/Paneview.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/ViewSettings.h"
#include "shell/WorkItemCheckBox.h"
#include "shell/controls/SelectionStateImages.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

// Only the low four bits of the flags are compared, so other state bits do not disturb the choice.
// Numbers and dates start descending (-1), which puts the largest or newest first; everything else
// starts ascending (1).
int InitialSortDirection(const TColumnInfo& columnInfo) noexcept {
  const std::uint32_t type = columnInfo.fFlags & 0xFU;
  return type == SHCOLSTATE_TYPE_INT || type == SHCOLSTATE_TYPE_DATE ? -1 : 1;
}

namespace {

// The hourglass while a long operation of the list runs, restored on every path.
class TShellListWaitCursor {
 public:
  // Qt stacks override cursors, so nested instances, as when SetSortColumn ends in DoSort, each
  // take back their own entry. A copy would restore once too often, hence the deleted copy
  // operations.
  TShellListWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TShellListWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TShellListWaitCursor(const TShellListWaitCursor&) = delete;
  TShellListWaitCursor& operator=(const TShellListWaitCursor&) = delete;
};

// Drags, drops and context menus; never one of the events a view still
// gets while the list is being destroyed.
bool ShellListViewportEventWanted(QEvent::Type type) {
  return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave || type == QEvent::Drop ||
         type == QEvent::ContextMenu;
}

// Toggling by mouse, by key, in bulk and by following the selection all ask this first, so items
// in these two states keep them. ApplyCheckBoxState does not ask; it sets the state it is given.
bool ShellListStateNeverToggles(TQelSelectionState state) {
  return state == TQelSelectionState::ssUnused || state == TQelSelectionState::ssDisabled;
}

}  // namespace

// The view as a member of a shell link and as the receiver of check-box
// work items; outlives the view when others still hold it, and then does nothing.
class TShellListViewLink final : public TInterfacedObject, public IQelShellControl, public ICheckBoxViewer {
 public:
  explicit TShellListViewLink(TQelBaseShellListView& view) : fView(&view) {}
  // From here on the forwarding calls do nothing, or return nullptr or false, so a holder may go
  // on using the link after the view is gone.
  void Detach() noexcept { fView = nullptr; }

  void SetShellLink(TQelShellLink* shellLink) override {
    if (fView != nullptr) fView->SetShellLink(shellLink);
  }
  TQelShellLink* GetShellLink() override { return fView == nullptr ? nullptr : fView->ShellLink(); }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override {
    if (fView != nullptr) fView->PathChanged(folder);
  }
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) override {
    if (fView != nullptr) fView->FileChanged(folder, file);
  }
  void SelectAll() override {
    if (fView != nullptr) fView->SelectAll();
  }
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& itemIdList) override {
    if (fView != nullptr) fView->Refresh(refreshLevel, itemIdList);
  }
  bool GoUp() override { return fView != nullptr && fView->GoUp(); }
  void SetCheckBoxState(const TCheckBoxWorkItem& workItem) override {
    if (fView != nullptr) fView->ApplyCheckBoxState(workItem);
  }

 private:
  TQelBaseShellListView* fView;
};

// Draws the state image of the first cell in front of the standard drawing
// and takes clicks on it, so that the view's check rules decide.
class TShellListItemDelegate final : public QStyledItemDelegate {
 public:
  TShellListItemDelegate(TQelBaseShellListView& view, QObject* parent) : QStyledItemDelegate(parent), fView(view) {}

  // CustomDrawItem comes first and takes over the whole cell by returning true. Without state
  // images the standard drawing does everything. Otherwise the cell's panel is painted over its
  // full width, then the state image, then the standard cell in the space to the right, so that a
  // selection also shows behind the image.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.row() < fView.ItemCount() &&
        fView.CustomDrawItem(*painter, option, fView.Item(index.row()), index.column()))
      return;
    const auto* images = StateImagesFor(index);
    if (images == nullptr) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : fView.style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
    const int state = index.data(TQelShellListModel::kStateIndexRole).toInt();
    // An index outside the image range draws nothing, but the space stays reserved, so the
    // captions still line up.
    if (state >= 0 && state < TQelSelectionStateImageList::kImageCount)
      painter->drawPixmap(StateRect(option, *images).topLeft(), images->Image(state));
    QStyleOptionViewItem rest = option;
    rest.rect.setLeft(StateRect(option, *images).right() + 1);
    QStyledItemDelegate::paint(painter, rest, index);
  }

  // Adds the same image width and gap that paint takes from the left, 18 pixels for a 16 pixel
  // image; without it captions would be cut off. The height grows only when the image is taller
  // than the standard cell.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (const auto* images = StateImagesFor(index)) {
      size.rwidth() += images->Width() + kStateGap;
      size.setHeight(std::max(size.height(), images->Height()));
    }
    return size;
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const auto* images = StateImagesFor(index);
    if (images != nullptr &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && StateRect(option, *images).contains(mouse->position().toPoint())) {
        // Press and double-click on the image are consumed as well, but only the release acts, so
        // one click toggles once. Clicks beside the image return false and stay with the view.
        if (event->type() == QEvent::MouseButtonRelease) fView.CheckMarkClicked(index.row());
        return true;
      }
    }
    // The view's own click and key rules decide every check mark; the
    // standard delegate would toggle on Space whatever the modifiers.
    static_cast<void>(model);
    return false;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    QStyledItemDelegate::setEditorData(editor, index);
    // Called after the standard delegate has filled the editor, so the view finds the item's text
    // already in it.
    fView.EditorOpened(editor);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The view draws its own state images in place of the style's check box.
    if (fView.StateImages() != nullptr) option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
  }

 private:
  static constexpr int kStateGap = 2;

  // The single test for whether a cell carries a state image; paint, sizeHint and editorEvent all
  // use it, so drawing, size and click area agree. It is nullptr beyond the first column and while
  // check boxes are off.
  [[nodiscard]] const TQelSelectionStateImageList* StateImagesFor(const QModelIndex& index) const {
    return index.column() == 0 && fView.Checkboxes() ? fView.StateImages() : nullptr;
  }
  // Centres the image vertically behind a small gap. In a cell at 0,0 that is 20 high, a 16 by 16
  // image lies at 2,2 and ends at x 17, so the text starts at 18. Clicks are tested against this
  // same rectangle.
  [[nodiscard]] static QRect StateRect(const QStyleOptionViewItem& option, const TQelSelectionStateImageList& images) {
    return {option.rect.left() + kStateGap, option.rect.top() + (option.rect.height() - images.Height()) / 2,
            images.Width(), images.Height()};
  }

  TQelBaseShellListView& fView;
};

// The view of the report style. It passes the empty text, the drag, drop and context menu events
// and the typed search to the owner, and keeps nothing of its own.
class TShellListReportView final : public QTreeView {
 public:
  TShellListReportView(TQelBaseShellListView& owner) : QTreeView(&owner), fOwner(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The standard painting runs first, as the empty text would otherwise be painted over.
    QTreeView::paintEvent(event);
    fOwner.PaintEmptyText(*this);
  }
  bool viewportEvent(QEvent* event) override {
    // The type is tested before the owner is called, so other events go straight to Qt. When the
    // owner returns true, Qt's own handling is skipped.
    return (ShellListViewportEventWanted(event->type()) && fOwner.HandleViewportEvent(*this, event)) ||
           QTreeView::viewportEvent(event);
  }
  void keyboardSearch(const QString& search) override { fOwner.IncrementalSearch(search); }

 private:
  TQelBaseShellListView& fOwner;
};

// The view of the icon, small icon and list styles, with the same hooks as the report view so that
// both behave alike.
class TShellListIconView final : public QListView {
 public:
  TShellListIconView(TQelBaseShellListView& owner) : QListView(&owner), fOwner(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QListView::paintEvent(event);
    fOwner.PaintEmptyText(*this);
  }
  bool viewportEvent(QEvent* event) override {
    return (ShellListViewportEventWanted(event->type()) && fOwner.HandleViewportEvent(*this, event)) ||
           QListView::viewportEvent(event);
  }
  void keyboardSearch(const QString& search) override { fOwner.IncrementalSearch(search); }

 private:
  TQelBaseShellListView& fOwner;
};

TQelBaseShellListView::TQelBaseShellListView(QWidget* parent)
    : QWidget(parent),
      fModel(new TQelShellListModel(*this)),
      fReportView(new TShellListReportView(*this)),
      fIconView(new TShellListIconView(*this)),
      fChangeTimer(new QTimer(this)),
      fPaneview(std::make_unique<TPaneview>()),
      fViewSettings(std::make_shared<TNoPersistViewSettings>()),
      fLink(New<TShellListViewLink>(*this)) {
  // Error dialogs start switched off; HeaderClicked shows one only after SetShowErrorMessages has
  // turned them on.
  fPaneview->SetShowErrorMessages(false);
  auto* layout = new QStackedLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fReportView);
  layout->addWidget(fIconView);

  fReportView->setModel(fModel);
  fReportView->setRootIsDecorated(false);
  fReportView->setItemsExpandable(false);
  fReportView->setUniformRowHeights(true);
  fReportView->setAllColumnsShowFocus(true);
  fReportView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fReportView->setSelectionBehavior(QAbstractItemView::SelectRows);
  fReportView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fReportView->setItemDelegate(new TShellListItemDelegate(*this, fReportView));
  fReportView->header()->setSectionsClickable(true);
  fReportView->header()->setSortIndicatorShown(true);
  // Section -1 shows no arrow; UpdateSortArrows sets one once the list is sorted by a column it
  // has.
  fReportView->header()->setSortIndicator(-1, Qt::AscendingOrder);
  fReportView->header()->setStretchLastSection(false);
  fIconView->setModel(fModel);
  // One selection for both views: switching the style keeps what is selected.
  QItemSelectionModel* const previous = fIconView->selectionModel();
  fIconView->setSelectionModel(fReportView->selectionModel());
  // Qt does not delete a selection model that is replaced, so the one the icon view made for
  // itself is freed here.
  delete previous;
  fIconView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fIconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fIconView->setUniformItemSizes(true);
  fIconView->setItemDelegate(new TShellListItemDelegate(*this, fIconView));
  fReportView->installEventFilter(this);
  fIconView->installEventFilter(this);

  // Connected once, as both views use this selection model; a second connection would report each
  // change twice. It has to follow setModel, which creates the selection model.
  connect(fReportView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            SelectionChangedInViews(selected, deselected);
          });
  connect(fReportView->header(), &QHeaderView::sectionClicked, this, [this](int section) { HeaderClicked(section); });
  fChangeTimer->setSingleShot(true);
  fChangeTimer->setInterval(kDefaultChangeDelay);
  connect(fChangeTimer, &QTimer::timeout, this, [this] { ChangeTimerElapsed(); });
  layout->setCurrentWidget(fReportView);
  // These two run last, when the model, both views, the header and the timer are ready for use.
  InitInteraction();
  SetUpColumns();
}

// The order matters. The link is detached before it is unregistered, so a call that comes back
// through it during unregistering no longer reaches the view. The timer is stopped so that no
// selection report is sent from a half-destroyed list.
TQelBaseShellListView::~TQelBaseShellListView() {
  fCancellationToken.Cancel();
  fLink->Detach();
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLink);
  fChangeTimer->stop();
  // The items go while the view is still whole: their destruction cancels their work.
  fModel->BeginUpdate();
  fModel->Clear();
  fModel->EndUpdate();
}

std::string TQelBaseShellListView::Version() const { return "TQelBaseShellListView V" + TProductInfo::Version(); }

// ---- Items

int TQelBaseShellListView::ItemCount() const noexcept { return fModel->Count(); }

TQelCheckableListItem& TQelBaseShellListView::Item(int index) const { return fModel->Item(index); }

int TQelBaseShellListView::IndexOf(const TQelCheckableListItem& item) const { return fModel->IndexOf(item); }

std::unique_ptr<TQelCheckableListItem> TQelBaseShellListView::CreateItem() {
  return std::make_unique<TQelCheckableListItem>(this);
}

TQelCheckableListItem& TQelBaseShellListView::AddItem() { return InsertItem(ItemCount()); }

// The model takes ownership of the item, and the returned reference is to the item it holds. If
// CreateItem gives nothing or an item of another view, EInvalidOperation is thrown and the model
// stays unchanged.
TQelCheckableListItem& TQelBaseShellListView::InsertItem(int index) {
  auto item = CreateItem();
  if (!item || item->ListView() != this) throw EInvalidOperation("CreateItem must make an item of this view");
  return fModel->Insert(index, std::move(item));
}

void TQelBaseShellListView::DeleteItem(int index) { fModel->Delete(index); }

void TQelBaseShellListView::ClearItems() { fModel->Clear(); }

// Calls may be nested, and each needs its own EndUpdate, also when an exception passes, as
// SetCheckedItems and DoSort show. The shell link must stay the same in between, because both
// halves address the link that is set at the time.
void TQelBaseShellListView::BeginUpdate() {
  ++fIsUpdating;
  fModel->BeginUpdate();
  if (fShellLink != nullptr) fShellLink->SelectionList().BeginUpdate();
}

void TQelBaseShellListView::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the counter cannot fall below zero. The
  // steps then undo BeginUpdate in reverse order.
  if (fIsUpdating == 0) return;
  if (fShellLink != nullptr) fShellLink->SelectionList().EndUpdate();
  fModel->EndUpdate();
  --fIsUpdating;
}

bool TQelBaseShellListView::IsItemSelected(int index) const {
  if (index < 0 || index >= ItemCount()) return false;
  return fReportView->selectionModel()->isRowSelected(index, QModelIndex());
}

void TQelBaseShellListView::SetItemSelected(int index, bool selected) {
  // Setting a state the item already has is skipped, as is an index outside the list.
  if (index < 0 || index >= ItemCount() || IsItemSelected(index) == selected) return;
  fReportView->selectionModel()->select(fModel->index(index, 0), (selected ? QItemSelectionModel::Select
                                                                           : QItemSelectionModel::Deselect) |
                                                                     QItemSelectionModel::Rows);
}

std::vector<int> TQelBaseShellListView::SelectedIndexes() const {
  std::vector<int> result;
  for (const auto& index : fReportView->selectionModel()->selectedRows()) result.push_back(index.row());
  // Qt does not promise an order for the selected rows; sorted, the first entry is the topmost
  // one, on which SelectedItem relies.
  std::ranges::sort(result);
  return result;
}

// Prefers the focused item when it is selected, else takes the topmost selected one. With rows 2
// and 5 selected, focus on 5 gives row 5, while focus on 3 gives row 2. No selection gives
// nullptr.
TQelCheckableListItem* TQelBaseShellListView::SelectedItem() const {
  const int focused = FocusedIndex();
  if (IsItemSelected(focused)) return &Item(focused);
  const auto selected = SelectedIndexes();
  return selected.empty() ? nullptr : &Item(selected.front());
}

int TQelBaseShellListView::FocusedIndex() const {
  const QModelIndex current = fReportView->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TQelBaseShellListView::SetFocusedIndex(int index) {
  if (index < 0 || index >= ItemCount()) return;
  // NoUpdate moves only the focus and leaves the selection as it is.
  fReportView->selectionModel()->setCurrentIndex(fModel->index(index, 0), QItemSelectionModel::NoUpdate);
}

void TQelBaseShellListView::SelectAll() {
  CurrentView().selectAll();
  CurrentView().setFocus();
}

// ---- Views

QAbstractItemView& TQelBaseShellListView::CurrentView() const noexcept {
  if (fViewStyle == TQelViewStyle::vsReport) return *fReportView;
  return *fIconView;
}

void TQelBaseShellListView::SetViewStyle(TQelViewStyle value) {
  // Choosing the icon style again is let through, because it switches from thumbnails back to
  // icons; any other repeated style changes nothing.
  if (value == fViewStyle && value != TQelViewStyle::vsIcon) return;
  // Read before fViewStyle changes, as CurrentView depends on it; afterwards it would ask the new
  // view, and the focus would be lost on switching.
  const bool hadFocus = CurrentView().hasFocus();
  fViewStyle = value;
  switch (value) {
    case TQelViewStyle::vsIcon:
      fIconView->setViewMode(QListView::IconMode);
      break;
    case TQelViewStyle::vsSmallIcon:
      fIconView->setViewMode(QListView::ListMode);
      fIconView->setFlow(QListView::LeftToRight);
      fIconView->setWrapping(true);
      break;
    case TQelViewStyle::vsList:
      fIconView->setViewMode(QListView::ListMode);
      fIconView->setFlow(QListView::TopToBottom);
      fIconView->setWrapping(true);
      break;
    case TQelViewStyle::vsReport:
      break;
  }
  static_cast<QStackedLayout*>(layout())->setCurrentWidget(&CurrentView());
  // Another style shows icons again, never thumbnails.
  fThumbnails = false;
  ResetItemIcons();
  ApplyLargeImages();
  if (hadFocus) CurrentView().setFocus();
  // The report view shows nothing without columns, so they are restored when the list gets there
  // with none.
  if (value == TQelViewStyle::vsReport && Columns().IsEmpty()) RestoreColumns();
}

// ---- Columns

const TQelShellListColumns& TQelBaseShellListView::Columns() const noexcept { return fModel->Columns(); }

// The column goes to the model with ShellIndex at its default of -1, which marks it as custom
// rather than the folder's. The width can be set only afterwards, when the header has a section at
// that position.
int TQelBaseShellListView::AddColumn(const TShellColumnId& id, const std::string& caption, int width,
                                     TAlignment alignment) {
  TQelShellListColumn column;
  column.ShellColumnId = id;
  column.Caption = caption;
  column.Width = width;
  column.Alignment = alignment;
  const int position = fModel->AddColumn(std::move(column));
  fReportView->header()->resizeSection(position, width);
  return position;
}

void TQelBaseShellListView::DeleteColumn(int index) {
  // Must be read before the model deletes the column: afterwards the same index means the next
  // column, or none. For the first column it is -1, and the items keep all their sub-items.
  const int subItemIndex = GetSubItemIndex(index);
  fModel->DeleteColumn(index);
  if (subItemIndex < 0) return;
  for (int i = 0; i < ItemCount(); ++i) Item(i).DeleteColumnValue(subItemIndex);
}

void TQelBaseShellListView::ClearColumns(bool resetWidths) {
  DropHeaderMenu();
  fModel->ClearColumns();
  if (resetWidths) fColumnWidths.Reset(FolderKind());
  // With no columns left SortColumn gives -1, so this takes the arrow away. The sort settings
  // themselves stay.
  UpdateSortArrows();
}

// The result -1 stands both for the first column, whose text is the item's caption, and for an
// index out of range, where the columns' own access would throw.
int TQelBaseShellListView::GetSubItemIndex(int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= Columns().Count()) return -1;
  return Columns()[columnIndex].SubItemIndex;
}

void TQelBaseShellListView::InitItem(TQelCheckableListItem& item) { item.SetInitialized(true); }

// Pads an item's sub-items so that each column after the first has a slot; four columns need
// three. The list only grows, and since it is a copy it has to be handed back with SetSubItems.
void TQelBaseShellListView::EnsureSubItems(TQelCheckableListItem& item) {
  const auto wanted = static_cast<std::size_t>(std::max(Columns().Count() - 1, 0));
  auto subItems = item.GetSubItems();
  if (subItems.size() >= wanted) return;
  subItems.resize(wanted);
  item.SetSubItems(std::move(subItems));
}

// The default draws nothing and returns false, which leaves the cell to the delegate.
bool TQelBaseShellListView::CustomDrawItem(QPainter& /*painter*/, const QStyleOptionViewItem& /*option*/,
                                           TQelCheckableListItem& /*item*/, int /*column*/) {
  return false;
}

// ---- Check boxes

void TQelBaseShellListView::SetCheckboxes(bool value) {
  fCheckBoxes = value;
  if (value && fCheckMode == TQelCheckMode::None) fCheckMode = TQelCheckMode::SelectionList;
  if (!value) fCheckMode = TQelCheckMode::None;
  if (!value)
    fStateImages.reset();
  else if (!fStateImages)
    fStateImages = std::make_unique<TQelSelectionStateImageList>(*this);
  fModel->CheckBoxesChanged();
  fReportView->doItemsLayout();
  fIconView->doItemsLayout();
  FullRefresh();
}

void TQelBaseShellListView::SetCheckMode(TQelCheckMode value) {
  if (value == fCheckMode) return;
  // Set before SetCheckboxes is called, which then finds a mode other than None and keeps it
  // instead of choosing SelectionList.
  fCheckMode = value;
  SetCheckboxes(value != TQelCheckMode::None);
}

void TQelBaseShellListView::ToggleItem(int index) {
  auto& item = Item(index);
  if (ShellListStateNeverToggles(item.GetCheckState())) return;
  const TShellListWaitCursor cursor;
  // Only the counter is raised, not the whole BeginUpdate, so neither the model nor the link's
  // selection list is put into an update for a single item. The catch lowers it again if
  // SetChecked throws.
  ++fIsUpdating;
  try {
    item.SetChecked(!item.GetChecked());
  } catch (...) {
    --fIsUpdating;
    throw;
  }
  --fIsUpdating;
}

void TQelBaseShellListView::SetCheckedItems(bool checked, bool selectedOnly) {
  if (!fCheckBoxes || IsEmpty()) return;
  const TShellListWaitCursor cursor;
  BeginUpdate();
  try {
    const auto apply = [checked](TQelCheckableListItem& item) {
      if (!ShellListStateNeverToggles(item.GetCheckState())) item.SetChecked(checked);
    };
    if (selectedOnly) {
      // SelectedIndexes returns a copy, so a selection that changes while items are being checked
      // does not disturb the loop.
      for (const int index : SelectedIndexes()) apply(Item(index));
    } else {
      for (int i = 0; i < ItemCount(); ++i) apply(Item(i));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A click on one of several selected items gives all of them the opposite of the clicked item's
// state: with three selected and the clicked one unchecked, all three end up checked. In
// AutoCheckSelect mode the marks follow the selection, so there a click toggles just its own item.
void TQelBaseShellListView::CheckMarkClicked(int index) {
  if (!fCheckBoxes || index < 0 || index >= ItemCount()) return;
  auto& item = Item(index);
  if (ShellListStateNeverToggles(item.GetCheckState())) return;
  if (fCheckMode != TQelCheckMode::AutoCheckSelect && IsItemSelected(index) &&
      fReportView->selectionModel()->selectedRows().size() > 1)
    SetCheckedItems(!item.GetChecked(), true);
  else
    ToggleItem(index);
}

// Works from the focus instead of the mouse. A focused item that is selected takes the whole
// selection along, in AutoCheckSelect mode too; an unselected one is toggled alone.
void TQelBaseShellListView::CheckFocusedByKey() {
  const int focused = FocusedIndex();
  if (!fCheckBoxes || focused < 0) return;
  auto& item = Item(focused);
  if (ShellListStateNeverToggles(item.GetCheckState())) return;
  if (IsItemSelected(focused))
    SetCheckedItems(!item.GetChecked(), true);
  else
    ToggleItem(focused);
}

void TQelBaseShellListView::ApplyCheckBoxState(const TCheckBoxWorkItem& workItem) {
  // The item is looked up by the work item's tag when the result comes in; if none is found, the
  // result is dropped.
  if (auto* item = ItemOfTag(workItem.GetTag())) item->SetCheckState(workItem.CheckState());
}

// A weak pointer, so that whoever keeps it for later results does not keep the link alive.
std::weak_ptr<ICheckBoxViewer> TQelBaseShellListView::CheckBoxViewer() const { return fLink; }

void TQelBaseShellListView::DoCheckStateChanged(TQelCheckableListItem& item) {
  if (OnCheckStateChanged) OnCheckStateChanged(this, item.Index(), item.GetPath(), item.GetCheckState());
}

void TQelBaseShellListView::DoListItemAction(TQelCheckableListItem& item, TQelListItemAction action) {
  if (OnListItemAction) OnListItemAction(this, item, action);
}

bool TQelBaseShellListView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == fReportView || watched == fIconView)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Ctrl and Shift count here, so Space together with Alt is still taken as plain Space.
    const auto modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // Space with Ctrl or Shift stays the views' selection key.
    // An open editor takes the keys itself, so they never reach the view here.
    if (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier && fCheckBoxes) {
      CheckFocusedByKey();
      return true;
    }
    if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
      auto& view = *static_cast<QAbstractItemView*>(watched);
      ContextMenuAt(view, {}, true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Selection notification

int TQelBaseShellListView::ChangeDelay() const noexcept { return fChangeTimer->interval(); }

// Negative values become 0, and with 0 SelectionChangedInViews reports at once without the timer.
void TQelBaseShellListView::SetChangeDelay(int milliseconds) { fChangeTimer->setInterval(std::max(milliseconds, 0)); }

void TQelBaseShellListView::SelectionChangedInViews(const QItemSelection& selected, const QItemSelection& deselected) {
  // In AutoCheckSelect mode newly selected rows are checked and deselected ones unchecked. The
  // flag keeps a selection change raised by SetChecked from starting a second pass inside the
  // first, and it is reset on an exception too, as otherwise the marks would stop following.
  if (fCheckMode == TQelCheckMode::AutoCheckSelect && !fFollowingSelection) {
    fFollowingSelection = true;
    try {
      const auto follow = [this](const QItemSelection& ranges, bool checked) {
        for (const auto& range : ranges)
          for (int row = range.top(); row <= range.bottom(); ++row) {
            auto& item = Item(row);
            if (!ShellListStateNeverToggles(item.GetCheckState()) && item.GetChecked() != checked)
              item.SetChecked(checked);
          }
      };
      follow(selected, true);
      follow(deselected, false);
    } catch (...) {
      fFollowingSelection = false;
      throw;
    }
    fFollowingSelection = false;
  }
  // This holds back only the report; the check marks above have already followed the selection.
  if (fIgnoreChanges) return;
  if (ChangeDelay() >= 1) {
    // A running timer is not restarted, so a long series of changes cannot put the report off.
    // With a delay of 500 ms, changes at 0, 100 and 400 ms give one report at 500 ms.
    if (!fChangeTimer->isActive()) fChangeTimer->start();
    return;
  }
  auto* item = SelectedItem();
  DoSelectionChanged(item != nullptr ? item->AbsoluteItemIdList() : nullptr);
}

void TQelBaseShellListView::ChangeTimerElapsed() {
  fChangeTimer->stop();
  // The item is read now rather than when the timer started, so the report carries the selection
  // as it stands at the end of the delay.
  auto* item = SelectedItem();
  DoSelectionChanged(item != nullptr ? item->AbsoluteItemIdList() : nullptr);
}

// The callback comes first, then the shell link. No selection or an invalid list is sent to the
// link as two nulls; otherwise the list is split into parent folder and last part. A list of depth
// 0 has no last part to split off, and the link is not told.
void TQelBaseShellListView::DoSelectionChanged(const std::shared_ptr<IItemIdList>& itemIdList) {
  if (OnSelectionChanged) OnSelectionChanged(this, itemIdList);
  if (fShellLink == nullptr) return;
  if (!itemIdList || itemIdList->IsInvalid())
    fShellLink->FileChanged(fLink, nullptr, nullptr);
  else if (itemIdList->Depth() > 0)
    fShellLink->FileChanged(fLink, itemIdList->GetParent(), itemIdList->GetLastPart());
}

// ---- Sorting

void TQelBaseShellListView::SetViewSettings(std::shared_ptr<IQelViewSettings> value) {
  // The sort methods use the settings without testing for null, so null is refused here.
  if (!value) throw EArgumentException("A list needs view settings");
  fViewSettings = std::move(value);
}

TShellColumnId TQelBaseShellListView::SortedBy() const { return fViewSettings->GetSortColumn(); }

int TQelBaseShellListView::GetSortDirection() const { return fViewSettings->GetSortDirection(); }

void TQelBaseShellListView::SetReverseSortOrder(bool value) {
  const int direction = value ? -1 : 1;
  if (direction != GetSortDirection()) Sort(SortedBy(), direction);
}

// Gives -1 without columns, and also when the list is sorted by a property that none of its
// columns shows.
int TQelBaseShellListView::SortColumn() const {
  if (Columns().IsEmpty()) return -1;
  return Columns().IndexOf(SortedBy());
}

// Takes a header click. -1 ends sorting and leaves the items in their present order. The column
// already sorted by turns its direction round; another one, or any while unsorted, starts with the
// direction of its type. A column of integer type thus starts at -1, and a second click gives 1.
void TQelBaseShellListView::SetSortColumn(int value) {
  const TShellListWaitCursor cursor;
  if (value == -1) {
    SetIsSorted(false);
    return;
  }
  if (value < 0 || value >= Columns().Count())
    throw EArgumentException("The column index passed exceeds the range of existing columns.");
  const TShellColumnId id = Columns()[value].ShellColumnId;
  const int direction =
      id == SortedBy() && fIsSorted ? -GetSortDirection() : InitialSortDirection(ReadSortColumnInfo(id));
  Sort(id, direction);
}

void TQelBaseShellListView::SetIsSorted(bool value) {
  if (value == fIsSorted) return;
  fIsSorted = value;
  if (value)
    Sort(SortedBy(), GetSortDirection());
  else
    UpdateSortArrows();
}

std::shared_ptr<IItemIdList> TQelBaseShellListView::CurrentFolder() const { return fPaneview->GetFolderIdList(); }

// Asks the current folder first. Without a folder, or when it fails with EPaneviewError, the
// description comes from the property system, and the type flag is set from the display type,
// since InitialSortDirection decides by it. Types other than number and date count as text.
TColumnInfo TQelBaseShellListView::ReadSortColumnInfo(const TShellColumnId& columnId) const {
  if (const auto folder = CurrentFolder()) {
    try {
      return TQelShellColumnProvider::ReadColumnInfo(folder, columnId);
    } catch (const EPaneviewError&) {
      // A folder that cannot be bound describes nothing; the table still can.
    }
  }
  auto info = GetColumnInfoFromPropertySystem(columnId);
  if (const auto* description = columnId.IsValid() ? FindPropertyDescription(columnId) : nullptr) {
    if (description->DisplayType == TPropertyDisplayType::PDDT_NUMBER)
      info.fFlags = SHCOLSTATE_TYPE_INT;
    else if (description->DisplayType == TPropertyDisplayType::PDDT_DATETIME)
      info.fFlags = SHCOLSTATE_TYPE_DATE;
    else
      info.fFlags = SHCOLSTATE_TYPE_STR;
  }
  return info;
}

// Checks everything before it stores anything, so a refused column or direction leaves the former
// sorting in force. The invalid id is passed over in silence.
void TQelBaseShellListView::Sort(const TShellColumnId& columnId, int direction) {
  if (columnId == TShellColumns::Invalid()) return;
  if (direction != 1 && direction != -1) throw EArgumentException("Unsupported sort order");
  TColumnInfo info;
  // The element type is looked up through the item type text first; if that has no shell index,
  // the next line asks for the column itself.
  if (columnId == TShellColumns::ElementType()) info = ReadSortColumnInfo(TShellColumnId::FromString("System.ItemTypeText"));
  if (info.fShellIndex == -1) info = ReadSortColumnInfo(columnId);
  // A list of a folder sorts only by what the folder offers; a list without
  // folder sorts by any of its columns.
  const auto folder = CurrentFolder();
  if (info.fShellIndex == -1 && !TShellColumns::IsCustomColumnId(columnId) && folder)
    throw EPaneviewError("Column " + columnId.ToString() + " is not supported in this view: " + folder->DisplayPath(),
                         nullptr);
  fViewSettings->SetSortColumn(columnId);
  fViewSettings->SetSortDirection(direction);
  fSortColInfo = info;
  fCachedSortOrder = direction;
  fIsSorted = true;
  // Has to follow the settings and fIsSorted, from which it takes column and direction.
  UpdateSortArrows();
  DoSort();
}

// Sorts again with the direction the other overload left in fCachedSortOrder, for items that have
// changed since.
void TQelBaseShellListView::Sort() {
  fIsSorted = true;
  UpdateSortArrows();
  DoSort();
}

// OnSort gets its closing call on success and on failure alike, so a handler can pair the two
// stages. The inner catch closes the update before the exception goes on, and the wait cursor is
// gone before the closing call.
void TQelBaseShellListView::DoSort() {
  if (!fIsSorted) return;
  if (OnSort) OnSort(this, TSortStage::ssBeforeSort);
  try {
    const TShellListWaitCursor cursor;
    const int direction = fCachedSortOrder;
    BeginUpdate();
    try {
      fModel->SortItems([direction](TQelCheckableListItem& left, TQelCheckableListItem& right) {
        // Multiplying by the direction turns the order round: a result of 5 with -1 gives -5, so
        // the larger item comes first. Equal items give 0 and therefore false both ways, as a sort
        // predicate must.
        return left.Compare(right) * direction < 0;
      });
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (...) {
    if (OnSort) OnSort(this, TSortStage::ssAfterSort);
    throw;
  }
  if (OnSort) OnSort(this, TSortStage::ssAfterSort);
}

void TQelBaseShellListView::UpdateSortArrows() {
  auto* header = fReportView->header();
  const int column = SortColumn();
  // The arrow is hidden while the list is unsorted and when the sort column is not among the
  // columns.
  if (fIsSorted && column >= 0)
    header->setSortIndicator(column, ReverseSortOrder() ? Qt::DescendingOrder : Qt::AscendingOrder);
  else
    header->setSortIndicator(-1, Qt::AscendingOrder);
}

// Called from a Qt signal, through which exceptions should not pass, so an Exception ends here and
// is shown only if error messages are on.
void TQelBaseShellListView::HeaderClicked(int logicalIndex) {
  try {
    SetSortColumn(logicalIndex);
  } catch (const Exception& error) {
    if (ShowErrorMessages()) ShowErrorDialog(error);
  }
}

// ---- Appearance, link, refresh

void TQelBaseShellListView::SetEmptyText(std::string value) {
  fEmptyText = std::move(value);
  fReportView->viewport()->update();
  fIconView->viewport()->update();
}


bool TQelBaseShellListView::ShowErrorMessages() const { return fPaneview->ShowErrorMessages(); }

void TQelBaseShellListView::SetShowErrorMessages(bool value) { fPaneview->SetShowErrorMessages(value); }

// The list leaves the old link before it joins the new one. fShellLink is set before registering,
// so a link that sets itself on the list while registering it finds the value in place and the
// call returns at once.
void TQelBaseShellListView::SetShellLink(TQelShellLink* value) {
  if (value == fShellLink) return;
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLink);
  fShellLink = value;
  if (fShellLink != nullptr) fShellLink->RegisterShellControl(fLink);
  // Without a link the list keeps a history of its own, started afresh.
  if (fShellLink == nullptr) fOwnHistory = std::make_unique<TPidlHistory>();
}

// The item list is ignored: any level but rfFull leads to a smart refresh of the whole list.
void TQelBaseShellListView::Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& /*itemIdList*/) {
  if (level == TRefreshLevel::rfFull)
    FullRefresh();
  else
    SmartRefresh();
}

// Here only the sort arrow is brought up to date, 300 ms later. The token taken now lets a
// cancellation in between drop the call, and with the view as context object Qt drops it too once
// the view is destroyed.
void TQelBaseShellListView::FullRefresh() {
  fCancellationToken.Reset();
  const auto token = fCancellationToken.Token();
  QTimer::singleShot(300, this, [this, token] {
    if (!token->IsCancellationRequested()) UpdateSortArrows();
  });
}

void TQelBaseShellListView::DoOperation(TQelShellOperations operations, const std::vector<std::string>& files,
                                        const std::string& destination) {
  if (operations.Contains(TQelShellOperation::sopDelete) && !AutomaticRefresh()) {
    BeginUpdate();
    // Runs from the end, because a deletion moves the later rows up: with rows 1 and 3 selected,
    // removing 3 first leaves 1 where it was. When AutomaticRefresh is on, the items are not
    // removed here.
    for (int index = ItemCount() - 1; index >= 0; --index)
      if (IsItemSelected(index)) DeleteItem(index);
    EndUpdate();
  }
  if (!files.empty() && fShellLink != nullptr) {
    // A rename is tested first and passes on just the first file with its new path; moving,
    // deleting and removing ask the link for a smart refresh instead.
    if (operations.Contains(TQelShellOperation::sopRename))
      fShellLink->SelectionList().PathWasRenamed(files.front(), destination);
    else if (operations.Contains(TQelShellOperation::sopMove) || operations.Contains(TQelShellOperation::sopDelete) ||
             operations.Contains(TQelShellOperation::sopRemove))
      fShellLink->Refresh(fLink, TRefreshLevel::rfSmart, nullptr);
  }
  // Comes last, so that a handler finds the list and the selection list already updated.
  if (OnOperation) OnOperation(this, operations, files, destination);
}

}  // namespace qel
