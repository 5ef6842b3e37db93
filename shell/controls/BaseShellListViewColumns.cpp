// The column operations of the base shell list: showing, hiding and placing
// the folder's columns, the widths remembered per kind of folder, fitting
// widths and the header menu.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QModelIndex>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/Paneview.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ColumnSelectionDialog.h"
#include "shell/controls/HeaderMenu.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

namespace {

// A column the folder offers only on request: listed in the menu while shown.
constexpr std::uint32_t kColumnsSecondaryUi = 0x80;
// The order key of a column of the program's own without a fixed position.
constexpr int kColumnsLastKey = 320;
constexpr int kColumnsAutoSizeMinimum = 80;
constexpr int kColumnsDelay = 100;

// A fixed position wins over the folder's number, and both share one scale: a column fixed at
// position 1 compares equal to the folder's column 1, a tie that GetNewColumnPosition settles. A
// column without either gets the last key, so it sorts behind folder columns with lower numbers.
int ColumnsOrderKey(const TQelShellListColumn& column) noexcept {
  if (column.FixedPosition >= 0) return column.FixedPosition;
  return column.ShellIndex >= 0 ? column.ShellIndex : kColumnsLastKey;
}

}  // namespace

// Has to run before the first resize event and before a provider is asked for, because resizeEvent
// starts fAutoSizeTimer and ColumnProvider dereferences fColumnProvider without asking whether
// they exist.
void TQelBaseShellListView::SetUpColumns() {
  fColumnProvider = std::make_shared<TQelShellColumnProvider>();
  QHeaderView* const header = fReportView->header();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // The switch is read when the request arrives, so turning the menu on or off needs no
  // reconnecting. The position comes in header coordinates, while popup expects global ones.
  connect(header, &QHeaderView::customContextMenuRequested, this,
          [this, header](const QPoint& position) {
            if (fShowHeaderContextMenu) GetHeaderMenu().popup(header->mapToGlobal(position));
          });
  fAutoSizeTimer = new QTimer(this);
  fAutoSizeTimer->setSingleShot(true);
  fAutoSizeTimer->setInterval(kColumnsDelay);
  connect(fAutoSizeTimer, &QTimer::timeout, this, [this] { AdjustAutoSizeColumn(); });
}

// The key under which widths are remembered. It follows the Paneview, so the widths of the old
// folder must be saved before the Paneview moves to another kind of folder.
TQelShellFolder TQelBaseShellListView::FolderKind() const { return fPaneview->GetSpecialFolder(); }

IQelShellColumnProvider& TQelBaseShellListView::ColumnProvider() const { return *fColumnProvider; }

void TQelBaseShellListView::SetColumnProvider(std::shared_ptr<IQelShellColumnProvider> value) {
  if (!value) throw EArgumentException("A column provider is required");
  fColumnProvider = std::move(value);
  // The entries came from the previous provider; GetHeaderMenu builds new ones when it is next
  // called.
  DropHeaderMenu();
}

// Takes a logical index. Qt reports 0 for a hidden section, so a width worth keeping has to be
// read before the section is hidden.
int TQelBaseShellListView::ColumnWidth(int columnIndex) const {
  return fReportView->header()->sectionSize(columnIndex);
}

bool TQelBaseShellListView::IsSectionHidden(int columnIndex) const {
  return fReportView->header()->isSectionHidden(columnIndex) || !Columns()[columnIndex].Visible();
}

// ---- Adding

int TQelBaseShellListView::AddColumnFromInfo(TColumnInfo info) {
  // The handler goes first so that its changes to title, alignment and width reach the column made
  // below.
  DoGetColumnInfo(info);
  TQelShellListColumn column;
  column.ShellColumnId = info.fShellColumn;
  column.ShellIndex = info.fShellIndex;
  column.Caption = info.fTitle;
  column.Alignment = info.fAlignment;
  // A width in the description is scaled for the display; 0 means that none was given and yields
  // 100.
  column.Width = info.fWidth != 0 ? ScaleValue(*this, static_cast<int>(info.fWidth)) : 100;
  column.Info = info;
  // Kept apart because the column is moved into the model before the header needs its width.
  const int width = column.Width;
  const int position = fModel->AddColumn(std::move(column));
  fReportView->header()->resizeSection(position, width);
  return position;
}

