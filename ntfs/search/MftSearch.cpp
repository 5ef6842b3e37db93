/*
 * Runs a search over the indexed roots and keeps its state in step with the indexing. StartSearch
 * drops the old search, picks the roots for the search paths and queues one work item per root on
 * a thread pool; when the last share of the run is given back, RunEnded marks the search finished
 * and activates the live results. If an index is still being filled or a location still being
 * added, the request waits behind fStartWaitsForIndex until a notice restarts it. Locations can be
 * added in the background through a list of pending entries. Pool, run, live results, pending
 * adds, expressions and events have a lock each.
 */
#include "ntfs/search/MftSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/MainThreadQueue.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/DelayedProcedure.h"
#include "core/threading/Processors.h"
#include "enumerators/VolumeInformation.h"
#include "model/PresenterIDs.h"
#include "model/ResultObservables.h"
#include "model/results/RootCollection.h"
#include "model/search/SearchContainer.h"
#include "model/search/SearchResultList.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/LiveSearchResults.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {

namespace {

constexpr int kMftSearchMaxCpuUsage = 50;

// Idle search threads stay: the next search starts on warm threads.
constexpr std::uint32_t kMftSearchThreadsNeverIdleOut = std::numeric_limits<std::uint32_t>::max();

// Threads a search may run at once: twice the processors, and no more than
// the options' MaximumThreads when the options give a positive number.
int MftSearchThreadLimit() {
  // With 8 processors the limit starts at 16. A MaximumThreads of 6 lowers it to 6, while 0 or a
  // negative number leaves it at 16.
  int limit = 2 * GetNumberOfProcessors();
  if (const auto* options = TQELCommonGlobalOptions::Instance()) {
    const int maximum = options->GetMaximumThreads();
    if (maximum > 0) limit = std::min(limit, maximum);
  }
  return std::max(limit, 1);
}

void MftSearchLog(const std::string& pLine) { TCommonMessageManager::WriteDebug(pLine); }

PResultList MftSearchResultList() {
  return TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);
}

// ssInitializing and the like by name, for the log.
std::string MftSearchStateName(TSearchState pState) { return EnumToString(pState); }

}  // namespace

// Subscribed to the roots in place of the engine, so that the roots never
// keep an engine alive that nobody else holds.
class TMftSearch::TRootFollower : public TInterfacedObject, public virtual IRootObserver {
 public:
  explicit TRootFollower(std::weak_ptr<TMftSearch> pSearch) : fSearch(std::move(pSearch)) {}

  void Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override {
    // A notice that comes after the engine is gone is dropped. While one is handled, the locked
    // pointer keeps the engine alive.
    if (const auto search = fSearch.lock()) search->Update(pRoot, pOperation);
  }

 private:
  const std::weak_ptr<TMftSearch> fSearch;
};

// Without a registry of its own the engine falls back to TMftRoots::Instance() when the roots are
// first asked for.
TMftSearch::TMftSearch() : TMftSearch(nullptr) {}

// The roots are not followed yet: weak_from_this is still empty inside a constructor, so
// GetSearchRoots does that on its first call.
TMftSearch::TMftSearch(std::shared_ptr<IScanRoots> pRegistry)
    : fRegistry(std::move(pRegistry)), fSearchProgress(New<TSearchProgress>()) {
  SetCancellationToken(TCustomCancellationToken::Construct<TCustomCancellationToken>());
  // A default request is stored so that the term and path checks have something to read before the
  // first StartSearch.
  fSearchOptions.Store(New<TMftSearchOptions>());
}

TMftSearch::~TMftSearch() {
  std::shared_ptr<TWorkerThreadPool> pool;
  {
    // The lock covers the move alone. The local pointer lets go of the pool at the end of the
    // destructor, when the lock is free again.
    const std::lock_guard lock(fPoolLock);
    pool = std::move(fPool);
  }
  // The pool's last release ends its threads; the items it drops leave
  // their run, which no longer reaches this engine.
}

std::shared_ptr<IMftSearch> TMftSearch::Instance() {
  return std::dynamic_pointer_cast<IMftSearch>(TBaseSearch::Instance());
}

// --- roots ---

std::shared_ptr<IScanRoots> TMftSearch::GetSearchRoots() {
  // The first caller sets up the registry, and others wait until that is done. Nothing in here may
  // call GetSearchRoots again, since call_once would then wait for itself; that is why the local
  // registry is used throughout. If the setup throws, the next call tries again.
  std::call_once(fRegistryFollowed, [this] {
    std::shared_ptr<IScanRoots> registry = fRegistry ? fRegistry : TMftRoots::Instance();
    TBaseSearch::SetSearchRoots(registry);
    fRootFollower = New<TRootFollower>(weak_from_this());
    if (const auto events = Supports<IRefreshEvent>(registry)) {
      events->SetRefreshEvent([weak = weak_from_this()](TObject*) {
        if (const auto search = weak.lock()) search->RestartSearch();
      });
    }
    for (const auto& root : *registry) FollowRoot(root);
  });
  return TBaseSearch::GetSearchRoots();
}

