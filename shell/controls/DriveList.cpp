/*
 * Shows the computer's volumes, and folders or shares added by path, as rows with capacity, free
 * space and a bar. FillDriveList enumerates the volumes in the background and adds them; Add then
 * has RefreshItemData ask for a row's space, label and identity, and the answer ends in
 * DiskSpaceCalculated, which updates or removes the row. The answers to these row queries find
 * their row by tag, and fFillGeneration drops enumerations that a newer fill has replaced. The
 * timer and the change notifications lead into the same refresh, while notifications that arrive
 * during an edit are put off until it ends.
 */
#include "shell/controls/DriveList.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "core/threading/AsyncProcedure.h"
#include "enumerators/DriveEnumerator.h"
#include "enumerators/VolumeInformation.h"
#include "platform/FileSystem.h"
#include "shell/ChangeNotifier.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/HeaderMenu.h"
#include "shell/controls/ShellListModel.h"
#include "ui/kit/ControlHelpers.h"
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

// With its escapes read, the literal is two backslashes and a star. RefreshItemData asks for no
// space for such a row.
bool DriveListIsNetworkRoot(const std::string& path) { return path == "\\\\*"; }

}  // namespace

// The default space query, run in the background. It gives -1 for an unknown size, which
// DiskSpaceCalculated must be able to tell from a real 0.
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

std::string QueryVolumeLabel(const std::string& path) {
  try {
    return TVolumeInformationCache::GetDriveInformation(path)->VolumeName();
  } catch (const std::exception&) {
    // A volume that cannot tell its label is shown by its path.
    return {};
  }
}

// Device and inode together name a folder, so two paths that lead to the same one compare equal;
// an inode number alone can recur on another device. Paths that do not start with a slash, such as
// shares, have no identity and are never merged.
std::optional<TFolderIdentity> QueryFolderIdentity(const std::string& path) {
  if (!path.starts_with('/')) return std::nullopt;
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, true, status) != 0 || !status.IsFolder()) return std::nullopt;
  return TFolderIdentity{status.Device, status.Inode};
}

std::vector<std::pair<std::string, TDriveType>> EnumerateComputerDrives() {
  std::vector<std::pair<std::string, TDriveType>> drives;
  TDriveEnumerator enumerator;
  while (enumerator.Next()) drives.emplace_back(enumerator.GetFullPath(), enumerator.GetDriveType());
  return drives;
}

TQelDriveList::TQelDriveList(QWidget* parent)
    : TQelCustomFileList(parent), fSpaceQuery(&QueryDriveSpace), fLabelQuery(&QueryVolumeLabel), fUpdateTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("DriveList"));
  SetFileSystemOnly(false);
  SetCustomIcons(true);
  SetIsSorted(true);
  fExcludeList.SetCheckIfExists(false);
  // Excluding a path is thus enough to remove its row, and DeleteSelectedRows and SetExcludeList
  // rely on that.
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
  // Makes an enumeration still under way stale, so that its answer does not touch a list that is
  // being taken down.
  ++fFillGeneration;
  fUpdateTimer->stop();
  // An editor losing the focus while the list ends must not call back.
  for (auto* editor : findChildren<QLineEdit*>()) QObject::disconnect(editor, nullptr, this, nullptr);
}

// ---- Reading the volumes

void TQelDriveList::FillDriveList() {
  // One enumeration at a time; the flag is cleared by the answer, or by FullRefresh when it gives
  // up on that answer.
  if (fPopulating) return;
  fPopulating = true;
  const std::uint64_t generation = ++fFillGeneration;
  // Both steps hold the vector: the background step fills it without touching the list, and it
  // lives on even if the list is gone by then.
  auto drives = std::make_shared<std::vector<std::pair<std::string, TDriveType>>>();
  QPointer<TQelDriveList> self(this);
  TAsyncProcedure::CreateAndQueue([drives] { *drives = EnumerateComputerDrives(); }, GetCancellationToken(),
                                  [self, drives, generation] {
                                    // A stale answer leaves before it clears fPopulating, because
                                    // the flag then belongs to the newer fill. If fill 1 answers
                                    // after FullRefresh has started fill 2, only the answer of 2
                                    // may reset it.
                                    if (self.isNull() || self->fFillGeneration != generation) return;
                                    self->fPopulating = false;
                                    self->BeginUpdate();
                                    // Tells Add that these paths are volumes even where the path
                                    // itself is no root path, as with a mount point inside another
                                    // folder. BeginUpdate also keeps Add from sorting after each
                                    // row.
                                    self->fAddingVolumes = true;
                                    for (const auto& [path, driveType] : *drives) {
                                      auto* item = dynamic_cast<TQelDriveListItem*>(self->AddInternal(path, false));
                                      // Add gives no row for an excluded path.
                                      if (item == nullptr) continue;
                                      // The enumerated type only fills a gap; a type the row
                                      // already knows is kept.
                                      if (item->DriveType() == TDriveType::dtUnknown) item->SetDriveType(driveType);
                                    }
                                    self->fAddingVolumes = false;
                                    self->EndUpdate();
                                    if (self->AutomaticRefresh()) self->ChangeNotifier().SetEnabled(true);
                                  });
}

