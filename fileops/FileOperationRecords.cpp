/*
 * Decides which roots the file layer handles and which objects merely stand for their root.
 */
#include "fileops/FileOperationRecords.h"

#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

bool IsPlainPlace(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  return pRoot == nullptr || IsFileSystemObject(pRoot.get());
}

bool IsPlaceholderRootElement(const IHierarchicalObject& pObject) {
  const auto root = pObject.GetRoot();
  if (root == nullptr || (root->GetState() & RootStateBit(rsVirtualRoot)) == 0) return false;
  const auto element = root->GetRootElement();
  // Compares identity, not paths: another object with the same path is no placeholder.
  return element != nullptr && dynamic_cast<const IHierarchicalObject*>(element.get()) == &pObject;
}

}  // namespace qel
