/*
 * Runs the list helpers for mark states, walking, keys, selected items and export levels against a
 * fake tree and checks what they answer. The tree cases build a TSelectionList, whose nodes n0,
 * n1, ... get their check marks in the constructor and whose free handler reports to the walk, so
 * that a procedure may delete nodes while they are being visited. A test then sets a selection,
 * calls a helper and compares names, marks or progress values. The key tests read the Key of the
 * passed TVTKey afterwards, where 0 means that the key was consumed.
 */
#include "ui/views/ListSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/Qt>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/ResultObjectsTesting.h"
#include "model/ResultObservables.h"
#include "model/SizeData.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

// Two calls with the same name give two distinct objects with equal paths. The export test relies
// on this to show that view states are looked up by object and not by path.
std::shared_ptr<testing::TFakeBareResultObject> SelectionObject(const std::string& pName) {
  return New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + pName,
                                             std::weak_ptr<IHierarchicalRoot>());
}

// A list of result objects named n0, n1, ... with the given check states.
struct TSelectionList {
  testing::TFakeVirtualTree Tree;
  std::vector<PVirtualNode> Nodes;
  TListItemWalk Walk;

  // The free handler set below captures this, so a list has to stay at the address where it was
  // built; a copied or moved one would report to the walk of the old object.
  explicit TSelectionList(const std::vector<TCheckState>& pStates) {
    Tree.SetColumns({"Name"});
    for (std::size_t index = 0; index < pStates.size(); ++index) {
      const PVirtualNode node = Tree.AddChild(SelectionObject("n" + std::to_string(index)));
      Tree.SetCheckState(node, pStates[index]);
      Nodes.push_back(node);
    }
    // The walk must hear of a node before it is gone. Without this link it could keep a pointer to
    // a node that the visiting procedure has just deleted.
    Tree.Events().OnFreeNode = [this](PVirtualNode pNode) { Walk.NodeFreeing(Tree, pNode); };
  }
  // Cuts the full path after its last slash: in "/data/n3" the slash is at index 5, so substr(6)
  // gives "n3". A path without a slash comes back whole, since npos + 1 wraps to 0.
  static std::string Name(const std::shared_ptr<IMetaDataFormatter>& pItem) {
    const std::string path = pItem->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
    return path.substr(path.find_last_of('/') + 1);
  }
};

TEST(ListSelectionMarkStates, MatchesMarkState) {
  testing::TFakeViewStatePresenter presenter;
  const auto checked = SelectionObject("checked");
  const auto selected = SelectionObject("selected");
  // Each object has exactly one of the two flags that matter, so every mark state except ms_All
  // must tell them apart. The visible flag is there to show that it has no influence on the match.
  presenter.SetStates(checked, TViewStates{TViewState::vsChecked, TViewState::vsVisible});
  presenter.SetStates(selected, TViewStates{TViewState::vsSelected});
  struct TCase {
    TMarkState State;
    bool Checked;
    bool Selected;
  };
  const TCase cases[] = {
      {TMarkState::ms_All, true, true},
      {TMarkState::ms_Checked, true, false},
      {TMarkState::ms_Selected, false, true},
      {TMarkState::ms_UnChecked, false, true},
      {TMarkState::ms_UnSelected, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.State));
    EXPECT_EQ(MatchesMarkState(presenter, checked, c.State), c.Checked);
    EXPECT_EQ(MatchesMarkState(presenter, selected, c.State), c.Selected);
  }
  // Caught by hand because the message is compared as well as the type; ADD_FAILURE covers the
  // case that the call returns normally.
  try {
    static_cast<void>(MatchesMarkState(presenter, checked, TMarkState::ms_UnSpecified));
    ADD_FAILURE() << "no exception";
  } catch (const EUnknownEnumException& error) {
    EXPECT_STREQ(error.what(), "Unknown TMarkState, status cannot be derermined (5).");
  }
  EXPECT_EQ(GetViewStates(presenter, checked), (TViewStates{TViewState::vsChecked, TViewState::vsVisible}));
  // An object the presenter was given no states for yields an empty set, not an error.
  EXPECT_EQ(GetViewStates(presenter, SelectionObject("other")), TViewStates{});
}

