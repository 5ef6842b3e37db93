#pragma once
// Keeps the open result list of a search current after the fills of its
// roots have ended. A search work item follows its root only while the root
// is being filled; after that, a live root applies the changes of its place
// to its index and tells what they did to it (entries added, replaced,
// removed). One of these per searched live root hears that, and once the
// search has finished, passes it on to the result list in batches: hits of
// removed or replaced entries go, added and replaced entries that match the
// search come in as hits. What it hears while the search still runs waits
// for its end, so that a hit is never added twice.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/threading/UpdateAggregator.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "ntfs/search/MftSearchInterfaces.h"

namespace qel {

class TLiveSearchResults : public TInterfacedObject,
                           public virtual IMftItemDataObserver,
                           public std::enable_shared_from_this<TLiveSearchResults> {
 public:
  // Changes are passed on at most this often; the first after a quiet while
  // at once.
  static constexpr int kUpdateIntervalMs = 100;

  // For the request's search over the root; follows nothing until Start.
  TLiveSearchResults(std::shared_ptr<IBaseMftRoot> pRoot, const std::shared_ptr<IMftSearchOptions>& pRequest);

  // Subscribes to the root's changes, before the search reads the index.
  void Start();
  // The search has finished: what came meanwhile goes to the list, and from
  // now on every change.
  void Activate();
  // Unsubscribes; what waits for a finished search is applied before it
  // returns, and no batch runs once it has returned.
  void Stop();

  [[nodiscard]] const std::shared_ptr<IBaseMftRoot>& Root() const noexcept { return fRoot; }
  // The root no longer holds the index the search read: a refill replaced it.
  [[nodiscard]] bool IndexReplaced() const;

  // A change of the root's index; from the thread that applied it.
  void Update(const PMftItemData& pRecord, TElementOperation pOperation) override;

 private:
  struct TChange {
    TElementOperation Operation;
    TMftItemData Record;
  };

  void ProcessChanges();
  // One batch: the hits at every place the changes name go, and the entries
  // there now come back if they match. Called with fBatchLock held.
  void ApplyChanges(const std::vector<TChange>& changes);
  [[nodiscard]] bool IsWanted(const TMftItemData& pRecord) const;

  const std::shared_ptr<IBaseMftRoot> fRoot;
  const std::shared_ptr<IFileChangeMftRoot> fChangeRoot;
  const std::shared_ptr<IMultiExpression> fExpression;
  const bool fUseNormalizedName;
  const bool fFilesWanted;
  const bool fFoldersWanted;
  const std::vector<std::string> fSearchPaths;
  // The file dictionary the search read, only compared.
  const IFileDictionary* const fSearchedFiles;

  std::mutex fLock;
  bool fActive = false;
  bool fStopped = false;
  std::vector<TChange> fChanges;
  std::shared_ptr<TUpdateAggregator> fAggregator;
  // Held while a batch runs, so that Stop waits for it.
  std::mutex fBatchLock;
};

}  // namespace qel
