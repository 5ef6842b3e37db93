// The shell list's folder, fill, selection, options and items.

#include "shell/controls/ShellList.h"

#include <algorithm>
#include <utility>

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/paths/Path.h"
#include "core/text/TextCompare.h"
#include "platform/DebuggerAttached.h"
#include "shell/ChangeNotifier.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListCollection.h"
#include "shell/ItemPropertyServices.h"
#include "shell/ItemQueries.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/ShellTexts.h"
#include "shell/ViewSettings.h"
#include "shell/ViewSettingsPropertyBag.h"
#include "shell/controls/ShellListModel.h"

namespace qel {

namespace {

// The name SelectedFiles gives an item: its file name, a root its whole path.
std::string ShellListSelectionName(TQelShellListItem& item) {
  const auto absolute = item.AbsoluteItemIdList();
  if (!absolute) return {};
  std::string path = absolute->Path();
  if (path.empty()) return absolute->Name();
  if (path == "/") return path;
  return TPath::ExtractFileName(path);
}

bool ShellListSameName(const std::string& left, const std::string& right) {
  auto trim = [](std::string_view text) {
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.remove_suffix(1);
    return text;
  };
  return trim(left) == trim(right);
}

}  // namespace

TQelShellList::TQelShellList(QWidget* parent)
    : TQelBaseShellListView(parent),
      fShellChangeNotifier(std::make_unique<TQelShellChangeNotifier>()),
      fUpdateTimer(new QTimer(this)) {
  Paneview().SetShowErrorMessages(false);
  Paneview().SetFileSystemOnly(false);
  Paneview().SetSpecialFolder(TQelShellFolder::SF_DRIVES);
  SetShowErrorMessages(false);
  SetViewStyle(TQelViewStyle::vsReport);
  SetIsSorted(true);
  SetViewSettings(std::make_shared<TPerSpecialFolderViewSettings>());
  fUpdateTimer->setSingleShot(true);
  connect(fUpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerFired(); });
  fShellChangeNotifier->SetEnabled(false);
  fShellChangeNotifier->SetRecursive(false);
  fShellChangeNotifier->SetEventFilter(TNotificationEvents{
      TNotificationEvent::neFileChange, TNotificationEvent::neFileCreate, TNotificationEvent::neFileDelete,
      TNotificationEvent::neFileRename, TNotificationEvent::neDriveAdd, TNotificationEvent::neDriveRemove,
      TNotificationEvent::neShellDriveAdd, TNotificationEvent::neMediaInsert, TNotificationEvent::neMediaRemove,
      TNotificationEvent::neFolderCreate, TNotificationEvent::neFolderDelete, TNotificationEvent::neFolderRename,
      TNotificationEvent::neFolderUpdate, TNotificationEvent::neNetShare});
  fShellChangeNotifier->SetOnChangePIDL([this](TQelShellChangeNotifier&, TNotificationEvent event,
                                               const std::shared_ptr<IItemIdList>& pidl1,
                                               const std::shared_ptr<IItemIdList>& pidl2) {
    ShellChangeNotification(event, pidl1, pidl2);
  });
  InitInput();
}

TQelShellList::~TQelShellList() {
  fShellChangeNotifier->SetOnChangePIDL(nullptr);
  fShellChangeNotifier->SetEnabled(false);
  ClearItems();
}

// ---- Folder

std::string TQelShellList::Path() const {
  const auto& folder = Paneview().GetFolderIdList();
  return folder ? folder->Path() : std::string();
}

std::shared_ptr<IItemIdList> TQelShellList::FolderIdList() const { return Paneview().GetFolderIdList(); }

std::shared_ptr<IItemIdList> TQelShellList::CurrentFolder() const { return FolderIdList(); }

TQelShellFolder TQelShellList::SpecialFolder() const {
  const TQelShellFolder folder = Paneview().GetSpecialFolder();
  if (folder == TQelShellFolder::SF_DRIVES && !Path().empty()) return TQelShellFolder::SF_FILESYSTEMFOLDER;
  return folder;
}

bool TQelShellList::CanNavigate(const std::shared_ptr<IItemIdList>& target) {
  return ShellLink() == nullptr || ShellLink()->CanNavigate(nullptr, target);
}

