#pragma once
// Watches one folder tree and reports every change as a change kind with a
// new and an old path. Enabling starts a work item on the global worker pool
// that owns the watch; disabling cancels it, and the work item ends at its
// next wake-up. Each enabling makes a new token and a new work item.

#include <memory>
#include <mutex>
#include <string>

#include "core/Core.h"
#include "core/threading/CancellationTokenEx.h"
#include "ntfs/roots/FileChangeMonitorTypes.h"
#include "ntfs/roots/FileChangeMonitorWorkItem.h"
#include "platform/ChangeNotification.h"

namespace qel {

class TQelFileChangeMonitor {
 public:
  TQelFileChangeMonitor() = default;
  // Clears OnChange and disables.
  ~TQelFileChangeMonitor();
  TQelFileChangeMonitor(const TQelFileChangeMonitor&) = delete;
  TQelFileChangeMonitor& operator=(const TQelFileChangeMonitor&) = delete;

  [[nodiscard]] std::string GetDirectory() const;
  // A different folder while enabled: the watch stops and starts again on it.
  void SetDirectory(const std::string& pDirectory);
  [[nodiscard]] TDirectoryChangeEvent GetOnChange() const;
  void SetOnChange(TDirectoryChangeEvent pOnChange);
  [[nodiscard]] TPathChangeActions GetEventFilter() const;
  void SetEventFilter(TPathChangeActions pEventFilter);
  [[nodiscard]] bool GetRecursive() const;
  void SetRecursive(bool pRecursive);
  [[nodiscard]] bool GetEnabled() const;
  // On with an empty folder starts nothing.
  void SetEnabled(bool pEnabled);
  [[nodiscard]] bool GetRaiseEventsSynchronized() const;
  void SetRaiseEventsSynchronized(bool pValue);
  // Runs when the system refuses further folder watches and watching ends,
  // so that the owner stops claiming live updates.
  [[nodiscard]] TNotifyEvent GetOnWatchLimit() const;
  void SetOnWatchLimit(TNotifyEvent pOnWatchLimit);
  // Runs when the watched folder went away (deleted, renamed, moved,
  // unmounted) and watching ended, or was missing when watching started, so
  // that the owner stops claiming live updates.
  [[nodiscard]] TNotifyEvent GetOnFolderGone() const;
  void SetOnFolderGone(TNotifyEvent pOnFolderGone);
  // How a watch sets the watch of one folder; for tests.
  void SetWatchAdder(platform::TWatchAdder pWatchAdder);

  // The work item of the running watch; empty while disabled.
  [[nodiscard]] std::shared_ptr<TQelFileChangeMonitorWorkItem> GetWorkItem() const;

 private:
  // Both under fLock. Stopping hands back the token to cancel, which the
  // caller cancels once the lock is free: cancelling waits for a change
  // being delivered, whose callback may ask the monitor.
  void StartWatch();
  [[nodiscard]] std::shared_ptr<TCancellationTokenEx> StopWatch();

  mutable std::mutex fLock;
  std::string fDirectory;
  TDirectoryChangeEvent fOnChange;
  TPathChangeActions fEventFilter = AllPathChangeActions();
  bool fRecursive = true;
  bool fEnabled = false;
  bool fRaiseEventsSynchronized = true;
  TNotifyEvent fOnWatchLimit;
  TNotifyEvent fOnFolderGone;
  platform::TWatchAdder fWatchAdder = platform::AddInotifyWatch;
  std::shared_ptr<TCancellationTokenEx> fCancellationToken;
  std::shared_ptr<TQelFileChangeMonitorWorkItem> fWorkItem;
};

}  // namespace qel
