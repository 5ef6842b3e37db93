/*
 * Picks the current entry's system icon: one icon shared by all folders, and for other items the
 * one that their name leads to.
 */
#include "enumerators/VisualHierarchicalEnumerator.h"

#include "columns/SystemImageList.h"

namespace qel {

int TBaseVisualHierarchicalEnumerator::GetImageIndex() const {
  if (IsFolder()) return TQelSystemImageList::GetFolderIconNumber();
  return TQelSystemImageList::GetIndexFromPathByExt(GetObjectName(), TQelImageListSize::si_Small);
}

TProvidedImage TBaseVisualHierarchicalEnumerator::GetImage(TImageKind kind, int size) const {
  TProvidedImage image{-1, SystemImageListSizeOfEdge(size)};
  // Other kinds keep the index -1.
  if (kind == TImageKind::ikNormal || kind == TImageKind::ikSelected) image.Index = GetImageIndex();
  return image;
}

}  // namespace qel