void TQelShellList::SetPath(const std::string& path) {
  const bool same = ShellListSameName(path, Path());
  if (same && ItemCount() > 1) return;
  const auto target = TQelItemIdList::Parse(path);
  if (!target || target->IsInvalid()) throw EPaneviewError(3, "The path \"" + path + "\" cannot be found");
  if (!CanNavigate(target)) return;
  ChangeFolder(target);
}

void TQelShellList::SetSpecialFolder(TQelShellFolder value) {
  if (value == TQelShellFolder::SF_FILESYSTEMFOLDER || value == TQelShellFolder::SF_UNKNOWN ||
      value == TQelShellFolder::SF_INVALID)
    return;
  const auto target = TQelItemIdList::CreateForSpecialFolder(value, true);
  if (!CanNavigate(target)) return;
  ChangeFolder(target);
}

void TQelShellList::ChangeFolder(const std::shared_ptr<IItemIdList>& target) {
  SaveColumns();
  try {
    Paneview().SetFolderIdList(target);
  } catch (const EPaneviewError&) {
    ClearItems();
    throw;
  }
  FolderChanged();
  FullRefresh();
}

void TQelShellList::PathChanged(const std::shared_ptr<IItemIdList>& folder) {
  if (!folder) return;
  const auto& current = FolderIdList();
  if (ShellListSameItem(current, folder) && !IsEmpty()) return;
  if (!CanNavigate(folder)) return;
  try {
    ChangeFolder(folder);
  } catch (const EPaneviewError&) {
    // The list stays empty on whatever folder the navigator reached.
  }
}

void TQelShellList::FolderChanged() {
  CurrentView().clearSelection();
  fRememberedSelection.clear();
  if (ShellLink() == nullptr && !fIsMoving) History().Add(FolderIdList());
  if (ShellLink() != nullptr) ShellLink()->PathChanged(nullptr, FolderIdList());
  DropMenus();
  if (OnPathChanged) OnPathChanged(this);
}

void TQelShellList::FileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) {
  const auto& current = FolderIdList();
  if (!file || !ShellListSameItem(current, folder)) return;
  if (SelectedIndexes().size() > 1) return;
  if (auto* item = FindItemByIdList(file)) SelectAndShow(*item);
}

bool TQelShellList::GoUp() {
  const auto folder = FolderIdList();
  if (!folder || folder->Depth() == 0) return false;
  const auto target = folder->GetParent();
  if (!target || target->IsInvalid()) return false;
  const auto callback = [this](TBeforeCommandEventArgs& args) {
    if (!BeforeCommand(args)) args.Cancel = true;
  };
  if (!TShellControlHelper::DoBeforeShellCommand(callback, TShellCommand(TShellAction::saGoUp), target,
                                                 TCommandSource::Call))
    return false;
  if (!CanNavigate(target)) return false;
  ChangeFolder(target);
  // The folder that was left is where the user comes from: it is selected.
  if (auto* left = FindItemByIdList(folder)) SelectAndShow(*left);
  return true;
}

void TQelShellList::MoveInHistory(int delta) {
  if (delta == 0 || !IsMovePossible(delta)) return;
  fIsMoving = true;
  try {
    if (delta < 0)
      History().MoveBack(static_cast<std::uint8_t>(-delta));
    else
      History().MoveForward(static_cast<std::uint8_t>(delta));
    PathChanged(History().GetCurrentItemIDList());
  } catch (...) {
    fIsMoving = false;
    throw;
  }
  fIsMoving = false;
}

bool TQelShellList::IsMovePossible(int delta) { return History().IsMovePossible(delta); }

// ---- Filling

void TQelShellList::showEvent(QShowEvent* event) {
  TQelBaseShellListView::showEvent(event);
  if (!fFilled && !NoFillOnStartup()) FullRefresh();
}

