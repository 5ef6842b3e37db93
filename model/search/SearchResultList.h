#pragma once
// The result list of one presenter: search work items add to it from any
// thread, views observe it. Besides its own changes it passes on what the
// scan roots report as changed (tvoChanged) for as long as the roots belong
// to the search container's root collection, and it removes matching results
// in one pass under one lock. The hits added to it may be made in its
// arena, whose blocks it keeps for the next search.

#include <memory>
#include <mutex>
#include <vector>

#include "core/containers/ObservableConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/ScanRoots.h"
#include "model/search/ResultArena.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

class TSearchResultList : public TObservableConcurrentList<PHierarchicalObject>,
                          public virtual IRootObserver,
                          public virtual IObserver<PHierarchicalObject>,
                          public virtual IDeleteConditional,
                          public std::enable_shared_from_this<TSearchResultList> {
 public:
  TSearchResultList(TComparison<PHierarchicalObject> pComparison, int pCapacity);

  // The way result lists are made (the container passes no comparison and
  // capacity 0).
  static PResultList CreateList(TComparison<PHierarchicalObject> pComparison = nullptr, int pCapacity = 0);

  // Follows the container's root collection and every root already in it.
  void AfterConstruction() override;
  // Leaves the roots and the collection, then empties the list, reporting
  // each item removed.
  void Dispose() override;

  // Empties the list, reporting each item removed; then gives back memory
  // as ReleaseSurplus does.
  void Clear() override;
  // Ends a round of the arena (a search's hits let go): once the results
  // have shrunk, the arena gives back the blocks of the larger search, and an
  // empty list the room its items took.
  void ReleaseSurplus();

  // Observers hear tvoRemove for the item even when the list did not hold it
  // (a view may still show it); -1 then.
  int Remove(const PHierarchicalObject& pItem) override;

  // A root joining the collection (tvoAdd) is followed, one leaving it
  // (tvoRemove) no longer; other operations are ignored.
  void Update(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override;
  // Passes on tvoChanged only: results enter and leave through the list.
  void Update(const PHierarchicalObject& pItem, TElementOperation pOperation) override;

  // Walks from the last item to the first under the exclusive lock, removing
  // the items the condition picks and advancing the progress once per index
  // visited until it reports a cancel; then reports the removed items in the
  // order removed. Without a progress control one is made, its maximum the
  // item count.
  void DeleteMatching(const TResultCondition& pCondition,
                      const std::shared_ptr<IQelProgressControl>& pProgress) override;

  // Where the hits for this list are made; objects made in it keep their
  // memory after the list is gone.
  [[nodiscard]] const std::shared_ptr<TResultArena>& Arena() const noexcept { return fArena; }
  // The arena of pList when it is a result list of this kind; nullptr else.
  [[nodiscard]] static std::shared_ptr<TResultArena> ArenaOf(const PResultList& pList);

 private:
  class TRootFollower;

  // The root collection of the search container.
  [[nodiscard]] static std::shared_ptr<IScanRoots> ContainerRoots();
  void FollowRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot);
  void LeaveRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot);

  // Subscribed in place of the list, so that the roots never keep a list
  // alive that nobody else holds.
  std::shared_ptr<TRootFollower> fFollower;
  std::mutex fRootsLock;
  // The collection followed since AfterConstruction.
  std::shared_ptr<IScanRoots> fFollowedRoots;
  const std::shared_ptr<TResultArena> fArena = std::make_shared<TResultArena>();
};

}  // namespace qel
