#include "shell/controls/DriveList.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/paths/PathUtils.h"
#include "core/text/TextCompare.h"
#include "core/threading/AsyncProcedure.h"
#include "enumerators/DriveEnumerator.h"
#include "enumerators/VolumeInformation.h"
#include "shell/ChangeNotifier.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

namespace {

// The events of the computer folder that change the rows.
TNotificationEvents DriveListWatchedEvents() {
  using E = TNotificationEvent;
  return {E::neDriveAdd,   E::neDriveRemove,   E::neShellDriveAdd, E::neDriveSpaceChange,
          E::neMediaInsert, E::neMediaRemove, E::neFolderDelete,  E::neFolderRename,
          E::neFolderUpdate, E::neNetShare,   E::neServerDisconnect};
}

bool DriveListIsNetworkRoot(const std::string& path) { return path == "\\\\*"; }

}  // namespace

TDriveSpace QueryDriveSpace(const std::string& path) {
  TDriveSpace space;
  const auto information = TVolumeInformationCache::GetDriveInformation(path);
  space.DriveType = information->DriveType();
  const std::int64_t total = information->TotalSize();
  const std::int64_t free = information->FreeSpace();
  // Not told in time, or not told at all: unknown.
  space.TotalSpace = total == kVolumeSpaceNotKnown ? -1 : total;
  space.FreeSpace = free == kVolumeSpaceNotKnown ? -1 : free;
  return space;
}

std::vector<std::pair<std::string, TDriveType>> EnumerateComputerDrives() {
  std::vector<std::pair<std::string, TDriveType>> drives;
  TDriveEnumerator enumerator;
  while (enumerator.Next()) drives.emplace_back(enumerator.GetFullPath(), enumerator.GetDriveType());
  return drives;
}

TQelDriveList::TQelDriveList(QWidget* parent)
    : TQelCustomFileList(parent), fSpaceQuery(&QueryDriveSpace), fUpdateTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("DriveList"));
  SetFileSystemOnly(false);
  SetCustomIcons(true);
  SetIsSorted(true);
  fExcludeList.SetCheckIfExists(false);
  fExcludeList.SetOnAdd([this](const std::string& path, int /*index*/) { DeleteRow(path); });
  fUpdateTimer->setInterval(static_cast<int>(fDefaultUpdateInterval));
  QObject::connect(fUpdateTimer, &QTimer::timeout, this, [this] { TimerElapsed(); });
  // The computer folder's mount-table watch; enabled once the first reading is in.
  ChangeNotifier().SetEnabled(false);
  ChangeNotifier().SetEventFilter(DriveListWatchedEvents());
  ChangeNotifier().AddItemIdList(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true),
                                 DriveListWatchedEvents());
  // Installed after the file list's own filter, so it sees the keys first.
  ReportView().installEventFilter(this);
  IconView().installEventFilter(this);
}

TQelDriveList::~TQelDriveList() {
  ++fFillGeneration;
  fUpdateTimer->stop();
  // An editor losing the focus while the list ends must not call back.
  for (auto* editor : findChildren<QLineEdit*>()) QObject::disconnect(editor, nullptr, this, nullptr);
}

// ---- Reading the volumes

void TQelDriveList::FillDriveList() {
  if (fPopulating) return;
  fPopulating = true;
  const std::uint64_t generation = ++fFillGeneration;
  auto drives = std::make_shared<std::vector<std::pair<std::string, TDriveType>>>();
  QPointer<TQelDriveList> self(this);
  TAsyncProcedure::CreateAndQueue([drives] { *drives = EnumerateComputerDrives(); }, GetCancellationToken(),
                                  [self, drives, generation] {
                                    if (self.isNull() || self->fFillGeneration != generation) return;
                                    self->fPopulating = false;
                                    self->BeginUpdate();
                                    for (const auto& [path, driveType] : *drives) {
                                      auto* item = dynamic_cast<TQelDriveListItem*>(self->AddInternal(path, false));
                                      if (item != nullptr && item->DriveType() == TDriveType::dtUnknown)
                                        item->SetDriveType(driveType);
                                    }
                                    self->EndUpdate();
                                    if (self->AutomaticRefresh()) self->ChangeNotifier().SetEnabled(true);
                                  });
}

// ---- Adding and removing rows

TQelFileListItem* TQelDriveList::Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos) {
  if (!itemIdList) return TQelCustomFileList::Add(itemIdList, checked, pos);
  std::string path = itemIdList->Path();
  if (path.empty()) path = itemIdList->DisplayPath();
  if (fExcludeList.ContainsPath(path)) return nullptr;
  auto* item = TQelCustomFileList::Add(itemIdList, false, pos);
  if (item == nullptr) return nullptr;
  if (Checkboxes()) {
    if (item->GetCheckState() == TQelSelectionState::ssUnused) item->SetCheckState(TQelSelectionState::ssUnChecked);
    if (checked) item->SetCheckState(TQelSelectionState::ssChecked);
  }
  if (auto* driveItem = dynamic_cast<TQelDriveListItem*>(item)) RefreshItemData(*driveItem);
  if (IsSorted() && !IsUpdating()) Sort();
  return item;
}

