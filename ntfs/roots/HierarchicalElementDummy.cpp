#include "ntfs/roots/HierarchicalElementDummy.h"

#include "core/Exceptions.h"
#include "core/paths/Path.h"

namespace qel {

THierarchicalElementDummy::THierarchicalElementDummy(const std::string& pFullPath,
                                                     const std::shared_ptr<IHierarchicalRoot>& pRoot)
    : THierarchicalBaseDummy(pFullPath, {}, pRoot) {}

TFolderStates THierarchicalElementDummy::GetFolderState() const {
  return TFolderStates{TFolderState::fsIsDummyForComparison};
}

std::shared_ptr<IHierarchicalObject> THierarchicalElementDummy::GetParent() const {
  const std::string path = GetFullPath();
  const std::string parent = TPath::GetParentFolder(path);
  if (parent.empty() || parent == path) return nullptr;
  return New<THierarchicalElementDummy>(parent, GetRoot());
}

std::shared_ptr<THierarchicalObjectEnumeratorFuture> THierarchicalElementDummy::GetEnumeratorFiltered(
    const TRecursionLevel&) {
  throw ENotImplemented();
}

std::shared_ptr<IHierarchicalElement> THierarchicalElementDummy::GetSubFolder(const std::string&, bool,
                                                                              THierarchicalObjectTypes) {
  throw ENotImplemented();
}

}  // namespace qel