TEST(ListSelectionMarkStates, NodeTest) {
  using enum TCheckState;
  // The mix shows which marks count as checked: csCheckedNormal and csMixedNormal do, while the
  // pressed and the disabled variants count as unchecked even where their name says checked.
  TSelectionList list({csCheckedNormal, csMixedNormal, csCheckedPressed, csUncheckedDisabled, csCheckedDisabled});
  list.Tree.SetSelected(list.Nodes[1], true);
  struct TCase {
    TMarkState State;
    int NodeKind;
    std::vector<bool> Expected;
  };
  // The rows for ms_Checked and ms_UnChecked are exact complements. Unlike MatchesMarkState, which
  // throws for ms_UnSpecified, the node test lets that state match whatever the kind admits.
  const TCase cases[] = {
      {TMarkState::ms_All, kListNodesAll, {true, true, true, true, true}},
      {TMarkState::ms_Checked, kListNodesAll, {true, true, false, false, false}},
      {TMarkState::ms_UnChecked, kListNodesAll, {false, false, true, true, true}},
      {TMarkState::ms_Selected, kListNodesAll, {false, true, false, false, false}},
      {TMarkState::ms_UnSelected, kListNodesLeaves, {true, false, true, true, true}},
      {TMarkState::ms_UnSpecified, kListNodesAll, {true, true, true, true, true}},
      // The list's nodes have no children.
      {TMarkState::ms_All, kListNodesParents, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.State) + " kind " + std::to_string(c.NodeKind));
    for (std::size_t index = 0; index < list.Nodes.size(); ++index)
      EXPECT_EQ(NodeMatchesMarkState(list.Tree, list.Nodes[index], c.State, c.NodeKind), c.Expected[index]) << index;
  }
}

TEST(ListSelectionWalk, BackwardsOverMatchingItemsUntilStopped) {
  using enum TCheckState;
  // Of the five nodes n0, n2 and n3 count as checked, the last through its mixed mark. The walk
  // starts at the end, so the expected order is n3, n2, n0.
  TSelectionList list({csCheckedNormal, csUncheckedNormal, csCheckedNormal, csMixedNormal, csUncheckedNormal});
  std::vector<std::string> visited;
  list.Walk.IterateItems(
      list.Tree, [&](const auto& pItem, bool&) { visited.push_back(TSelectionList::Name(pItem)); },
      TMarkState::ms_Checked, kListNodesAll);
  EXPECT_EQ(visited, (std::vector<std::string>{"n3", "n2", "n0"}));
  // A finished walk holds no next node, so nothing is left behind that could dangle once the tree
  // changes.
  EXPECT_EQ(list.Walk.Next(), nullptr);

  visited.clear();
  list.Walk.IterateItems(
      list.Tree,
      [&](const auto& pItem, bool& pStop) {
        visited.push_back(TSelectionList::Name(pItem));
        // The flag is looked at after the procedure returns: the second item is still visited,
        // then the walk ends with n2, n1 and n0 untouched.
        pStop = visited.size() == 2;
      },
      TMarkState::ms_All, kListNodesAll);
  EXPECT_EQ(visited, (std::vector<std::string>{"n4", "n3"}));
}

TEST(ListSelectionWalk, ProcedureDeletesWhatItVisits) {
  using enum TCheckState;
  // Five checked nodes with the unchecked n2 and n6 among them. The unchecked ones are skipped by
  // the walk and must be the two that survive the deletions below.
  const std::vector<TCheckState> states{csCheckedNormal, csCheckedNormal, csUncheckedNormal, csCheckedNormal,
                                        csCheckedNormal, csCheckedNormal, csUncheckedNormal};
  {
    SCOPED_TRACE("the visited node");
    TSelectionList list(states);
    std::vector<std::string> visited;
    list.Walk.IterateNodes(
        list.Tree,
        [&](PVirtualNode pNode, bool&) {
          visited.push_back(TSelectionList::Name(pNode->Data));
          // The walk has to know its next node before this call, because the visited one cannot be
          // asked for its neighbour afterwards.
          list.Tree.DeleteNode(pNode);
        },
        TMarkState::ms_Checked, kListNodesAll);
    EXPECT_EQ(visited, (std::vector<std::string>{"n5", "n4", "n3", "n1", "n0"}));
    EXPECT_EQ(list.Tree.RootNodeCount(), 2u);
  }
  {
    SCOPED_TRACE("the visited node and the next one, in one removal");
    TSelectionList list(states);
    std::vector<std::string> visited;
    list.Walk.IterateNodes(
        list.Tree,
        [&](PVirtualNode pNode, bool&) {
          visited.push_back(TSelectionList::Name(pNode->Data));
          std::vector<PVirtualNode> doomed{pNode};
          // Next() names the next matching node, not the neighbour: at n3 it is n1, as n2 is
          // unchecked. Visiting n5 removes n5 and n4, visiting n3 removes n3 and n1, and n0 has no
          // next and goes alone. That leaves the visits n5, n3, n0.
          if (list.Walk.Next()) doomed.push_back(list.Walk.Next());
          list.Tree.DeleteNodes(doomed);
        },
        TMarkState::ms_Checked, kListNodesAll);
    EXPECT_EQ(visited, (std::vector<std::string>{"n5", "n3", "n0"}));
    EXPECT_EQ(list.Tree.RootNodeCount(), 2u);
  }
  {
    SCOPED_TRACE("everything at once");
    TSelectionList list(states);
    int visits = 0;
    list.Walk.IterateNodes(
        list.Tree,
        [&](PVirtualNode, bool&) {
          ++visits;
          // With the tree emptied under it, the walk must end after this one visit instead of
          // following a node it had already chosen.
          list.Tree.Clear();
        },
        TMarkState::ms_Checked, kListNodesAll);
    EXPECT_EQ(visits, 1);
  }
}

