#pragma once
// The contracts between searches, the search container that registers them
// per presenter identifier, and the result lists that searches fill and views
// observe.

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Object.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/containers/ListInterfaces.h"
#include "core/threading/WorkerThreadPool.h"
#include "core/xml/Guid.h"
#include "filters/ExpressionInterfaces.h"
#include "model/PresenterIDs.h"
#include "model/ProgressControl.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/ScanRoots.h"
#include "options/global/ChangeEvent.h"

namespace qel {

using PHierarchicalObject = std::shared_ptr<IHierarchicalObject>;
// The results of one presenter, or the items a search could not search.
using IResultList = IConcurrentList<PHierarchicalObject>;
using PResultList = std::shared_ptr<IResultList>;

// Handlers of a search's or the container's state: (sender, new state), on
// the thread that changed the state. The sender lives for the call.
using TSearchStateEvent = TMulticastEvent<IInterface*, TSearchState>;
using TSearchStateHandler = TSearchStateEvent::THandler;

// Hash of presenter identifiers for the containers keyed by them.
struct TPresenterIDHash {
  [[nodiscard]] std::size_t operator()(const TGUID& pID) const noexcept {
    std::size_t hash = pID.D1;
    hash = hash * 31 + pID.D2;
    hash = hash * 31 + pID.D3;
    std::uint64_t tail = 0;
    std::memcpy(&tail, pID.D4.data(), sizeof tail);
    return hash ^ static_cast<std::size_t>(tail * 0x9E3779B97F4A7C15ULL);
  }
};

// A search's filter expression per presenter identifier.
using ISearchExpressions = ISimpleDictionary<TGUID, TExpressionPtr>;
// Presenter identifier to the result list of that presenter.
using ISearchCollection = IReadOnlyDictionary<TGUID, PResultList>;

// A status text that workers write and the user interface reads; neither
// side ever waits for the other.
class IHasStatusInformation : public virtual IInterface {
 public:
  virtual void SetStatusInformation(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetStatusInformation() const = 0;
};

using TResultCondition = std::function<bool(const PHierarchicalObject& pObject)>;

// An observer of a result list that follows it by index and never needs the
// objects of the hits added or removed: a list whose observers are all of
// this kind may keep its hits without their objects. Subscribed as an
// IObserver of the list, it hears changed items (tvoChanged) through Update
// and everything else through these calls, after the list's lock.
class ISearchResultRangeObserver : public virtual IInterface {
 public:
  // pCount items were added at pFirst on.
  virtual void RangeAdded(int pFirst, int pCount) = 0;
  // The items at these former indexes were removed, highest index first.
  virtual void RangeRemoved(std::span<const int> pFormerIndexes) = 0;
  // The list changed as a whole: cleared, sorted or reversed.
  virtual void RangeReset() = 0;
  // An observer that totals what it shows asks for the removed hits' objects
  // too (the list makes them for the report when it keeps hits compact):
  // it hears RangeRemovedItems instead of RangeRemoved.
  [[nodiscard]] virtual bool WantsRemovedItems() const { return false; }
  // pItems[i] was at pFormerIndexes[i], highest index first.
  virtual void RangeRemovedItems(std::span<const int> pFormerIndexes, std::span<const PHierarchicalObject> /*pItems*/) {
    RangeRemoved(pFormerIndexes);
  }
};

// Removes, in one pass, the items that a condition picks.
class IDeleteConditional : public virtual IInterface {
 public:
  // The condition runs under the list's lock and must not use the list.
  // pProgress may be empty; its cancel stops the pass.
  virtual void DeleteMatching(const TResultCondition& pCondition,
                              const std::shared_ptr<IQelProgressControl>& pProgress) = 0;
};

// One search: its state, its worker pool, its roots and paths, the errors
// met while searching.
class ISearch : public virtual IDisposable {
 public:
  virtual void SetScanErrors(PResultList pList) = 0;
  [[nodiscard]] virtual PResultList GetScanErrors() const = 0;
  // The search's own pool, made on first use; one pool per search.
  [[nodiscard]] virtual std::shared_ptr<TWorkerThreadPool> GetThreadPool() = 0;
  [[nodiscard]] virtual TSearchStateEvent& GetOnStateChanged() = 0;
  virtual void SetSearchRoots(std::shared_ptr<IScanRoots> pRoots) = 0;
  // Made on first use when none was set.
  [[nodiscard]] virtual std::shared_ptr<IScanRoots> GetSearchRoots() = 0;
  virtual void SetState(TSearchState pState) = 0;
  [[nodiscard]] virtual TSearchState GetState() const = 0;
  virtual void Reset() = 0;
  virtual void Start(const TPresenterIDs& pPresenterIDs) = 0;
  virtual void Stop() = 0;
  [[nodiscard]] virtual std::vector<std::string> GetSearchPaths() const = 0;
  // Empty when the search has no expressions.
  [[nodiscard]] virtual std::shared_ptr<ISearchExpressions> GetExpressions() = 0;
};

// The process-wide registry of searches and result lists per presenter
// identifier, with one state for all registered searches.
class ISearchContainer : public virtual IDisposable {
 public:
  [[nodiscard]] virtual std::shared_ptr<IScanRoots> GetSearchRoots() = 0;
  // Replaces what was registered under the identifiers; an identifier listed
  // twice raises the dictionary's duplicate error.
  virtual void RegisterSearch(const std::shared_ptr<ISearch>& pSearch, const TPresenterIDs& pPresenterIDs) = 0;
  // Stops, disposes and forgets the searches and result lists of the
  // identifiers; identifiers without a search are skipped.
  virtual void UnregisterSearches(const TPresenterIDs& pPresenterIDs) = 0;
  // A search from the service container, registered and started.
  virtual void StartNewSearch(const TPresenterIDs& pPresenterIDs, const TSearchStateHandler& pOnStateChanged) = 0;
  // Empty when none is registered.
  [[nodiscard]] virtual std::shared_ptr<ISearch> GetSearch(const TGUID& pPresenterID) const = 0;
  [[nodiscard]] virtual TSearchStateEvent& GetOnStateChanged() = 0;
  virtual void SetState(TSearchState pState) = 0;
  [[nodiscard]] virtual TSearchState GetState() const = 0;
  virtual void StopAllSearches() = 0;
  // Asking it for an identifier makes the identifier's result list.
  [[nodiscard]] virtual std::shared_ptr<ISearchCollection> GetSearchCollection() const = 0;
};

}  // namespace qel
