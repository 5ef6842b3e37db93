/*
 * Copies the list's hits once, makes sort keys from that copy and returns list indexes in key
 * order. The copy is complete before the first key is made, so keying and sorting need no lock on
 * the list. A row is filled from the hit's source where that can tell, otherwise from an object.
 * Rows may be read on several threads at once: the reader shares the constant copy and writes just
 * to the row and scratch handed to it.
 */
#include "model/search/SearchResultSortOrder.h"

#include <limits>
#include <memory>
#include <optional>

#include "columns/MetaDataHelper.h"
#include "core/Exceptions.h"
#include "model/results/ViewModelProviderSortKeys.h"

namespace qel {
namespace {

using TOrderKeys = TViewModelSortKeys;

// The hits as the sort reads them, taken under the list's lock in one go:
// the records, the sources they name (held, so that the names they keep
// stay valid), and the objects of hits kept as objects (a record's Position
// then indexes Objects).
struct TSortedHits {
  // In list order, one per hit, so a record's index here is the list index that the sort returns.
  std::vector<TSearchHitRecord> Records;
  std::vector<std::shared_ptr<const ISearchHitSource>> Sources;
  std::vector<PHierarchicalObject> Objects;
};

TSortedHits TakeSortedHits(const TSearchResultList& pList) {
  TSortedHits hits;
  pList.ReadHits([&hits](const TSearchHitStore& pStore) {
    hits.Records.reserve(pStore.Count());
    for (std::size_t i = 0; i < pStore.Count(); ++i) {
      TSearchHitRecord record = pStore.RecordAt(i);
      if (record.Source == TSearchHitStore::kObjectSource) {
        // Renumbers the hit for the copy: the first object hit gets 0 even if it stands at list
        // index 5.
        record.Position = static_cast<std::uint32_t>(hits.Objects.size());
        hits.Objects.push_back(pStore.Get(i));
      } else {
        // Sources is indexed by the record's source number. With numbers 0 and 2 in use it grows
        // to three entries and entry 1 stays null, which no record refers to.
        if (record.Source >= hits.Sources.size()) hits.Sources.resize(record.Source + std::size_t{1});
        if (!hits.Sources[record.Source]) hits.Sources[record.Source] = pStore.SourceAt(record.Source);
      }
      hits.Records.push_back(record);
    }
  });
  return hits;
}

// Reads the row from the hit's source; false when the source cannot tell
// what the rule needs.
bool ReadFromSource(const ISearchHitSource& pSource, const std::uint32_t pPosition, const TViewType pColumn,
                    const TOrderKeys::TRule pRule, TOrderKeys::TRow& pRow) {
  const auto name = pSource.Name(pPosition);
  if (!name) return false;
  pRow.Present = true;
  pRow.Name = *name;
  // The name is a view into the source's store, valid as long as the copy holds the source.
  pRow.NameStays = true;
  pRow.ResultObject = true;
  switch (pRule) {
    case TOrderKeys::TRule::Name: {
      const auto folder = pSource.IsFolder(pPosition);
      if (!folder) return false;
      pRow.Folder = *folder;
      return true;
    }
    case TOrderKeys::TRule::Signed:
    case TOrderKeys::TRule::FileTime: {
      const auto value = pSource.PlainValue(pPosition, pColumn);
      if (!value) return false;
      pRow.Value = *value;
      return true;
    }
    case TOrderKeys::TRule::Text: return false;
  }
  return false;
}

}  // namespace

std::vector<std::uint32_t> SortResultListOrder(const TSearchResultList& pList, const TShellColumnId& pColumn,
                                               const TSortDirection pDirection, const bool pFilterActive,
                                               const std::function<bool()>& pCancelled) {
  if (!TOrderKeys::HasRule(pColumn, pFilterActive))
    throw EArgumentException("the column has no sort keys: " + pColumn.ToString());
  const TViewType viewType = TMetaDataHelper::GetViewType(pColumn);
  const bool descending = pDirection == TSortDirection::sdDescending;
  const TOrderKeys::TCancelled& cancelled = pCancelled;
  const TSortedHits hits = TakeSortedHits(pList);
  if (hits.Records.size() > std::numeric_limits<std::uint32_t>::max())
    throw EArgumentException("too many hits to sort by index");

  const auto read = [&](const std::size_t pIndex, const TOrderKeys::TRule pRule, TOrderKeys::TRow& pRow,
                        TOrderKeys::TScratch& pScratch) {
    const TSearchHitRecord& record = hits.Records[pIndex];
    // A null object leaves the row as it was handed in.
    if (record.Source == TSearchHitStore::kObjectSource) {
      if (const auto& object = hits.Objects[record.Position])
        TOrderKeys::ReadItem(*object, pColumn, pRule, pRow, pScratch);
      return;
    }
    const ISearchHitSource& source = *hits.Sources[record.Source];
    if (ReadFromSource(source, record.Position, viewType, pRule, pRow)) return;
    // The source cannot tell: a passing object answers, as a row's would.
    pRow = {};
    if (const auto object = source.MakeHit(record.Position))
      TOrderKeys::ReadItem(*object, pColumn, pRule, pRow, pScratch);
  };
  const auto keys = TOrderKeys::Make(pColumn, descending ? -1 : 1, pFilterActive, hits.Records.size(), read,
                                     cancelled);
  // An empty list gives an empty answer too, so a caller tells cancellation apart by its own flag.
  if (!keys) return {};
  const std::vector<std::size_t> order = keys->StableOrder(descending, cancelled);
  // Narrowing to 32 bits loses nothing, because the count was checked above.
  return {order.begin(), order.end()};
}

}  // namespace qel
