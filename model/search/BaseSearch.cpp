/*
 * Carries the run state of a search: a cancellation token, a worker pool built on demand, the
 * roots, the scan errors and the last path seen. Start installs a fresh token before it reports
 * ssSearching. A run ends either through the pool's all-done notice, which leads to ThreadsDone,
 * or through Stop, which cancels, drops the pool and reports the end itself. Pool, state and last
 * path each have their own lock, while token, roots and error list sit in slots that are loaded
 * and stored whole.
 */
#include "model/search/BaseSearch.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/logging/Debug.h"
#include "core/logging/TaskDialog.h"
#include "core/threading/CancellationToken.h"
#include "filters/MultiExpression.h"
#include "model/results/RootCollection.h"
#include "model/search/SearchContainer.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

constexpr int kBaseSearchPoolCpuLimit = 90;

// The default extensions of the Word, Excel and PowerPoint file types, in
// the order they are asked for.
constexpr std::array<std::string_view, 3> kOfficeContentReaderExtensions{"docx", "xlsx", "pptx"};

constexpr int kIFilterMissingContinue = 100;
constexpr int kIFilterMissingShowHelp = 101;
constexpr int kIFilterMissingAbort = 102;
constexpr std::string_view kIFilterHelpArticle = "7570";

// A static inside the function is built on the first call, so the slot is ready even for code that
// runs during static initialization.
TAtomicInterface<ISearch>& BaseSearchInstanceSlot() {
  static TAtomicInterface<ISearch> instance;
  return instance;
}

// One missing reader is enough for false: with docx and xlsx registered but not pptx, the third
// pass returns false.
bool OfficeContentReadersRegistered() {
  for (const auto extension : kOfficeContentReaderExtensions)
    if (!IsContentReaderRegistered(std::string(extension))) return false;
  return true;
}

TTaskDialogProperties IFilterMissingDialog() {
  TTaskDialogProperties dialog;
  dialog.DialogCaption = TProductInfo::Title();
  dialog.IconType = TQelDialogIcon::diQuestion;
  dialog.CheckBoxMessage = Translate("&Do not show again");
  dialog.MessageTitle = Translate("No file content reader for Office files is installed on your system.");
  dialog.MessageText =
      Translate("Your search results could be incomplete. Please check our knowledge base for further details.");
  dialog.CustomButtons().Add(Translate("Show more information"),
                             Translate("Open the knowledge base and show how to install the missing file handler"),
                             kIFilterMissingShowHelp);
  dialog.CustomButtons().Add(Translate("Continue"), Translate("Ignore this error and continue the current operation"),
                             kIFilterMissingContinue);
  dialog.CustomButtons().Add(Translate("Abort"), Translate("Abort the current operation"), kIFilterMissingAbort);
  dialog.DefaultButton = kIFilterMissingContinue;
  return dialog;
}

}  // namespace

TBaseSearch::TBaseSearch()
    : fScanErrors(TObservableConcurrentList<PHierarchicalObject>::CreateList(nullptr, 0)),
      fNumberOfProcessedItems(New<TConcurrentDictionary<std::string, TItemCount>>()) {}

// The pool's notice holds a bare pointer to this search, and callers of GetThreadPool may keep the
// pool alive longer. The notice is therefore removed here, outside fPoolLock, before the members
// go.
TBaseSearch::~TBaseSearch() {
  std::shared_ptr<TWorkerThreadPool> pool;
  {
    const std::lock_guard lock(fPoolLock);
    pool = std::move(fSearchThreadPool);
  }
  if (pool) pool->SetOnAllWorkItemsDone(nullptr);
}

// Threads that find the slot empty together may each resolve a search. Reading the slot again,
// instead of returning the resolved one, gives them the instance that was stored. Null when
// nothing can be resolved.
std::shared_ptr<ISearch> TBaseSearch::Instance() {
  auto& slot = BaseSearchInstanceSlot();
  if (auto search = slot.Load()) return search;
  std::shared_ptr<ISearch> resolved;
  if (!TQelGlobalContainer::TryResolve<ISearch>(resolved)) return nullptr;
  slot.SetIfEmpty(resolved);
  return slot.Load();
}

void TBaseSearch::DisposeInstance() { ReleaseInterfaceAtomically(BaseSearchInstanceSlot()); }

// Only signals the token; the pool and its notice stay until Stop or the destructor.
void TBaseSearch::Dispose() {
  if (const auto token = fCancellationToken.Load()) token->Cancel();
}

void TBaseSearch::SetScanErrors(PResultList pList) { fScanErrors.Store(std::move(pList)); }

PResultList TBaseSearch::GetScanErrors() const { return fScanErrors.Load(); }

// Builds a pool on the first request and again after CancelAndFreeThreadPool has taken the old
// one. The notice is set before the pool is handed out, so no work can finish without it.
std::shared_ptr<TWorkerThreadPool> TBaseSearch::GetThreadPool() {
  const std::lock_guard lock(fPoolLock);
  if (!fSearchThreadPool) {
    auto pool = NewThreadPool<TWorkerThreadPoolRefCounted>();
    pool->SetOnAllWorkItemsDone([this](bool) { ThreadsDone(); });
    pool->SetMaxCpuUsage(kBaseSearchPoolCpuLimit);
    fSearchThreadPool = std::move(pool);
  }
  return fSearchThreadPool;
}

TSearchStateEvent& TBaseSearch::GetOnStateChanged() { return fOnStateChanged; }