TEST(ListSelectionWalk, ProgressCountsAndCancels) {
  using enum TCheckState;
  TSelectionList list({csCheckedNormal, csCheckedNormal, csCheckedNormal, csUncheckedNormal});
  // The selection takes in one checked node and the unchecked n3, so walking by selection and
  // walking by check mark give different counts on the same list.
  list.Tree.SetSelected(list.Nodes[0], true);
  list.Tree.SetSelected(list.Nodes[3], true);

  const auto progress = New<TDummyProgressControl>();
  int visits = 0;
  list.Walk.IterateItems(list.Tree, [&](const auto&, bool&) { ++visits; }, TMarkState::ms_Checked, kListNodesAll,
                         progress);
  EXPECT_EQ(visits, 3);
  // The maximum is the number of nodes in the list, whereas the position counts the visits. A walk
  // by check mark may therefore end below its maximum, here at 3 of 4.
  EXPECT_EQ(progress->GetMax(), 4) << "all nodes";
  EXPECT_EQ(progress->GetPosition(), 3);

  const auto selected = New<TDummyProgressControl>();
  visits = 0;
  list.Walk.IterateItems(list.Tree, [&](const auto&, bool&) { ++visits; }, TMarkState::ms_Selected, kListNodesAll,
                         selected);
  EXPECT_EQ(visits, 2);
  // A walk by selection takes its maximum from the selected nodes, 2 here, and its position is
  // expected to stay at 0 although both items were visited.
  EXPECT_EQ(selected->GetMax(), 2) << "the selection";
  EXPECT_EQ(selected->GetPosition(), 0);

  const auto cancelled = New<TDummyProgressControl>();
  visits = 0;
  list.Walk.IterateItems(
      list.Tree,
      [&](const auto&, bool&) {
        // Cancelling from within the procedure lets the current visit finish and prevents the next
        // one, so two of the four nodes are seen.
        if (++visits == 2) cancelled->Cancel();
      },
      TMarkState::ms_All, kListNodesAll, cancelled);
  EXPECT_EQ(visits, 2);

  // An empty tree gives a maximum of 0 and no call of the procedure.
  testing::TFakeVirtualTree empty;
  const auto none = New<TDummyProgressControl>();
  visits = 0;
  TListItemWalk walk;
  walk.IterateItems(empty, [&](const auto&, bool&) { ++visits; }, TMarkState::ms_All, kListNodesAll, none);
  EXPECT_EQ(visits, 0);
  EXPECT_EQ(none->GetMax(), 0);
}

// Counts what the mark-state observers hear.
class TSelectionMarkObserver final : public TInterfacedObject, public virtual IObserver<TMarkState> {
 public:
  void Update(const TMarkState& pValue, TElementOperation pOperation) override {
    Heard.push_back({pValue, pOperation});
  }
  // Value and operation are kept together and in order of arrival, so a test can check the number
  // of notifications as well as their content.
  std::vector<std::pair<TMarkState, TElementOperation>> Heard;
};