void TQelShellList::FullRefresh() {
  if (!isEnabled() || IsUpdating()) return;
  TQelBaseShellListView::FullRefresh();
  fShellChangeNotifier->SetEnabled(false);
  if (OnBeforeFullRefresh) OnBeforeFullRefresh(this);
  BeginUpdate();
  fFilled = true;
  try {
    ClearItems();
    fEnumeratedAsync = false;
    if (Paneview().GetFolderIdList() && Paneview().CheckIfValid(true)) {
      try {
        static_cast<void>(ViewSettings().Open(FolderIdList(), fPropertyBagName));
        RestoreColumns();
        if (const auto sortColumn = ViewSettings().GetSortColumn(); sortColumn.IsValid() && GetColumnPosition(sortColumn) >= 0)
          Sort(sortColumn, ViewSettings().GetSortDirection() < 0 ? -1 : 1);
      } catch (const EPaneviewError&) {
        // A folder without column descriptions keeps the columns it has.
      }
      // A search's results are still coming while the list is empty.
      if (TItemIdListHelper::IsSearchResultsItem(FolderIdList(), true)) SetEmptyText(ExplorerFrameString41480());
      try {
        TEnumResult result = Paneview().Next(fShellChangeNotifier.get());
        if (result == TEnumResult::sbnAsync) {
          fEnumeratedAsync = true;
        } else {
          while (result == TEnumResult::sbnOK) {
            AddItem(Paneview());
            result = Paneview().Next() ? TEnumResult::sbnOK : TEnumResult::sbnNoMoreItems;
          }
        }
      } catch (const EPaneviewError&) {
        // The objects found so far stay.
      }
      if (fShowParentFolder) AddParentFolderItem();
      UpdateSortArrows();
      DoSort();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (!fEnumeratedAsync) DoPopulated();
  if (fAutomaticRefresh && FolderIdList()) {
    fShellChangeNotifier->Clear();
    fShellChangeNotifier->AddItemIdList(FolderIdList(), false, {});
    // The folder's own deletion and renaming are told by its parent's watch.
    if (const auto parent = FolderIdList()->Depth() > 0 ? FolderIdList()->GetParent() : nullptr)
      fShellChangeNotifier->AddItemIdList(
          parent, false, TNotificationEvents{TNotificationEvent::neFolderDelete, TNotificationEvent::neFolderRename});
    fShellChangeNotifier->SetEnabled(true);
  }
  fUpdateTimer->setInterval(ItemCount() + 300);
}

TQelShellListItem* TQelShellList::AddItem(TPaneview& navigator) {
  const bool isFolder = navigator.IsFolder();
  if (!fShowFolders && isFolder) return nullptr;
  if (!navigator.ShowObjectAccordingShowOptions(fShowOptions)) return nullptr;
  auto& item = static_cast<TQelShellListItem&>(TQelBaseShellListView::AddItem());
  item.SetRelativeItemIdList(navigator.GetItemIdList());
  item.SetAbsoluteItemIdList(navigator.GetAbsoluteItemIdList());
  item.SetIsFolder(isFolder);
  item.SetCaption(GetItemCaption(item));
  if (!DoAddItem(item)) {
    DeleteItem(item.Index());
    return nullptr;
  }
  return &item;
}

bool TQelShellList::DoAddItem(TQelShellListItem& item) {
  if (!OnAddItem) return true;
  const std::string before = item.GetCaption();
  bool canAdd = true;
  OnAddItem(item, canAdd);
  if (!canAdd) return false;
  if (!SameTextAscii(before, item.GetCaption())) item.SetCustomCaption(true);
  MoveCustomColumnTexts(item);
  return true;
}

TQelShellListItem* TQelShellList::AddItemForIdList(const std::shared_ptr<IItemIdList>& absolute) {
  try {
    // An object of the shown folder: the list's own navigator stands on the
    // folder already and need not bind it again for every object. A search's
    // hits are its children as their own absolute lists.
    const bool searchHit = TItemIdListHelper::IsSearchResultsItem(FolderIdList(), true);
    if (searchHit || LiesDirectlyInFolder(absolute)) {
      const std::shared_ptr<IItemIdList> previous = Paneview().GetItemIdList();
      Paneview().SetItemIdList(searchHit ? absolute : absolute->GetLastPart());
      TQelShellListItem* added = nullptr;
      try {
        if (Paneview().FilterMatch()) added = AddItem(Paneview());
      } catch (...) {
        Paneview().SetItemIdList(previous);
        throw;
      }
      Paneview().SetItemIdList(previous);
      return added;
    }
    TPaneview navigator(&Paneview());
    navigator.SetAbsoluteItemIdList(absolute);
    if (!navigator.FilterMatch()) return nullptr;
    return AddItem(navigator);
  } catch (const EPaneviewError&) {
    return nullptr;
  }
}

void TQelShellList::AddParentFolderItem() {
  if (ShellLink() != nullptr && !ShellLink()->ShowParentFolderItem()) return;
  const auto folder = FolderIdList();
  if (!folder || folder->Depth() == 0) return;
  auto item = std::make_unique<TQelShellListParentFolderItem>(this, folder->GetParent());
  Model().Insert(0, std::move(item));
}

void TQelShellList::DoPopulated() {
  if ((ViewStyle() == TQelViewStyle::vsList || ViewStyle() == TQelViewStyle::vsReport) &&
      AutoSizeColumn() > Columns().Count()) {
    const auto token = GetCancellationToken();
    QTimer::singleShot(200, this, [this, token] {
      if (!token->IsCancellationRequested()) AutoAdjustColumnWidths(50, 750);
    });
  }
  if (OnPopulated) OnPopulated(this);
}

TQelShellListItem& TQelShellList::ShellItem(int index) const { return static_cast<TQelShellListItem&>(Item(index)); }

TQelShellListItem* TQelShellList::FindItemByIdList(const std::shared_ptr<IItemIdList>& absolute) const {
  if (!absolute || absolute->IsInvalid()) return nullptr;
  for (int i = 0; i < ItemCount(); ++i) {
    auto& item = ShellItem(i);
    if (item.IsParentFolderItem()) continue;
    if (ShellListSameItem(item.AbsoluteItemIdList(), absolute)) return &item;
  }
  return nullptr;
}

TQelShellListItem* TQelShellList::FindItemByName(std::string_view name) const {
  for (int i = 0; i < ItemCount(); ++i) {
    auto& item = ShellItem(i);
    if (!item.IsParentFolderItem() && ShellListSelectionName(item) == name) return &item;
  }
  return nullptr;
}

void TQelShellList::SelectAndShow(TQelShellListItem& item) {
  CurrentView().clearSelection();
  const int index = item.Index();
  SetItemSelected(index, true);
  SetFocusedIndex(index);
  CurrentView().scrollTo(Model().index(index, 0));
}

void TQelShellList::DoSort() {
  if (!IsSorted()) return;
  if (OnSort) OnSort(this, TSortStage::ssBeforeSort);
  const int direction = ReverseSortOrder() ? -1 : 1;
  const int sortColumn = SortColumn();
  fSortPlace = {sortColumn, GetSubItemIndex(sortColumn)};
  BeginUpdate();
  // The sort column's values are read once before the sort: reading them
  // from inside the comparison would redraw rows that are being moved.
  if (SortShellIndex() > 0 && fSortPlace.second >= 0 && ItemCount() <= kRawValueSortLimit) {
    const auto index = static_cast<std::size_t>(fSortPlace.second);
    for (int i = 0; i < ItemCount(); ++i) {
      auto& item = ShellItem(i);
      if (!item.SubItemsFilled() && (item.Values().size() <= index || !item.Values()[index].HasValue()))
        FillItem(item, sortColumn, false);
    }
  }
  fSorting = true;
  try {
    // The " .. " row and the folders stay on top in either direction.
    Model().SortItems([direction](TQelCheckableListItem& left, TQelCheckableListItem& right) {
      auto& first = static_cast<TQelShellListItem&>(left);
      auto& second = static_cast<TQelShellListItem&>(right);
      if (first.IsParentFolderItem() != second.IsParentFolderItem()) return first.IsParentFolderItem();
      const int kinds = first.Compare(second);
      if (first.IsFolder() != second.IsFolder()) return kinds < 0;
      return kinds * direction < 0;
    });
  } catch (...) {
    fSorting = false;
    EndUpdate();
    throw;
  }
  fSorting = false;
  EndUpdate();
  if (OnSort) OnSort(this, TSortStage::ssAfterSort);
}

std::pair<int, int> TQelShellList::SortPlace() const {
  if (fSorting) return fSortPlace;
  const int column = SortColumn();
  return {column, GetSubItemIndex(column)};
}

// ---- Selection

std::vector<std::string> TQelShellList::SelectedFiles() const {
  std::vector<std::string> names;
  for (const int index : SelectedIndexes()) {
    auto& item = ShellItem(index);
    if (!item.IsParentFolderItem()) names.push_back(ShellListSelectionName(item));
  }
  return names;
}

void TQelShellList::SetSelectedFiles(const std::vector<std::string>& names) {
  CurrentView().clearSelection();
  if (names.empty() || IsEmpty()) return;
  bool first = true;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name->empty()) continue;
    // A root keeps its path; any other line names its file.
    auto* item = FindItemByName(*name == "/" ? *name : TPath::ExtractFileName(*name));
    if (item == nullptr) continue;
    SetItemSelected(item->Index(), true);
    if (first) {
      SetFocusedIndex(item->Index());
      CurrentView().scrollTo(Model().index(item->Index(), 0));
      first = false;
    }
  }
}