// A root that offers no IRootObservable is passed over, so its finished scan is not reported
// through the follower. fRootFollower must be set before, which the first GetSearchRoots call sees
// to.
void TMftSearch::FollowRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (const auto observable = Supports<IRootObservable>(pRoot)) observable->Subscribe(fRootFollower);
}

// Gives the roots to search, each once. With /data and /data/docs as search paths the second is
// skipped, because the root for /data holds its records too. A path with no root is logged and
// left out, so the result can be empty.
std::vector<std::shared_ptr<IHierarchicalRoot>> TMftSearch::GetUsedRoots() {
  std::vector<std::shared_ptr<IHierarchicalRoot>> roots;
  const auto registry = GetSearchRoots();
  const std::vector<std::string> paths = GetSearchPaths();
  for (const auto& path : paths) {
    // A path below another search path is covered by that path's root.
    const bool covered = std::any_of(paths.begin(), paths.end(),
                                     [&path](const std::string& other) { return TPath::IsSubPathOf(other, path, false); });
    if (covered) continue;
    // The exact lookup comes first. If it fails, the root with the longest path that holds the
    // folder is taken: for /data/docs/x, a root at /data/docs wins over one at /data.
    auto root = registry->GetRootForPath(path);
    // A folder inside a root is searched through that root, which limits
    // the records to those below the folder:
    // the innermost root that holds it.
    if (!root)
      for (const auto& candidate : *registry)
        if (TPath::IsSubPathOf(candidate->GetPath(), path, false) &&
            (!root || candidate->GetPath().size() > root->GetPath().size()))
          root = candidate;
    if (!root) {
      MftSearchLog("No root was assigned for lPath in GetUsedRoots: " + path);
      continue;
    }
    // Two search paths inside one root lead to the same root, which must not get two work items.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  return roots;
}

// Returns the root for the path, or null if none could be made. pMade is true just when this call
// created the root, which tells the caller whether the root is its own to take out again.
std::shared_ptr<IHierarchicalRoot> TMftSearch::FindOrMakeRoot(const std::string& pPath, bool pStartScan, bool& pMade) {
  pMade = false;
  const auto registry = GetSearchRoots();
  if (auto root = registry->GetRootForPath(pPath)) {
    MftSearchLog("TMftSearch.AddImage: GetRootByPath returned a root for path: " + pPath);
    return root;
  }
  MftSearchLog("TMftSearch.AddImage: GetRootByPath did not return a root for path: " + pPath);
  auto root = registry->CreateRootIfNotExists(pPath, true);
  if (!root) {
    MftSearchLog("TMftSearch.AddImage: CreateRootIfNotExists did not succeed for path: " + pPath);
    return nullptr;
  }
  MftSearchLog("TMftSearch.AddImage: CreateRootIfNotExists succeeded for path: " + pPath);
  pMade = true;
  // Followed before the scan starts, or the finish notice of a quick scan could be missed.
  FollowRoot(root);
  if (pStartScan) {
    MftSearchLog("Start indexing: " + root->GetPath());
    root->Scan();
  }
  return root;
}

// Works on the calling thread and hides whether the root was found or made; QueueAddImage does the
// same in the background.
std::shared_ptr<IHierarchicalRoot> TMftSearch::AddImage(const std::string& pPath, bool pStartScan) {
  bool made = false;
  return FindOrMakeRoot(pPath, pStartScan, made);
}

// Returns before the root exists. pAdded is called later on the main thread with the root or the
// error, and is dropped without a call if the location is removed or the engine disposed before
// the add ends. A second add for the same path joins the waiting entry, so one worker serves both.
void TMftSearch::QueueAddImage(const std::string& pPath, TImageAdded pAdded) {
  auto pending = std::make_shared<TPendingImage>();
  {
    const std::lock_guard lock(fPendingImagesLock);
    for (const auto& each : fPendingImages) {
      if (!IsSamePath(each->Path, pPath)) continue;
      // The add under way makes the one root; a removal before it ended is undone.
      each->Wanted = true;
      if (pAdded) each->Callers.push_back(std::move(pAdded));
      return;
    }
    pending->Path = pPath;
    if (pAdded) pending->Callers.push_back(std::move(pAdded));
    fPendingImages.push_back(pending);
  }
  try {
    (void)TDelayedProcedure::CreateAndQueue(
        [weak = weak_from_this(), pending] {
          if (const auto search = weak.lock()) search->AddPendingImage(pending);
        },
        nullptr);
  } catch (...) {
    // Without a worker the entry would stay in the list, and later adds for this path would join
    // it and wait for nothing.
    const std::lock_guard lock(fPendingImagesLock);
    std::erase(fPendingImages, pending);
    throw;
  }
}

// Worker side of QueueAddImage. Take an add, a removal while the root is being made, then another
// add: the worker finds the entry unwanted, takes its root out, goes round again, sees the entry
// wanted once more and makes a new root. Without the second add it erases the entry and returns.
void TMftSearch::AddPendingImage(const std::shared_ptr<TPendingImage>& pPending) {
  // A removal while the root was made takes it out again; an add after that
  // removal (which finds this entry) makes it anew. The entry leaves the list
  // only once this worker holds no root of it.
  for (;;) {
    {
      // The check and the erase share one lock, so an add cannot mark the entry as wanted in
      // between and be lost.
      const std::lock_guard lock(fPendingImagesLock);
      if (!pPending->Wanted) {
        std::erase(fPendingImages, pPending);
        return;
      }
    }
    std::shared_ptr<IHierarchicalRoot> root;
    std::exception_ptr error;
    bool made = false;
    try {
      // Scanned even when removed meanwhile: a new add may find it again
      // before this worker looks, and must find it scanning.
      root = FindOrMakeRoot(pPending->Path, false, made);
      // The scan is started here and not inside FindOrMakeRoot, so that root and made are already
      // set if Scan throws and the root can still be taken out below.
      if (root && made) {
        MftSearchLog("Start indexing: " + root->GetPath());
        root->Scan();
      }
    } catch (...) {
      // Kept for the callers, who get it on the main thread; an exception must not leave the loop,
      // or the entry would stay in the list.
      error = std::current_exception();
    }
    std::vector<TImageAdded> callers;
    bool kept = false;
    {
      const std::lock_guard lock(fPendingImagesLock);
      kept = pPending->Wanted;
      if (kept) {
        // The callbacks are taken out under the lock and run later without it, so a callback may
        // itself add or remove a location.
        callers.swap(pPending->Callers);
        std::erase(fPendingImages, pPending);
      }
    }
    if (kept) {
      // The root is in the registry and its fill started (or it failed): a
      // search that waited for it runs now.
      if (fStartWaitsForIndex.exchange(false)) RestartSearch();
      // A null root together with a null error means that the registry made no root for the path.
      if (!callers.empty())
        QueueToMainThread([callers = std::move(callers), root, error] {
          for (const auto& caller : callers) caller(root, error);
        });
      return;
    }
    // A root that was there before this add is left alone.
    if (root && made) {
      MftSearchLog("TMftSearch.AddImage: the location was removed while it was added: " + pPending->Path);
      GetSearchRoots()->Remove(root);
      root->Dispose();
    }
  }
}

// The entries stay in the list with no callers left; their workers erase them on seeing that they
// are no longer wanted.
void TMftSearch::CancelImageAdds() {
  const std::lock_guard lock(fPendingImagesLock);
  for (const auto& pending : fPendingImages) {
    pending->Wanted = false;
    pending->Callers.clear();
  }
}

// True if a search path is a pending location or lies below one. With /data/a pending, a search in
// /data/a/b has to wait, while a search in /data does not.
bool TMftSearch::SearchPathBeingAdded() const {
  const std::vector<std::string> paths = GetSearchPaths();
  const std::lock_guard lock(fPendingImagesLock);
  for (const auto& pending : fPendingImages) {
    if (!pending->Wanted) continue;
    for (const auto& path : paths)
      if (IsSamePath(pending->Path, path) || TPath::IsSubPathOf(pending->Path, path, false)) return true;
  }
  return false;
}

// A location whose add is still running is just marked as unwanted, whatever pForce says.
// Otherwise its root is removed from the registry and disposed.
void TMftSearch::RemoveImage(const std::string& pPath, bool pForce) {
  bool wasPending = false;
  {
    const std::lock_guard lock(fPendingImagesLock);
    for (const auto& pending : fPendingImages) {
      if (!pending->Wanted || !IsSamePath(pending->Path, pPath)) continue;
      // Its worker takes out the root it makes.
      pending->Wanted = false;
      pending->Callers.clear();
      wasPending = true;
    }
  }
  if (wasPending) {
    MftSearchLog("TMftSearch.RemoveImage: the location is removed before its add ended: " + pPath);
    // A search that waited for it need wait no longer.
    if (fStartWaitsForIndex.exchange(false)) RestartSearch();
    return;
  }
  const auto registry = GetSearchRoots();
  const auto root = registry->GetRootForPath(pPath);
  if (!root) {
    MftSearchLog("TMftSearch.RemoveImage: Root was not assigned for path: " + pPath);
    return;
  }
  // Without pForce, a root that has been scanned stays.
  if (!pForce && HasState(root->GetState(), rsScanned)) return;
  MftSearchLog("TMftSearch.RemoveImage: Root was assigned for path: " + pPath);
  // Taken out of the registry first, so that no later lookup hands out a disposed root.
  registry->Remove(root);
  root->Dispose();
}

void TMftSearch::RefreshRoots(const TSearchPaths& pPaths) {
  const auto registry = GetSearchRoots();
  for (const auto& path : GetSearchPaths()) {
    const auto root = registry->GetRootForPath(path);
    if (!root) continue;
    if (pPaths && TPath::ContainsRelatedPath(pPaths, path)) continue;
    if (const auto refreshable = Supports<IRefreshable>(root)) refreshable->Refresh(true);
  }
}

// Collects one flag per kind of location, so a SharePoint root next to a local one gives both.
// Roots with another prefix add nothing, and a drive that is neither remote nor removable counts
// as local.
TSearchFilterFlags TMftSearch::GetUsedRootFilterFlags() {
  TSearchFilterFlags flags;
  const auto prefixColumn = TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix);
  for (const auto& root : GetUsedRoots()) {
    const std::string prefix = root->GetFormattedString(prefixColumn);
    if (prefix == "sharepoint:") {
      flags.Include(TSearchFilterFlag::Sharepoint);
    } else if (prefix == "file:") {
      switch (TVolumeInformationCache::GetDriveInformation(root->GetPath())->DriveType()) {
        case TDriveType::dtRemote: flags.Include(TSearchFilterFlag::NetworkDrive); break;
        case TDriveType::dtRemovable: flags.Include(TSearchFilterFlag::ExternalDrive); break;
        default: flags.Include(TSearchFilterFlag::LocalDrive); break;
      }
    }
  }
  return flags;
}

