#include "ntfs/search/LiveSearchResults.h"

#include <exception>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "model/ProgressControl.h"
#include "model/search/SearchResultList.h"
#include "ntfs/search/MftFileSystemData.h"
#include "ntfs/search/MftItemDataWrapper.h"
#include "ntfs/search/SearchWorkItems.h"

namespace qel {

namespace {

// An entry by its place: its folder's record number and its name.
struct TLiveEntryKey {
  std::int64_t Parent;
  std::string Name;
  friend bool operator==(const TLiveEntryKey&, const TLiveEntryKey&) = default;
};

struct TLiveEntryKeyHash {
  [[nodiscard]] std::size_t operator()(const TLiveEntryKey& pKey) const noexcept {
    return std::hash<std::string>{}(pKey.Name) ^ (std::hash<std::int64_t>{}(pKey.Parent) * 0x9E3779B97F4A7C15ULL);
  }
};

TLiveEntryKey LiveKeyOf(const TMftItemData& pRecord) {
  const auto& unique = pRecord.MftHardlinkData.MftUniqueHardlinkData;
  return {unique.ParentFRN, unique.Name};
}

std::vector<std::string> LiveSearchPaths(const IMftSearchOptions& pRequest) {
  const auto paths = pRequest.GetSearchPaths();
  return paths ? paths->ToArray() : std::vector<std::string>{};
}

}  // namespace

TLiveSearchResults::TLiveSearchResults(std::shared_ptr<IBaseMftRoot> pRoot,
                                       const std::shared_ptr<IMftSearchOptions>& pRequest)
    : fRoot(std::move(pRoot)),
      fChangeRoot(std::dynamic_pointer_cast<IFileChangeMftRoot>(fRoot)),
      fExpression(SearchItemModifiedExpression(*pRequest)),
      fUseNormalizedName(pRequest->GetFlags().Contains(TSearchFlag::MatchNormalizedText)),
      fFilesWanted(pRequest->GetFilterFlags().Contains(TSearchFilterFlag::FilesFilter)),
      fFoldersWanted(pRequest->GetFilterFlags().Contains(TSearchFilterFlag::FoldersFilter)),
      fSearchPaths(LiveSearchPaths(*pRequest)),
      fSearchedFiles(fRoot->GetFiles().get()) {}

void TLiveSearchResults::Start() {
  if (!fChangeRoot) return;
  {
    const std::weak_ptr<TLiveSearchResults> weak = weak_from_this();
    std::lock_guard lock(fLock);
    fAggregator = New<TUpdateAggregator>(
        [weak] {
          if (const auto self = weak.lock()) self->ProcessChanges();
        },
        true, kUpdateIntervalMs, true);
  }
  fChangeRoot->SubscribeToChanges(shared_from_this());
}

void TLiveSearchResults::Activate() {
  std::shared_ptr<TUpdateAggregator> aggregator;
  {
    std::lock_guard lock(fLock);
    if (fStopped) return;
    fActive = true;
    if (!fChanges.empty()) aggregator = fAggregator;
  }
  if (aggregator) aggregator->Execute();
}

void TLiveSearchResults::Stop() {
  if (fChangeRoot) fChangeRoot->UnsubscribeFromChanges(std::dynamic_pointer_cast<IMftItemDataObserver>(shared_from_this()));
  std::shared_ptr<TUpdateAggregator> aggregator;
  {
    std::lock_guard lock(fLock);
    aggregator = std::move(fAggregator);
  }
  if (aggregator) aggregator->Dispose();
  // A batch that already runs ends before the list may be touched by others.
  std::lock_guard batch(fBatchLock);
  std::vector<TChange> changes;
  {
    std::lock_guard lock(fLock);
    // What waits for a finished search is applied now: a rename is told as
    // the old name's removal and the new name's addition, and a batch may
    // have taken the removal alone; dropping the rest would leave the
    // renamed hit out of the list. A search stopped while it runs drops
    // them: its hits are not complete anyway.
    if (fActive) changes.swap(fChanges);
    fChanges.clear();
    fStopped = true;
    fActive = false;
  }
  if (!changes.empty()) ApplyChanges(changes);
}

bool TLiveSearchResults::IndexReplaced() const { return fRoot->GetFiles().get() != fSearchedFiles; }

void TLiveSearchResults::Update(const PMftItemData& pRecord, TElementOperation pOperation) {
  if (pRecord == nullptr) return;
  std::shared_ptr<TUpdateAggregator> aggregator;
  {
    std::lock_guard lock(fLock);
    if (fStopped) return;
    fChanges.push_back({pOperation, *pRecord});
    if (fActive) aggregator = fAggregator;
  }
  if (aggregator) aggregator->Execute();
}

bool TLiveSearchResults::IsWanted(const TMftItemData& pRecord) const {
  if (!(pRecord.Isfolder() ? fFoldersWanted : fFilesWanted)) return false;
  TMftItemDataWrapper wrapper(fRoot, fUseNormalizedName);
  wrapper.Assign(pRecord);
  if (!fSearchPaths.empty() && !TPath::IsSubPathOf(std::span<const std::string>(fSearchPaths), wrapper.GetFullPath(), false)) return false;
  try {
    return fExpression->Matches(wrapper)->Value() == TMatchResultValue::Match;
  } catch (const EOSError&) {
    return false;
  }
}

void TLiveSearchResults::ProcessChanges() {
  std::lock_guard batch(fBatchLock);
  std::vector<TChange> changes;
  {
    std::lock_guard lock(fLock);
    if (!fActive || fStopped) return;
    changes.swap(fChanges);
  }
  ApplyChanges(changes);
}

void TLiveSearchResults::ApplyChanges(const std::vector<TChange>& changes) {
  if (changes.empty()) return;
  // The last word on each place counts. Whatever the list shows there goes,
  // so that an entry the search found too, or one replaced, is not shown
  // twice; then the entries that are there now come back if they match.
  std::unordered_map<TLiveEntryKey, const TChange*, TLiveEntryKeyHash> last;
  for (const auto& change : changes) last[LiveKeyOf(change.Record)] = &change;
  const auto list = TBaseSearchWorkItem::ResultList();
  const IHierarchicalRoot* const root = fRoot.get();
  const auto shown = [&](const PHierarchicalObject& pHit) {
    const auto* hit = dynamic_cast<const TMftFileSystemData*>(pHit.get());
    if (hit == nullptr || hit->GetRoot().get() != root) return false;
    return last.contains({hit->GetParentMftRecordNumber(), hit->GetObjectName()});
  };
  // Hits kept without objects are tested by their entries: no object is
  // made for each hit at every batch of changes.
  std::unordered_set<std::int64_t> parents;
  for (const auto& [key, change] : last) parents.insert(key.Parent);
  const auto shownEntry = [&](const TSearchHitEntry& pEntry) {
    return pEntry.Root == root && parents.contains(pEntry.Parent) &&
           last.contains({pEntry.Parent, std::string(pEntry.Name)});
  };
  try {
    if (auto* const results = dynamic_cast<TSearchResultList*>(list.get())) {
      results->DeleteMatchingEntries(shown, shownEntry);
    } else if (const auto conditional = Supports<IDeleteConditional>(list)) {
      conditional->DeleteMatching(shown, New<TDummyProgressControl>());
    } else {
      for (const auto& hit : list->ToArray())
        if (shown(hit)) (void)list->Remove(hit);
    }
    std::vector<PHierarchicalObject> hits;
    for (const auto& [key, change] : last)
      if (change->Operation != TElementOperation::tvoRemove && IsWanted(change->Record))
        hits.push_back(TMftFileSystemData::Create(fRoot, change->Record));
    if (!hits.empty()) list->AddRange(std::move(hits));
  } catch (const std::exception& error) {
    TDebug::DebugLogException("TLiveSearchResults: changes not shown", &error);
  }
}

}  // namespace qel
