#include "ntfs/MftRecordMerger.h"

namespace qel {

namespace type = platform::attribute_type;

void TMftRecordMerger::Accept(const IMftEnumerator& pEnumerator, const TEntrySink& pSink) {
  const auto& current = pEnumerator.GetCurrentMultiItemEntry();
  if (!current.MftEntryAttributes.Contains(type::kAttributeList)) {
    GiveEntries(current, pSink);
    return;
  }
  fPending[pEnumerator.GetCurrentMftRecordNumber()].MergeRecord(current);
}

void TMftRecordMerger::Flush(const TEntrySink& pSink) {
  for (const auto& [record, merged] : fPending) GiveEntries(merged, pSink);
  fPending.clear();
}

void TMftRecordMerger::GiveEntries(const TMultiMftItemData& pItem, const TEntrySink& pSink) {
  for (int position = 0; position < pItem.NumberOfHardlinks; ++position) {
    pItem.GetItemEntry(position, fEntry);
    pSink(fEntry);
  }
}

}  // namespace qel
