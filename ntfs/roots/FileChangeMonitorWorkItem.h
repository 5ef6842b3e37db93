#pragma once
// The work item of a running file change monitor, on the global worker pool:
// it sets the watch of its folder and wakes every 50 ms to read changes and
// to look at its status (paused it sleeps in 100 ms steps, cancelled it
// ends). Cancelling its token releases the watch at once.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/Core.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkItem.h"
#include "ntfs/roots/FileChangeMonitorPathData.h"
#include "ntfs/roots/FileChangeMonitorTypes.h"
#include "platform/ChangeNotification.h"

namespace qel {

// The watch of a work item, shared with the handler that releases it when
// the token is cancelled: that handler may run on any thread, before, while
// or after the work item runs.
class TFileChangeMonitorPathDataSlot {
 public:
  // Holds the watch; false (and the watch disposed) when it was released already.
  bool Hold(const std::shared_ptr<IPathData>& pPathData);
  // Disposes and drops the watch; later ones are refused.
  void Release();
  [[nodiscard]] std::shared_ptr<IPathData> Get() const;

 private:
  mutable std::mutex fLock;
  std::shared_ptr<IPathData> fPathData;
  bool fReleased = false;
};

class TQelFileChangeMonitorWorkItem : public TBasicWorkItem {
 public:
  static constexpr std::chrono::milliseconds kWakeUpInterval{50};

  // pOnWatchLimit runs when the system refuses further folder watches and
  // the watch ends; pOnFolderGone when the folder went away (deleted,
  // renamed, moved, unmounted) and the watch ended, or was missing when the
  // watch was to start. Each runs once, on the main thread when events are
  // raised synchronized; the item then waits until it is cancelled.
  TQelFileChangeMonitorWorkItem(TDirectoryChangeEvent pOnChange, std::string pDirectory,
                                TPathChangeActions pEventFilter,
                                const std::shared_ptr<ICancellationToken>& pCancellationToken,
                                bool pRaiseEventsSynchronized, bool pRecursive = true,
                                TNotifyEvent pOnWatchLimit = nullptr, TNotifyEvent pOnFolderGone = nullptr,
                                platform::TWatchAdder pWatchAdder = platform::AddInotifyWatch);

  void DoWork() override;

  // The watch while the work item runs, else empty.
  [[nodiscard]] std::shared_ptr<IPathData> GetPathData() const { return fPathData->Get(); }
  [[nodiscard]] const std::string& GetDirectory() const noexcept { return fDirectory; }

 private:
  void Watch(const std::shared_ptr<IPathData>& pPathData);
  // Once: the debug log tells why live updates end, then the handler runs.
  void ReportWatchLimit(const IPathData& pPathData);
  void ReportFolderGone(const IPathData& pPathData);
  // Runs a handler as the item's events are raised; what it raises is logged.
  void RaiseWatchEvent(const TNotifyEvent& pHandler);

  const std::string fDirectory;
  const std::shared_ptr<TFileChangeMonitorPathDataSlot> fPathData;
  const TDirectoryChangeEvent fOnChange;
  const TPathChangeActions fEventFilter;
  const bool fRecursive;
  const bool fRaiseEventsSynchronized;
  const TNotifyEvent fOnWatchLimit;
  const TNotifyEvent fOnFolderGone;
  const platform::TWatchAdder fWatchAdder;
  bool fWatchLimitReported = false;
  // A gone folder was reported, or the watch could not start for another reason.
  bool fFolderGoneSettled = false;
};

}  // namespace qel
