#pragma once
// What a result list does with its selection and check marks: which items
// count as checked or selected, the walk over the matching items that
// commands run (backwards, so that a command may delete what it visits), the
// selected items as the rest of the program asks for them, the keys that act
// on the selection, and the view states that an export reads. The pieces work
// over IVirtualTree and are used by the list presenter.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/Interfaces.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/ProgressControl.h"
#include "model/RecursionLevel.h"
#include "model/ResultObjects.h"
#include "model/SizeData.h"
#include "model/ViewStateProvider.h"
#include "ui/views/VirtualTree.h"

namespace qel {

using TListViewStateProvider = IViewStateProvider<IMetaDataFormatter>;

// --- mark states ---------------------------------------------------------------

// Whether the item is in the mark state, as the presenter shows it. An
// unknown state raises EUnknownEnumException.
[[nodiscard]] bool MatchesMarkState(const TListViewStateProvider& pPresenter,
                                    const std::shared_ptr<IMetaDataFormatter>& pItem, TMarkState pMarkState);
// The view states the presenter shows the item in.
[[nodiscard]] TViewStates GetViewStates(const TListViewStateProvider& pPresenter,
                                        const std::shared_ptr<IMetaDataFormatter>& pItem);

// Which nodes a walk visits: any (0), nodes without children (1), nodes with
// children (2).
inline constexpr int kListNodesAll = 0;
inline constexpr int kListNodesLeaves = 1;
inline constexpr int kListNodesParents = 2;

// Whether a walk for the mark state and node kind visits the node: checked
// means a normal checked or mixed check box; other mark states accept all.
[[nodiscard]] bool NodeMatchesMarkState(const IVirtualTree& pTree, PVirtualNode pNode, TMarkState pMarkState,
                                        int pNodeKind);

// --- the walk over matching items ----------------------------------------------

// The procedure of a walk; setting pStop ends it.
using TListItemProcedure = std::function<void(const std::shared_ptr<IMetaDataFormatter>& pItem, bool& pStop)>;
using TListNodeProcedure = std::function<void(PVirtualNode pNode, bool& pStop)>;

// Walks the matching nodes from the last to the first. The next node is
// found before the procedure runs, so the procedure may delete the node it
// is given; a node that the walk would visit next and that goes meanwhile
// (the owner reports it through NodeFreeing) is replaced by the one after it.
class TListItemWalk {
 public:
  // With a progress display: the hour-glass shows for the walk and the
  // display counts the nodes (the selected ones for ms_Selected, where it does
  // not step); a cancel through it ends the walk.
  void IterateItems(IVirtualTree& pTree, const TListItemProcedure& pProcedure, TMarkState pMarkState, int pNodeKind,
                    const std::shared_ptr<IQelProgressControl>& pProgress = nullptr);
  void IterateNodes(IVirtualTree& pTree, const TListNodeProcedure& pProcedure, TMarkState pMarkState, int pNodeKind,
                    const std::shared_ptr<IQelProgressControl>& pProgress = nullptr);

  // The tree's OnFreeNode handler calls this for every node it frees.
  void NodeFreeing(const IVirtualTree& pTree, PVirtualNode pNode);

  // The node the running walk visits next; nullptr outside a walk.
  [[nodiscard]] PVirtualNode Next() const noexcept { return fNext; }

 private:
  [[nodiscard]] PVirtualNode FindMatching(const IVirtualTree& pTree, PVirtualNode pFrom) const;

  PVirtualNode fNext = nullptr;
  // Nodes announced as freed during the current step of the walk.
  std::unordered_set<PVirtualNode> fFreed;
  bool fWalking = false;
  TMarkState fMarkState = TMarkState::ms_All;
  int fNodeKind = kListNodesAll;
};

// --- the selection as others ask for it ------------------------------------------

// The selected items as result objects, in selection order. Kept from one
// call to the next while the same nodes with the same items stay selected;
// Clear on every selection change. Items that are no result objects are left
// out.
class TSelectionCache {
 public:
  [[nodiscard]] const std::vector<std::shared_ptr<IHierarchicalObject>>& GetSelectedItems(const IVirtualTree& pTree);
  void Clear() noexcept;

 private:
  std::vector<std::shared_ptr<IHierarchicalObject>> fItems;
  std::vector<const IMetaDataFormatter*> fCollectedFrom;
  bool fValid = false;
};

// The selected items as size data, in selection order; empty unless the
// first selected item is size data. Items that are not are left out.
[[nodiscard]] std::vector<std::shared_ptr<IBasicSizeData>> GetSelectedSizeData(const IVirtualTree& pTree);

// --- keys ----------------------------------------------------------------------

struct TListKeyHandlers {
  // Check boxes can be toggled with the space key.
  bool CheckSupport = false;
  // Hears (ms_Checked, tvoChanged) after the space key toggled check marks.
  IObservable<TMarkState>* MarkStateObservers = nullptr;
  // F5: refresh what the list shows (may be empty).
  std::function<void()> Refresh;
  // Shift+F10: the context menu at the point (list coordinates; may be empty).
  std::function<void(TPoint pPoint)> ContextPopup;
};

// The list's own keys, before the common ones: F5 without modifiers
// refreshes; with a selection, Shift+F10 opens the context menu at the first
// selected node and Space gives every selected node the opposite of the first
// one's check mark. A handled key is consumed (Key = 0).
void ListKeyDown(IVirtualTree& pTree, TVTKey& pKey, const TListKeyHandlers& pHandlers);

// Space: every selected node checked when the first selected one is not
// checked, else unchecked, in one tree update; then the observers hear it.
void ToggleSelectedChecks(IVirtualTree& pTree, IObservable<TMarkState>* pMarkStateObservers);

// Where Shift+F10 opens the context menu: 4 pixels left of and above the
// lower right corner of the first selected node's text.
[[nodiscard]] TPoint KeyboardContextMenuPoint(const IVirtualTree& pTree);

// What F5 does with the current object: a repaint for an object that cannot
// be refreshed or whose root is virtual, a refresh for the rest.
[[nodiscard]] bool RefreshRepaintsOnly(const std::shared_ptr<IInterface>& pCurrent);

// --- exports -------------------------------------------------------------------

// The view states of items as they were collected; items not collected
// show in none.
class TCollectedViewStates final : public TInterfacedObject, public virtual TListViewStateProvider {
 public:
  void Reserve(std::size_t pCount) { fStates.reserve(pCount); }
  void Add(const std::shared_ptr<IMetaDataFormatter>& pItem, TViewStates pStates);
  [[nodiscard]] bool GetStateInView(const std::shared_ptr<IMetaDataFormatter>& pItem,
                                    TViewState pState) const override;
  [[nodiscard]] std::size_t Count() const noexcept { return fStates.size(); }

 private:
  struct TEntry {
    std::shared_ptr<IMetaDataFormatter> Item;
    TViewStates States;
  };
  // Keyed by the object, whichever of its interfaces asks.
  std::unordered_map<const void*, TEntry> fStates;
};

// The level of an export of the list: every level and kind of object. With
// pWithViewStates the view states of every node are collected first, on the
// main thread, with a progress display ("Collecting items for the export of:
// {0}" with pTitle); a cancel there cancels pExportProgress (may be empty)
// and ends the collection.
[[nodiscard]] TRecursionLevel GetListRecursionLevel(IVirtualTree& pTree, const TListViewStateProvider& pPresenter,
                                                    bool pWithViewStates, const std::string& pTitle,
                                                    const std::shared_ptr<IQelProgressControl>& pExportProgress);

}  // namespace qel