// ---- Adding and removing rows

TQelFileListItem* TQelDriveList::Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos) {
  if (!itemIdList) return TQelCustomFileList::Add(itemIdList, checked, pos);
  std::string path = itemIdList->Path();
  // An item without a path of its own is checked against the exclusions by its display path.
  if (path.empty()) path = itemIdList->DisplayPath();
  if (fExcludeList.ContainsPath(path) || fExcludeList.ContainsPath(FileListPathKey(path))) return nullptr;
  auto* item = TQelCustomFileList::Add(itemIdList, false, pos);
  if (item == nullptr) return nullptr;
  if (Checkboxes()) {
    // The base class was passed false, so the check state is settled here. A row without a state
    // becomes unchecked, and checked = true then checks it; checked = false does not clear a mark
    // the row already has.
    if (item->GetCheckState() == TQelSelectionState::ssUnused) item->SetCheckState(TQelSelectionState::ssUnChecked);
    if (checked) item->SetCheckState(TQelSelectionState::ssChecked);
  }
  if (auto* driveItem = dynamic_cast<TQelDriveListItem*>(item)) {
    // The mark is only ever set here, so a folder row that later turns up among the volumes
    // becomes a volume row.
    if (fAddingVolumes || IsRootPath(driveItem->GetPath())) driveItem->SetVolumeRoot(true);
    UpdateCaption(*driveItem);
    // Starts the first query for the space; until it is answered the row's total is negative,
    // meaning not known yet.
    RefreshItemData(*driveItem);
  }
  if (IsSorted() && !IsUpdating()) Sort();
  return item;
}

TQelFileListItem* TQelDriveList::AddInternal(const std::string& path, bool checked) {
  if (path.empty()) return nullptr;
  return Add(path, checked);
}

// OnDeletion is raised after the row is gone, and not at all when no row had that path.
void TQelDriveList::DeleteRow(const std::string& path) {
  if (ReturnItemInList(path) == nullptr) return;
  TQelCustomFileList::DeleteItem(path);
  if (OnDeletion) OnDeletion(this, path);
}

// Joins two rows whose paths lead to the same folder. Returns true when the row passed in was the
// one removed; the caller must not use it after that.
bool TQelDriveList::MergeWithRowOfSameFolder(TQelDriveListItem& row) {
  if (!row.Identity()) return false;
  for (int i = 0; i < ItemCount(); ++i) {
    TQelDriveListItem& other = DriveItem(i);
    // A row whose identity is not known yet never matches, since the one passed in has an
    // identity.
    if (&other == &row || other.Identity() != row.Identity()) continue;
    // The row added first stays, whichever answer came first; a volume
    // always stays.
    if (row.IsVolumeRoot() && other.IsVolumeRoot()) return false;
    // Of a folder with tag 2 and a folder with tag 5, the one with tag 2 stays. If the one with
    // tag 5 is a volume, it stays instead.
    const bool rowStays = row.IsVolumeRoot() || (!other.IsVolumeRoot() && row.Tag() < other.Tag());
    TQelDriveListItem& kept = rowStays ? row : other;
    TQelDriveListItem& gone = rowStays ? other : row;
    // The check mark moves to the row that stays, so merging does not lose the user's choice.
    if (gone.GetCheckState() == TQelSelectionState::ssChecked && kept.GetCheckState() != TQelSelectionState::ssChecked)
      kept.SetCheckState(TQelSelectionState::ssChecked);
    // Worked out before the deletion, after which one of the two references no longer refers to a
    // row.
    const bool rowGoes = &gone == &row;
    DeleteRow(gone.GetPath());
    return rowGoes;
  }
  return false;
}