// Adds the folder's column with that number and returns its logical index. A width above 0
// replaces the described one; 0 or less keeps it.
int TQelBaseShellListView::AddShellColumn(int shellIndex, int width) {
  const TShellColumnId id = fPaneview->GetShColumnIdFromColumnNumber(shellIndex);
  TColumnInfo info = TColumnInfo::Create(shellIndex, id);
  if (const auto folder = CurrentFolder()) {
    try {
      info = ColumnProvider().GetColumnInfo(folder, id);
    } catch (const EPaneviewError&) {
      // A folder without a column set describes nothing; the defaults stay.
    }
  }
  // Set again because the provider's answer replaced the whole record; the column must carry the
  // number and id it was asked for by.
  info.fShellIndex = shellIndex;
  info.fShellColumn = id;
  const int position = AddColumnFromInfo(std::move(info));
  if (width > 0) fReportView->header()->resizeSection(position, width);
  // From here on the header holds the width. The remembered one is cleared, so callers must read
  // it before this call, and SaveColumns or HideColumn has to write it back.
  fColumnWidths.SetWidth(FolderKind(), shellIndex, 0);
  return position;
}

int TQelBaseShellListView::AddCustomColumn(int pid, const std::string& caption, int width) {
  const TShellColumnId id = TShellColumns::CreateCustomId(pid);
  // A hidden column of the program's own stays in Columns(), so its pid still counts as taken.
  if (Columns().IndexOf(id) >= 0) throw EArgumentException("pPid must be unique.");
  return AddColumn(id, caption, width);
}

// Finds the visual position to move a column to. It walks from the right and stops at the first
// other column that belongs before it; with none, the answer is 0. With Name (0), Score fixed at
// 1, Type (2) and Modified (3), a Size column (1) at the right end passes Modified and Type, ties
// with the fixed Score and lands at 2.
int TQelBaseShellListView::GetNewColumnPosition(int columnIndex) const {
  const QHeaderView* const header = fReportView->header();
  const int newKey = ColumnsOrderKey(Columns()[columnIndex]);
  const int ownPosition = header->visualIndex(columnIndex);
  for (int position = Columns().Count() - 1; position >= 0; --position) {
    const int other = header->logicalIndex(position);
    if (other == columnIndex) continue;
    const auto& column = Columns()[other];
    const int key = ColumnsOrderKey(column);
    // On equal keys a fixed column stays in front, so a folder column goes behind the program's
    // column that holds the place.
    if (key < newKey || (key == newKey && column.FixedPosition >= 0))
      return position < ownPosition ? position + 1 : position;
  }
  return 0;
}

// Gives a newly added column its texts in items that were already loaded. Items that are neither
// initialized nor filled, or that have no id list, are passed over.
void TQelBaseShellListView::FillColumn(int shellIndex) {
  const int index = [&] {
    const auto* column = Columns().GetColumnByShellIndex(shellIndex);
    return column == nullptr ? -1 : Columns().IndexOf(column->ShellColumnId);
  }();
  if (index < 0) return;
  for (int i = 0; i < ItemCount(); ++i) {
    auto& item = Item(i);
    if ((item.Initialized() || item.SubItemsFilled()) && item.AbsoluteItemIdList()) FillItem(item, index, false);
  }
  fModel->Column(index).SubItemsDirty = false;
}

// ---- Showing and hiding