void TBaseSearch::SetSearchRoots(std::shared_ptr<IScanRoots> pRoots) { fSearchRoots.Store(std::move(pRoots)); }

std::shared_ptr<IScanRoots> TBaseSearch::GetSearchRoots() {
  EnsureInterfaceInitialized<IScanRoots>(fSearchRoots, [] { return New<TDSMCustomRoots>(); });
  return fSearchRoots.Load();
}

void TBaseSearch::SetState(TSearchState pState) {
  // A fill that ends while a search starts would otherwise tell the handlers
  // of the two changes in either order, leaving them with a state the
  // search is not in.
  const std::lock_guard lock(fStateLock);
  // Only a change is reported: if ThreadsDone has set ssFinished and Stop sets it again, exchange
  // returns ssFinished and no handler runs. Handlers run with fStateLock held, so they must not
  // wait for another thread that calls SetState.
  if (fState.exchange(pState) == pState) return;
  fOnStateChanged.Invoke(static_cast<ISearch*>(this), pState);
}

TSearchState TBaseSearch::GetState() const { return fState.load(); }

// The error list is emptied, not replaced, so whoever holds it sees it emptied too.
void TBaseSearch::Reset() {
  if (GetState() == TSearchState::ssSearching) Stop();
  if (const auto errors = GetScanErrors()) errors->Clear();
  const std::lock_guard lock(fLock);
  fLastSeenPath.clear();
}

// The token comes before the state change, so that a handler of ssSearching doesn't pick up the
// cancelled token of an earlier run.
void TBaseSearch::Start(const TPresenterIDs&) {
  SetCancellationToken(TCustomCancellationToken::Construct<TCancellationToken>());
  TSearchContainer::ResetRootAuthentication();
  SetState(TSearchState::ssSearching);
}

// The state must be set here, because the freed pool no longer has the notice that would call
// ThreadsDone.
void TBaseSearch::Stop() {
  CancelAndFreeThreadPool();
  SetState(TSearchState::ssFinished);
}

std::vector<std::string> TBaseSearch::GetSearchPaths() const { return fSearchPaths; }

// If the lock is taken, the path is dropped rather than making the caller wait; a later call
// brings a newer one.
void TBaseSearch::SetStatusInformation(const std::string& pValue) {
  const std::unique_lock lock(fLock, std::try_to_lock);
  if (lock.owns_lock()) fLastSeenPath = pValue;
}

// An empty result can also mean that the lock was busy, not that no path has been seen.
std::string TBaseSearch::GetStatusInformation() const {
  const std::unique_lock lock(fLock, std::try_to_lock);
  return lock.owns_lock() ? fLastSeenPath : std::string();
}

std::shared_ptr<ICancellationToken> TBaseSearch::GetCancellationToken() const { return fCancellationToken.Load(); }

void TBaseSearch::SetCancellationToken(std::shared_ptr<ICancellationToken> pToken) {
  fCancellationToken.Store(std::move(pToken));
}

std::shared_ptr<ISimpleDictionary<std::string, TItemCount>> TBaseSearch::GetNumberOfProcessedItems() const {
  return fNumberOfProcessedItems;
}

void TBaseSearch::ThreadsDone() {
  TDebug::DebugLog("TBaseSearch.ThreadsDone-> Setting state to finished");
  SetState(TSearchState::ssFinished);
  TDebug::DebugLog("TBaseSearch.ThreadsDone-> State set to finished successful");
}

void TBaseSearch::CancelAndFreeThreadPool() {
  if (const auto token = fCancellationToken.Load()) token->Cancel();
  if (const auto expressions = GetExpressions()) {
    for (const auto& entry : TDeletionSafeEnumerator<TPair<TGUID, TExpressionPtr>>::CreateEnumerable(
             expressions->GetEnumerator()))
      if (const auto cancellable = Supports<ICancellationToken>(entry.Value)) cancellable->Cancel();
  }
  std::shared_ptr<TWorkerThreadPool> pool;
  {
    const std::lock_guard lock(fPoolLock);
    pool = std::move(fSearchThreadPool);
  }
  // A pool on its way out must not end the next run through its all-done notice.
  if (pool) pool->SetOnAllWorkItemsDone(nullptr);
}

// Asks the option first, then the expression, then the registrations, and shows the dialog only if
// none of them settles it. With pCheckExpression false the expression is not looked at.
TModalResult TBaseSearch::CheckIfIFilterMissing(const TExpressionPtr& pExpression, bool pCheckExpression) {
  auto& options = TQELDiskSpaceGlobalOptions::Instance();
  if (!options.GetShowIFilterNotRegisteredWarning()) return TModalResult::mrContinue;
  if (pCheckExpression && !TExpressionHelper::IsFileContentSearchActive(pExpression)) return TModalResult::mrContinue;
  if (OfficeContentReadersRegistered()) return TModalResult::mrContinue;

  TTaskDialogProperties dialog = IFilterMissingDialog();
  const int answer = ShowTaskDialog(dialog);
  // The check box counts whichever button was chosen: ticked together with Abort, it stops this
  // run, and later calls return mrContinue without asking.
  options.SetShowIFilterNotRegisteredWarning(!dialog.CheckState);
  switch (answer) {
    // Opening the article also aborts, so the search doesn't go on without the readers.
    case kIFilterMissingShowHelp:
      OpenKnowledgeBaseArticle(std::string(kIFilterHelpArticle));
      return TModalResult::mrAbort;
    case kIFilterMissingAbort:
      return TModalResult::mrAbort;
    default:
      return TModalResult::mrContinue;
  }
}

}  // namespace qel
