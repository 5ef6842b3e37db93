#pragma once
// The background enumeration of a folder: a worker lists the folder through
// its own navigator and hands each item to a change handler on the main
// thread, then reports the folder populated. A network folder fills while it
// is listed, so it is listed again in passes until it stops growing.

#include <chrono>
#include <functional>
#include <memory>

#include "core/MainThreadQueue.h"
#include "core/threading/WorkItem.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class TPaneview;

// The events the enumeration raises, named as the change notifier's.
QEL_ENUM(TEnumerationEvent, neFileCreate, neFolderCreate, neAsyncResult, nePopulated);

// The change notifier's item handler, as the enumeration calls it: on the
// main thread, with the work item as sender, the event and two items (the
// second is the null item).
using TEnumerationChangeHandler =
    std::function<void(IWorkItem& sender, TEnumerationEvent event, const std::shared_ptr<IItemIdList>& item,
                       const std::shared_ptr<IItemIdList>& item2)>;

// The clock of the passes: the time now and a sleep that ends early when the
// enumeration is cancelled.
struct TEnumerationClock {
  std::function<std::chrono::milliseconds()> Now;
  std::function<void(std::chrono::milliseconds duration, const std::function<bool()>& cancelled)> Sleep;

  // The steady clock, and a sleep in short steps that watches cancellation.
  [[nodiscard]] static TEnumerationClock System();
};

struct TEnumerationPassRules {
  static constexpr int kMaxPasses = 10;
  static constexpr std::chrono::milliseconds kPause{3000};
  static constexpr std::chrono::milliseconds kSlowPass{1500};
  static constexpr int kFirstPassToCompare = 4;
};

// Whether the passes end after this one (numbered from 1): other folders take
// one pass; a network folder ends after a pass that took longer than 1,500 ms,
// after a pass from the fourth on that found items but no more than the pass
// before, and after the tenth.
[[nodiscard]] bool EnumerationPassesEnd(int pass, bool networkFolder, std::chrono::milliseconds duration, int found,
                                        int foundBefore);

// Runs the passes: runPass lists the folder once and answers how many items
// it found; before passes 2 and later the clock sleeps 3,000 ms. Ends early
// when cancelled. Answers how many passes ran.
int RunEnumerationPasses(bool networkFolder, const std::function<int()>& runPass,
                         const std::function<bool()>& cancelled, const TEnumerationClock& clock);

// Runs the call on the main thread and waits for it, unless abandon answers
// true while the call still waits there: then the call is dropped (it does
// nothing when the main thread reaches it later) and the answer is false. A
// call that has started is waited for. On the main thread the call runs at
// once. An exception of the call reaches the caller.
bool SynchronizeWithMainThreadUnless(TMainThreadCall call, const std::function<bool()>& abandon);

class TShellFolderEnumeratorWorkItem : public TBasicWorkItem {
 public:
  // Copies the handler as it is now and makes a navigator of its own, a copy
  // of the given one's folder, filter and settings, with error messages off.
  // Stopped through Terminate.
  [[nodiscard]] static std::shared_ptr<TShellFolderEnumeratorWorkItem> CreateNoAdd(TEnumerationChangeHandler handler,
                                                                                   const TPaneview& paneview);
  // CreateNoAdd, then queued on the global worker pool with priority Normal.
  static std::shared_ptr<IWorkItem> CreateAndQueue(TEnumerationChangeHandler handler, const TPaneview& paneview);
  static std::shared_ptr<IWorkItem> CreateAndQueue(TEnumerationChangeHandler handler,
                                                   const std::shared_ptr<IItemIdList>& folder);

  TShellFolderEnumeratorWorkItem(TEnumerationChangeHandler handler, const TPaneview& paneview);
  ~TShellFolderEnumeratorWorkItem() override;

  void SetClock(TEnumerationClock clock) { fClock = std::move(clock); }

  void DoWork() override;

 private:
  // Fires the handler on the main thread; false when the wait was given up.
  bool Fire(TEnumerationEvent event, const std::shared_ptr<IItemIdList>& item);
  // The children of a folder that hands them out as it finds them, each
  // fired as found; false (nothing done) for any other folder.
  bool StreamChildren(const std::function<bool()>& stopped);

  const TEnumerationChangeHandler fHandler;
  const std::unique_ptr<TPaneview> fPaneview;
  TEnumerationClock fClock;
};

}  // namespace qel
