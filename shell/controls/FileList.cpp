/*
 * Keeps a list of paths as rows and fills them in two steps: adding a path creates the row at
 * once, while existence, icons and file ages are worked out on worker threads. A worker carries an
 * item's tag, not its pointer, and its result is matched to the row through that tag, so answers
 * for removed rows fall away. A second lookup, from normalised path to items, serves duplicate
 * checks and change notifications, and must be updated whenever an item's path changes or an item
 * ends. Changes to many rows run between BeginUpdate and EndUpdate, which are paired even when an
 * exception passes through.
 */
#include "shell/controls/FileList.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/SystemImageList.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "core/threading/WorkItem.h"
#include "core/threading/WorkerThreadPool.h"
#include "enumerators/NetworkPaths.h"
#include "shell/ChangeNotifier.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/WorkItemViewers.h"
#include "shell/WorkItems.h"
#include "shell/controls/ShellListModel.h"

namespace qel {

// The list as the receiver of work-item results; outlives the list when a
// work item still holds it, and then does nothing.
class TFileListViewers final : public IItemIdListViewer, public IIconViewer {
 public:
  explicit TFileListViewers(TQelCustomFileList& list) : fList(&list) {}
  void Detach() noexcept { fList = nullptr; }
  void SetResolvedItemIdList(const std::shared_ptr<IItemIdListWorkItem>& workItem) override {
    // The tag goes along instead of an item pointer, because the item may have been deleted while
    // the work ran.
    if (fList != nullptr && workItem) fList->ItemIdListResolved(workItem->GetTag(), workItem->ItemIdList());
  }
  void SetIconIndex(int index, TQelIconType iconType, std::int64_t tag) override {
    if (fList != nullptr && iconType == TQelIconType::itNormal) fList->IconResolved(tag, index);
  }

 private:
  // Not owned, and cleared by the list's destructor. No lock guards it, so Detach and the two
  // setters have to run on the same thread.
  TQelCustomFileList* fList;
};

namespace {

// Which of the files changed within the last 17 seconds.
class TFileListAgesWorkItem final : public TBasicWorkItem {
 public:
  // Takes tags and paths by value, so the worker reads neither the list nor its items.
  TFileListAgesWorkItem(std::vector<std::pair<std::int64_t, std::string>> items,
                        std::shared_ptr<ICancellationIndicator> token)
      : TBasicWorkItem(std::move(token)), fItems(std::move(items)) {}

  void DoWork() override {
    // Taken once before the loop, so all files are measured against the same moment however long
    // the reading takes.
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& [tag, path] : fItems) {
      // Checked before each file. A cancelled run leaves fResults partly filled, which is why the
      // receiver looks at the status first.
      if (IsCancellationRequested()) return;
      std::error_code error;
      const auto written = std::filesystem::last_write_time(path, error);
      // A file written 5 seconds ago counts as recent, one written exactly 17 seconds ago does
      // not, and one stamped 10 seconds in the future does, because of abs. The error test comes
      // first so that the time returned for an unreadable file never enters the subtraction.
      fResults.emplace_back(tag, !error && std::chrono::abs(now - written) < std::chrono::seconds(17));
    }
  }
  // Read on the main thread once the work is done.
  [[nodiscard]] const std::vector<std::pair<std::int64_t, bool>>& Results() const noexcept { return fResults; }

 private:
  const std::vector<std::pair<std::int64_t, std::string>> fItems;
  std::vector<std::pair<std::int64_t, bool>> fResults;
};

bool FileListLessNoCase(const std::string& a, const std::string& b) {
  return CompareTextFolded(a, b) < 0;
}

}  // namespace

namespace {

// Whether an absolute path is in key form already: each "/" followed by a
// name that is neither empty nor ".".
bool FileListIsPathKey(const std::string_view path) noexcept {
  // The root has to be let through here, since the loop would see an empty name after its slash
  // and reject it.
  if (path == "/") return true;
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    const std::string_view rest = path.substr(slash + 1);
    // "/r//a" fails at the second slash, "/r/./a" at the "./", and "/r/a/" at the empty rest.
    // "/r/.a" passes, because a name that merely begins with a dot is an ordinary name.
    if (rest.empty() || rest.front() == '/' || rest == "." || rest.starts_with("./")) return false;
  }
  return true;
}

}  // namespace

