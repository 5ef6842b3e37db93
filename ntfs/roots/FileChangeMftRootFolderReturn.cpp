// How the root follows its own folder going away (deleted, renamed, moved,
// unmounted) and coming back: while the folder is gone no watch can follow
// it, so the root does not claim live updates; once the folder is back the
// root is filled again and watches it as before.

#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/threading/WorkerPool.h"
#include "ntfs/roots/FileChangeFolderReturn.h"
#include "ntfs/roots/FileChangeMftRoot.h"

namespace qel {

void TFileChangeMftRoot::FollowFolderReturn(TQelFileChangeMonitor& pMonitor) {
  const std::weak_ptr<TBaseRoot> weak = std::dynamic_pointer_cast<TBaseRoot>(shared_from_this());
  pMonitor.SetOnFolderGone([weak](TObject*) {
    if (const auto root = std::dynamic_pointer_cast<TFileChangeMftRoot>(weak.lock())) root->WatchedFolderGone();
  });
}

void TFileChangeMftRoot::WatchedFolderGone() {
  if (HasState(GetState(), rsDisposed)) return;
  TDebug::DebugLog("TFileChangeMftRoot: the folder is gone, live updates wait for its return. Path: " + GetPath());
  DropAutomaticUpdates();
  // One wait at a time; a watch started meanwhile on the missing folder
  // ends here again.
  if (fAwaitingFolder.exchange(true)) return;
  const std::weak_ptr<TBaseRoot> weak = std::dynamic_pointer_cast<TBaseRoot>(shared_from_this());
  const auto rootOf = [weak] { return std::dynamic_pointer_cast<TFileChangeMftRoot>(weak.lock()); };
  const auto waiter = New<TFolderReturnWorkItem>(
      TPath::ExcludeTrailingPathDelimiter(GetPath()),
      [rootOf] {
        const auto root = rootOf();
        return root && !HasState(root->GetState(), rsDisposed);
      },
      [rootOf] {
        if (const auto root = rootOf()) root->WatchedFolderReturned();
      });
  try {
    TWorkerPool::GlobalInstance()->AddWorkItem(waiter, TPriority::Normal);
  } catch (...) {
    fAwaitingFolder.store(false);
    throw;
  }
}

void TFileChangeMftRoot::WatchedFolderReturned() {
  fAwaitingFolder.store(false);
  if (HasState(GetState(), rsDisposed)) return;
  TDebug::DebugLog("TFileChangeMftRoot: the folder is back, the index is filled again. Path: " + GetPath());
  Refresh(true);
  // The refill drops live updates; they were on when the folder went.
  const TRootStates state = GetState();
  if (!HasState(state, rsDisposed) && !HasState(state, rsAutomaticUpdates))
    SetState(state | RootStateBit(rsAutomaticUpdates));
}

}  // namespace qel
