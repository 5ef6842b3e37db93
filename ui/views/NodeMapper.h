#pragma once
// The item-to-node map of a list presenter, kept in step with its tree: the
// tree's node-free event removes a node's item, so the map never names a node
// that is gone. It also answers how the tree shows an item (selected,
// checked ...). TViewStateProvider answers the same question from a frozen
// copy of the states, without a tree; exports use it.
//
// Items are told apart by the object behind the reference, whichever of its
// interfaces the reference is.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

#include "columns/PropertyValueProviders.h"
#include "core/Core.h"
#include "core/threading/SlimReaderWriterLock.h"
#include "model/ModelViewMapper.h"
#include "model/ViewStateProvider.h"
#include "ui/views/VirtualTree.h"

namespace qel {

// The address of the whole object behind an interface reference; null for none.
template <class T>
[[nodiscard]] const void* ItemIdentity(const std::shared_ptr<T>& pItem) noexcept {
  return pItem ? dynamic_cast<const void*>(pItem.get()) : nullptr;
}

// Hash and equality of item references by the object behind them.
struct TItemIdentityHash {
  template <class T>
  std::size_t operator()(const std::shared_ptr<T>& pItem) const noexcept {
    return std::hash<const void*>()(ItemIdentity(pItem));
  }
};
struct TItemIdentityEqual {
  template <class T>
  bool operator()(const std::shared_ptr<T>& pLeft, const std::shared_ptr<T>& pRight) const noexcept {
    return ItemIdentity(pLeft) == ItemIdentity(pRight);
  }
};

template <class T>
using TViewStatesByItem = std::unordered_map<std::shared_ptr<T>, TViewStates, TItemIdentityHash, TItemIdentityEqual>;

// Used from the main thread (tree events) and from workers (update and sort
// work); a reader/writer lock guards the map. The tree is not owned and must
// outlive the mapper or its Dispose.
template <class T>
class TFolderDataTreeNodeMapper : public TDisposableObject, public virtual IModelViewMapper<T, PVirtualNode> {
 public:
  // Installs the mapper's node-free handler; a tree that has one already is
  // refused with EInvalidOperation.
  explicit TFolderDataTreeNodeMapper(IVirtualTree* pControl);
  TFolderDataTreeNodeMapper(const TFolderDataTreeNodeMapper&) = delete;
  TFolderDataTreeNodeMapper& operator=(const TFolderDataTreeNodeMapper&) = delete;

  bool TryGetNode(const std::shared_ptr<T>& pItem, PVirtualNode& pNode) const override;
  [[nodiscard]] bool Contains(const std::shared_ptr<T>& pItem) const override;
  // EInvalidOperation for an item that is mapped already.
  void Add(const std::shared_ptr<T>& pItem, PVirtualNode pNode) override;
  // Clears the tree when anything is mapped or it has keyed rows, and the map in one
  // step (not node by node).
  void Reset() override;
  // An unmapped item counts as expandable and nothing else; a mapped one as
  // visible. The other states are read from the tree on the main thread
  // (synchronously: not to be called from the main thread while it waits for
  // the caller). vsExpanded and vsExpandable are false in a flat tree.
  [[nodiscard]] bool GetStateInView(const std::shared_ptr<T>& pItem, TViewState pViewState) const override;
  // Reset, then leaves the tree alone. Idempotent.
  void Dispose() override;

  [[nodiscard]] std::size_t Count() const;
  // Room for pCount items without a rehash. Growing the map while it is
  // small is cheap; a rehash of hundreds of thousands of entries, as the
  // map's own growth brings it, would hold the main thread for tens of ms.
  void Reserve(std::size_t pCount);

 private:
  void FreeNode(PVirtualNode pNode);

  IVirtualTree* fControl;
  mutable TSlimReaderWriterLock fLock;
  std::unordered_map<const void*, PVirtualNode> fNodes;
  // Reset is clearing the tree: the freed nodes need no look-up.
  std::atomic<bool> fResetting{false};
};

// A frozen copy of view states; the dictionary is shared, not copied.
template <class T>
class TViewStateProvider : public TInterfacedObject, public virtual IViewStateProvider<T> {
 public:
  explicit TViewStateProvider(std::shared_ptr<const TViewStatesByItem<T>> pStatesInView)
      : fStatesInView(std::move(pStatesInView)) {}

  // An item without an entry has no states.
  [[nodiscard]] bool GetStateInView(const std::shared_ptr<T>& pItem, TViewState pViewState) const override {
    if (!fStatesInView) return false;
    const auto found = fStatesInView->find(pItem);
    return found != fStatesInView->end() && found->second.Contains(pViewState);
  }

 private:
  const std::shared_ptr<const TViewStatesByItem<T>> fStatesInView;
};

extern template class TFolderDataTreeNodeMapper<IMetaDataFormatter>;
extern template class TViewStateProvider<IMetaDataFormatter>;

}  // namespace qel
