/*
 * Lists a folder on a worker thread and hands its children to a handler on the main thread,
 * followed by one populated event. DoWork first tries a folder that streams its children and
 * otherwise steps its navigator through one or more passes. Both routes send their events through
 * Fire, which holds the worker until the handler has returned or the still unstarted call is
 * dropped. That wait polls for cancellation and shutdown, so a busy main thread cannot hold the
 * worker for good.
 */
#include "shell/WorkItemEnumerator.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "core/Core.h"
#include "core/threading/ThreadUtils.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/Paneview.h"
#include "core/ShellErrors.h"
#include "shell/QelItemIdList.h"
#include "shell/SearchFolder.h"

namespace qel {

namespace {

// How often a waiting worker looks whether it should stop waiting.
constexpr std::chrono::milliseconds kEnumeratorWaitStep{20};

// One call handed to the main thread and the worker's wait for it.
struct TEnumeratorMainThreadCall {
  // Waiting changes either to Running on the main thread or to Dropped on the worker, both under
  // Lock, so just one side wins. Done follows only Running.
  enum class TPhase { Waiting, Running, Done, Dropped };
  std::mutex Lock;
  std::condition_variable Changed;
  TPhase Phase = TPhase::Waiting;
  // Written without the lock while Running, and read only after Done was seen under the lock,
  // which orders the two accesses.
  std::exception_ptr Error;
};

}  // namespace

TEnumerationClock TEnumerationClock::System() {
  TEnumerationClock clock;
  clock.Now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  };
  clock.Sleep = [](const std::chrono::milliseconds duration, const std::function<bool()>& cancelled) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (!cancelled() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(kEnumeratorWaitStep);
  };
  return clock;
}

bool EnumerationPassesEnd(const int pass, const bool networkFolder, const std::chrono::milliseconds duration,
                          const int found, const int foundBefore) {
  if (!networkFolder || pass >= TEnumerationPassRules::kMaxPasses) return true;
  // Strictly longer: a pass of 1,500 ms goes on, one of 1,501 ms ends the listing.
  if (duration > TEnumerationPassRules::kSlowPass) return true;
  // Finding 6 items at pass 5 after 6 at pass 4 ends it; the same repeat at pass 3 does not. A
  // count of zero never ends it here, so an empty network folder goes on to the last pass unless
  // one is slow.
  return pass >= TEnumerationPassRules::kFirstPassToCompare && found > 0 && found <= foundBefore;
}

int RunEnumerationPasses(const bool networkFolder, const std::function<int()>& runPass,
                         const std::function<bool()>& cancelled, const TEnumerationClock& clock) {
  int foundBefore = 0;
  for (int pass = 1;; ++pass) {
    if (pass > 1) {
      clock.Sleep(TEnumerationPassRules::kPause, cancelled);
      // The pass numbered here has not run yet, so it is not counted.
      if (cancelled()) return pass - 1;
    }
    const std::chrono::milliseconds start = clock.Now();
    const int found = runPass();
    // A cancelled pass counts as run, but its item count may be cut short and is not judged.
    if (cancelled()) return pass;
    if (EnumerationPassesEnd(pass, networkFolder, clock.Now() - start, found, foundBefore)) return pass;
    foundBefore = found;
  }
}

bool SynchronizeWithMainThreadUnless(TMainThreadCall call, const std::function<bool()>& abandon) {
  // Queueing and then waiting here would block the very thread that has to run the call.
  if (IsMainThread()) {
    call();
    return true;
  }
  using TPhase = TEnumeratorMainThreadCall::TPhase;
  // Shared with the queued closure, since the worker may give up and return long before the main
  // thread reaches it.
  const auto state = std::make_shared<TEnumeratorMainThreadCall>();
  QueueToMainThread([state, call = std::move(call)] {
    {
      const std::lock_guard lock(state->Lock);
      if (state->Phase == TPhase::Dropped) return;
      state->Phase = TPhase::Running;
    }
    try {
      call();
    } catch (...) {
      // Caught so that Done is still reached; otherwise the worker would wait without end, as a
      // Running call cannot be abandoned.
      state->Error = std::current_exception();
    }
    {
      const std::lock_guard lock(state->Lock);
      state->Phase = TPhase::Done;
    }
    state->Changed.notify_all();
  });
  std::unique_lock lock(state->Lock);
  while (state->Phase != TPhase::Done) {
    // Once the call runs it may use the caller's variables by reference, so only a call that has
    // not started may be left behind. The abandon function is called with the lock held and must
    // not come back to this state.
    if (state->Phase == TPhase::Waiting && abandon()) {
      state->Phase = TPhase::Dropped;
      return false;
    }
    // The wait is timed because nothing notifies when abandon's answer changes.
    state->Changed.wait_for(lock, kEnumeratorWaitStep);
  }
  if (state->Error) std::rethrow_exception(state->Error);
  return true;
}