void TQelDriveList::DeleteSelectedRows() {
  // The paths are collected first, because removing a row shifts the indexes of those after it.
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

// The caption depends on the path, the label, the volume mark and fShowShellObjectNames, so this
// has to be called again after a change to one of them.
void TQelDriveList::UpdateCaption(TQelDriveListItem& item) {
  // A row whose caption is typed keeps it.
  if (item.IsCaptionSet()) return;
  item.SetCaptionFallback(
      DriveRowCaption(item.GetPath(), item.VolumeLabel(), item.IsVolumeRoot(), fShowShellObjectNames));
}

void TQelDriveList::SetShowShellObjectNames(bool value) {
  if (fShowShellObjectNames == value) return;
  fShowShellObjectNames = value;
  for (int i = 0; i < ItemCount(); ++i) UpdateCaption(DriveItem(i));
  Model().RowChanged(-1);
}

// The cast throws on a row of another type. It relies on CreateItem, which makes the rows as
// TQelDriveListItem.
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

// Adding a path removes its row at once through the add handler. A volume that is no longer
// excluded comes back with the next fill, not here.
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
  // Refusing a second edit also protects fOldReadOnly: a nested call would save the lifted state,
  // and EditFinished would then restore the wrong value.
  if (IsEditing()) return nullptr;
  fOldReadOnly = fReadOnly;
  fReadOnly = false;
  // Only a placeholder to edit over. EditFinished removes it and adds the real row from the typed
  // path.
  auto& item = dynamic_cast<TQelFileListItem&>(AddItem());
  item.SetCaption(path);
  if (Checkboxes()) item.SetCheckState(checked ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked);
  // The tag finds the placeholder again at the end even if its index has changed by then.
  fEditTag = item.Tag();
  fEditOriginal = path;
  const int row = IndexOf(item);
  for (const int index : SelectedIndexes()) SetItemSelected(index, false);
  SetItemSelected(row, true);
  SetFocusedIndex(row);
  QAbstractItemView& view = CurrentView();
  const QModelIndex cell = view.model()->index(row, 0);
  view.scrollTo(cell);
  // A child of the viewport, because visualRect gives the cell in viewport coordinates.
  auto* editor = new QLineEdit(view.viewport());
  // QLineEdit cuts text at 32767 characters by default. The limit is raised before setText, which
  // would otherwise shorten a long path.
  editor->setMaxLength(std::numeric_limits<int>::max());
  editor->setText(QString::fromStdString(path));
  editor->setGeometry(view.visualRect(cell));
  editor->installEventFilter(this);
  // Emitted on Enter and also when the focus is lost, so clicking elsewhere accepts the text as
  // well; only Escape cancels.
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
  // Cleared before anything else, since the editor can report its end twice, on Enter and again on
  // losing the focus. The second call then stops at the check above.
  fEditor.clear();
  const std::string text = editor->text().trimmed().toStdString();
  // Deletion is deferred because this can run inside the editor's own signal.
  editor->deleteLater();
  // The typed text must not hold a line break: it is one path.
  const bool cancelled = !accepted || text.empty() || text == fEditOriginal || text.find('\n') != std::string::npos;
  // Goes to the base list and not through DeleteRow, so OnDeletion is not raised for a placeholder
  // the owner never knew as a path.
  if (auto* bare = Model().ItemOfTag(fEditTag)) TQelBaseShellListView::DeleteItem(IndexOf(*bare));
  fReadOnly = fOldReadOnly;
  if (!cancelled) {
    // Typing a path lifts its exclusion; without this, Add would refuse a folder the user had
    // removed earlier.
    fExcludeList.Remove(text);
    if (auto* item = Add(text, true)) {
      const int row = IndexOf(*item);
      for (const int index : SelectedIndexes()) SetItemSelected(index, false);
      SetItemSelected(row, true);
      CurrentView().scrollTo(CurrentView().model()->index(row, 0));
    }
  }
  // Makes up for the notifications that were put off while the editor was open.
  if (fRefreshLater) SmartRefresh();
}

// ---- Refresh