void TQelShellList::SetSelectedItems(const std::vector<std::string>& names) {
  if (static_cast<std::int64_t>(names.size()) == ItemCount()) {
    SelectAll();
  } else if (static_cast<std::int64_t>(names.size()) * ItemCount() <= kReselectComparisonLimit) {
    SetSelectedFiles(names);
  }
}

std::shared_ptr<IItemIdListCollection> TQelShellList::GetSelectedElements() const {
  auto collection = std::make_shared<TItemIdListCollection>();
  for (const int index : SelectedIndexes()) {
    auto& item = ShellItem(index);
    if (item.IsParentFolderItem()) continue;
    if (auto absolute = item.AbsoluteItemIdList()) collection->Add(absolute);
  }
  return collection;
}

std::int64_t TQelShellList::SelectedFilesSize() const {
  std::int64_t total = 0;
  for (const int index : SelectedIndexes()) {
    auto& item = ShellItem(index);
    if (item.IsParentFolderItem()) continue;
    TPaneview navigator(&Paneview());
    try {
      navigator.SetAbsoluteItemIdList(item.AbsoluteItemIdList());
      total += std::max<std::int64_t>(navigator.GetFileSize(), 0);
    } catch (const Exception&) {
      // An item that cannot be reached adds nothing.
    }
  }
  return total;
}