std::string FileListPathKey(std::string_view path) {
  // A found path is in key form already; this runs for every item added.
  if (path.starts_with('/') && FileListIsPathKey(path)) return std::string(path);
  if (!path.starts_with('/')) {
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
  }
  // Names are kept byte for byte; ".." is left alone, since through a link
  // it need not lead to the folder the text shows.
  std::string key;
  // The key never outgrows the path, because each name kept had at least one "/" before it.
  key.reserve(path.size());
  std::size_t pos = 0;
  while (pos < path.size()) {
    while (pos < path.size() && path[pos] == '/') ++pos;
    // find answers npos for the last name, and min turns that into the end of the text.
    const std::size_t end = std::min(path.find('/', pos), path.size());
    const std::string_view name = path.substr(pos, end - pos);
    pos = end;
    // For "/r/./a/" the names are "r", ".", "a" and an empty one after the last slash; the second
    // and fourth are dropped, which gives "/r/a".
    if (name.empty() || name == ".") continue;
    key += '/';
    key += name;
  }
  // Paths such as "//" or "/./" yield no name at all and mean the root.
  return key.empty() ? std::string("/") : key;
}

TQelCustomFileList::TQelCustomFileList(QWidget* parent)
    : TQelBaseShellListView(parent),
      fShellChangeNotifier(std::make_unique<TQelShellChangeNotifier>()),
      fViewers(std::make_shared<TFileListViewers>(*this)) {
  SetShowErrorMessages(false);
  SetViewStyle(TQelViewStyle::vsReport);
  // The notifier watches only what the derived lists add to it.
  fShellChangeNotifier->SetEnabled(false);
  fShellChangeNotifier->SetRecursive(false);
  // The callback captures this, so the destructor takes it away again before the items go.
  fShellChangeNotifier->SetOnChange(
      [this](TQelShellChangeNotifier&, TNotificationEvent event, const std::string& path1, const std::string& path2) {
        ShellChangeNotification(event, path1, path2);
      });
  InitCommands();
}

// The order matters. Detaching first makes late worker results harmless, and dropping the callback
// stops change events. ClearItems then has to run here, because items call ItemGone and
// fItemsByPath would already be destroyed by the time the base class destructor runs.
TQelCustomFileList::~TQelCustomFileList() {
  fViewers->Detach();
  fShellChangeNotifier->SetOnChange(nullptr);
  ClearItems();
}

// ---- Adding, finding, deleting

void TQelCustomFileList::ReserveItems(std::size_t count) {
  Model().Reserve(count);
  // Calls reserve only when the table is too small, since reserve with a lower count may rehash
  // for nothing. With 64 buckets and a load factor of 1, a count of 50 leaves the table alone and
  // 100 enlarges it. The count is the expected total, not the number of additional items.
  if (static_cast<double>(count) > static_cast<double>(fItemsByPath.bucket_count()) * fItemsByPath.max_load_factor())
    fItemsByPath.reserve(count);
}

// Hands over to the virtual overload, so an override in a derived list also sees items added by
// path.
TQelFileListItem* TQelCustomFileList::Add(const std::string& path, bool checked, int pos) {
  if (path.empty()) throw EArgumentException("pPath must be assigned");
  // An item never holds the password of an smb:// URL: it would show in the
  // item's caption and in every list saved from it.
  return Add(TQelItemIdList::Parse(TakeSmbSignIn(path)), checked, pos);
}