void TQelDriveList::SmartRefresh() {
  // The rows stay in place: new volumes are added to them and the existing rows ask for their
  // space again.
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
  // The dropped answer will not clear this flag, and while it is set FillDriveList returns at
  // once, which would leave the cleared list empty.
  fPopulating = false;
  Clear();
  if (Columns().IsEmpty()) RestoreColumns();
  SmartRefresh();
}

void TQelDriveList::RefreshAllItemData() {
  for (int i = 0; i < ItemCount(); ++i) RefreshItemData(DriveItem(i));
}

void TQelDriveList::RefreshItemData(TQelDriveListItem& item) {
  // A row has at most one query under way; the answer clears the mark that is set below.
  if (!isEnabled() || item.SpacePending() || item.ItemIdListPending()) return;
  const std::string path = item.GetPath();
  if (path.empty() || DriveListIsNetworkRoot(path)) return;
  item.SetSpacePending(true);
  auto space = std::make_shared<TDriveSpace>();
  // Only a volume's caption shows its label.
  auto label = std::make_shared<std::string>();
  // Copied here, like the path and the space query, so the background step does not read the list
  // or the row.
  const TLabelQuery labelQuery = item.IsVolumeRoot() ? fLabelQuery : TLabelQuery();
  // Which folder the path names is asked once, with the first space.
  const bool askIdentity = !item.Identity() && path.starts_with('/');
  auto identity = std::make_shared<std::optional<TFolderIdentity>>();
  QPointer<TQelDriveList> self(this);
  const std::int64_t tag = item.Tag();
  TAsyncProcedure::CreateAndQueue(
      [query = fSpaceQuery, labelQuery, askIdentity, path, space, label, identity] {
        *space = query(path);
        // A volume that reports no size is not asked for its label, so one out of reach costs no
        // second query.
        if (labelQuery && space->TotalSpace > 0) *label = labelQuery(path);
        if (askIdentity) *identity = QueryFolderIdentity(path);
      },
      item.GetCancellationToken(), [self, tag, path, space, label, identity] {
        if (self.isNull()) return;
        auto* row = dynamic_cast<TQelDriveListItem*>(self->Model().ItemOfTag(tag));
        if (row == nullptr) return;
        // Cleared before the early return below, since a row left marked as pending would never be
        // asked again.
        row->SetSpacePending(false);
        if (*identity && !row->Identity()) {
          row->SetIdentity(*identity);
          // The merge may have removed this very row, so nothing after it may use the pointer.
          if (self->MergeWithRowOfSameFolder(*row)) return;
        }
        // The label is empty when the volume reported no size, so a volume that drops out of reach
        // also loses its old label.
        if (row->VolumeLabel() != *label) {
          row->SetVolumeLabel(*label);
          self->UpdateCaption(*row);
          self->Model().ItemChanged(*row);
        }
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
    // An optical drive without a readable size, or a missing path when CheckIfExists is on, loses
    // its row. Any other row stays with a total of 0, which ItemDecoration marks with a cross.
    if (item->DriveType() == TDriveType::dtCdRom || CheckIfExists()) {
      // Raised like any other removal, so owners drop what they keep of the row.
      DeleteRow(path);
      return;
    }
    total = 0;
    free = 0;
  }
  if (free < 0) free = 0;
  // This is the figure last stored, not the last one read. Changes too small to alter the text are
  // not stored, so they add up until the text does change.
  const std::int64_t oldFree = item->FreeSpace();
  const bool wasKnown = item->TotalSpace() >= 0;
  // An unchanged figure as shown: no repaint and no event.
  if (wasKnown && item->TotalSpace() == total && FormatFileSize(oldFree) == FormatFileSize(free)) {
    // The figures can match while the texts are still missing, and they are then filled in without
    // an event.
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
  // The first known answer raises the event whatever its figures are; after that a change of the
  // total alone repaints the row but raises nothing.
  if ((free != oldFree || !wasKnown) && OnDriveSpaceChanged) OnDriveSpaceChanged(this, path, total, free);
}

// 0 switches the regular refresh off, though ScheduleChangeRefresh can still start the timer for a
// single run. Before the first show only the interval is set, and showEvent starts the timer.
void TQelDriveList::SetDefaultUpdateInterval(unsigned value) {
  fDefaultUpdateInterval = value;
  if (value == 0) {
    fUpdateTimer->stop();
    return;
  }
  fUpdateTimer->setInterval(static_cast<int>(value));
  if (fShownOnce) fUpdateTimer->start();
}

// Borrows the regular timer. Every call starts the delay anew, so a burst of notifications ends in
// one refresh after the last of them.
void TQelDriveList::ScheduleChangeRefresh() {
  fUpdateTimer->stop();
  fUpdateTimer->setInterval(kChangeRefreshDelay);
  fUpdateTimer->start();
}

// Puts the regular interval back after a borrowed short one, or stops the timer when there is no
// regular refresh, so that a scheduled refresh runs once.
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
  // Adding or removing rows now could move the placeholder away from under its editor.
  if (IsEditing()) {
    fRefreshLater = true;
    return;
  }
  using E = TNotificationEvent;
  switch (event) {
    // The event does not tell whether a volume came or went. DriveAdded finds out and calls back
    // with neShellDriveAdd or neDriveRemove, never with this event again, so there is no loop.
    case E::neDriveAdd:
      DriveAdded(path1);
      break;
    case E::neShellDriveAdd:
    case E::neMediaInsert:
      (void)AddInternal(path1, false);
      ScheduleChangeRefresh();
      break;
    case E::neMediaRemove:
    case E::neDriveRemove:
    case E::neFolderDelete:
      // A row that stays is asked again and shows as out of reach if it is. An optical drive that
      // loses its medium takes this way when CheckIfExists is off, and DiskSpaceCalculated then
      // removes it if its size is unknown.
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
      // The base class has applied the rename by now, so the row is looked up under its new path.
      if (auto* item = DriveItemOfPath(path2)) {
        if (IsRootPath(path2)) item->SetVolumeRoot(true);
        UpdateCaption(*item);
      }
      break;
    default:
      break;
  }
}

void TQelDriveList::DriveAdded(const std::string& path) {
  if (path.empty()) return;
  auto driveType = std::make_shared<TDriveType>(TDriveType::dtUnknown);
  QPointer<TQelDriveList> self(this);
  TAsyncProcedure::CreateAndQueue([query = fSpaceQuery, path, driveType] { *driveType = query(path).DriveType; },
                                  GetCancellationToken(), [self, path, driveType] {
                                    // The result goes through ShellChangeNotification and not
                                    // straight to the rows, so an edit begun in the meantime still
                                    // puts it off.
                                    if (self.isNull()) return;
                                    // A mount point that holds no volume any more was taken away.
                                    self->ShellChangeNotification(*driveType == TDriveType::dtNoRootDir
                                                                      ? TNotificationEvent::neDriveRemove
                                                                      : TNotificationEvent::neShellDriveAdd,
                                                                  path, {});
                                  });
}

// ---- Rows and columns

std::unique_ptr<TQelCheckableListItem> TQelDriveList::CreateItem() {
  return std::make_unique<TQelDriveListItem>(this);
}

void TQelDriveList::InitItem(TQelCheckableListItem& item) {
  EnsureSubItems(item);
  TQelCustomFileList::InitItem(item);
  if (auto* row = dynamic_cast<TQelDriveListItem*>(&item)) UpdateCaption(*row);
}

QVariant TQelDriveList::ItemDecoration(TQelCheckableListItem& item, int column) {
  QVariant decoration = TQelCustomFileList::ItemDecoration(item, column);
  const auto* row = dynamic_cast<TQelDriveListItem*>(&item);
  // Only a volume known to be out of reach: rows still waiting for their
  // space show no cross.
  if (column != 0 || row == nullptr || row->TotalSpace() != 0 || decoration.typeId() != QMetaType::QPixmap)
    return decoration;
  // Painting on this copy detaches it from the picture the base class returned, which stays
  // without a cross.
  QPixmap picture = decoration.value<QPixmap>();
  if (picture.isNull()) return decoration;
  // The size is taken in device-independent pixels, the units QPainter uses on the pixmap. The
  // second argument is the scale: if ScaleValue turns 96 into 144, it is 1.5.
  const TDriveUnavailableCross cross =
      DriveUnavailableCrossOf(picture.deviceIndependentSize().toSize(), ScaleValue(*this, 96) / 96.0);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), cross.PenWidth));
  painter.drawLine(cross.Down);
  painter.drawLine(cross.Up);
  // Ended by hand because the pixmap must not be returned while a painter is still active on it.
  painter.end();
  return picture;
}

