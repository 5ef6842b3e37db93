#include "ntfs/MftRecordMerger.h"

namespace qel {

namespace type = platform::attribute_type;

void TMftRecordMerger::Accept(const IMftEnumerator& pEnumerator, const TEntrySink& pSink) {
  const auto& current = pEnumerator.GetCurrentMultiItemEntry();
  if (!current.MftEntryAttributes.Contains(type::kAttributeList)) {
    for (int position = 0; position < current.NumberOfHardlinks; ++position) {
      current.GetItemEntry(position, fEntry);
      pSink(fEntry);
    }
    return;
  }
  auto& merged = fPending[pEnumerator.GetCurrentMftRecordNumber()];
  for (const std::uint32_t typeCode : {type::kStandardInformation, type::kFileName, type::kData})
    if (current.MftEntryAttributes.Contains(typeCode)) merged.AssignMftAttributeData(current, typeCode);
  merged.NumberOfHardlinks += current.NumberOfHardlinks;
}

void TMftRecordMerger::Flush(const TEntrySink& pSink) {
  for (const auto& [record, merged] : fPending) {
    for (int position = 0; position < merged.NumberOfHardlinks; ++position) {
      merged.GetItemEntry(position, fEntry);
      pSink(fEntry);
    }
  }
  fPending.clear();
}

}  // namespace qel
