// Index entries made from enumerated items, for roots that are filled by
// enumeration rather than from a master file table. Kept apart from the
// record parser, which builds without the column and enumerator layers.

#include "columns/ViewTypes.h"
#include "model/HierarchicalEnumerator.h"
#include "ntfs/MftItemData.h"

namespace qel {

void TMftItemData::AssignFromObject(const IHierarchicalEnumerator& pObject, std::int64_t pMftRecordNumber,
                                   std::int64_t pParentMftRecordNumber) {
  auto& common = MftHardlinkData.MftCommonHardlinkData;
  // A column without a value reads as the lowest number; no file time is
  // negative, so anything below 0 is no date.
  const std::int64_t created = pObject.GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_CreationDate));
  common.CreationDate = created > 0 ? TQelFileTime::FromInt64(created) : TQelFileTime();
  common.LastChangeDate = pObject.GetLastChangeDate();
  common.LastAccessDate = pObject.GetLastAccessDate();
  common.MftRecordNumber = pMftRecordNumber;
  common.Attributes = pObject.GetAttributes();
  auto& unique = MftHardlinkData.MftUniqueHardlinkData;
  unique.ParentFRN = pParentMftRecordNumber;
  unique.DOSName = false;
  unique.Name = pObject.GetObjectName();
  MftFileSizeData = {pObject.GetSize(), pObject.GetAllocated(), TMftFileSizeData::kUnknownSize};
  NumberOfHardlinks = -1;
}

}  // namespace qel