int TQelBaseShellListView::ShowColumn(const TShellColumnId& id) {
  QHeaderView* const header = fReportView->header();
  if (const int index = Columns().IndexOf(id); index >= 0) {
    if (IsSectionHidden(index)) {
      auto& column = fModel->Column(index);
      column.CustomVisible = true;
      header->setSectionHidden(index, false);
      header->resizeSection(index, column.FormerWidth);
      if (!column.IsCustom()) fColumnWidths.SetWidth(FolderKind(), column.ShellIndex, column.FormerWidth);
      DoAfterShellColumnChanged(id, TShellColumnChange::scAdded);
    }
    return header->visualIndex(index);
  }
  const int shellIndex = fPaneview->GetIndexOfShColumnId(id);
  if (shellIndex < 0) return -1;
  fColumnWidths.RaiseMaxShellColumnIndex(FolderKind(), shellIndex);
  // Runs on success and on failure alike: after an exception the column may already be in the
  // list, so arrows, fitted width and listeners still have to catch up.
  const auto finish = [&] {
    UpdateSortArrows();
    AdjustAutoSizeColumn();
    DoAfterShellColumnChanged(id, TShellColumnChange::scAdded);
  };
  int position = -1;
  try {
    // The hidden width is read as an argument, before AddShellColumn clears the remembered value.
    // A column hidden at 137 pixels is stored as -137 and comes back 137 wide.
    const int index = AddShellColumn(shellIndex, fColumnWidths.HiddenWidth(FolderKind(), shellIndex));
    FillColumn(shellIndex);
    position = GetNewColumnPosition(index);
    // moveSection works on visual positions, whereas AddShellColumn returns a logical index, hence
    // the conversion.
    header->moveSection(header->visualIndex(index), position);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return position;
}

// Answers -1 when the column was hidden, -2 for the folder's column 0, which has to stay, and -3
// when the list lacks the column or it is hidden already. The last two change nothing and raise no
// event. The id is used again after the removal, so it must not refer to the ShellColumnId inside
// the removed column.
int TQelBaseShellListView::HideColumn(const TShellColumnId& id) {
  const int index = Columns().IndexOf(id);
  if (index < 0 || IsSectionHidden(index)) return -3;
  if (Columns()[index].ShellIndex == 0) return -2;
  const auto finish = [&] {
    AdjustAutoSizeColumn();
    UpdateSortArrows();
    DoAfterShellColumnChanged(id, TShellColumnChange::scRemoved);
  };
  try {
    auto& column = fModel->Column(index);
    const int width = ColumnWidth(index);
    if (column.IsCustom()) {
      // Hidden in place: its texts and position stay for when it shows again.
      column.FormerWidth = width;
      column.CustomVisible = false;
      fReportView->header()->setSectionHidden(index, true);
    } else {
      // A negative width means hidden and keeps the size: 137 pixels become -137. It is written
      // before the removal, while the column can still tell its number.
      fColumnWidths.SetWidth(FolderKind(), column.ShellIndex, -width);
      RemoveColumn(id);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return -1;
}

void TQelBaseShellListView::RemoveColumn(const TShellColumnId& id) {
  const int index = Columns().IndexOf(id);
  if (index >= 0) DeleteColumn(index);
}

// Mind the two meanings of the result: -1 from showing means that the id is unknown, but -1 from
// hiding means success.
int TQelBaseShellListView::SetColumnVisibility(const TShellColumnId& id, bool visible) {
  // Without the folder's columns in place there is nothing to show or hide against, so the list is
  // refreshed first.
  if (!fColumnWidths.ColumnsCreated(FolderKind())) FullRefresh();
  DropHeaderMenu();
  return visible ? ShowColumn(id) : HideColumn(id);
}

// ---- Widths and queries

void TQelBaseShellListView::SaveColumns() {
  for (int i = Columns().Count() - 1; i >= 0; --i) {
    const auto& column = Columns()[i];
    if (!column.IsCustom()) fColumnWidths.SetWidth(FolderKind(), column.ShellIndex, ColumnWidth(i));
  }
}

// Clears the current kind of folder alone; the others keep their widths. The columns on screen are
// not resized.
void TQelBaseShellListView::ResetColumnWidths() {
  for (int i = 0; i < TQelColumnWidthStore::kSlots; ++i)
    fColumnWidths.SetWidth(FolderKind(), i, TQelColumnWidthStore::kNoWidth);
}

// The position is visual and counts hidden sections too, so it can be higher than the number of
// shown columns to its left.
int TQelBaseShellListView::GetColumnPosition(const TShellColumnId& id) const {
  const int index = Columns().IndexOf(id);
  return index < 0 || IsSectionHidden(index) ? -1 : fReportView->header()->visualIndex(index);
}

bool TQelBaseShellListView::IsColumnVisible(const TShellColumnId& id) const { return GetColumnPosition(id) >= 0; }

TShellColumnIdArray TQelBaseShellListView::GetVisibleColumns() const {
  TShellColumnIdArray result;
  const QHeaderView* const header = fReportView->header();
  for (int position = 0; position < Columns().Count(); ++position) {
    const int index = header->logicalIndex(position);
    // The header answers -1 for a position it has no section for, which must not be used as an
    // index.
    if (index >= 0 && !IsSectionHidden(index)) result.push_back(Columns()[index].ShellColumnId);
  }
  return result;
}

// The point is in viewport coordinates. The answer is null beside or below the rows. The pointer
// leads into Columns(), so do not keep it across a change of the columns.
const TQelShellListColumn* TQelBaseShellListView::ColumnAtPos(const QPoint& point) const {
  const QModelIndex index = fReportView->indexAt(point);
  if (!index.isValid() || index.column() >= Columns().Count()) return nullptr;
  return &Columns()[index.column()];
}

// Without a folder the title comes from the property system. The handler may replace it, as in the
// menu. On failure title is left untouched.
bool TQelBaseShellListView::GetColumnTitle(const TShellColumnId& id, std::string& title) {
  TColumnInfo info;
  try {
    const auto folder = CurrentFolder();
    info = folder ? ColumnProvider().GetColumnInfo(folder, id) : TQelShellColumnProvider::GetColumnInfoFromPropertySystem(id);
  } catch (const EPaneviewError&) {
    return false;
  }
  DoGetColumnInfo(info);
  title = info.fTitle;
  return true;
}

void TQelBaseShellListView::DoGetColumnInfo(TColumnInfo& info) {
  if (OnGetColumnInfo) OnGetColumnInfo(this, info.fShellColumn, info);
}

void TQelBaseShellListView::DoAfterShellColumnChanged(const TShellColumnId& id, TShellColumnChange change) {
  if (OnAfterShellColumnChanged) OnAfterShellColumnChanged(this, id, change);
}

// ---- Columns of the program's own

void TQelBaseShellListView::DoCreateColumns() {
  if (!OnCreateColumns) return;
  OnCreateColumns(this);
  if (fViewStyle != TQelViewStyle::vsReport) return;
  // The header keeps the order the user made; only the fixed positions change.
  const QHeaderView* const header = fReportView->header();
  bool folderColumnAfter = false;
  for (int position = Columns().Count() - 1; position >= 0; --position) {
    auto& column = fModel->Column(header->logicalIndex(position));
    if (!column.IsCustom())
      folderColumnAfter = true;
    else if (folderColumnAfter)
      column.FixedPosition = position;
  }
}

// Moves surplus texts at the end of an item into the program's columns, in data order. With six
// columns an item has room for five texts; of seven, number six goes to the first such column and
// is deleted, which brings number seven to the same index for the next one. An item without
// surplus texts is left alone.
void TQelBaseShellListView::MoveCustomColumnTexts(TQelCheckableListItem& item) {
  if (!Columns().HasCustomColumns()) return;
  const int columnTexts = Columns().Count() - 1;
  const auto extraTexts = [&] { return static_cast<int>(item.GetSubItems().size()) > columnTexts; };
  for (int i = fNameColumnFixed ? 1 : 0; i < Columns().Count() && extraTexts(); ++i) {
    const auto& column = Columns()[i];
    if (!column.IsCustom()) continue;
    std::string text = item.GetSubItems()[static_cast<std::size_t>(columnTexts)];
    item.SetColumnValue(column.ShellColumnId, std::move(text));
    item.DeleteColumnValue(columnTexts);
  }
}

// One record per column in visual order, hidden ones included with width 0. Index is the place on
// screen, while SubItemIndex refers to the item's texts.
std::vector<TQelShellListColumnDTO> TQelBaseShellListView::GetColumnRecords() const {
  std::vector<TQelShellListColumnDTO> result;
  const QHeaderView* const header = fReportView->header();
  for (int position = 0; position < Columns().Count(); ++position) {
    const int index = header->logicalIndex(position);
    const auto& column = Columns()[index];
    TQelShellListColumnDTO record;
    record.ShellIndex = column.ShellIndex;
    record.ShColumnId = column.ShellColumnId;
    record.SubItemIndex = column.SubItemIndex;
    record.FormerWidth = column.FormerWidth;
    record.Width = IsSectionHidden(index) ? 0 : ColumnWidth(index);
    record.Alignment = column.Alignment;
    record.Caption = column.Caption;
    record.Tag = column.ShellIndex;
    record.Index = position;
    record.Visible = !IsSectionHidden(index);
    record.FixedPosition = column.FixedPosition;
    result.push_back(std::move(record));
  }
  return result;
}

void TQelBaseShellListView::ResetColumns() {
  ClearColumns(true);
  RestoreColumns();
  ResetItems();
}

int TQelBaseShellListView::GetHeaderHeight() const {
  const QHeaderView* const header = fReportView->header();
  // A hidden widget keeps its last height, so the hidden state has to be asked for separately.
  return header->isHidden() ? 0 : header->height();
}

// ---- Header menu

QMenu& TQelBaseShellListView::GetHeaderMenu() {
  if (fHeaderMenu == nullptr) fHeaderMenu = new QMenu(this);
  if (fHeaderMenu->actions().isEmpty()) CreateHeaderMenu(*fHeaderMenu);
  return *fHeaderMenu;
}

void TQelBaseShellListView::DropHeaderMenu() {
  if (fHeaderMenu == nullptr) return;
  // Not deleted at once: the menu may be running the click that dropped it.
  fHeaderMenu->deleteLater();
  fHeaderMenu = nullptr;
}

void TQelBaseShellListView::CreateHeaderMenu(QMenu& menu) {
  const auto onClick = [this](TQelHeaderMenuItem& item) { HeaderMenuItemClicked(item); };
  if (const auto folder = CurrentFolder()) {
    try {
      std::vector<std::string> titles;
      for (const auto& id : ColumnProvider().GetColumns(folder, true)) {
        TColumnInfo info = ColumnProvider().GetColumnInfo(folder, id);
        const bool visible = IsColumnVisible(id);
        // Skips columns without flags and those offered on request, unless they are shown; a shown
        // column needs an entry to be hidden with.
        if ((info.fFlags == 0 || (info.fFlags & kColumnsSecondaryUi) != 0) && !visible) continue;
        DoGetColumnInfo(info);
        // Folders may offer two keys under one title; the menu lists it once.
        if (std::ranges::find(titles, info.fTitle) != titles.end()) continue;
        titles.push_back(info.fTitle);
        TQelHeaderMenuItem::CreateMenuItem(menu, info.fTitle, visible, id, onClick);
      }
    } catch (const EPaneviewError&) {
      // A folder without a column set offers no columns.
    }
  }
  // These come after the folder's columns and are listed even when hidden, since they remain in
  // Columns(). They also appear when there is no folder.
  for (const auto& column : Columns())
    if (column.IsCustom())
      TQelHeaderMenuItem::CreateMenuItem(menu, column.Caption, column.Visible(), column.ShellColumnId, onClick);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Additional..."), this, [this] { ShowAdditionalColumnsDialog(); });
}

void TQelBaseShellListView::HeaderMenuItemClicked(TQelHeaderMenuItem& item) {
  const TShellColumnId id = item.ColumnId();
  // The click has already switched the check, so this is the state the user wants. A veto
  // therefore has to switch it back.
  const bool checked = item.isChecked();
  bool allow = true;
  if (OnBeforeShellColumnChanged)
    OnBeforeShellColumnChanged(this, id, checked ? TShellColumnChange::scAdded : TShellColumnChange::scRemoved, allow);
  if (!allow) {
    item.setChecked(!checked);
    return;
  }
  if (checked) {
    ShowColumn(id);
    return;
  }
  const int index = Columns().IndexOf(id);
  if (index < 0) return;
  const auto& column = Columns()[index];
  // An on-request column is listed only while shown, so hiding it takes its entry out too, unless
  // the entry is sticky. The menu is tested because the handler above may have dropped it.
  if (!column.IsCustom() && column.ShellIndex > 0 && !item.Sticky() && fHeaderMenu != nullptr) {
    bool secondary = false;
    try {
      if (const auto folder = CurrentFolder())
        secondary = (ColumnProvider().GetColumnInfo(folder, id).fFlags & kColumnsSecondaryUi) != 0;
    } catch (const EPaneviewError&) {
    }
    if (secondary) {
      fHeaderMenu->removeAction(&item);
      // Deleted later because this code runs inside the entry's own click.
      item.deleteLater();
    }
  }
  HideColumn(id);
}

void TQelBaseShellListView::ShowAdditionalColumnsDialog() {
  TQelShellColumnSelectionDialog dialog(this, fColumnProvider);
  dialog.SetFolderIdList(CurrentFolder());
  dialog.OnColumnsAdd = [this](TQelShellColumnSelectionDialog&, const TShellColumnId& column, std::string& caption,
                               bool&) {
    std::string title;
    if (GetColumnTitle(column, title)) caption = title;
  };
  for (const auto& column : Columns())
    if (column.IsCustom() ||
        TShellColumns::IsEqualShellColumnId(column.ShellColumnId, TShellColumns::QelDriveListFreePercentage()))
      dialog.AddCustomColumn(column.ShellColumnId, column.Caption);
  // The shown columns start out as selected. After the dialog, ShowColumn leaves those still
  // selected where they are, and new ones are placed by their folder number.
  // OnBeforeShellColumnChanged is not asked on this path.
  dialog.SelectedColumns() = GetVisibleColumns();
  if (!dialog.Execute()) return;
  const auto selected = dialog.SelectedColumns();
  const auto deselected = dialog.DeselectedColumns();
  for (const auto& id : selected) ShowColumn(id);
  for (const auto& id : deselected) HideColumn(id);
  UpdateSortArrows();
  DropHeaderMenu();
}

// ---- Fitting widths

void TQelBaseShellListView::SetAutoSizeColumn(int value) {
  fAutoSizeColumn = value;
  AdjustAutoSizeColumn();
}

// Gives one column, named by logical index, what the others leave of the viewport. With 700
// pixels, sections totalling 550 and this one at 200, it becomes 200 + 700 - 550 = 350. A negative
// index switches the fitting off, and an index past the last column does nothing.
void TQelBaseShellListView::AdjustAutoSizeColumn() {
  if (fAutoSizeColumn < 0 || fAutoSizeColumn >= Columns().Count()) return;
  QHeaderView* const header = fReportView->header();
  int sum = 0;
  for (int i = 0; i < Columns().Count(); ++i)
    if (!header->isSectionHidden(i)) sum += header->sectionSize(i);
  const int width = header->sectionSize(fAutoSizeColumn) + fReportView->viewport()->width() - sum;
  header->resizeSection(fAutoSizeColumn, std::max(width, ScaleValue(*this, kColumnsAutoSizeMinimum)));
}

void TQelBaseShellListView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Fitted once the resizing settles, not on every step of a drag.
  if (event->size() != event->oldSize()) fAutoSizeTimer->start();
}

// The value is remembered in every view style but applied in list mode alone. An empty list has no
// row to measure, so the font's height is used there.
void TQelBaseShellListView::SetDefaultColumnWidth(int value) {
  fDefaultColumnWidth = value;
  if (fViewStyle == TQelViewStyle::vsList && value > 0) {
    const int height = std::max(fIconView->sizeHintForRow(0), fontMetrics().height());
    fIconView->setGridSize(QSize(value, height));
  }
}

// In report mode the columns are fitted to their contents and the two bounds play no part. In list
// mode one width serves all captions: with bounds 50 and 300, a widest caption of 100 gives 120
// and one of 400 gives 300.
void TQelBaseShellListView::AutoAdjustColumnWidths(int minWidth, int maxWidth) {
  if ((fViewStyle != TQelViewStyle::vsList && fViewStyle != TQelViewStyle::vsReport) || IsEmpty()) return;
  if (fViewStyle == TQelViewStyle::vsReport) {
    // At least 1, because the height is divided by it. A viewport of 300 with rows of 20 gives 16
    // rows to check, or fewer if the list is shorter.
    const int rowHeight = std::max(fReportView->sizeHintForRow(0), 1);
    const int visibleRows = std::min(fReportView->viewport()->height() / rowHeight + 1, ItemCount());
    for (int i = 0; i < visibleRows; ++i) {
      if (!Item(i).SubItemsFilled()) {
        // Fitting empty columns would make them too narrow: wait for the texts.
        QTimer::singleShot(kColumnsDelay, this, [this, minWidth, maxWidth] { AutoAdjustColumnWidths(minWidth, maxWidth); });
        return;
      }
    }
    for (int i = 0; i < Columns().Count(); ++i)
      if (!fReportView->header()->isSectionHidden(i)) fReportView->resizeColumnToContents(i);
  } else {
    int width = minWidth;
    const QFontMetrics metrics = fIconView->fontMetrics();
    for (int i = 0; i < ItemCount(); ++i)
      width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(Item(i).GetCaption())));
    SetDefaultColumnWidth(maxWidth < width ? maxWidth : width + 20);
  }
  // Fitting changed the sum of the widths, so the auto-size column has to take up the difference
  // again.
  AdjustAutoSizeColumn();
}

}  // namespace qel