// ---- TShellFolderEnumeratorWorkItem

TShellFolderEnumeratorWorkItem::TShellFolderEnumeratorWorkItem(TEnumerationChangeHandler handler,
                                                               const TPaneview& paneview)
    : fHandler(std::move(handler)),
      fPaneview(std::make_unique<TPaneview>(&paneview)),
      fClock(TEnumerationClock::System()) {
  fPaneview->SetShowErrorMessages(false);
  SetFireOnWorkDoneSynchronized(false);
}

TShellFolderEnumeratorWorkItem::~TShellFolderEnumeratorWorkItem() = default;

std::shared_ptr<TShellFolderEnumeratorWorkItem> TShellFolderEnumeratorWorkItem::CreateNoAdd(
    TEnumerationChangeHandler handler, const TPaneview& paneview) {
  return New<TShellFolderEnumeratorWorkItem>(std::move(handler), paneview);
}

std::shared_ptr<IWorkItem> TShellFolderEnumeratorWorkItem::CreateAndQueue(TEnumerationChangeHandler handler,
                                                                          const TPaneview& paneview) {
  std::shared_ptr<IWorkItem> item = CreateNoAdd(std::move(handler), paneview)->AsWorkItem();
  TWorkerThreadPool::Instance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

std::shared_ptr<IWorkItem> TShellFolderEnumeratorWorkItem::CreateAndQueue(TEnumerationChangeHandler handler,
                                                                          const std::shared_ptr<IItemIdList>& folder) {
  TPaneview paneview;
  paneview.SetFolderIdList(folder);
  return CreateAndQueue(std::move(handler), paneview);
}

bool TShellFolderEnumeratorWorkItem::Fire(const TEnumerationEvent event, const std::shared_ptr<IItemIdList>& item) {
  // The closure keeps the work item and its handler alive even if the call is dropped and stays in
  // the queue. This needs the item to be owned by a shared_ptr, as CreateNoAdd provides.
  const auto self = std::static_pointer_cast<TShellFolderEnumeratorWorkItem>(shared_from_this());
  return SynchronizeWithMainThreadUnless(
      [self, event, item] {
        // Cancellation may come between queueing and running. The handler is then skipped, yet
        // Fire still answers true because the call itself ran.
        if (self->IsCancellationRequested()) return;
        self->fHandler(*self, event, item, TQelItemIdList::NullItem());
      },
      [this] { return IsCancellationRequested() || ApplicationTerminating(); });
}

bool TShellFolderEnumeratorWorkItem::StreamChildren(const std::function<bool()>& stopped) {
  std::shared_ptr<IShellFolder> folder;
  try {
    folder = fPaneview->GetShellFolder();
  } catch (const EPaneviewError&) {
    return false;
  }
  const auto streaming = std::dynamic_pointer_cast<IStreamingShellFolder>(folder);
  if (!streaming) return false;
  streaming->EnumObjectsEach(
      kPaneviewEnumFlags,
      [&](const TItemIdList& child) {
        // The navigator is set to the child so that its filter and its absolute list apply to that
        // child.
        fPaneview->SetItemIdList(TQelItemIdList::Create(child));
        if (!fPaneview->FilterMatch()) return true;
        return WaitWhilePaused() && Fire(TEnumerationEvent::neAsyncResult, fPaneview->GetAbsoluteItemIdList());
      },
      stopped);
  // True even when the walk was cut short, so that DoWork does not list the folder a second time.
  return true;
}

void TShellFolderEnumeratorWorkItem::DoWork() {
  if (!fHandler) return;
  const auto stopped = [this] { return IsCancellationRequested() || ApplicationTerminating(); };
  // A folder that finds its children one by one (a search) shows each as it
  // is found, and its walk ends as soon as the enumeration is cancelled.
  if (StreamChildren(stopped)) {
    if (!stopped()) Fire(TEnumerationEvent::nePopulated, fPaneview->GetFolderIdList());
    return;
  }
  const TQelShellFolder special = fPaneview->GetSpecialFolder();
  const bool network = special == TQelShellFolder::SF_NETHOOD || special == TQelShellFolder::SF_NETWORK;
  RunEnumerationPasses(
      network,
      [&] {
        int found = 0;
        while (fPaneview->Next()) {
          ++found;
          TEnumerationEvent event = TEnumerationEvent::neAsyncResult;
          if (network)
            event = fPaneview->IsFolder() ? TEnumerationEvent::neFolderCreate : TEnumerationEvent::neFileCreate;
          // Given up only when cancelled or shutting down: no pass follows.
          if (!WaitWhilePaused() || !Fire(event, fPaneview->GetAbsoluteItemIdList())) break;
        }
        return found;
      },
      stopped, fClock);
  // Sent once after the last pass, not after each one.
  if (!stopped()) Fire(TEnumerationEvent::nePopulated, fPaneview->GetFolderIdList());
}

}  // namespace qel
