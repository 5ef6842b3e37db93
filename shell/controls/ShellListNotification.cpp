// The shell list in step with its folder: single changes of the folder's
// own objects are applied to single rows; everything else restarts a timer
// whose smart refresh merges the folder's objects into the rows.

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>

#include "core/ShellErrors.h"
#include "core/paths/Path.h"
#include "core/text/TextCompare.h"
#include "platform/FileSystem.h"
#include "shell/ChangeNotifier.h"
#include "shell/Paneview.h"
#include "shell/ItemQueries.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellTexts.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellListModel.h"

namespace qel {

namespace {

// An empty path answers false without a query, and a result other than ERROR_SUCCESS counts as
// gone, whatever its reason.
bool ShellListFolderExists(const std::string& path) {
  platform::TFileStatus status;
  return !path.empty() && platform::QueryFileStatus(path, true, status) == platform::winerror::ERROR_SUCCESS;
}

// An empty folder yields the bare name, and a closing slash is not doubled: "/" and "a" give "/a",
// "/home" and "a" give "/home/a".
std::string ShellListNotificationJoin(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

// A null side matches nothing, not even another null. As soon as one side has a path the paths
// decide, so an item with a path differs from one without; the exact comparison is left for two
// items that both have none.
bool ShellListSameItem(const std::shared_ptr<IItemIdList>& left, const std::shared_ptr<IItemIdList>& right) {
  if (!left || !right) return false;
  // Items made from a notification's path and from browsing differ in their
  // bytes but not in the path they name.
  const std::string leftPath = left->Path();
  const std::string rightPath = right->Path();
  if (!leftPath.empty() || !rightPath.empty()) return leftPath == rightPath;
  return left->Equals(right, TItemIdListComparison::ilcExact);
}

// Merges by mark and sweep: existing rows are set to 0, the walk sets the rows it meets to 1 or
// adds new ones, and rows still at 0 are deleted. Rows the walk adds get no mark here, so they
// survive because theirs is not 0.
void TQelShellList::SmartRefresh() {
  if (!isEnabled() || IsUpdating()) return;
  // A search is walked again in the background, never on this thread.
  if (TItemIdListHelper::IsSearchResultsItem(FolderIdList(), true)) {
    if (Editor() == nullptr) FullRefresh();
    return;
  }
  // An empty list has nothing to merge into and one above the limit costs too much to compare, so
  // both are refilled. While an editor is open the refill is left out.
  const int count = ItemCount() + static_cast<int>(GetDroppedFiles().size());
  if (count == 0 || count > kSmartRefreshLimit) {
    if (Editor() == nullptr) FullRefresh();
    return;
  }
  // The folder is counted before any row is touched. The count stops at one past the limit, so a
  // huge folder is not walked to its end; an error keeps the count reached so far.
  TPaneview counter(&Paneview());
  int objects = 0;
  try {
    while (counter.Next() && ++objects <= kSmartRefreshLimit) {
    }
  } catch (const EPaneviewError&) {
  }
  if (objects > kSmartRefreshLimit) {
    if (Editor() == nullptr) FullRefresh();
    return;
  }
  // The parent row stands for no object of the walk, so it is left out here and again in the
  // removal below.
  for (int i = 0; i < ItemCount(); ++i)
    if (auto& item = ShellItem(i); !item.IsParentFolderItem()) item.PresenceMark = 0;
  bool added = false;
  BeginUpdate();
  // A failing walk is caught between BeginUpdate and EndUpdate, so the pair stays balanced.
  try {
    TPaneview navigator(&Paneview());
    while (navigator.Next()) {
      // Objects skipped here stay unmarked, so a row that no longer fits the show options is
      // removed like one whose file went.
      if (!navigator.ShowObjectAccordingShowOptions(ShowOptions())) continue;
      if (!ShowFolders() && navigator.IsFolder()) continue;
      if (auto* item = FindItemByIdList(navigator.GetAbsoluteItemIdList())) {
        item->PresenceMark = 1;
      } else if (AddItem(navigator) != nullptr) {
        added = true;
      }
    }
  } catch (const EPaneviewError&) {
    // Objects not seen up to here are taken out below.
  }
  std::vector<std::string> cutGone;
  // Runs from the end, because a deletion shifts the rows behind it. The path of a cut row is
  // built before DeleteItem, while its item still exists.
  for (int i = ItemCount() - 1; i >= 0; --i) {
    auto& item = ShellItem(i);
    if (item.IsParentFolderItem() || item.PresenceMark != 0) continue;
    if (fCutTags.contains(item.Tag()))
      cutGone.push_back(ShellListNotificationJoin(Path(), item.GetCaption()));
    DeleteItem(i);
  }
  EndUpdate();
  if (!cutGone.empty()) DoOperation(TQelShellOperations{TQelShellOperation::sopCut, TQelShellOperation::sopRemove}, cutGone, {});
  // Removing rows keeps the order of the others; new rows alone call for a sort.
  if (added) DoSort();
}

// With "/x" shown, "/x/a.txt" qualifies, while "/x/b/c.txt" does not, since its parent is "/x/b".
bool TQelShellList::LiesDirectlyInFolder(const std::shared_ptr<IItemIdList>& pidl) const {
  const auto& folder = FolderIdList();
  if (!pidl || !folder || pidl->Depth() < 1) return false;
  const auto parent = pidl->GetParent();
  return ShellListSameItem(parent, folder);
}

// Puts a single item to the filter and the show options, then leaves the last word to DoAddItem.
// An item that cannot be opened counts as no longer shown.
bool TQelShellList::IsItemStillShown(TQelShellListItem& item) {
  const auto absolute = item.AbsoluteItemIdList();
  if (!absolute || absolute->IsInvalid()) return false;
  try {
    TPaneview navigator(&Paneview());
    navigator.SetAbsoluteItemIdList(absolute);
    if (!navigator.FilterMatch() || !navigator.ShowObjectAccordingShowOptions(ShowOptions())) return false;
  } catch (const EPaneviewError&) {
    return false;
  }
  return DoAddItem(item);
}

// OnShellNotification comes first and can use the event up. After that, a case that returns has
// settled the event, and one that breaks goes on to the update timer, unless a search is shown.
void TQelShellList::ShellChangeNotification(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                                            const std::shared_ptr<IItemIdList>& pidl2) {
  if (OnShellNotification) {
    bool handled = false;
    OnShellNotification(this, event, pidl1, pidl2, handled);
    if (handled) return;
  }
  const auto& folder = FolderIdList();
  switch (event) {
    case TNotificationEvent::nePopulated:
      // Cleared first, so that DoSort and DoPopulated already run with the background fill marked
      // as over.
      fEnumeratedAsync = false;
      DoSort();
      DoPopulated();
      if (IsEmpty() && TItemIdListHelper::IsSearchResultsItem(folder, true)) SetEmptyText(ShellString(13333));
      return;
    case TNotificationEvent::neDriveRemove:
    case TNotificationEvent::neMediaRemove:
      // A pending smart refresh is dropped, as the list changes folder or is refilled at once.
      fUpdateTimer->stop();
      if (pidl1 && folder && pidl1->IsParentOf(folder, true, TItemIdListComparison::ilcExact))
        SetSpecialFolder(TQelShellFolder::SF_DRIVES);
      else
        FullRefresh();
      return;
    case TNotificationEvent::neNetShare:
      fUpdateTimer->stop();
      FullRefresh();
      return;
    case TNotificationEvent::neFileDelete:
    case TNotificationEvent::neFolderDelete:
      // FolderIdList() and Path() are asked anew in each round, because GoUp changes them; a GoUp
      // that fails ends the climb, which could otherwise run forever.
      if (ShellListSameItem(pidl1, folder)) {
        // The shown folder went: up to the nearest folder that still exists.
        while (FolderIdList() && !FolderIdList()->IsSlow() && !Path().empty() && !ShellListFolderExists(Path()))
          if (!GoUp()) break;
        return;
      }
      if (LiesDirectlyInFolder(pidl1)) {
        if (auto* item = FindItemByIdList(pidl1)) DeleteItem(item->Index());
        return;
      }
      break;
    case TNotificationEvent::neAsyncResult:
      // A search's hits lie anywhere below its scope.
      if (LiesDirectlyInFolder(pidl1) || TItemIdListHelper::IsSearchResultsItem(folder, true)) {
        if (auto* item = AddItemForIdList(pidl1)) ReselectRemembered(*item);
        return;
      }
      break;
    case TNotificationEvent::neFolderUpdate:
      // A slow folder ignores updates of the folder as a whole; changes of single files enter
      // below and are still applied.
      if (folder && folder->IsSlow()) return;
      [[fallthrough]];
    case TNotificationEvent::neFileChange:
    case TNotificationEvent::neFileCreate:
    case TNotificationEvent::neFolderCreate:
      if (event == TNotificationEvent::neFileChange && Thumbnails() && pidl1 && SameTextAscii(pidl1->Name(), "Thumbs.db"))
        return;
      if (LiesDirectlyInFolder(pidl1)) {
        if (pidl1->IsInvalid()) return;
        if (auto* item = FindItemByIdList(pidl1)) {
          // The new id list goes in before IsItemStillShown, which reads it from the item.
          item->AssignAbsolute(pidl1);
          item->ResetItem();
          if (IsItemStillShown(*item)) {
            ReselectRemembered(*item);
            // Sorting waits while an editor is open, so the row being edited keeps its place.
            if (Editor() == nullptr) DoSort();
          } else {
            DeleteItem(item->Index());
          }
        } else if (auto* added = AddItemForIdList(pidl1)) {
          ReselectRemembered(*added);
          DoSort();
        }
        return;
      }
      break;
    case TNotificationEvent::neFolderRename:
      if (ShellListSameItem(pidl1, folder) && pidl2 && !pidl2->IsInvalid()) {
        PathChanged(pidl2);
        return;
      }
      break;
    default:
      break;
  }
  // A search's rows come from its walk alone; a change elsewhere does not
  // start it again.
  if (TItemIdListHelper::IsSearchResultsItem(folder, true)) return;
  RestartUpdateTimer();
}

// Each change starts the interval again, so a burst of changes ends in one refresh after the last
// of them.
void TQelShellList::RestartUpdateTimer() {
  fUpdateTimer->stop();
  fUpdateTimer->start();
}

void TQelShellList::UpdateTimerFired() {
  fUpdateTimer->stop();
  // A file system folder that is gone sends the list to the drives, unless a shell link is set.
  if (SpecialFolder() == TQelShellFolder::SF_FILESYSTEMFOLDER && !Path().empty()) {
    if (ShellListFolderExists(Path()) || ShellLink() != nullptr)
      SmartRefresh();
    else
      SetSpecialFolder(TQelShellFolder::SF_DRIVES);
  } else {
    SmartRefresh();
  }
  // Dropped files are selected after the refresh, since their rows may have come in with it.
  if (!GetDroppedFiles().empty()) {
    CurrentView().clearSelection();
    SelectDroppedFiles();
    if (auto* item = SelectedItem()) CurrentView().scrollTo(Model().index(item->Index(), 0));
  }
}

}  // namespace qel