TQelFileListItem* TQelCustomFileList::Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos) {
  if (!itemIdList) throw EArgumentException("pItemIdList must be assigned");
  std::string path = itemIdList->Path();
  // The network root has no drive or UNC path but is allowed through under its display path.
  if (fFileSystemOnly && (path.empty() || !IsDriveOrUNCPath(path)) && itemIdList->DisplayPath() != "\\\\*")
    throw EArgumentException("Virtual elements cannot be added if FileSystemOnly is true");
  // Elements without a path are indexed and compared by their display path from here on.
  if (path.empty()) path = itemIdList->DisplayPath();
  if (!fAllowDuplicates) {
    // For a path already held, checked and pos are ignored. The item passes the add handlers
    // again, and a refusal removes it even though it was in the list before.
    if (auto* existing = ReturnItemInList(path, 0)) {
      existing->ResetItem();
      if (!DoAddItem(*existing)) {
        DeleteFileItem(*existing);
        return nullptr;
      }
      return existing;
    }
  }
  // With three items, pos 1 inserts before the second, while -1 or 3 appends. The static_cast
  // relies on CreateItem making a TQelFileListItem.
  auto& item = static_cast<TQelFileListItem&>(pos >= 0 && pos < ItemCount() ? InsertItem(pos) : AddItem());
  // Has to come before the caption, which is built from the item's path.
  item.AssignItemIdList(itemIdList);
  item.SetCaptionFallback(ItemCaption(*itemIdList, item.Path()));
  // Set before DoAddItem, so the handlers see the item with its check mark.
  if (checked) item.SetChecked(true);
  // The handlers are asked when the item is already in the list, so a refusal has to take it out
  // again.
  if (!DoAddItem(item)) {
    DeleteFileItem(item);
    return nullptr;
  }
  if (fCheckIfExists || fAsync) {
    // Marked before the work is queued; ItemIdListResolved clears the mark when the answer
    // arrives.
    item.SetItemIdListPending(true);
    auto workItem = New<TQelItemIdListWorkItem>(itemIdList, std::weak_ptr<IItemIdListViewer>(fViewers), item.Tag(),
                                                item.GetCancellationToken(), true);
    TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
  }
  return &item;
}