void TQelShellList::ReselectRemembered(TQelShellListItem& item) {
  if (fRememberedSelection.empty()) return;
  const std::string name = ShellListSelectionName(item);
  const auto found = std::find(fRememberedSelection.begin(), fRememberedSelection.end(), name);
  if (found == fRememberedSelection.end()) return;
  SetItemSelected(item.Index(), true);
  fRememberedSelection.erase(found);
}

std::string TQelShellList::GetFullPath(int index) const {
  if (index < 0 || index >= ItemCount()) return {};
  return ShellItem(index).FullPath();
}

// ---- Options

void TQelShellList::SetShowOptions(TQelShellShowOptions value) {
  if (value == fShowOptions) return;
  fShowOptions = value;
  Paneview().SetShowErrorMessages(value.Contains(TQelShellShowOption::soShowErrorMessages));
  if (fFilled || !value.Contains(TQelShellShowOption::soNoFillOnStartup)) FullRefresh();
}

namespace {
TQelShellShowOptions WithOption(TQelShellShowOptions options, TQelShellShowOption option, bool value) {
  if (value)
    options.Include(option);
  else
    options.Exclude(option);
  return options;
}
}  // namespace

void TQelShellList::SetShowHidden(bool value) {
  SetShowOptions(WithOption(fShowOptions, TQelShellShowOption::soShowHidden, value));
}
void TQelShellList::SetShowFiles(bool value) {
  SetShowOptions(WithOption(fShowOptions, TQelShellShowOption::soShowFiles, value));
}
void TQelShellList::SetNoFillOnStartup(bool value) {
  fShowOptions = WithOption(fShowOptions, TQelShellShowOption::soNoFillOnStartup, value);
}
bool TQelShellList::ShowErrorMessages() const {
  return fShowOptions.Contains(TQelShellShowOption::soShowErrorMessages);
}
void TQelShellList::SetShowErrorMessages(bool value) {
  fShowOptions = WithOption(fShowOptions, TQelShellShowOption::soShowErrorMessages, value);
  Paneview().SetShowErrorMessages(value);
}

void TQelShellList::SetShowFolders(bool value) {
  if (value == fShowFolders) return;
  fShowFolders = value;
  if (fFilled) FullRefresh();
}

void TQelShellList::SetShowParentFolder(bool value) {
  if (value == fShowParentFolder) return;
  fShowParentFolder = value;
  if (fFilled) FullRefresh();
}

bool TQelShellList::FileSystemOnly() const { return Paneview().FileSystemOnly(); }
void TQelShellList::SetFileSystemOnly(bool value) {
  Paneview().SetFileSystemOnly(value);
  if (fFilled) FullRefresh();
}