TEST(ListSelectionKeys, SpaceGivesTheSelectionTheOppositeOfTheFirstCheckMark) {
  using enum TCheckState;
  TSelectionList list({csCheckedNormal, csUncheckedNormal, csCheckedNormal, csCheckedNormal, csUncheckedDisabled});
  // n1 is the first selected node and is unchecked, so the first press checks the selection. n2 is
  // already checked, n4 is disabled, and n0 and n3 stay outside the selection as controls.
  for (const int index : {1, 2, 4}) list.Tree.SetSelected(list.Nodes[static_cast<std::size_t>(index)], true);
  int updateEnds = 0;
  list.Tree.Events().OnUpdating = [&](TVTUpdateState pState) {
    // Counting only the ends shows that the key press is wrapped in a single update, however many
    // nodes it changes.
    if (pState == TVTUpdateState::usEnd) ++updateEnds;
  };
  TMarkStateObservable observers;
  const auto observer = New<TSelectionMarkObserver>();
  observers.Subscribe(observer);
  TListKeyHandlers handlers;
  handlers.CheckSupport = true;
  handlers.MarkStateObservers = &observers;

  TVTKey space{Qt::Key_Space, {}};
  ListKeyDown(list.Tree, space, handlers);
  EXPECT_EQ(space.Key, 0);
  EXPECT_EQ(list.Nodes[1]->CheckState, csCheckedNormal);
  EXPECT_EQ(list.Nodes[2]->CheckState, csCheckedNormal);
  EXPECT_EQ(list.Nodes[4]->CheckState, csUncheckedDisabled) << "disabled nodes keep their mark";
  EXPECT_EQ(list.Nodes[0]->CheckState, csCheckedNormal) << "not selected";
  EXPECT_EQ(updateEnds, 1);
  // One notification for the key press as a whole, not one for each changed node.
  ASSERT_EQ(observer->Heard.size(), 1u);
  EXPECT_EQ(observer->Heard[0], std::make_pair(TMarkState::ms_Checked, TElementOperation::tvoChanged));

  // The handler set Key to 0, so the key has to be built anew before it can be pressed again. n1
  // is checked by now, so this press unchecks the selection.
  space = TVTKey{Qt::Key_Space, {}};
  ListKeyDown(list.Tree, space, handlers);
  EXPECT_EQ(list.Nodes[1]->CheckState, csUncheckedNormal);
  EXPECT_EQ(list.Nodes[2]->CheckState, csUncheckedNormal);
  EXPECT_EQ(list.Nodes[3]->CheckState, csCheckedNormal);
  EXPECT_EQ(observer->Heard.size(), 2u);

  handlers.CheckSupport = false;
  space = TVTKey{Qt::Key_Space, {}};
  ListKeyDown(list.Tree, space, handlers);
  EXPECT_EQ(space.Key, 0) << "consumed all the same";
  EXPECT_EQ(list.Nodes[1]->CheckState, csUncheckedNormal);

  list.Tree.ClearSelection();
  space = TVTKey{Qt::Key_Space, {}};
  ListKeyDown(list.Tree, space, handlers);
  EXPECT_EQ(space.Key, Qt::Key_Space) << "without a selection the key goes on";
}

TEST(ListSelectionKeys, RefreshAndKeyboardContextMenu) {
  using enum TCheckState;
  TSelectionList list({csUncheckedNormal, csUncheckedNormal, csUncheckedNormal});
  // The width and the main column give the cell a display rectangle, from which the menu position
  // is worked out below.
  list.Tree.FakeHeader().SetWidth(0, 150);
  list.Tree.FakeHeader().SetMainColumn(0);
  int refreshes = 0;
  std::vector<TPoint> menus;
  TListKeyHandlers handlers;
  handlers.Refresh = [&] { ++refreshes; };
  handlers.ContextPopup = [&](TPoint pPoint) { menus.push_back(pPoint); };

  TVTKey f5{Qt::Key_F5, {}};
  ListKeyDown(list.Tree, f5, handlers);
  EXPECT_EQ(f5.Key, 0);
  EXPECT_EQ(refreshes, 1) << "also without a selection";
  // The modifier makes it a different key: the refresh count has to stay at 1.
  TVTKey ctrlF5{Qt::Key_F5, TShiftState{TShiftStateFlag::ssCtrl}};
  ListKeyDown(list.Tree, ctrlF5, handlers);
  EXPECT_EQ(refreshes, 1);

  TVTKey shiftF10{Qt::Key_F10, TShiftState{TShiftStateFlag::ssShift}};
  ListKeyDown(list.Tree, shiftF10, handlers);
  EXPECT_TRUE(menus.empty()) << "needs a selection";
  list.Tree.SetSelected(list.Nodes[1], true);
  // The same key object is used again on purpose. Without a selection the first call must have
  // left Key alone; had it been set to 0, no menu could open here.
  ListKeyDown(list.Tree, shiftF10, handlers);
  EXPECT_EQ(shiftF10.Key, 0);
  const TRect rect = list.Tree.GetDisplayRect(list.Nodes[1], list.Tree.MainColumn());
  ASSERT_EQ(menus.size(), 1u);
  // The menu opens 4 units inside the lower right corner of the cell, so a Right of 150 would give
  // an X of 146.
  EXPECT_EQ(menus[0], (TPoint{rect.Right - 4, rect.Bottom - 4}));
}