TQelFileListItem* TQelDriveList::AddInternal(const std::string& path, bool checked) {
  if (path.empty()) return nullptr;
  return Add(path, checked);
}

void TQelDriveList::DeleteRow(const std::string& path) {
  if (ReturnItemInList(path) == nullptr) return;
  TQelCustomFileList::DeleteItem(path);
  if (OnDeletion) OnDeletion(this, path);
}

void TQelDriveList::DeleteSelectedRows() {
  std::vector<std::string> paths;
  for (const int index : SelectedIndexes()) paths.push_back(GetFullPath(index));
  for (const auto& path : paths) {
    // A share stays addable; a volume or folder the user removed stays away.
    if (!path.starts_with("\\\\") && !fExcludeList.ContainsPath(path))
      fExcludeList.Add(path);  // its add handler removes the row
    else
      DeleteRow(path);
  }
}

TQelDriveListItem& TQelDriveList::DriveItem(int index) const { return dynamic_cast<TQelDriveListItem&>(Item(index)); }

TQelDriveListItem* TQelDriveList::DriveItemOfPath(const std::string& path) const {
  return dynamic_cast<TQelDriveListItem*>(ReturnItemInList(path));
}

std::vector<std::string> TQelDriveList::CheckedDrives() const {
  std::vector<std::string> paths;
  for (int i = 0; i < ItemCount(); ++i)
    if (Item(i).GetCheckState() == TQelSelectionState::ssChecked) paths.push_back(GetFullPath(i));
  std::ranges::sort(paths, [](const std::string& a, const std::string& b) { return CompareTextFolded(a, b) < 0; });
  return paths;
}

void TQelDriveList::SetExcludeList(const std::vector<std::string>& paths) {
  fExcludeList.Clear();
  for (const auto& path : paths) fExcludeList.Add(path);
}

void TQelDriveList::SetBarColors(const TDriveBarColors& value) {
  fColors = value;
  Model().RowChanged(-1);
}

// ---- Editing a new path in place

TQelFileListItem* TQelDriveList::AddEditable(const std::string& path, bool checked) {
  if (IsEditing()) return nullptr;
  fOldReadOnly = fReadOnly;
  fReadOnly = false;
  auto& item = dynamic_cast<TQelFileListItem&>(AddItem());
  item.SetCaption(path);
  if (Checkboxes()) item.SetCheckState(checked ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked);
  fEditTag = item.Tag();
  fEditOriginal = path;
  const int row = IndexOf(item);
  for (const int index : SelectedIndexes()) SetItemSelected(index, false);
  SetItemSelected(row, true);
  SetFocusedIndex(row);
  QAbstractItemView& view = CurrentView();
  const QModelIndex cell = view.model()->index(row, 0);
  view.scrollTo(cell);
  auto* editor = new QLineEdit(view.viewport());
  editor->setMaxLength(std::numeric_limits<int>::max());
  editor->setText(QString::fromStdString(path));
  editor->setGeometry(view.visualRect(cell));
  editor->installEventFilter(this);
  QObject::connect(editor, &QLineEdit::editingFinished, this, [this] { EditFinished(true); });
  fEditor = editor;
  editor->show();
  editor->setFocus();
  editor->selectAll();
  return &item;
}

void TQelDriveList::EditFinished(bool accepted) {
  if (fEditor.isNull()) return;
  QLineEdit* editor = fEditor;
  fEditor.clear();
  const std::string text = editor->text().trimmed().toStdString();
  editor->deleteLater();
  // The typed text must not hold a line break: it is one path.
  const bool cancelled = !accepted || text.empty() || text == fEditOriginal || text.find('\n') != std::string::npos;
  if (auto* bare = Model().ItemOfTag(fEditTag)) TQelBaseShellListView::DeleteItem(IndexOf(*bare));
  fReadOnly = fOldReadOnly;
  if (!cancelled) {
    fExcludeList.Remove(text);
    if (auto* item = Add(text, true)) {
      const int row = IndexOf(*item);
      for (const int index : SelectedIndexes()) SetItemSelected(index, false);
      SetItemSelected(row, true);
      CurrentView().scrollTo(CurrentView().model()->index(row, 0));
    }
  }
  if (fRefreshLater) SmartRefresh();
}

// ---- Refresh

