#include "ntfs/MftRecordMerger.h"

namespace qel {

namespace type = platform::attribute_type;

void TMftRecordMerger::Accept(const IMftEnumerator& pEnumerator, const TEntrySink& pSink) {
  Accept(pEnumerator.GetCurrentMftRecordNumber(), pEnumerator.GetCurrentMultiItemEntry(), pSink);
}

void TMftRecordMerger::Accept(std::int64_t pFiledUnder, const TMultiMftItemData& pRecord, const TEntrySink& pSink) {
  if (!IsPartOfSeveralRecords(pRecord)) {
    GiveEntries(pRecord, fEntry, pSink);
    return;
  }
  fPending[pFiledUnder].MergeRecord(pRecord);
}

void TMftRecordMerger::Flush(const TEntrySink& pSink) {
  for (const auto& [record, merged] : fPending) GiveEntries(merged, fEntry, pSink);
  fPending.clear();
}

bool TMftRecordMerger::IsPartOfSeveralRecords(const TMultiMftItemData& pRecord) noexcept {
  return pRecord.MftEntryAttributes.Contains(type::kAttributeList);
}

void TMftRecordMerger::GiveEntries(const TMultiMftItemData& pItem, TMftItemData& pEntry, const TEntrySink& pSink) {
  for (int position = 0; position < pItem.NumberOfHardlinks; ++position) {
    pItem.GetItemEntry(position, pEntry);
    pSink(pEntry);
  }
}

void TMftRecordMerger::CopyStoredNames(const TMultiMftItemData& pSource, TMultiMftItemData& pTarget) {
  pTarget.MftCommonHardlinkData = pSource.MftCommonHardlinkData;
  pTarget.MftFileSizeData = pSource.MftFileSizeData;
  pTarget.NumberOfHardlinks = pSource.NumberOfHardlinks;
  pTarget.MftEntryAttributes = pSource.MftEntryAttributes;
  pTarget.MftUniqueHardlinkData.assign(pSource.MftUniqueHardlinkData.begin(),
                                       pSource.MftUniqueHardlinkData.begin() + pSource.NumberOfHardlinks);
}

}  // namespace qel
