#pragma once
// Turns the records that the streaming reader yields into index entries, one
// per name. A file whose names all lie in its base record gives its entries
// at once; a file that spans several records (a base record with an
// attribute list, and its extension records) is merged when the table has
// been read: the dates of its base record, every name of all its records,
// their attributes combined, and for each size the last value above 0.
// Only records that belong to the file take part: an extension record counts
// when its base record was read, in use, with the sequence number that the
// extension's base reference names; other extension records give nothing and
// are counted as torn.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ntfs/MftEnumerator.h"
#include "ntfs/MftItemData.h"
#include "ntfs/MftRecord.h"

namespace qel {

class TMftRecordMerger {
 public:
  using TEntrySink = std::function<void(const TMftItemData&)>;

  // Takes the enumerator's current record.
  void Accept(const IMftEnumerator& pEnumerator, const TEntrySink& pSink);
  // Takes one parsed record of the file that pBase names.
  void Accept(const TMultiMftItemData& pRecord, const TMftBaseReference& pBase, const TEntrySink& pSink);
  // Gives the entries of every merged file, then forgets them. A merged file
  // that is damaged or lost its data gives its names with sizes not known.
  void Flush(const TEntrySink& pSink);
  // Records that Flush found torn or damaged: extension records that no base
  // record takes, and merged files without their data.
  [[nodiscard]] std::int64_t GetTornRecordCount() const noexcept { return fTornRecords; }
  // The debug line about them, when there are any.
  void ReportTornRecords(std::string_view pMountpoint) const;
  // Files waiting for the end of the table.
  [[nodiscard]] std::size_t PendingCount() const noexcept { return fPending.size(); }

  // The record belongs to a file that spans several records: it waits for
  // the end of the table.
  [[nodiscard]] static bool IsPartOfSeveralRecords(const TMultiMftItemData& pRecord,
                                                   const TMftBaseReference& pBase) noexcept;

 private:
  struct TPendingRecord {
    TMftBaseReference Base;
    TMultiMftItemData Item;
  };
  struct TPendingFile {
    // Set once the base record has been read.
    std::optional<std::uint16_t> BaseSequenceNumber;
    // In table order.
    std::vector<TPendingRecord> Records;
  };

  // One entry per stored name.
  void GiveEntries(const TMultiMftItemData& pItem, const TEntrySink& pSink);

  std::unordered_map<std::int64_t, TPendingFile> fPending;
  TMftItemData fEntry;
  std::int64_t fTornRecords = 0;
};

}  // namespace qel