// A current object that can be refreshed.
class TSelectionRefreshable final : public testing::TFakeResultObjectBase, public virtual IRefreshable {
 public:
  using TFakeResultObjectBase::TFakeResultObjectBase;
  // Empty because the test asks only whether the object offers the interface; nothing is
  // refreshed.
  void Refresh(bool) override {}
};

TEST(ListSelectionKeys, RefreshOrRepaint) {
  // The object below refers to its root weakly, so this variable has to keep the root alive for
  // the whole test.
  const auto root = testing::TFakeResultRoot::Create("/data");
  const auto refreshable =
      New<TSelectionRefreshable>(THierarchicalObjectType::htFolder, "/data/a", std::weak_ptr<IHierarchicalRoot>(root));
  EXPECT_FALSE(RefreshRepaintsOnly(refreshable));
  // The bit is added to the existing state, so that the virtual root flag is the one thing that
  // changes between the two answers.
  root->SetState(root->GetState() | RootStateBit(rsVirtualRoot));
  EXPECT_TRUE(RefreshRepaintsOnly(refreshable)) << "a virtual root";
  EXPECT_TRUE(RefreshRepaintsOnly(SelectionObject("plain"))) << "cannot be refreshed";
}

TEST(ListSelectionItems, SelectedItemsFollowTheSelection) {
  using enum TCheckState;
  TSelectionList list({csUncheckedNormal, csUncheckedNormal, csUncheckedNormal});
  const PVirtualNode sizeNode = list.Tree.AddChild(New<TBasicSizeData>(7));
  TSelectionCache cache;
  EXPECT_TRUE(cache.GetSelectedItems(list.Tree).empty());
  list.Tree.SetSelected(list.Nodes[2], true);
  // Selected in the order n2, n0, yet the answer is expected in list order, n0 before n2.
  list.Tree.SetSelected(list.Nodes[0], true);
  auto names = [](const std::vector<std::shared_ptr<IHierarchicalObject>>& pItems) {
    std::vector<std::string> result;
    for (const auto& item : pItems) result.push_back(TSelectionList::Name(item));
    return result;
  };
  const auto& first = cache.GetSelectedItems(list.Tree);
  EXPECT_EQ(names(first), (std::vector<std::string>{"n0", "n2"}));
  // Equal addresses mean that an unchanged selection is answered with the same stored vector
  // instead of a new one.
  EXPECT_EQ(&cache.GetSelectedItems(list.Tree), &first);
  // Changed before the list reports the change: not the old answer.
  list.Tree.SetSelected(list.Nodes[0], false);
  // The number of selected nodes is 2 before and after the swap, so a cache that compared counts
  // alone would give the old answer here.
  list.Tree.SetSelected(list.Nodes[1], true);
  EXPECT_EQ(names(cache.GetSelectedItems(list.Tree)), (std::vector<std::string>{"n1", "n2"}));
  // Items that are no result objects are left out rather than given as empty.
  list.Tree.SetSelected(sizeNode, true);
  EXPECT_EQ(names(cache.GetSelectedItems(list.Tree)), (std::vector<std::string>{"n1", "n2"}));
  cache.Clear();
  EXPECT_EQ(cache.GetSelectedItems(list.Tree).size(), 2u);

  // The first selected item decides: it is n1, a result object, so the answer is empty even though
  // the size node is selected too.
  EXPECT_TRUE(GetSelectedSizeData(list.Tree).empty()) << "the first selected item is no size data";
  list.Tree.ClearSelection();
  list.Tree.SetSelected(sizeNode, true);
  const auto sizes = GetSelectedSizeData(list.Tree);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0]->GetSize(), 7);
}