// --- the request and the states ---

std::vector<std::string> TMftSearch::GetSearchPaths() const {
  const auto request = fSearchOptions.Load();
  const auto paths = request ? request->GetSearchPaths() : nullptr;
  return paths ? paths->ToArray() : std::vector<std::string>{};
}

std::string TMftSearch::SearchTermText() const {
  const auto request = fSearchOptions.Load();
  const auto filter = request ? request->GetFilter(TMftSearchFilterKind::Evaluated) : nullptr;
  // Trimming makes a filter of nothing but blanks count as no search term.
  return filter ? Trim(filter->ToString()) : std::string();
}

bool TMftSearch::NoSearchTerm() const { return SearchTermText().empty(); }

bool TMftSearch::NoSearchPath() const { return GetSearchPaths().empty(); }

// Does more than answer: it sets WaitForMft in the request even when it returns false, and
// GetProgress later reads that flag to split its scale. The first search path that passes the
// check decides, since the number of active scans is counted for the whole registry.
bool TMftSearch::RootEnumerationHasToBeFinished() {
  const auto registry = GetSearchRoots();
  if (!TMftRoots::IsMFTRootIncluded(registry)) return false;
  MftSearchLog("MftSearch.RootEnumerationHasToBeFinished: MftRoot included");
  std::vector<std::string> rootPaths;
  for (const auto& root : *registry) rootPaths.push_back(root->GetPath());
  const auto request = fSearchOptions.Load();
  for (const auto& path : GetSearchPaths()) {
    if (!TPath::IsSubPathOf(rootPaths, path, false)) continue;
    MftSearchLog("MftSearch.RootEnumerationHasToBeFinished: setflag WaitForMFT");
    request->IncludeFlag(TSearchFlag::WaitForMft);
    if (TDSMCustomRoots::ActiveScans(registry) > 0) {
      MftSearchLog("MftSearch.RootEnumerationHasToBeFinished: active scans!");
      return true;
    }
    return false;
  }
  return false;
}