std::string TQelShellList::Filter() const { return Paneview().GetFilter(); }
void TQelShellList::SetFilter(const std::string& value) {
  const std::string before = Paneview().GetFilter();
  Paneview().SetFilter(value);
  if (before != Paneview().GetFilter() && fFilled) FullRefresh();
}

bool TQelShellList::ReadOnly() const { return Paneview().ReadOnly(); }
void TQelShellList::SetReadOnly(bool value) { Paneview().SetReadOnly(value); }

void TQelShellList::SetAutomaticRefresh(bool value) {
  fAutomaticRefresh = value;
  fShellChangeNotifier->SetEnabled(value && FolderIdList() != nullptr && fFilled);
}

void TQelShellList::SetPersistViewSettings(TQelPersistViewSettings value) {
  fPersistViewSettings = value;
  switch (value) {
    case TQelPersistViewSettings::None:
      SetViewSettings(std::make_shared<TNoPersistViewSettings>());
      break;
    case TQelPersistViewSettings::Temporary:
      SetViewSettings(std::make_shared<TPerSpecialFolderViewSettings>());
      break;
    case TQelPersistViewSettings::Persistent:
    case TQelPersistViewSettings::PersistentSpecialFolder:
      SetViewSettings(std::make_shared<TQelViewSettingsPropertyBag>(
          value == TQelPersistViewSettings::PersistentSpecialFolder));
      break;
  }
  if (FolderIdList()) static_cast<void>(ViewSettings().Open(FolderIdList(), fPropertyBagName));
}

void TQelShellList::SetPropertyBagName(const std::string& value) {
  if (value != fPropertyBagName && FolderIdList()) static_cast<void>(ViewSettings().Open(FolderIdList(), value));
  fPropertyBagName = value;
}

void TQelShellList::SetBackgroundImage(const QPixmap& value) {
  fBackgroundImage = value;
  ApplyBackgroundImage();
}

void TQelShellList::ApplyBackgroundImage() {
  // The views draw the picture behind transparent rows; no file is written.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(&ReportView()), static_cast<QAbstractItemView*>(&IconView())}) {
    QPalette palette = view->viewport()->palette();
    if (fBackgroundImage.isNull())
      palette.setBrush(QPalette::Base, view->palette().brush(QPalette::Base));
    else
      palette.setBrush(QPalette::Base, QBrush(fBackgroundImage));
    view->viewport()->setPalette(palette);
    view->viewport()->update();
  }
}

// ---- Columns and items

void TQelShellList::RestoreColumns() {
  SaveColumns();
  ClearColumns(false);
  std::vector<TColumnInfo> infos;
  try {
    infos = ViewSettings().ReadColumnInfo();
  } catch (const Exception&) {
    infos.clear();
  }
  bool added = false;
  for (const auto& info : infos) {
    if (info.fShellIndex == -1) continue;
    static_cast<void>(AddColumnFromInfo(info));
    added = true;
    if (!Details()) break;
  }
  if (!added) {
    // Without stored columns the folder's first columns show (name, size,
    // type, modified), or just the name without details.
    const int count = Details() ? 4 : 1;
    for (int index = 0; index < count; ++index) {
      try {
        static_cast<void>(AddShellColumn(index, 0));
      } catch (const Exception&) {
        break;
      }
    }
  }
  fColumnWidthsNeedToBeSaved = true;
  DoCreateColumns();
  AdjustAutoSizeColumn();
}

void TQelShellList::SaveColumns() {
  if (!fColumnWidthsNeedToBeSaved || fPersistViewSettings == TQelPersistViewSettings::None) return;
  TQelBaseShellListView::SaveColumns();
  std::vector<TColumnInfo> infos;
  for (const auto& record : GetColumnRecords()) {
    if (record.ShellIndex < 0) continue;
    TColumnInfo info = ReadSortColumnInfo(record.ShColumnId);
    info.fWidth = record.Width;
    infos.push_back(info);
  }
  try {
    if (!infos.empty()) ViewSettings().WriteColumnInfo(infos);
  } catch (const Exception&) {
    // The layout is only not remembered.
  }
  fColumnWidthsNeedToBeSaved = false;
}

std::unique_ptr<TQelCheckableListItem> TQelShellList::CreateItem() { return std::make_unique<TQelShellListItem>(this); }