QVariant TQelDriveList::ItemHint(TQelCheckableListItem& item, int column) {
  auto* row = dynamic_cast<TQelDriveListItem*>(&item);
  if (row == nullptr) return TQelCustomFileList::ItemHint(item, column);
  // The figures of the hint are those of now, not of the last refresh.
  RefreshItemData(*row);
  QVariant hint = TQelCustomFileList::ItemHint(item, column);
  if (column != 0 || fShowShellObjectNames || row->ItemIdListPending()) return hint;
  // The caption shows the path; the hint adds the volume's name.
  const std::string name = DriveRowCaption(row->GetPath(), row->VolumeLabel(), row->IsVolumeRoot(), true);
  // Without a name beyond the path, a second line would only repeat the first.
  if (name == row->GetPath()) return hint;
  const QString first = hint.isValid() ? hint.toString() : QString::fromStdString(row->GetPath());
  return QString(first + QLatin1Char('\n') + QString::fromStdString(name));
}

void TQelDriveList::RestoreColumns() {
  if (!Columns().IsEmpty()) return;
  AddColumn(TShellColumns::Name(), "Name", fShowShellObjectNames ? 200 : 70);
  AddColumn(TShellColumns::FullCapacity(), "Total Size", 90, TAlignment::taRightJustify);
  AddColumn(TShellColumns::FreeSize(), "Free Space", 90, TAlignment::taRightJustify);
  // Registered with a fixed position, which GetNewColumnPosition, ShowColumn and the header menu
  // keep to as well.
  const int freePercentage =
      AddColumn(TShellColumns::QelDriveListFreePercentage(), "% Free", 110, TAlignment::taCenter);
  Model().Column(freePercentage).FixedPosition = kFreePercentageColumnIndex;
}

