#include "ui/views/NodeMapper.h"

#include <mutex>
#include <string>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/text/Format.h"
#include "ui/views/BackgroundRelease.h"

namespace qel {
namespace {

constexpr std::size_t kNodeMapperInitialCapacity = 500;

// Sets the flag for the lifetime of the scope, also when the step raises.
class TNodeMapperResetScope {
 public:
  explicit TNodeMapperResetScope(std::atomic<bool>& pFlag) : fFlag(pFlag) { fFlag.store(true); }
  ~TNodeMapperResetScope() { fFlag.store(false); }
  TNodeMapperResetScope(const TNodeMapperResetScope&) = delete;
  TNodeMapperResetScope& operator=(const TNodeMapperResetScope&) = delete;

 private:
  std::atomic<bool>& fFlag;
};

}  // namespace

template <class T>
TFolderDataTreeNodeMapper<T>::TFolderDataTreeNodeMapper(IVirtualTree* pControl) : fControl(pControl) {
  fNodes.reserve(kNodeMapperInitialCapacity);
  if (fControl == nullptr) return;
  auto& onFreeNode = fControl->Events().OnFreeNode;
  // The map stays right only when every node removal reaches it; a handler
  // of someone else would have to be chained, which nobody promises to keep.
  if (onFreeNode)
    throw EInvalidOperation(ClassName() +
                            " supports only Virtual Treeview controls that don't the OnFreeNode event. "
                            "Recommendation: store only ref-counted objects as node data.");
  onFreeNode = [this](PVirtualNode pNode) { FreeNode(pNode); };
  // A row whose item is made on demand loses its entry with its item.
  fControl->Events().OnReleaseData = [this](PVirtualNode pNode) { FreeNode(pNode); };
}

template <class T>
void TFolderDataTreeNodeMapper<T>::FreeNode(PVirtualNode pNode) {
  // While Reset clears the tree the map is already empty.
  if (pNode == nullptr || !pNode->Data || fResetting.load()) return;
  const void* key = ItemIdentity(pNode->Data);
  TWriteLock lock(fLock);
  const auto found = fNodes.find(key);
  // Only the node the item is mapped to: a second node of the same item
  // (added past the mapper) must not unmap the first.
  if (found != fNodes.end() && found->second == pNode) fNodes.erase(found);
}

template <class T>
bool TFolderDataTreeNodeMapper<T>::TryGetNode(const std::shared_ptr<T>& pItem, PVirtualNode& pNode) const {
  TReadLock lock(fLock);
  const auto found = fNodes.find(ItemIdentity(pItem));
  if (found == fNodes.end()) return false;
  pNode = found->second;
  return true;
}

template <class T>
bool TFolderDataTreeNodeMapper<T>::Contains(const std::shared_ptr<T>& pItem) const {
  TReadLock lock(fLock);
  return fNodes.contains(ItemIdentity(pItem));
}

template <class T>
void TFolderDataTreeNodeMapper<T>::Add(const std::shared_ptr<T>& pItem, PVirtualNode pNode) {
  TWriteLock lock(fLock);
  if (!fNodes.try_emplace(ItemIdentity(pItem), pNode).second)
    throw EInvalidOperation("Duplicates not allowed");
}

template <class T>
void TFolderDataTreeNodeMapper<T>::Reserve(const std::size_t pCount) {
  TWriteLock lock(fLock);
  if (pCount > fNodes.size()) fNodes.reserve(pCount);
}

template <class T>
std::size_t TFolderDataTreeNodeMapper<T>::Count() const {
  TReadLock lock(fLock);
  return fNodes.size();
}

template <class T>
void TFolderDataTreeNodeMapper<T>::Reset() {
  if (fControl == nullptr) return;
  // One step for the whole map instead of a look-up per freed node: the map
  // is taken out first, so readers on other threads find no node that is
  // about to go.
  std::unordered_map<const void*, PVirtualNode> forgotten;
  {
    TWriteLock lock(fLock);
    // Rows whose items are made on demand are mapped only while they hold
    // them: a tree with such rows is cleared even with an empty map.
    if (fNodes.empty() && !fControl->HasKeyedRows()) return;
    forgotten.swap(fNodes);
    fNodes.reserve(kNodeMapperInitialCapacity);
  }
  {
    const TNodeMapperResetScope resetting(fResetting);
    fControl->Clear();
  }
  ReleaseInBackground(forgotten);
}

template <class T>
bool TFolderDataTreeNodeMapper<T>::GetStateInView(const std::shared_ptr<T>& pItem, TViewState pViewState) const {
  PVirtualNode node = nullptr;
  if (!pItem || !TryGetNode(pItem, node)) return pViewState == TViewState::vsExpandable;
  if (pViewState == TViewState::vsVisible) return true;
  bool result = false;
  SynchronizeWithMainThread([&] {
    // The node may have gone while this thread waited.
    PVirtualNode current = nullptr;
    if (fControl == nullptr || !TryGetNode(pItem, current) || current != node) return;
    switch (pViewState) {
      case TViewState::vsSelected:
        result = fControl->IsSelected(node);
        break;
      case TViewState::vsChecked:
        result = fControl->Checked(node);
        break;
      case TViewState::vsInitialized:
        // Every node of the tree is made with its data.
        result = true;
        break;
      case TViewState::vsExpanded:
      case TViewState::vsExpandable:
        // A flat tree: no node has children.
        result = false;
        break;
      default:
        throw sys::ENotImplemented(Format("%s.GetStateInView not implemented for view state %d",
                                          {ClassName(), static_cast<int>(pViewState)}));
    }
  });
  return result;
}

template <class T>
void TFolderDataTreeNodeMapper<T>::Dispose() {
  if (fControl == nullptr) return;
  Reset();
  fControl->Events().OnFreeNode = nullptr;
  fControl->Events().OnReleaseData = nullptr;
  fControl = nullptr;
  TWriteLock lock(fLock);
  fNodes.clear();
}

template class TFolderDataTreeNodeMapper<IMetaDataFormatter>;
template class TViewStateProvider<IMetaDataFormatter>;

}  // namespace qel