void TQelCustomFileList::AddStrings(const std::vector<std::string>& lines, bool initiallyChecked) {
  if (lines.empty()) return;
  BeginUpdate();
  try {
    for (const auto& original : lines) {
      if (original.empty()) continue;
      std::string line = original;
      const bool unchecked = line.front() == '-';
      if (unchecked) line.erase(0, 1);
      // The two backslashes that name the network root are turned into the display form which Add
      // accepts.
      if (line == "\\\\") line = "\\\\*";
      // A line holding nothing but "-" is empty once its mark is removed.
      if (line.empty()) continue;
      auto* item = Add(line, false, -1);
      if (item != nullptr && initiallyChecked && Checkboxes() && !unchecked) {
        // Checked, not toggled: a path the link's selection holds already
        // stays checked.
        if (ShellLink() != nullptr)
          item->SetChecked(true);
        else
          item->SetCheckState(TQelSelectionState::ssChecked);
      } else if (item != nullptr && Checkboxes() && item->GetCheckState() == TQelSelectionState::ssUnused) {
        // Applies to an unset state alone, so a state the item already carries is kept, even for a
        // line marked with "-".
        item->SetCheckState(TQelSelectionState::ssUnChecked);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The index gives the items of the path in the order they were indexed, which sorting does not
// follow, so the lowest row is searched for. With duplicates in rows 7 and 3, startIndex 0 finds
// row 3 and startIndex 4 finds row 7.
TQelFileListItem* TQelCustomFileList::ReturnItemInList(const std::string& path, int startIndex) const {
  if (path.empty() || startIndex >= ItemCount()) return nullptr;
  const auto found = fItemsByPath.find(FileListPathKey(path));
  if (found == fItemsByPath.end()) return nullptr;
  TQelFileListItem* best = nullptr;
  int bestIndex = 0;
  for (auto* item : found->second) {
    const int index = IndexOf(*item);
    if (index >= startIndex && (best == nullptr || index < bestIndex)) {
      best = item;
      bestIndex = index;
    }
  }
  return best;
}

void TQelCustomFileList::DeleteItem(const std::string& fullPath) {
  // Ends because a deleted item leaves the path index, so the next lookup finds another duplicate
  // or nothing.
  while (auto* item = ReturnItemInList(fullPath, 0)) {
    // Cancelled first, so that work still queued for the item can stop early.
    item->GetCancellationToken()->Cancel();
    if (item->GetChecked()) item->SetChecked(false);
    DeleteFileItem(*item);
  }
}

void TQelCustomFileList::DeleteFileItem(TQelFileListItem& item) {
  const int index = IndexOf(item);
  // Qualified because the DeleteItem taking a path hides the base class method that takes a row.
  if (index >= 0) TQelBaseShellListView::DeleteItem(index);
}

// Throws std::bad_cast if the row holds another item type.
TQelFileListItem& TQelCustomFileList::FileItem(int index) const { return dynamic_cast<TQelFileListItem&>(Item(index)); }

std::string TQelCustomFileList::GetFullPath(int index) const { return FileItem(index).GetPath(); }

void TQelCustomFileList::Clear() { ClearItems(); }

// ---- Path lists

std::vector<std::string> TQelCustomFileList::Paths() const {
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(ItemCount()));
  const bool prefix = fPrefixCheckStates && Checkboxes();
  for (int i = ItemCount() - 1; i >= 0; --i) {
    auto& item = FileItem(i);
    // The "-" is part of the text that is sorted, so it also affects where an unchecked path
    // lands.
    result.push_back(prefix && !item.GetChecked() ? "-" + item.GetPath() : item.GetPath());
  }
  std::stable_sort(result.begin(), result.end(), FileListLessNoCase);
  return result;
}

void TQelCustomFileList::SetPaths(const std::vector<std::string>& lines) {
  BeginUpdate();
  try {
    // The old items are gone before the first line is added, so an exception from Add leaves just
    // the lines added up to then.
    Clear();
    for (const auto& line : lines)
      if (!line.empty()) (void)Add(line, false, -1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::vector<std::string> TQelCustomFileList::SelectedPaths() const {
  std::vector<std::string> result;
  for (const int index : SelectedIndexes()) result.push_back(FileItem(index).GetPath());
  std::stable_sort(result.begin(), result.end(), FileListLessNoCase);
  return result;
}

void TQelCustomFileList::SetSelectedPaths(const std::vector<std::string>& lines) {
  if (lines.empty()) {
    for (const int index : SelectedIndexes()) SetItemSelected(index, false);
    return;
  }
  // Hash and equality must fold case in the same way, or equal paths could land in different
  // buckets. The set costs one lookup per item instead of comparing every item with every line.
  struct TFoldedHash {
    std::size_t operator()(const std::string& text) const noexcept { return HashTextFolded(text); }
  };
  struct TFoldedEqual {
    bool operator()(const std::string& a, const std::string& b) const noexcept { return SameTextFolded(a, b); }
  };
  const std::unordered_set<std::string, TFoldedHash, TFoldedEqual> wanted(lines.begin(), lines.end());
  for (int i = 0; i < ItemCount(); ++i)
    if (wanted.contains(FileItem(i).GetPath())) SetItemSelected(i, true);
}

std::string TQelCustomFileList::SelectedPath() const {
  auto* selected = SelectedItem();
  return selected == nullptr ? std::string() : selected->GetPath();
}

// ---- Settings and refresh

void TQelCustomFileList::SetAutomaticRefresh(bool value) {
  fAutomaticRefresh = value;
  // An empty list merely remembers the value; TQelFileList::Add reads it and enables the notifier
  // with its first item.
  if (!IsEmpty()) fShellChangeNotifier->SetEnabled(value);
}

void TQelCustomFileList::FullRefresh() {
  if (!isEnabled() || IsUpdating()) return;
  TQelBaseShellListView::FullRefresh();
  BeginUpdate();
  try {
    // Runs from the last row to the first, so deleting a refused item does not shift the rows
    // still to be visited.
    for (int i = ItemCount() - 1; i >= 0; --i) {
      auto& item = FileItem(i);
      // An item not yet initialised has nothing loaded that could be stale.
      if (!item.Initialized()) continue;
      item.ResetItem();
      if (OnAddItem) {
        bool canAdd = true;
        OnAddItem(item, canAdd);
        if (!canAdd) DeleteFileItem(item);
      }
    }
    // Sorted within the same update, after refused items are gone.
    DoSort();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  UpdateSortArrows();
}

void TQelCustomFileList::SmartRefresh() {
  if (!isEnabled() || IsEmpty()) return;
  std::vector<std::pair<std::int64_t, std::string>> items;
  items.reserve(static_cast<std::size_t>(ItemCount()));
  for (int i = 0; i < ItemCount(); ++i) items.emplace_back(FileItem(i).Tag(), FileItem(i).GetPath());
  // The file ages are read on a worker; the view's token drops the answer
  // when the list refreshes fully or ends first.
  auto workItem = New<TFileListAgesWorkItem>(std::move(items), GetCancellationToken());
  workItem->SetOnWorkDone([this](const std::shared_ptr<IWorkItem>& done) {
    // Returns before any member is touched, since a cancelled run may report after the list has
    // ended.
    if (done->GetStatus() == TTaskStatus::Canceled) return;
    for (const auto& [tag, recent] : dynamic_cast<const TFileListAgesWorkItem&>(*done).Results()) {
      auto* item = ItemByTag(tag);
      // The item may have been removed while the ages were being read.
      if (item == nullptr) continue;
      if (recent) {
        item->ResetItem();
        InitItem(*item);
      } else if (Checkboxes() && ShellLink() != nullptr) {
        item->SetCheckState(ShellLink()->SelectionList().IsPathSelected(item->GetPath()));
      }
    }
  });
  TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
}

void TQelCustomFileList::SelectAll() {
  TQelBaseShellListView::SelectAll();
  CurrentView().setFocus();
}

// ---- Hooks

std::unique_ptr<TQelCheckableListItem> TQelCustomFileList::CreateItem() {
  return std::make_unique<TQelFileListItem>(this);
}

std::string TQelCustomFileList::ItemCaption(IItemIdList& itemIdList, const std::string& path) {
  // The part after the last "/", as SplitPath cuts it, without copying the folder.
  const std::size_t slash = path.rfind('/');
  // "/r/a.txt" gives "a.txt", and a text without a slash is taken whole. A path ending in "/"
  // gives an empty name, so the display path is tried and then the path itself.
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) name = itemIdList.DisplayPath();
  return name.empty() ? path : name;
}

void TQelCustomFileList::InitItem(TQelCheckableListItem& baseItem) {
  auto& item = dynamic_cast<TQelFileListItem&>(baseItem);
  const std::string path = item.GetPath();
  if (FileSystemOnly() && path.empty()) return;
  TQelBaseShellListView::InitItem(item);
  // An index of 0 or below counts as not loaded. This keeps an item with an icon from queuing the
  // work again, and it is why ItemIdListResolved sets -1 to force a new lookup.
  if (item.ImageIndex() <= 0 && !path.empty()) {
    // A placeholder by extension at once (no disk access); the real icon
    // comes from a work item.
    const bool hasExtension = path.find('.', path.find_last_of('/') + 1) != std::string::npos;
    // "/r/a.txt" is passed as it is, but "/r/data" becomes "/r/data/" unless the item is known to
    // be a folder. Dots in parent folders do not count, so "/r.d/data" has no extension either.
    item.SetImageIndex(TQelSystemImageList::GetIndexFromPathByExt(
        hasExtension || item.IsFolder() ? path : path + "/", TQelImageListSize::si_Small));
    const auto absolute = item.AbsoluteItemIdList();
    // Without an absolute item ID list no icon work is queued and the placeholder stays.
    if (absolute) {
      auto workItem = New<TIconWorkItem>(absolute, TQelIconTypes{TQelIconType::itNormal},
                                         std::weak_ptr<IIconViewer>(fViewers), item.Tag(), item.GetCancellationToken());
      TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
    }
  }
  if (Checkboxes()) {
    // With a shell link its selection decides the mark each time; without one an existing mark is
    // kept and only an unset one becomes unchecked.
    if (ShellLink() != nullptr)
      item.SetCheckState(ShellLink()->SelectionList().IsPathSelected(path));
    else if (item.GetCheckState() == TQelSelectionState::ssUnused)
      item.SetCheckState(TQelSelectionState::ssUnChecked);
  }
  RequestAttributes(item);
}

QVariant TQelCustomFileList::ItemHint(TQelCheckableListItem& baseItem, int column) {
  if (column != 0) return {};
  auto& item = dynamic_cast<TQelFileListItem&>(baseItem);
  if (!item.AbsoluteItemIdList()) return {};
  std::string tip = item.SystemTooltip();
  // A tip of "-" is replaced by lines built here: the path, then type and size where they are
  // known.
  if (tip == "-") {
    tip = item.GetPath();
    const std::string type = item.GetColumnText(TShellColumns::ElementType());
    if (!type.empty()) tip += "\n" + type;
    const std::string size = item.GetColumnText(TShellColumns::Size());
    if (!size.empty()) tip += "\n" + size;
  }
  // Called for both kinds of tip, and may rewrite the text through the reference.
  if (OnInfoTip) OnInfoTip(this, item, tip);
  return QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size()));
}

void TQelCustomFileList::ShellChangeNotification(TNotificationEvent event, const std::string& path1,
                                                 const std::string& path2) {
  switch (event) {
    case TNotificationEvent::neFileDelete:
    case TNotificationEvent::neFolderDelete:
      if (auto* item = ReturnItemInList(path1, 0)) DeleteFileItem(*item);
      break;
    case TNotificationEvent::neFileRename:
    case TNotificationEvent::neFolderRename:
      if (auto* item = ReturnItemInList(path1, 0)) {
        // The path changes first, because the caption below is made from the new one.
        item->ChangePath(path2);
        item->SetCaptionFallback(ItemCaption(*item->AbsoluteItemIdList(), item->GetPath()));
        item->ResetItem();
      }
      break;
    case TNotificationEvent::neFileChange:
    case TNotificationEvent::neAttributesChange:
      // Only the changed item loads again.
      if (auto* item = ReturnItemInList(path1, 0)) {
        item->ResetItem();
        item->InitSizes();
        ItemChanged(*item, TQelItemChange::ctText);
      }
      break;
    // Other events are ignored at this level; TQelFileList overrides the method to add its own
    // handling.
    default:
      break;
  }
}

bool TQelCustomFileList::DoAddItem(TQelFileListItem& item) {
  bool canAdd = true;
  if (OnAddItem) OnAddItem(item, canAdd);
  // OnAddPath is not asked once OnAddItem has refused, nor for an item without a path. Either one
  // can veto the item.
  if (canAdd && OnAddPath) {
    std::string path = item.GetPath();
    if (!path.empty()) OnAddPath(path, canAdd);
  }
  return canAdd;
}

void TQelCustomFileList::DoSort() {
  if (!IsSorted()) return;
  if (OnSort) OnSort(this, TSortStage::ssBeforeSort);
  const int direction = GetSortDirection();
  // Without a valid sort column the result starts at 0, which leaves the order to OnCompare.
  const bool bySort = SortedBy() != TShellColumns::Invalid();
  const int sortColumn = SortColumn();
  BeginUpdate();
  try {
    Model().SortItems([this, direction, bySort, sortColumn](TQelCheckableListItem& left, TQelCheckableListItem& right) {
      auto& item1 = static_cast<TQelFileListItem&>(left);
      auto& item2 = static_cast<TQelFileListItem&>(right);
      int result = bySort ? item1.Compare(item2) : 0;
      if (OnCompare) OnCompare(this, item1, item2, sortColumn, result);
      // With a direction of -1 a result of 5 becomes -5, so the left item goes first. Equal items
      // give 0 and therefore false both ways, as a strict ordering needs.
      return result * direction < 0;
    });
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Raised after EndUpdate, and not at all when a comparison threw.
  if (OnSort) OnSort(this, TSortStage::ssAfterSort);
}

// ---- Called by the items and the work items

TQelFileListItem* TQelCustomFileList::ItemByTag(std::int64_t tag) const {
  // Gives nullptr for a tag whose item is gone, which each caller has to test.
  return dynamic_cast<TQelFileListItem*>(Model().ItemOfTag(tag));
}

void TQelCustomFileList::ItemGone(TQelFileListItem& item) noexcept {
  // Works only while the item still has the path it was indexed under; a changed path must have
  // gone through ItemPathChanged.
  const auto found = fItemsByPath.find(FileListPathKey(item.Path()));
  if (found == fItemsByPath.end()) return;
  std::erase(found->second, &item);
  // Paths without items are dropped, so the index does not grow with every path ever listed.
  if (found->second.empty()) fItemsByPath.erase(found);
}

void TQelCustomFileList::ItemPathChanged(TQelFileListItem& item, const std::string& oldPath) {
  // A new item had no path, and an empty path is never indexed.
  const auto found = oldPath.empty() ? fItemsByPath.end() : fItemsByPath.find(FileListPathKey(oldPath));
  if (found != fItemsByPath.end()) {
    // The item already carries its new path here, so its old entry can be found only through
    // oldPath. After a change from "/r/a" to "/r/b" it leaves the first key and joins the second.
    std::erase(found->second, &item);
    if (found->second.empty()) fItemsByPath.erase(found);
  }
  if (!item.Path().empty()) fItemsByPath[FileListPathKey(item.Path())].push_back(&item);
}

void TQelCustomFileList::ItemChanged(TQelFileListItem& item, TQelItemChange change) {
  // The model learns of the change before the handler runs.
  Model().ItemChanged(item);
  if (OnChange) OnChange(this, item, change);
}

void TQelCustomFileList::ItemIdListResolved(std::int64_t tag, const std::shared_ptr<IItemIdList>& itemIdList) {
  auto* item = ItemByTag(tag);
  if (item == nullptr) return;
  item->SetItemIdListPending(false);
  // A missing element is removed only under CheckIfExists; when just Async is set, the item stays
  // and is initialised with what is known.
  if ((!itemIdList || itemIdList->IsInvalid()) && fCheckIfExists) {
    DeleteFileItem(*item);
    return;
  }
  if (itemIdList) item->SetAbsoluteItemIdList(itemIdList);
  item->SetImageIndex(-1);
  InitItem(*item);
  // Tells the model directly, so OnChange is not raised for a resolved item.
  Model().ItemChanged(*item);
}

void TQelCustomFileList::IconResolved(std::int64_t tag, int index) {
  auto* item = ItemByTag(tag);
  // A negative index means no icon was found, and the placeholder is kept.
  if (item == nullptr || index < 0) return;
  item->SetImageIndex(index);
  ItemChanged(*item, TQelItemChange::ctImage);
}

// ---- The file list with its own columns


void TQelFileList::RestoreColumns() {
  // Columns already present are left as they are, so calling this again adds no second set.
  if (!Columns().IsEmpty()) return;
  AddColumn(TShellColumns::Name(), "Name", 200);
  AddColumn(TShellColumns::ParentFolder(), "Folder", 220);
  AddColumn(TShellColumns::Size(), "Size", 90, TAlignment::taRightJustify);
  AddColumn(TShellColumns::ElementType(), "Type", 120);
}

void TQelFileList::FillItem(TQelCheckableListItem& item, int /*column*/, bool /*asynchronous*/) {
  // The first column is the caption and needs no sub-item, so four columns make three texts. The
  // max keeps a list without columns from turning -1 into a huge size.
  std::vector<std::string> subItems(static_cast<std::size_t>(std::max(Columns().Count() - 1, 0)));
  for (int i = 0; i < Columns().Count(); ++i) {
    const int subIndex = Columns()[i].SubItemIndex;
    // Skips columns whose index lies outside the sub-items, a negative one included.
    if (subIndex >= 0 && static_cast<std::size_t>(subIndex) < subItems.size())
      subItems[static_cast<std::size_t>(subIndex)] = item.GetColumnText(Columns()[i].ShellColumnId);
  }
  item.SetSubItems(std::move(subItems));
  item.SetSubItemsFilled(true);
}

TQelFileListItem* TQelFileList::Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos) {
  auto* item = TQelCustomFileList::Add(itemIdList, checked, pos);
  if (item == nullptr) return nullptr;
  if (CaptionsShowPaths()) ApplyCaptionFormat(*item);
  // After a search the notifier watches the searched folder alone.
  if (fIgnoreNewFiles) {
    std::string folder;
    (void)SplitPath(item->GetPath(), folder);
    // insert reports true just the first time, so many items from one folder register it with the
    // notifier once. Folders that do not begin with "/", such as those of URLs, are not watched.
    if (!folder.empty() && folder.front() == '/' && fWatchedFolders.insert(folder).second)
      ChangeNotifier().AddPath(folder);
  }
  // Enabled after the folder was added, and only if it is not running yet.
  if (AutomaticRefresh() && !ChangeNotifier().Enabled()) ChangeNotifier().SetEnabled(true);
  return item;
}

}  // namespace qel