// The fixed place is held within the columns there are: with two columns it is at most 1.
int TQelDriveList::GetNewColumnPosition(int columnIndex) const {
  if (columnIndex >= 0 && columnIndex < Columns().Count() &&
      Columns()[columnIndex].ShellColumnId == TShellColumns::QelDriveListFreePercentage())
    return std::min(kFreePercentageColumnIndex, Columns().Count() - 1);
  return TQelCustomFileList::GetNewColumnPosition(columnIndex);
}

int TQelDriveList::ShowColumn(const TShellColumnId& id) {
  int position = TQelCustomFileList::ShowColumn(id);
  // A hidden column shows again where it was; this one goes back to its place.
  const int index = Columns().IndexOf(id);
  if (index >= 0 && id == TShellColumns::QelDriveListFreePercentage()) {
    QHeaderView& header = *ReportView().header();
    position = GetNewColumnPosition(index);
    // moveSection takes visual positions, so the column's own index has to be translated first;
    // the two differ once the user has dragged columns.
    header.moveSection(header.visualIndex(index), position);
  }
  return position;
}

void TQelDriveList::CreateHeaderMenu(QMenu& menu) {
  TQelCustomFileList::CreateHeaderMenu(menu);
  const TShellColumnId id = TShellColumns::QelDriveListFreePercentage();
  TQelHeaderMenuItem* entry = TQelHeaderMenuItem::FindBySHColId(menu, id);
  // The base menu may already offer the column. If not, the entry is made here, with the column's
  // caption when it exists and the default text otherwise.
  if (entry == nullptr) {
    const int index = Columns().IndexOf(id);
    const std::string caption = index >= 0 ? Columns()[index].Caption : std::string("% Free");
    entry = &TQelHeaderMenuItem::CreateMenuItem(menu, caption, IsColumnVisible(id), id,
                                                [this](TQelHeaderMenuItem& item) {
                                                  if (item.isChecked())
                                                    (void)ShowColumn(item.ColumnId());
                                                  else
                                                    (void)HideColumn(item.ColumnId());
                                                });
  }
  // It stays in the menu when hidden, at its column's place, before the
  // separator of the menu's own commands.
  entry->SetSticky(true);
  // removeAction only detaches the entry and does not delete it. Taking it out first keeps it from
  // being counted while its new place is looked for.
  menu.removeAction(entry);
  const QList<QAction*> actions = menu.actions();
  int position = 0;
  // Stops at the fixed place, at the first separator or at the end, whichever comes first. If two
  // entries stand before the separator and the fixed place lies further on, the entry becomes the
  // third, right before the separator.
  while (position < actions.size() && position < kFreePercentageColumnIndex && !actions[position]->isSeparator())
    ++position;
  if (position < actions.size())
    menu.insertAction(actions[position], entry);
  else
    menu.addAction(entry);
}