// Turns a wish to search into the state that is possible now. The order matters: a missing term or
// path is settled first, so that such a request is not held back for a location being added.
// pState comes back unchanged if nothing stands in the way.
TSearchState TMftSearch::CorrectedState(TSearchState pState) {
  if (NoSearchTerm()) {
    MftSearchLog("TMftSearch.SetState: NoSearchTerm is true");
    if (TDSMCustomRoots::ActiveScans(GetSearchRoots()) > 0) {
      MftSearchLog("lState is set to ssInitializing");
      return TSearchState::ssInitializing;
    }
    MftSearchLog("lState is set to ssDiscarded");
    return TSearchState::ssDiscarded;
  }
  if (NoSearchPath()) {
    MftSearchLog("TMftSearch.SetState: NoSearchPath is true, set lState to ssDiscarded");
    return TSearchState::ssDiscarded;
  }
  if (SearchPathBeingAdded()) {
    MftSearchLog("TMftSearch.SetState: a search path is being added, set lState to ssInitializing");
    return TSearchState::ssInitializing;
  }
  if (RootEnumerationHasToBeFinished()) {
    MftSearchLog("TMftSearch.SetState: RootEnumerationHasToBeFinished is true, set lState to ssInitializing");
    return TSearchState::ssInitializing;
  }
  return pState;
}