// Answers view states by check mark and cancels the progress display from
// the factory at the given question.
class TSelectionStatesPresenter final : public TInterfacedObject, public virtual TListViewStateProvider {
 public:
  // Keeps a reference, so the tree has to outlive the presenter.
  explicit TSelectionStatesPresenter(testing::TFakeVirtualTree& pTree) : fTree(pTree) {}
  [[nodiscard]] bool GetStateInView(const std::shared_ptr<IMetaDataFormatter>& pItem,
                                    TViewState pState) const override {
    // Counted before the comparison below, so the first question has number 1 and a CancelAt of 1
    // cancels during it.
    ++Questions;
    if (CancelAt == Questions && Progress) Progress->Cancel();
    // Finds the node by object identity. A found item answers vsChecked from its check mark, true
    // for vsVisible and false for other states; an item that is not in the tree has no state at
    // all.
    for (PVirtualNode node = fTree.GetFirst(); node; node = fTree.GetNext(node))
      if (node->Data == pItem)
        return pState == TViewState::vsChecked ? fTree.Checked(node) : pState == TViewState::vsVisible;
    return false;
  }
  mutable int Questions = 0;
  // Questions is at least 1 when compared, so -1 means that nothing is cancelled.
  int CancelAt = -1;
  std::shared_ptr<TDummyProgressControl> Progress;

 private:
  testing::TFakeVirtualTree& fTree;
};

TEST(ListSelectionExport, RecursionLevelWithCollectedViewStates) {
  using enum TCheckState;
  TSelectionList list({csCheckedNormal, csUncheckedNormal, csCheckedNormal});
  TSelectionStatesPresenter presenter(list.Tree);

  const TRecursionLevel plain = GetListRecursionLevel(list.Tree, presenter, false, "Results", nullptr);
  EXPECT_EQ(plain.MetaData, TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel));
  // The largest signed 32-bit value, which in practice means no limit on the depth.
  EXPECT_EQ(plain.Value, 2147483647.0);
  EXPECT_FALSE(plain.IncludeExpandedOnly);
  EXPECT_EQ(plain.HierarchicalObjectTypes,
            (THierarchicalObjectTypes{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile,
                                      THierarchicalObjectType::htFileCollection}));
  EXPECT_EQ(plain.QueryablePresenter, nullptr);
  // Without collected view states the presenter must not be asked at all.
  EXPECT_EQ(presenter.Questions, 0);

  std::shared_ptr<TDummyProgressControl> made;
  SetProgressControlFactory([&](TProgressDialogOptions pOptions, const TProgressDialogStrings& pStrings) {
    made = New<TDummyProgressControl>(pOptions, pStrings);
    // Hands the new dialog to the presenter, which can then cancel it in the middle of the
    // collecting.
    presenter.Progress = made;
    return made;
  });
  const TRecursionLevel withStates = GetListRecursionLevel(list.Tree, presenter, true, "Results", nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Strings().Caption, "Collecting items for the export of: Results");
  EXPECT_EQ(made->GetMax(), 3);
  EXPECT_EQ(made->GetPosition(), 3);
  EXPECT_EQ(list.Tree.UpdateCount(), 0);
  ASSERT_NE(withStates.QueryablePresenter, nullptr);
  const auto& states = *withStates.QueryablePresenter;
  EXPECT_TRUE(states.GetStateInView(list.Nodes[0]->Data, TViewState::vsChecked));
  EXPECT_FALSE(states.GetStateInView(list.Nodes[1]->Data, TViewState::vsChecked));
  EXPECT_TRUE(states.GetStateInView(list.Nodes[1]->Data, TViewState::vsVisible));
  EXPECT_FALSE(states.GetStateInView(SelectionObject("n0"), TViewState::vsVisible)) << "another object";

  // A cancel while collecting cancels the export.
  presenter.Questions = 0;
  // With the counter back at 0, the very first question of the next run cancels the dialog.
  presenter.CancelAt = 1;
  const auto exportProgress = New<TDummyProgressControl>();
  const TRecursionLevel cancelled = GetListRecursionLevel(list.Tree, presenter, true, "Results", exportProgress);
  // The factory captures variables of this test by reference, so it is removed before they go out
  // of scope.
  SetProgressControlFactory(nullptr);
  EXPECT_TRUE(exportProgress->IsCancellationRequested());
  // The item during which the cancel came is still counted; the other two are not reached.
  EXPECT_EQ(made->GetPosition(), 1);
  EXPECT_EQ(list.Tree.UpdateCount(), 0);
}

}  // namespace
}  // namespace qel
