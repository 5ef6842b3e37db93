#include "ntfs/MftRecordMerger.h"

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
    if (!file.BaseSequenceNumber) continue;
    TMultiMftItemData merged;
    for (const auto& part : file.Records)
      if (!part.Base.FromExtension || part.Base.SequenceNumber == *file.BaseSequenceNumber)
        merged.MergeRecord(part.Item);
    GiveEntries(merged, pSink);
  }
  fPending.clear();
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