// The three end states are taken as they are, while ssInitializing and ssSearching go through
// CorrectedState. A caller that asks for ssSearching must therefore read GetState afterwards, as
// StartSearch does.
void TMftSearch::SetState(TSearchState pState) {
  if (pState == GetState()) {
    MftSearchLog("TMftSearch.SetState: Current state and pValue are identical, exiting.");
    MftSearchLog("State: " + MftSearchStateName(pState));
    return;
  }
  switch (pState) {
    case TSearchState::ssStopped:
    case TSearchState::ssDiscarded:
    case TSearchState::ssFinished:
      MftSearchLog("TMftSearch.SetState: pValue = " + MftSearchStateName(pState) + ", call inherited method");
      TBaseSearch::SetState(pState);
      return;
    case TSearchState::ssInitializing:
    case TSearchState::ssSearching: break;
  }
  // The test for an identical state looked at the requested one. Asking for ssSearching while in
  // ssInitializing gets here and may be turned back into ssInitializing.
  const TSearchState corrected = CorrectedState(pState);
  MftSearchLog("Calling inherited SetState for lState");
  TBaseSearch::SetState(corrected);
}

// Starts a search for the request, or leaves it waiting for the index. The old search is dropped
// before the request is checked, so a null request throws with the engine already discarded.
void TMftSearch::StartSearch(const std::shared_ptr<IMftSearchOptions>& pSearchOptions) {
  MftSearchLog("StartSearch: Discarding old search");
  DiscardSearch();
  if (!pSearchOptions) throw EArgumentNilException("pSearchOptions");
  fSearchOptions.Store(pSearchOptions);
  fSearchProgress->Clear();

  MftSearchLog("StartSearch: Retrieving roots from GetUsedRoots method");
  auto roots = GetUsedRoots();
  // A location being added has no root yet: the search waits for it.
  const bool adding = SearchPathBeingAdded();
  // The state stays at ssDiscarded here, as DiscardSearch left it.
  if (roots.empty() && !adding) {
    MftSearchLog("StartSearch: lUsedRoots.Count is 0 -> exit");
    return;
  }
  SetState(TSearchState::ssSearching);
  // SetState may have chosen another state. In ssInitializing the request is kept waiting; in
  // ssDiscarded, for instance without a term, the start just ends.
  if (GetState() != TSearchState::ssSearching) {
    MftSearchLog("State is not ssSearching");
    if (GetState() == TSearchState::ssInitializing) WaitForIndex();
    return;
  }
  // The add ended since the roots were looked up: its root is there now.
  if (adding) roots = GetUsedRoots();
  Start({});
  // Must come before the items are queued: the end of the run activates what is in fLiveResults,
  // and a quick run could otherwise end with the list still empty.
  StartLiveResults(roots, pSearchOptions);

  const auto filter = pSearchOptions->GetFilter(TMftSearchFilterKind::Evaluated);
  const std::string term = filter ? Trim(filter->ToString()) : std::string();
  MftSearchLog("Start searching: " + term);
  MftSearchLog("Search Expression to MS Search query: " + (filter ? Trim(filter->ToSearchQuery()) : std::string()));
  MftSearchLog("Search Expression to JSON string: " + (filter ? Trim(filter->ToJSON()) : std::string()));
  TCommonMessageManager::WriteDebug("<SEARCH START: Search term: \"" + term + "\">");

  // Set before the run opens, because RunEnded measures the duration from it.
  fTickCountBefore.store(TSystem::TickCount());
  const auto self = std::dynamic_pointer_cast<IMftSearch>(shared_from_this());
  // A changed option reaches this search; the work items read the limit
  // that is kept, not the options.
  fThreadLimit.store(MftSearchThreadLimit());
  const auto pool = GetThreadPool();
  // The starter's share keeps the run open until every root's item is
  // queued, however fast the items end.
  auto starter = OpenRun();
  for (const auto& root : roots) {
    auto item = TBaseSearchWorkItem::CreateForSearch(self, root);
    // The progress learns of the root before its item is queued, since the item may start on
    // another thread at once.
    fSearchProgress->IncMarquee();
    fSearchProgress->AddRoot(root, pSearchOptions->GetFilterFlags());
    pool->AddWorkItem(std::move(item), TPriority::Normal);
  }
  // If no root was queued, the starter holds the last share and the run ends with this call.
  starter.Leave();
}

