#include "enumerators/VisualHierarchicalEnumerator.h"

#include "columns/SystemImageList.h"

namespace qel {

int TBaseVisualHierarchicalEnumerator::GetImageIndex() const {
  if (IsFolder()) return TQelSystemImageList::GetFolderIconNumber();
  return TQelSystemImageList::GetIndexFromPathByExt(GetObjectName(), TQelImageListSize::si_Small);
}

}  // namespace qel
