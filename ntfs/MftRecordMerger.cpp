#include "ntfs/MftRecordMerger.h"

#include <string>

#include "core/logging/CommonMessageManager.h"

namespace qel {

namespace type = platform::attribute_type;

void TMftRecordMerger::Accept(const IMftEnumerator& pEnumerator, const TEntrySink& pSink) {
  Accept(pEnumerator.GetCurrentMultiItemEntry(), pEnumerator.GetCurrentBaseReference(), pSink);
}

void TMftRecordMerger::Accept(const TMultiMftItemData& pRecord, const TMftBaseReference& pBase,
                              const TEntrySink& pSink) {
  if (!IsPartOfSeveralRecords(pRecord, pBase)) {
    GiveEntries(pRecord, pSink);
    return;
  }
  // Whether an extension record belongs to the file is known only once its
  // base record has been read, which may come later in the table.
  auto& file = fPending[pBase.RecordNumber];
  if (!pBase.FromExtension) file.BaseSequenceNumber = pBase.SequenceNumber;
  auto& pending = file.Records.emplace_back(TPendingRecord{pBase, {}});
  pending.Item.AssignStored(pRecord);
}

void TMftRecordMerger::Flush(const TEntrySink& pSink) {
  for (const auto& [record, file] : fPending) {
    // Extension records that no base record in use takes: their base is
    // free, was used anew, or is a file in one record. Its names and data
    // are lost to the file they belong to.
    if (!file.BaseSequenceNumber) {
      fTornRecords += static_cast<std::int64_t>(file.Records.size());
      continue;
    }
    TMultiMftItemData merged;
    for (const auto& part : file.Records) {
      if (!part.Base.FromExtension || part.Base.SequenceNumber == *file.BaseSequenceNumber)
        merged.MergeRecord(part.Item);
      else
        ++fTornRecords;
    }
    // A file without data or without any name lost what its records held.
    if (!merged.Damaged && (merged.LacksItsData() || merged.NumberOfHardlinks == 0)) {
      merged.Damaged = true;
      ++fTornRecords;
    }
    if (merged.Damaged) merged.MarkSizesUnknown();
    GiveEntries(merged, pSink);
  }
  fPending.clear();
}

void TMftRecordMerger::ReportTornRecords(std::string_view pMountpoint) const {
  if (fTornRecords == 0) return;
  TCommonMessageManager::WriteDebug(
      "TMftRecordMerger: %d torn or damaged file records of files in several records skipped on %s",
      {fTornRecords, std::string(pMountpoint)});
}

bool TMftRecordMerger::IsPartOfSeveralRecords(const TMultiMftItemData& pRecord,
                                              const TMftBaseReference& pBase) noexcept {
  return pBase.FromExtension || pRecord.MftEntryAttributes.Contains(type::kAttributeList);
}

void TMftRecordMerger::GiveEntries(const TMultiMftItemData& pItem, const TEntrySink& pSink) {
  for (int position = 0; position < pItem.NumberOfHardlinks; ++position) {
    pItem.GetItemEntry(position, fEntry);
    pSink(fEntry);
  }
}

}  // namespace qel