TSearchRun::TShare TMftSearch::OpenRun() {
  const auto run = std::make_shared<TSearchRun>(
      GetCancellationToken(), [weak = weak_from_this()](const TSearchRun& pEnded) {
        if (const auto search = std::dynamic_pointer_cast<TMftSearch>(weak.lock())) search->RunEnded(pEnded);
      });
  // The share is taken before the run is stored in fCurrentRun, so other threads never find a run
  // that nobody holds open.
  auto share = TSearchRun::Join(run);
  // A run this one replaces was cancelled; it ends on its own once its items
  // have left it.
  const std::lock_guard lock(fRunLock);
  fCurrentRun = run;
  return share;
}

TSearchRun::TShare TMftSearch::JoinSearchRun() {
  const std::lock_guard lock(fRunLock);
  // fCurrentRun is null once a run has ended, so Join may be given null here.
  return TSearchRun::Join(fCurrentRun);
}

// Called when a run has lost its last share. A cancelled run writes its log line and nothing more,
// because Stop and DiscardSearch set the state themselves.
void TMftSearch::RunEnded(const TSearchRun& pRun) {
  bool current = false;
  {
    const std::lock_guard lock(fRunLock);
    // Compared by address: a run that was replaced must neither clear its successor nor mark it as
    // finished.
    current = fCurrentRun.get() == &pRun;
    if (current) fCurrentRun.reset();
  }
  if (pRun.Token() && pRun.Token()->IsCancellationRequested()) {
    // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 0x00000010 it gives
    // 32 ms.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(TSystem::TickCount()) -
                                                   static_cast<std::uint32_t>(fTickCountBefore.load()));
    WriteRunEnd(true, elapsed);
    return;
  }
  if (current) ThreadsDone();
}

// Marks first and checks again afterwards. If the scan ended between the choice of the state and
// the mark, Update found no mark and did nothing; the second check then no longer gives
// ssInitializing, and the search starts from here.
void TMftSearch::WaitForIndex() {
  fStartWaitsForIndex.store(true);
  // A fill that ended after the state was chosen gave its notice before the
  // request was marked as waiting: start it now instead.
  if (CorrectedState(TSearchState::ssSearching) == TSearchState::ssInitializing) return;
  // The exchange hands the mark to one taker, so a notice arriving at the same moment does not
  // start the search a second time.
  if (fStartWaitsForIndex.exchange(false)) RestartSearch();
}

// Starts the same request object again, so flags set during the earlier start, such as WaitForMft,
// are still in it.
void TMftSearch::RestartSearch() {
  if (const auto request = fSearchOptions.Load()) StartSearch(request);
}

// Makes a follower of changes for each root that is both an index root and one that reports file
// changes; other roots keep the hits their work item finds. The list is replaced as a whole, so
// StopLiveResults must have run before, which DiscardSearch sees to.
void TMftSearch::StartLiveResults(const std::vector<std::shared_ptr<IHierarchicalRoot>>& pRoots,
                                  const std::shared_ptr<IMftSearchOptions>& pRequest) {
  std::vector<std::shared_ptr<TLiveSearchResults>> live;
  for (const auto& root : pRoots) {
    const auto indexRoot = std::dynamic_pointer_cast<IBaseMftRoot>(root);
    if (!indexRoot || !std::dynamic_pointer_cast<IFileChangeMftRoot>(root)) continue;
    live.push_back(New<TLiveSearchResults>(indexRoot, pRequest));
    live.back()->Start();
  }
  const std::lock_guard lock(fLiveResultsLock);
  fLiveResults = std::move(live);
}

void TMftSearch::StopLiveResults() {
  std::vector<std::shared_ptr<TLiveSearchResults>> live;
  {
    const std::lock_guard lock(fLiveResultsLock);
    // The list is swapped out under the lock and stopped outside it, so other threads need not
    // wait for the lock while Stop runs.
    live.swap(fLiveResults);
  }
  for (const auto& item : live) item->Stop();
}