std::string TQelShellList::GetItemCaption(TQelCheckableListItem& item) {
  auto& shellItem = static_cast<TQelShellListItem&>(item);
  if (shellItem.IsParentFolderItem()) return " .. ";
  const auto absolute = item.AbsoluteItemIdList();
  if (!absolute) return {};
  try {
    return TShellControlHelper::GetDisplayName(
        absolute, fFileNameFormat, fShowOptions.Contains(TQelShellShowOption::soShowShellNames));
  } catch (const EArgumentException&) {
    return absolute->Name();
  }
}

void TQelShellList::InitItem(TQelCheckableListItem& item) {
  TQelBaseShellListView::InitItem(item);
  auto& shellItem = static_cast<TQelShellListItem&>(item);
  if (shellItem.IsParentFolderItem()) {
    item.SetImageIndex(TQelSystemImageList::GetFolderIconNumber());
    return;
  }
  if (!item.RelativeItemIdList()) return;
  FillItem(item, -1, false);
  if (fIconsBasedOnFileExtension && item.ImageIndex() < 0 && !shellItem.IsFolder()) {
    // Links (".lnk" files and desktop entries) show their own icons; other
    // files the extension's, without asking the shell per file.
    const std::string name = AsciiLowerCase(shellItem.GetCaption());
    if (!name.ends_with(".lnk") && !name.ends_with(".desktop"))
      item.SetImageIndex(TQelSystemImageList::GetIndexFromExtension(TPath::ExtractFileExtension(name, 0),
                                                                     TQelImageListSize::si_Small));
  }
  if (const auto absolute = item.AbsoluteItemIdList())
    SetItemGhosted(item, absolute->HasAttributes(SFGAO_HIDDEN) || fCutTags.contains(item.Tag()));
}

void TQelShellList::FillItem(TQelCheckableListItem& item, int column, bool /*asynchronous*/) {
  auto& shellItem = static_cast<TQelShellListItem&>(item);
  if (shellItem.IsParentFolderItem() || !item.RelativeItemIdList()) {
    item.SetSubItemsFilled(true);
    return;
  }
  if (!item.IsCaptionSet()) item.SetCaption(GetItemCaption(item));
  if (ViewStyle() != TQelViewStyle::vsReport || !Details()) {
    item.SetSubItemsFilled(true);
    return;
  }
  EnsureSubItems(item);
  // The list's own navigator: it keeps the folder's column schema between rows.
  TPaneview& navigator = Paneview();
  try {
    // A search's rows are its children as their own absolute lists.
    const bool searchHit = TItemIdListHelper::IsSearchResultsItem(FolderIdList(), true);
    navigator.SetItemIdList(searchHit ? item.AbsoluteItemIdList() : item.RelativeItemIdList());
  } catch (const EPaneviewError&) {
    item.SetSubItemsFilled(true);
    return;
  }
  for (int index = 0; index < Columns().Count(); ++index) {
    if (column >= 0 && index != column) continue;
    const auto& shellColumn = Columns()[index];
    if (shellColumn.SubItemIndex < 0 || shellColumn.IsCustom()) continue;
    if (shellColumn.ShellColumnId == TShellColumns::Name()) continue;
    TShellPropertyValue value;
    std::string text = navigator.GetColumnText(shellColumn.ShellColumnId, false, value);
    item.SetColumnValue(shellColumn.ShellColumnId, std::move(text), ShellPropertyToVariant(value));
  }
  if (column < 0) item.SetSubItemsFilled(true);
}

QVariant TQelShellList::ItemHint(TQelCheckableListItem& item, int column) {
  auto& shellItem = static_cast<TQelShellListItem&>(item);
  // While a debugger holds the process the shell's tip would ask the disk
  // under the debugger's feet: the path is enough.
  if (shellItem.IsParentFolderItem() || platform::IsDebuggerAttached())
    return QString::fromStdString(shellItem.FullPath());
  return TQelBaseShellListView::ItemHint(item, column);
}

void TQelShellList::Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& itemIdList) {
  if (level == TRefreshLevel::rfCheckboxes) {
    for (int i = 0; i < ItemCount(); ++i)
      if (auto& item = ShellItem(i); item.Initialized() && !item.IsParentFolderItem()) item.ResetItem();
    return;
  }
  TQelBaseShellListView::Refresh(level, itemIdList);
}

void TQelShellList::DropMenus() {
  if (fBackgroundMenu != nullptr) {
    fBackgroundMenu->deleteLater();
    fBackgroundMenu = nullptr;
  }
}

}  // namespace qel