void TQelDriveList::FillItem(TQelCheckableListItem& baseItem, int /*column*/, bool /*asynchronous*/) {
  auto* item = dynamic_cast<TQelDriveListItem*>(&baseItem);
  if (item == nullptr || !Details() || Columns().IsEmpty()) return;
  // One text for each column except the caption: four columns give three. The texts stay blank
  // while the total is unknown or 0.
  std::vector<std::string> subItems(static_cast<std::size_t>(std::max(Columns().Count() - 1, 0)));
  if (item->TotalSpace() > 0) {
    for (int i = 0; i < Columns().Count(); ++i) {
      const int subIndex = Columns()[i].SubItemIndex;
      // Skips the caption column and any index that does not fit the texts made above.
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
  // Set for blank texts as well, or DiskSpaceCalculated would fill an unreachable row again at
  // every refresh.
  item->SetSubItemsFilled(true);
  DoListItemAction(*item, TQelListItemAction::shiDataLoaded);
}

bool TQelDriveList::CustomDrawItem(QPainter& painter, const QStyleOptionViewItem& option,
                                   TQelCheckableListItem& baseItem, int column) {
  if (column < 0 || column >= Columns().Count() ||
      !(Columns()[column].ShellColumnId == TShellColumns::QelDriveListFreePercentage()))
    return false;
  auto* item = dynamic_cast<TQelDriveListItem*>(&baseItem);
  // A row without a bar is left to the normal drawing, as are all other columns.
  if (item == nullptr || !DriveRowShowsBar(item->TotalSpace())) return false;
  painter.save();
  const QRect cell = option.rect;
  // Returning true reports the cell as drawn, so the background, selected or not, has to be
  // painted here.
  painter.fillRect(cell, (option.state & QStyle::State_Selected) != 0 ? option.palette.highlight()
                                                                      : option.palette.base());
  // The outline: 2 pixels in from the cell, one pixel wide.
  const QRect bar = cell.adjusted(2, 2, -3, -3);
  painter.setPen(option.palette.color(QPalette::Text));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(bar);
  const double percent = item->PercentFree();
  // The outline covers one pixel more than the rectangle's width. In a cell 110 wide the bar is
  // 105, its lines lie at 2 and 107 from the left edge, and the 104 pixels between them are the
  // room for the fill.
  const int fill = DriveBarFillWidth(bar.width() - 1, percent);
  if (fill > 0)
    painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, fill, bar.height() - 1),
                     ToQColor(DriveBarColor(percent, item->DriveType(), fColors)));
  // Drawn last so that the fill does not cover the text.
  painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(DrivePercentText(percent)));
  painter.restore();
  return true;
}

// ---- Keys and first show

bool TQelDriveList::eventFilter(QObject* watched, QEvent* event) {
  if (!fEditor.isNull() && watched == fEditor.data() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // The key is used up here, so it does not travel on to a surrounding dialog and close it.
    EditFinished(false);
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == &ReportView() || watched == &IconView())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F5) {
      SmartRefresh();
      return true;
    }
    // During an edit the key is left to the base class, so the selected rows are not removed.
    if (key == Qt::Key_Delete && !IsEditing()) {
      DeleteSelectedRows();
      return true;
    }
  }
  return TQelCustomFileList::eventFilter(watched, event);
}

void TQelDriveList::showEvent(QShowEvent* event) {
  TQelCustomFileList::showEvent(event);
  // Later showings keep the rows and the timer as they are.
  if (fShownOnce) return;
  fShownOnce = true;
  if (Columns().IsEmpty()) RestoreColumns();
  // Rows added before the first show are kept: FullRefresh would clear them, so the volumes are
  // read here only into an empty, enabled list.
  if (ItemCount() == 0 && isEnabled()) FullRefresh();
  if (fDefaultUpdateInterval != 0) fUpdateTimer->start();
}

}  // namespace qel