// The mark is cleared first, or an index that finishes now could restart the search being dropped.
// The pool is cancelled before the list is cleared; in the other order, running items could put
// hits into the emptied list. The clear events fire just when there were hits.
void TMftSearch::DiscardSearch() {
  fStartWaitsForIndex.store(false);
  StopLiveResults();
  CancelAndFreeThreadPool();
  ForgetExpressions();
  SetState(TSearchState::ssDiscarded);
  const auto list = MftSearchResultList();
  if (list->GetCount() > 0)
    ClearResultList();
  else if (auto* const results = dynamic_cast<TSearchResultList*>(list.get()))
    // A search without hits ends a round of the list's memory as a clear does.
    results->ReleaseSurplus();
}

// Unlike DiscardSearch this leaves the hits in the result list.
void TMftSearch::Stop() {
  fStartWaitsForIndex.store(false);
  StopLiveResults();
  CancelAndFreeThreadPool();
  ForgetExpressions();
  SetState(TSearchState::ssStopped);
}

// Just requests cancellation; it neither waits for the items nor changes the state.
void TMftSearch::Terminate() {
  if (const auto token = GetCancellationToken()) token->Cancel();
}

void TMftSearch::Dispose() {
  // Done first, so that the workers of pending adds take out the roots they make instead of
  // keeping them.
  CancelImageAdds();
  TBaseSearch::Dispose();
  std::shared_ptr<TWorkerThreadPool> pool;
  {
    const std::lock_guard lock(fPoolLock);
    // Moving the pool out means that a second Dispose, or the destructor, finds none. The threads
    // are ended without the lock, since one of them may be asking for the pool.
    pool = std::move(fPool);
  }
  if (!pool) return;
  pool->TerminateAllThreads(true);
}

void TMftSearch::ClearResultList() {
  // The handler is a copy taken under its lock and called outside it, so it may replace the events
  // itself. Each event is read right before its call, so a change made by the first handler
  // already counts for the second.
  const TNotifyEvent before = GetOnBeforeClearResultList();
  if (before) before(this);
  MftSearchResultList()->Clear();
  const TNotifyEvent after = GetOnAfterClearResultList();
  if (after) after(this);
}

void TMftSearch::ThreadsDone() {
  // Measured before the state changes, so the time spent by those who react to ssFinished is not
  // counted.
  const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(TSystem::TickCount()) -
                                                 static_cast<std::uint32_t>(fTickCountBefore.load()));
  SetState(TSearchState::ssFinished);
  std::vector<std::shared_ptr<TLiveSearchResults>> live;
  {
    const std::lock_guard lock(fLiveResultsLock);
    // Copied and not swapped out, because Update and StopLiveResults still need the list after the
    // run.
    live = fLiveResults;
  }
  for (const auto& item : live) item->Activate();
  // A difference of 2^31 ms or more, about 25 days, turns negative as a signed number and is not
  // logged.
  if (elapsed >= 0) WriteRunEnd(false, elapsed);
}

void TMftSearch::WriteRunEnd(bool pCancelled, std::int32_t pElapsed) const {
  TCommonMessageManager::WriteDebug(std::string(pCancelled ? "<SEARCH CANCELED" : "<SEARCH FINISHED") +
                                    ": Duration: " + Format("%d ms", {pElapsed}) + ". Search term: \"" +
                                    SearchTermText() + "\">");
}

// Handles the end of a scan. It starts the waiting request if there is one; otherwise it runs the
// search again if the live results of this root say that their index was replaced.
void TMftSearch::Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) {
  if (pOperation != TElementOperation::tvoFinished || !pRoot) return;
  const auto indicator = Supports<ICancellationIndicator>(pRoot);
  // A cancelled scan leaves a waiting request waiting. A root that offers no cancellation
  // indicator counts as finished.
  if (indicator && indicator->IsCancellationRequested()) {
    MftSearchLog("Indexing has been canceled: " + pRoot->GetPath());
    return;
  }
  MftSearchLog("Indexing finished: " + pRoot->GetPath());
  // Only a request that waits for the index starts here: a new engine is
  // in ssInitializing too, and a search started from here would race with
  // the caller's first StartSearch.
  if (fStartWaitsForIndex.exchange(false)) {
    if (const auto request = fSearchOptions.Load()) StartSearch(request);
    return;
  }
  // The hits of the replaced index name folders by numbers that the new
  // one gives to others.
  bool replaced = false;
  {
    const std::lock_guard lock(fLiveResultsLock);
    for (const auto& item : fLiveResults)
      replaced = replaced || (item->Root().get() == Supports<IBaseMftRoot>(pRoot).get() && item->IndexReplaced());
  }
  // Called after the lock is released, because StartSearch takes fLiveResultsLock again through
  // StopLiveResults.
  if (replaced) RestartSearch();
}

