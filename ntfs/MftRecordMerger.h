#pragma once
// Turns the records that the streaming reader yields into index entries, one
// per name. A file whose names all lie in its base record gives its entries
// at once; a file that spans several records (a base record with an
// attribute list, and its extension records) is merged while the table is
// read and given when the table has been read: the dates of its base record,
// every name of all its records, their attributes combined, and for each
// size the last value above 0.

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "ntfs/MftEnumerator.h"
#include "ntfs/MftItemData.h"

namespace qel {

class TMftRecordMerger {
 public:
  using TEntrySink = std::function<void(const TMftItemData&)>;

  // Takes the enumerator's current record.
  void Accept(const IMftEnumerator& pEnumerator, const TEntrySink& pSink);
  // Takes a record filed under pFiledUnder (its base record's number for an
  // extension record).
  void Accept(std::int64_t pFiledUnder, const TMultiMftItemData& pRecord, const TEntrySink& pSink);
  // Gives the entries of every merged file, then forgets them.
  void Flush(const TEntrySink& pSink);
  [[nodiscard]] std::size_t PendingCount() const noexcept { return fPending.size(); }

  // The record belongs to a file that spans several records: it waits for
  // the end of the table.
  [[nodiscard]] static bool IsPartOfSeveralRecords(const TMultiMftItemData& pRecord) noexcept;
  // One entry per stored name.
  static void GiveEntries(const TMultiMftItemData& pItem, TMftItemData& pEntry, const TEntrySink& pSink);
  // A copy of the record with only its stored names.
  static void CopyStoredNames(const TMultiMftItemData& pSource, TMultiMftItemData& pTarget);

 private:
  std::unordered_map<std::int64_t, TMultiMftItemData> fPending;
  TMftItemData fEntry;
};

}  // namespace qel