void TQelDriveList::SmartRefresh() {
  fRefreshLater = false;
  FillDriveList();
  RefreshAllItemData();
  QPointer<TQelDriveList> self(this);
  QTimer::singleShot(300, this, [self] {
    if (!self.isNull()) self->UpdateSortArrows();
  });
}

void TQelDriveList::FullRefresh() {
  TQelBaseShellListView::FullRefresh();  // a new token drops the pending answers
  ++fFillGeneration;
  fPopulating = false;
  Clear();
  if (Columns().IsEmpty()) RestoreColumns();
  SmartRefresh();
}

void TQelDriveList::RefreshAllItemData() {
  for (int i = 0; i < ItemCount(); ++i) RefreshItemData(DriveItem(i));
}

void TQelDriveList::RefreshItemData(TQelDriveListItem& item) {
  if (!isEnabled() || item.SpacePending() || item.ItemIdListPending()) return;
  const std::string path = item.GetPath();
  if (path.empty() || DriveListIsNetworkRoot(path)) return;
  item.SetSpacePending(true);
  auto space = std::make_shared<TDriveSpace>();
  QPointer<TQelDriveList> self(this);
  const std::int64_t tag = item.Tag();
  TAsyncProcedure::CreateAndQueue([query = fSpaceQuery, path, space] { *space = query(path); },
                                  item.GetCancellationToken(), [self, tag, path, space] {
                                    if (self.isNull()) return;
                                    auto* row = dynamic_cast<TQelDriveListItem*>(self->Model().ItemOfTag(tag));
                                    if (row == nullptr) return;
                                    row->SetSpacePending(false);
                                    self->DiskSpaceCalculated(path, *space);
                                  });
}

void TQelDriveList::DiskSpaceCalculated(const std::string& path, const TDriveSpace& space) {
  auto* item = DriveItemOfPath(path);
  if (item == nullptr) return;
  if (item->DriveType() == TDriveType::dtUnknown) item->SetDriveType(space.DriveType);
  std::int64_t total = space.TotalSpace;
  std::int64_t free = space.FreeSpace;
  if (total < 0) {
    if (item->DriveType() == TDriveType::dtCdRom || CheckIfExists()) {
      // Raised like any other removal, so owners drop what they keep of the row.
      DeleteRow(path);
      return;
    }
    total = 0;
    free = 0;
  }
  if (free < 0) free = 0;
  const std::int64_t oldFree = item->FreeSpace();
  const bool wasKnown = item->TotalSpace() >= 0;
  // An unchanged figure as shown: no repaint and no event.
  if (wasKnown && item->TotalSpace() == total && FormatFileSize(oldFree) == FormatFileSize(free)) {
    if (!item->SubItemsFilled()) FillItem(*item, -1, false);
    return;
  }
  item->SetSpace(total, free);
  FillItem(*item, -1, false);
  if (CheckIfExists() && !item->IsAvailable()) {
    DeleteRow(path);
    return;
  }
  Model().ItemChanged(*item);
  if ((free != oldFree || !wasKnown) && OnDriveSpaceChanged) OnDriveSpaceChanged(this, path, total, free);
}

void TQelDriveList::SetDefaultUpdateInterval(unsigned value) {
  fDefaultUpdateInterval = value;
  if (value == 0) {
    fUpdateTimer->stop();
    return;
  }
  fUpdateTimer->setInterval(static_cast<int>(value));
  if (fShownOnce) fUpdateTimer->start();
}

void TQelDriveList::ScheduleChangeRefresh() {
  fUpdateTimer->stop();
  fUpdateTimer->setInterval(kChangeRefreshDelay);
  fUpdateTimer->start();
}

void TQelDriveList::TimerElapsed() {
  if (fDefaultUpdateInterval == 0)
    fUpdateTimer->stop();
  else
    fUpdateTimer->setInterval(static_cast<int>(fDefaultUpdateInterval));
  RefreshAllItemData();
}

// ---- Change notifications

void TQelDriveList::ShellChangeNotification(TNotificationEvent event, const std::string& path1,
                                            const std::string& path2) {
  if (!isEnabled()) return;
  if (IsEditing()) {
    fRefreshLater = true;
    return;
  }
  using E = TNotificationEvent;
  switch (event) {
    case E::neDriveAdd:
    case E::neShellDriveAdd:
    case E::neMediaInsert:
      (void)AddInternal(path1, false);
      ScheduleChangeRefresh();
      break;
    case E::neMediaRemove:
    case E::neDriveRemove:
    case E::neFolderDelete:
      if (auto* item = DriveItemOfPath(path1)) {
        const bool removable = item->DriveType() == TDriveType::dtRemovable;
        if (CheckIfExists() || removable || (event == E::neMediaRemove && item->DriveType() == TDriveType::dtFixed))
          DeleteRow(path1);
        else
          RefreshItemData(*item);
      }
      ScheduleChangeRefresh();
      break;
    case E::neDriveSpaceChange:
      ScheduleChangeRefresh();
      break;
    case E::neFolderUpdate:
    case E::neNetShare:
      if (auto* item = DriveItemOfPath(path1)) RefreshItemData(*item);
      break;
    case E::neFolderRename:
      TQelCustomFileList::ShellChangeNotification(event, path1, path2);
      break;
    default:
      break;
  }
}