// --- pool, expressions, progress, events ---

std::shared_ptr<TWorkerThreadPool> TMftSearch::GetThreadPool() {
  // Creates the pool on first use and sets its limits on each call, so a limit stored by a later
  // StartSearch reaches a pool that already exists.
  std::shared_ptr<TWorkerThreadPool> pool;
  {
    const std::lock_guard lock(fPoolLock);
    if (!fPool) {
      fPool = NewThreadPool<TWorkerThreadPoolRefCounted>();
      fPool->SetMaxIdleTime(kMftSearchThreadsNeverIdleOut);
      // Needed if the pool is asked for before a StartSearch has stored a limit.
      if (fThreadLimit.load() < 1) fThreadLimit.store(MftSearchThreadLimit());
    }
    pool = fPool;
  }
  const int limit = fThreadLimit.load();
  pool->SetMaxCpuUsage(kMftSearchMaxCpuUsage);
  pool->SetThreadCeiling(limit);
  pool->SetMaxRunningThreads(limit);
  // With 8 processors and a limit of 16 the pool keeps at least 8 threads; with a limit of 6 it
  // keeps 6.
  if (pool->MinWorkerThreads() < std::min(GetNumberOfProcessors(), limit))
    pool->SetMinWorkerThreads(std::min(GetNumberOfProcessors(), limit));
  return pool;
}

// Builds the dictionary once per request and hands the same one to later callers. The cache is
// matched by the request pointer, so a new request object leads to a new dictionary even if its
// filter is equal. Without a request the dictionary is empty.
std::shared_ptr<ISearchExpressions> TMftSearch::GetExpressions() {
  const auto request = fSearchOptions.Load();
  const std::lock_guard lock(fExpressionsLock);
  if (fExpressions && request == fExpressionsRequest) return fExpressions;
  auto expressions = New<TConcurrentDictionary<TGUID, TExpressionPtr, TPresenterIDHash>>();
  if (request)
    expressions->AddOrSetValue(presenter_ids::Results, request->GetFilter(TMftSearchFilterKind::Evaluated));
  fExpressionsRequest = request;
  fExpressions = expressions;
  return expressions;
}

// Both pointers are dropped, so the cache does not keep an old request alive.
void TMftSearch::ForgetExpressions() {
  const std::lock_guard lock(fExpressionsLock);
  fExpressionsRequest.reset();
  fExpressions.reset();
}

// With WaitForMft set, indexing fills the lower half of the scale and searching the upper half: 60
// percent indexed shows as 30, and 60 percent searched as 80. A value of -1 is passed on as it is
// and not halved.
int TMftSearch::GetProgress() {
  const auto request = fSearchOptions.Load();
  const bool waitForMft = request && request->GetFlags().Contains(TSearchFlag::WaitForMft);
  if (!waitForMft) return fSearchProgress->GetPercent();
  const auto registry = GetSearchRoots();
  if (TDSMCustomRoots::ActiveScans(registry) < 1) {
    const int percent = fSearchProgress->GetPercent();
    // In the default rounding mode nearbyint rounds halves to the even number, so 25 percent gives
    // 12 and 27 gives 14, before the 50 is added.
    return percent == -1 ? -1 : static_cast<int>(std::nearbyint(percent / 2.0)) + 50;
  }
  const auto progressive = Supports<IProgressive>(registry);
  const int percent = progressive ? progressive->GetProgress() : -1;
  return percent == -1 ? -1 : static_cast<int>(std::nearbyint(percent / 2.0));
}

void TMftSearch::SetOnBeforeClearResultList(TNotifyEvent pEvent) {
  const std::lock_guard lock(fEventsLock);
  fOnBeforeClearResultList = std::move(pEvent);
}

TNotifyEvent TMftSearch::GetOnBeforeClearResultList() const {
  const std::lock_guard lock(fEventsLock);
  // Returns a copy made under the lock, so the caller can run it while another thread sets a new
  // handler.
  return fOnBeforeClearResultList;
}

void TMftSearch::SetOnAfterClearResultList(TNotifyEvent pEvent) {
  const std::lock_guard lock(fEventsLock);
  fOnAfterClearResultList = std::move(pEvent);
}

TNotifyEvent TMftSearch::GetOnAfterClearResultList() const {
  const std::lock_guard lock(fEventsLock);
  return fOnAfterClearResultList;
}

}  // namespace qel