// ---- Rows and columns

std::unique_ptr<TQelCheckableListItem> TQelDriveList::CreateItem() {
  return std::make_unique<TQelDriveListItem>(this);
}

void TQelDriveList::InitItem(TQelCheckableListItem& item) {
  EnsureSubItems(item);
  TQelCustomFileList::InitItem(item);
}

void TQelDriveList::RestoreColumns() {
  if (!Columns().IsEmpty()) return;
  AddColumn(TShellColumns::Name(), "Name", 200);
  AddColumn(TShellColumns::FullCapacity(), "Total Size", 90, TAlignment::taRightJustify);
  AddColumn(TShellColumns::FreeSize(), "Free Space", 90, TAlignment::taRightJustify);
  AddColumn(TShellColumns::QelDriveListFreePercentage(), "% Free", 110, TAlignment::taCenter);
}

void TQelDriveList::FillItem(TQelCheckableListItem& baseItem, int /*column*/, bool /*asynchronous*/) {
  auto* item = dynamic_cast<TQelDriveListItem*>(&baseItem);
  if (item == nullptr || !Details() || Columns().IsEmpty()) return;
  std::vector<std::string> subItems(static_cast<std::size_t>(std::max(Columns().Count() - 1, 0)));
  if (item->TotalSpace() > 0) {
    for (int i = 0; i < Columns().Count(); ++i) {
      const int subIndex = Columns()[i].SubItemIndex;
      if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= subItems.size()) continue;
      const TShellColumnId& id = Columns()[i].ShellColumnId;
      auto& text = subItems[static_cast<std::size_t>(subIndex)];
      if (id == TShellColumns::FullCapacity())
        text = FormatFileSize(item->TotalSpace());
      else if (id == TShellColumns::FreeSize())
        text = FormatFileSize(item->FreeSpace());
      else if (id == TShellColumns::QelDriveListFreePercentage())
        text = DrivePercentText(item->PercentFree());
    }
  }
  item->SetSubItems(std::move(subItems));
  item->SetSubItemsFilled(true);
  DoListItemAction(*item, TQelListItemAction::shiDataLoaded);
}

bool TQelDriveList::CustomDrawItem(QPainter& painter, const QStyleOptionViewItem& option,
                                   TQelCheckableListItem& baseItem, int column) {
  if (column < 0 || column >= Columns().Count() ||
      !(Columns()[column].ShellColumnId == TShellColumns::QelDriveListFreePercentage()))
    return false;
  auto* item = dynamic_cast<TQelDriveListItem*>(&baseItem);
  if (item == nullptr || !DriveRowShowsBar(item->TotalSpace())) return false;
  painter.save();
  const QRect cell = option.rect;
  painter.fillRect(cell, (option.state & QStyle::State_Selected) != 0 ? option.palette.highlight()
                                                                      : option.palette.base());
  // The outline: 2 pixels in from the cell, one pixel wide.
  const QRect bar = cell.adjusted(2, 2, -3, -3);
  painter.setPen(option.palette.color(QPalette::Text));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(bar);
  const double percent = item->PercentFree();
  const int fill = DriveBarFillWidth(bar.width() - 1, percent);
  if (fill > 0)
    painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, fill, bar.height() - 1),
                     ToQColor(DriveBarColor(percent, item->DriveType(), fColors)));
  painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(DrivePercentText(percent)));
  painter.restore();
  return true;
}

// ---- Keys and first show

bool TQelDriveList::eventFilter(QObject* watched, QEvent* event) {
  if (!fEditor.isNull() && watched == fEditor.data() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    EditFinished(false);
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == &ReportView() || watched == &IconView())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F5) {
      SmartRefresh();
      return true;
    }
    if (key == Qt::Key_Delete && !IsEditing()) {
      DeleteSelectedRows();
      return true;
    }
  }
  return TQelCustomFileList::eventFilter(watched, event);
}

void TQelDriveList::showEvent(QShowEvent* event) {
  TQelCustomFileList::showEvent(event);
  if (fShownOnce) return;
  fShownOnce = true;
  if (Columns().IsEmpty()) RestoreColumns();
  if (ItemCount() == 0 && isEnabled()) FullRefresh();
  if (fDefaultUpdateInterval != 0) fUpdateTimer->start();
}

}  // namespace qel
