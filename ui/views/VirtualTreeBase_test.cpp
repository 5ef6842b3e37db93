/*
 * Drives the tree's node bookkeeping through a fake tree and checks what callers can see: row
 * order, indexes, check states, selection and the events raised. The main fixture holds a tree
 * that also logs removed row ranges and layout changes, and the sort fixture adds unsorted names,
 * a comparison and an operation log. Tests fill a tree, install handlers through Events(), make a
 * request, then compare the names and logs. Handlers have to be installed before the request whose
 * events they count. Keyed rows differ from the others in that their data is made by a handler on
 * first access.
 */
#include "ui/views/VirtualTreeBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Core.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

// Gives the same name for each column and 0 as the plain value, so the tests can tell rows apart
// by name alone.
class TTreeBaseTestItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TTreeBaseTestItem(std::string pName) : fName(std::move(pName)) {}
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fName; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  std::string fName;
};

// Reads Data without a check, so the node must already have some. A keyed row has to come from
// NodeAt, which makes the data, and not straight from Rows().
std::string TreeBaseName(PVirtualNode pNode) { return pNode->Data->GetFormattedString({}); }

// The fake tree that also records the row notices a view gets.
class TRecordingTree : public testing::TFakeVirtualTree {
 public:
  using TBaseVirtualTree::Rows;
  // First and last row of each notice, both inclusive: removing row 9 alone is logged as {9, 9}.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Removed;
  // Goes up once for each sort that is applied and stays put when a sort is cancelled or throws.
  int LayoutChanges = 0;

 protected:
  void RowsAboutToBeRemoved(std::uint32_t pFirst, std::uint32_t pLast) override { Removed.emplace_back(pFirst, pLast); }
  void LayoutChanged() override { ++LayoutChanges; }
};

class VirtualTreeBase : public ::testing::Test {
 protected:
  // Appends to what the tree already holds; an empty list sets only the columns.
  void Fill(const std::vector<std::string>& pNames) {
    fTree.SetColumns({"Name", "Size"});
    for (const std::string& name : pNames) fTree.AddChild(New<TTreeBaseTestItem>(name));
  }
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Walks by GetFirst and GetNext and not by row number, so the expected names check the node
    // links as well as the order.
    for (PVirtualNode node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node)) names.push_back(TreeBaseName(node));
    return names;
  }
  // Every node's Index is its row.
  void ExpectIndexesCurrent() const {
    // NodeAt goes by position, so an Index left over from before a delete or sort shows up here as
    // a mismatch.
    for (std::uint32_t row = 0; row < fTree.RootNodeCount(); ++row) EXPECT_EQ(fTree.NodeAt(row)->Index, row);
  }

  TRecordingTree fTree;
};

// The header box follows the nodes' boxes: each case checks (true) or
// unchecks (false) nodes one after the other outside an update.
TEST_F(VirtualTreeBase, MasterCheckBoxFollowsTheNodes) {
  struct TCase {
    const char* Name;
    int Nodes;
    // Row number and the value it is set to, applied in this order.
    std::vector<std::pair<int, bool>> Steps;
    TCheckState Expected;
  };
  // The box is mixed as soon as the nodes differ: with one of three checked it is mixed, with
  // three of three it is checked, and taking one back makes it mixed again.
  const std::vector<TCase> cases = {
      {"one of three checked", 3, {{0, true}}, TCheckState::csMixedNormal},
      {"checked and unchecked again", 3, {{0, true}, {0, false}}, TCheckState::csUncheckedNormal},
      {"all three checked one by one", 3, {{0, true}, {1, true}, {2, true}}, TCheckState::csCheckedNormal},
      {"all checked, one unchecked", 3, {{0, true}, {1, true}, {2, true}, {1, false}}, TCheckState::csMixedNormal},
      {"the only node checked", 1, {{0, true}}, TCheckState::csCheckedNormal},
      {"the only node unchecked again", 1, {{0, true}, {0, false}}, TCheckState::csUncheckedNormal},
  };
  for (const TCase& c : cases) {
    // Each case gets its own tree, so no check state carries over from the case before.
    TRecordingTree tree;
    tree.SetColumns({"Name"});
    for (int i = 0; i < c.Nodes; ++i) tree.AddChild(New<TTreeBaseTestItem>("n"));
    // The box is shown before the first step, so the final state has to come from the changes
    // themselves and not from a count made when the box is switched on.
    tree.SetShowMasterCheckbox(true);
    for (const auto& [node, value] : c.Steps) tree.SetChecked(tree.NodeAt(static_cast<std::uint32_t>(node)), value);
    EXPECT_EQ(tree.MasterCheckState(), c.Expected) << c.Name;
    EXPECT_TRUE(tree.MasterCheckboxShown()) << c.Name;
  }
}

// Inside an update the header box keeps its old state, and EndUpdate works it out once from all
// nodes.
TEST_F(VirtualTreeBase, MasterCheckBoxWaitsForTheEndOfAnUpdate) {
  Fill({"a", "b", "c"});
  fTree.SetShowMasterCheckbox(true);
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csUncheckedNormal);

  fTree.BeginUpdate();
  fTree.SetChecked(fTree.NodeAt(0), true);
  fTree.SetChecked(fTree.NodeAt(1), true);
  // Two of three nodes are checked by now, which would read as mixed if the box were kept current
  // inside the update.
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csUncheckedNormal);
  fTree.SetChecked(fTree.NodeAt(2), true);
  fTree.EndUpdate();
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csCheckedNormal);

  // Nodes added or removed outside an update keep the box true.
  const PVirtualNode added = fTree.AddChild(New<TTreeBaseTestItem>("d"));
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csMixedNormal);
  fTree.DeleteNode(added);
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csCheckedNormal);
  fTree.Clear();
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csUncheckedNormal);
}

// The overall state is the state all nodes share, disabled ones included, and mixed once two nodes
// differ. With no nodes it is unchecked.
TEST_F(VirtualTreeBase, OverallCheckState) {
  EXPECT_EQ(fTree.GetOverallCheckState(), TCheckState::csUncheckedNormal);
  fTree.SetColumns({"Name"});
  fTree.SetShowMasterCheckbox(true);
  // An update with nothing in it still ends with the box being settled, here over zero nodes.
  fTree.BeginUpdate();
  fTree.EndUpdate();
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csUncheckedNormal);

  Fill({"a", "b"});
  fTree.SetCheckState(fTree.NodeAt(0), TCheckState::csCheckedDisabled);
  fTree.SetCheckState(fTree.NodeAt(1), TCheckState::csCheckedDisabled);
  EXPECT_EQ(fTree.GetOverallCheckState(), TCheckState::csCheckedDisabled);
  // Both nodes are checked, but one is disabled and the other is not. The states are compared as
  // they stand, so the result is mixed.
  fTree.SetCheckState(fTree.NodeAt(1), TCheckState::csCheckedNormal);
  EXPECT_EQ(fTree.GetOverallCheckState(), TCheckState::csMixedNormal);
}

// A click on a mixed or unchecked box checks the nodes, and a click on a checked box unchecks
// them.
TEST_F(VirtualTreeBase, MasterCheckBoxClickSetsEveryEnabledNode) {
  Fill({"a", "b", "c"});
  fTree.SetShowMasterCheckbox(true);
  std::vector<THeaderHitInfo> clicks;
  fTree.Events().OnHeaderClick = [&](const THeaderHitInfo& hit) { clicks.push_back(hit); };

  fTree.SetChecked(fTree.NodeAt(0), true);
  ASSERT_EQ(fTree.MasterCheckState(), TCheckState::csMixedNormal);
  fTree.ClickMasterCheckBox();
  EXPECT_EQ(fTree.GetCheckedCount(), 3U);
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csCheckedNormal);
  // A click on the box is reported as a header click too; the handler tells it from a plain column
  // click by hhiOnCheckbox in the hit position.
  ASSERT_EQ(clicks.size(), 1U);
  EXPECT_EQ(clicks[0].Column, 0);
  EXPECT_TRUE(clicks[0].HitPosition.Contains(THeaderHitPosition::hhiOnCheckbox));

  fTree.ClickMasterCheckBox();
  EXPECT_EQ(fTree.GetUnCheckedCount(), 3U);
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csUncheckedNormal);

  // A disabled node keeps its state; the box then tells the truth: mixed.
  fTree.SetCheckState(fTree.NodeAt(2), TCheckState::csUncheckedDisabled);
  // The click checks nodes 0 and 1 and passes over node 2, so two of three end up checked.
  fTree.ClickMasterCheckBox();
  EXPECT_EQ(fTree.NodeAt(0)->CheckState, TCheckState::csCheckedNormal);
  EXPECT_EQ(fTree.NodeAt(1)->CheckState, TCheckState::csCheckedNormal);
  EXPECT_EQ(fTree.NodeAt(2)->CheckState, TCheckState::csUncheckedDisabled);
  EXPECT_EQ(fTree.MasterCheckState(), TCheckState::csMixedNormal);

  // Without the master box a click on column 0 is a plain column click.
  fTree.SetShowMasterCheckbox(false);
  // The log is emptied so that the size below counts this click alone.
  clicks.clear();
  fTree.ClickMasterCheckBox();
  // Still the two nodes from before: without the box the click changes no node.
  EXPECT_EQ(fTree.GetCheckedCount(), 2U);
  ASSERT_EQ(clicks.size(), 1U);
  EXPECT_FALSE(clicks[0].HitPosition.Contains(THeaderHitPosition::hhiOnCheckbox));
}

// SetChecked turns a node without a check box into one with a box, leaves a disabled state alone
// whichever value is asked for, and takes a mixed node to plain checked or unchecked.
TEST_F(VirtualTreeBase, SetCheckedLeavesDisabledNodesAndGivesACheckBox) {
  struct TCase {
    TCheckType Type;
    TCheckState State;
    bool Value;
    TCheckType ExpectedType;
    TCheckState ExpectedState;
  };
  const std::vector<TCase> cases = {
      {TCheckType::ctNone, TCheckState::csUncheckedNormal, true, TCheckType::ctCheckBox, TCheckState::csCheckedNormal},
      {TCheckType::ctCheckBox, TCheckState::csCheckedDisabled, false, TCheckType::ctCheckBox,
       TCheckState::csCheckedDisabled},
      {TCheckType::ctCheckBox, TCheckState::csUncheckedDisabled, true, TCheckType::ctCheckBox,
       TCheckState::csUncheckedDisabled},
      {TCheckType::ctCheckBox, TCheckState::csMixedNormal, false, TCheckType::ctCheckBox,
       TCheckState::csUncheckedNormal},
  };
  for (const TCase& c : cases) {
    TRecordingTree tree;
    const PVirtualNode node = tree.AddChild(New<TTreeBaseTestItem>("n"));
    // The fields are written directly to get the exact starting state, without going through the
    // check calls under test.
    node->CheckType = c.Type;
    node->CheckState = c.State;
    tree.SetChecked(node, c.Value);
    EXPECT_EQ(node->CheckType, c.ExpectedType) << EnumToString(c.State);
    EXPECT_EQ(node->CheckState, c.ExpectedState) << EnumToString(c.State);
  }

  // Checked() is true for the normal and the pressed checked state only. A disabled checked node
  // answers false, so code that needs it has to read CheckState.
  const std::map<TCheckState, bool> checked = {
      {TCheckState::csCheckedNormal, true},   {TCheckState::csCheckedPressed, true},
      {TCheckState::csMixedNormal, false},    {TCheckState::csUncheckedNormal, false},
      {TCheckState::csCheckedDisabled, false},
  };
  TRecordingTree tree;
  const PVirtualNode node = tree.AddChild(New<TTreeBaseTestItem>("n"));
  for (const auto& [state, expected] : checked) {
    node->CheckState = state;
    EXPECT_EQ(tree.Checked(node), expected) << EnumToString(state);
  }
}

// OnChecking runs before each change and may refuse it or put another state in its place;
// OnChecked follows only for nodes whose change went through.
TEST_F(VirtualTreeBase, CheckingCanBeRefusedOrChanged) {
  Fill({"a", "b", "c"});
  std::vector<PVirtualNode> checkedEvents;
  fTree.Events().OnChecking = [&](PVirtualNode node, TCheckState& state, bool& allowed) {
    if (node->Index == 1) allowed = false;
    if (node->Index == 2) state = TCheckState::csMixedNormal;
  };
  fTree.Events().OnChecked = [&](PVirtualNode node) { checkedEvents.push_back(node); };
  // The request is checked for all three: node 0 takes it, node 1 is refused and stays unchecked,
  // node 2 gets the mixed state its handler wrote.
  fTree.Checkall();
  EXPECT_EQ(fTree.NodeAt(0)->CheckState, TCheckState::csCheckedNormal);
  EXPECT_EQ(fTree.NodeAt(1)->CheckState, TCheckState::csUncheckedNormal);
  EXPECT_EQ(fTree.NodeAt(2)->CheckState, TCheckState::csMixedNormal);
  // Node 1 is absent because a refused change raises no OnChecked.
  EXPECT_EQ(checkedEvents, (std::vector<PVirtualNode>{fTree.NodeAt(0), fTree.NodeAt(2)}));
}

// DeleteNodes takes nodes in any order, skips null and repeated entries, and groups neighbouring
// rows into one removal notice.
TEST_F(VirtualTreeBase, DeleteNodesRemovesRunsAndKeepsIndexes) {
  Fill({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  const PVirtualNode kept = fTree.NodeAt(5);
  // Of the two selected rows, 3 is deleted and 4 stays, so one removal from the selection and one
  // change event are due. Row 3 also has the focus, which must be dropped with it.
  fTree.SetSelected(fTree.NodeAt(3), true);
  fTree.SetSelected(fTree.NodeAt(4), true);
  fTree.SetFocusedNode(fTree.NodeAt(3));
  std::vector<std::string> freed;
  int removedFromSelection = 0;
  int changes = 0;
  fTree.Events().OnFreeNode = [&](PVirtualNode node) { freed.push_back(TreeBaseName(node)); };
  fTree.Events().OnRemoveFromSelection = [&](PVirtualNode) { ++removedFromSelection; };
  fTree.Events().OnChange = [&](PVirtualNode) { ++changes; };

  // Seven entries would be too many to free: without the null and the second row 2, four nodes
  // remain, 2, 3, 7 and 9.
  fTree.DeleteNodes({fTree.NodeAt(7), fTree.NodeAt(2), fTree.NodeAt(3), nullptr, fTree.NodeAt(9), fTree.NodeAt(2)});

  EXPECT_EQ(Names(), (std::vector<std::string>{"0", "1", "4", "5", "6", "8"}));
  ExpectIndexesCurrent();
  // Nodes are freed in row order, whatever order they were passed in.
  EXPECT_EQ(freed, (std::vector<std::string>{"2", "3", "7", "9"}));
  using TRun = std::pair<std::uint32_t, std::uint32_t>;
  // Runs are announced from the bottom up. Taking out row 9 and then row 7 leaves the numbers 2
  // and 3 valid for the last notice; from the top down, each run would shift the ones below it.
  EXPECT_EQ(fTree.Removed, (std::vector<TRun>{{9, 9}, {7, 7}, {2, 3}}));
  // Rows 2 and 3 went from above it, so the node of row 5 is now at row 3 with the same address.
  EXPECT_EQ(kept, fTree.NodeAt(3)) << "nodes keep their addresses";
  EXPECT_EQ(fTree.SelectedCount(), 1U);
  EXPECT_EQ(removedFromSelection, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fTree.FocusedNode(), nullptr);

  // A node deleted twice, or one that is gone, is ignored.
  const PVirtualNode last = fTree.GetLast();
  fTree.DeleteNode(last);
  // Forget the first delete, so that the check below sees only what the second call frees.
  freed.clear();
  fTree.DeleteNodes({last});
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(fTree.RootNodeCount(), 5U);
}

// Callers hold plain node pointers, so adding nodes must not move the existing ones, and a deleted
// node's storage goes to the next node added.
TEST_F(VirtualTreeBase, FreedNodesAreReusedAndOthersStayInPlace) {
  Fill({});
  std::vector<PVirtualNode> nodes;
  // Enough nodes to make the tree's storage grow while earlier pointers are held; the loop after
  // it reads them all back.
  for (int i = 0; i < 3000; ++i) nodes.push_back(fTree.AddChild(New<TTreeBaseTestItem>(std::to_string(i))));
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(TreeBaseName(nodes[static_cast<std::size_t>(i)]), std::to_string(i));
  const PVirtualNode gone = nodes[1500];
  fTree.DeleteNode(gone);
  const PVirtualNode again = fTree.AddChild(New<TTreeBaseTestItem>("new"));
  EXPECT_EQ(again, gone);
  // After the delete 2999 rows are left, so the new node goes to the end as row 2999. Its reused
  // address says nothing about its position.
  EXPECT_EQ(again->Index, 2999U);
  EXPECT_FALSE(again->Selected);
  // The rows after the gap moved up by one, so row 1500 now shows the item added as 1501.
  EXPECT_EQ(TreeBaseName(fTree.NodeAt(1500)), "1501");
}

// Everything is selected first, so Clear has to empty the selection as well as the rows.
TEST_F(VirtualTreeBase, ClearFreesEveryNode) {
  Fill({"a", "b"});
  fTree.SelectAll();
  int freed = 0;
  fTree.Events().OnFreeNode = [&](PVirtualNode node) {
    // The data must still be there while OnFreeNode runs, since handlers read it, as the delete
    // test does for the name.
    EXPECT_NE(node->Data, nullptr);
    ++freed;
  };
  fTree.Clear();
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
  EXPECT_EQ(fTree.SelectedCount(), 0U);
  EXPECT_EQ(fTree.GetFirst(), nullptr);
}

// Starts from rows in unsorted order with a sort column set. Setting the column does not sort by
// itself; the tests call SortTree.
class VirtualTreeSort : public VirtualTreeBase {
 protected:
  void SetUp() override {
    Fill({"b1", "a", "c", "b2"});
    fTree.Header().SetSort(0, TSortDirection::sdAscending);
    // Compares the first letter only, so b1 and b2 are equal.
    fTree.Events().OnCompareNodes = [](PVirtualNode a, PVirtualNode b, int, int& result) {
      // Negative puts a before b and zero means equal: "a" against "b1" gives -1, "b1" against
      // "b2" gives 0.
      result = TreeBaseName(a)[0] - TreeBaseName(b)[0];
    };
    fTree.Events().OnStartOperation = [this](TVTOperationKind kind) { fOperations.push_back("start " + EnumToString(kind)); };
    fTree.Events().OnEndOperation = [this](TVTOperationKind kind) { fOperations.push_back("end " + EnumToString(kind)); };
  }
  std::vector<std::string> fOperations;
};

TEST_F(VirtualTreeSort, SortsStablyInBothDirectionsAndRenumbers) {
  // Held across the sort to show that the node's own Index follows it from row 1 to row 0.
  const PVirtualNode a = fTree.NodeAt(1);
  fTree.SortTree();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b1", "b2", "c"}));
  EXPECT_EQ(a->Index, 0U);
  ExpectIndexesCurrent();
  EXPECT_EQ(fOperations, (std::vector<std::string>{"start okSortTree", "end okSortTree"}));

  fTree.Header().SetSort(0, TSortDirection::sdDescending);
  fTree.SortTree();
  // Descending is not the ascending list turned round, which would put b2 before b1: equal rows
  // keep their order in this direction too.
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b1", "b2", "a"}));
  ExpectIndexesCurrent();
  EXPECT_EQ(fTree.LayoutChanges, 2);
}

// A sort that does not finish leaves rows, indexes and layout count as they were, yet still raises
// its end event, so start and end stay paired.
TEST_F(VirtualTreeSort, CancelledOrFailedSortKeepsTheOrder) {
  fTree.Events().OnStartOperation = [this](TVTOperationKind) { fTree.CancelOperation(); };
  int ended = 0;
  fTree.Events().OnEndOperation = [&](TVTOperationKind) { ++ended; };
  fTree.SortTree();
  EXPECT_EQ(Names(), (std::vector<std::string>{"b1", "a", "c", "b2"}));
  EXPECT_EQ(ended, 1);

  // The cancel holds for that sort only.
  fTree.Events().OnStartOperation = nullptr;
  fTree.Events().OnCompareNodes = [](PVirtualNode, PVirtualNode, int, int&) { throw std::runtime_error("compare"); };
  EXPECT_THROW(fTree.SortTree(), std::runtime_error);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b1", "a", "c", "b2"}));
  // The end event came although the comparison threw.
  EXPECT_EQ(ended, 2);
  ExpectIndexesCurrent();
  EXPECT_EQ(fTree.LayoutChanges, 0);
}

TEST_F(VirtualTreeSort, SortHandlerOrdersTheRowsOrLeavesThemToTheComparison) {
  // A handler that orders the rows takes the comparison's place; the order
  // is applied as after a sort by comparison.
  std::vector<std::string> asked;
  fTree.Header().SetSort(0, TSortDirection::sdDescending);
  fTree.Events().OnSortNodes = [&](std::vector<PVirtualNode>& rows, int column, bool descending, bool& handled) {
    asked.push_back(std::to_string(column) + (descending ? " desc" : " asc"));
    // Turns b1, a, c, b2 into b2, c, a, b1, an order the comparison would not give, so the result
    // shows which of the two was used.
    std::reverse(rows.begin(), rows.end());
    handled = true;
  };
  fTree.SortTree();
  EXPECT_EQ(asked, (std::vector<std::string>{"0 desc"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b2", "c", "a", "b1"}));
  ExpectIndexesCurrent();
  EXPECT_EQ(fTree.LayoutChanges, 1);
  EXPECT_EQ(fOperations, (std::vector<std::string>{"start okSortTree", "end okSortTree"}));

  // Not handled: the comparison sorts, whatever the handler did to its copy.
  fTree.Events().OnSortNodes = [](std::vector<PVirtualNode>&, int, bool, bool&) {};
  fTree.SortTree();
  // Sorted from b2, c, a, b1, where b2 stands before b1, so the equal pair keeps that order here.
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b2", "b1", "a"}));

  // A handler that throws leaves the rows as they were.
  fTree.Events().OnSortNodes = [](std::vector<PVirtualNode>& rows, int, bool, bool&) {
    // The rows are reversed before the throw, so a tree that let the handler work on its own list
    // would be left in the wrong order.
    std::reverse(rows.begin(), rows.end());
    throw std::runtime_error("sort");
  };
  EXPECT_THROW(fTree.SortTree(), std::runtime_error);
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b2", "b1", "a"}));
  ExpectIndexesCurrent();
  // One for the handler's order and one for the comparison; the failed sort adds none.
  EXPECT_EQ(fTree.LayoutChanges, 2);
}

TEST_F(VirtualTreeSort, WithoutSortColumnNothingHappens) {
  // Column -1 stands for no sort column. SortTree then returns before it raises even the start
  // event.
  fTree.Header().SetSort(-1, TSortDirection::sdAscending);
  fTree.SortTree();
  EXPECT_TRUE(fOperations.empty());
}

// With auto sort on, a sort asked for inside an update is put off to EndUpdate, so rows added in
// between are sorted with the rest.
TEST_F(VirtualTreeSort, AutoSortWaitsForTheEndOfTheUpdate) {
  fTree.SetAutoSort(true);
  fTree.BeginUpdate();
  fTree.SortTree();
  EXPECT_EQ(Names(), (std::vector<std::string>{"b1", "a", "c", "b2"}));
  fTree.AddChild(New<TTreeBaseTestItem>("a2"));
  fTree.EndUpdate();
  // "a2" compares equal to "a" and was added later, so it comes second.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a2", "b1", "b2", "c"}));

  // Without auto sort a sort inside an update runs at once.
  fTree.SetAutoSort(false);
  fTree.Header().SetSort(0, TSortDirection::sdDescending);
  fTree.BeginUpdate();
  fTree.SortTree();
  // Read before EndUpdate: the new order is already in place.
  EXPECT_EQ(Names().front(), "c");
  fTree.EndUpdate();
}

// Keyed rows make their data when the tree hands them out, keep it while
// they are selected or focused, and follow their owner's list by key.
TEST_F(VirtualTreeBase, KeyedRowsMakeTheirDataOnDemandAndFollowTheirKeys) {
  std::vector<std::uint32_t> made;
  std::vector<std::uint32_t> released;
  fTree.Events().OnInitData = [&](PVirtualNode pNode) {
    // The log shows when and for which key data was asked for, and the name made from the key
    // shows which item a row stands for.
    made.push_back(pNode->Key);
    pNode->Data = New<TTreeBaseTestItem>("k" + std::to_string(pNode->Key));
  };
  fTree.Events().OnReleaseData = [&](PVirtualNode pNode) { released.push_back(pNode->Key); };
  // Six rows with the keys 0 to 5, none with data yet.
  fTree.AddChildren(0, 6);
  ASSERT_EQ(fTree.RootNodeCount(), 6U);
  EXPECT_TRUE(made.empty()) << "no row makes its data before it is asked for";
  EXPECT_EQ(fTree.NodesWithData(), 0U);

  EXPECT_EQ(TreeBaseName(fTree.NodeAt(2)), "k2");
  // The second access finds the data made by the first, so key 2 is logged once.
  EXPECT_EQ(TreeBaseName(fTree.NodeAt(2)), "k2");
  EXPECT_EQ(made, (std::vector<std::uint32_t>{2}));
  fTree.SetSelected(fTree.NodeAt(4), true);
  fTree.SetFocusedNode(fTree.NodeAt(1));
  // Row 2 was read, row 4 selected and row 1 focused. Reaching each through NodeAt made its data.
  EXPECT_EQ(fTree.NodesWithData(), 3U);

  // Rows 2 and 3 go; only row 2 ever made data.
  EXPECT_EQ(fTree.ReleaseUnusedData(0), 1U);
  EXPECT_EQ(released, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(fTree.NodesWithData(), 2U);
  // Rows() shows the nodes as they are. NodeAt would make the data again and hide that it had been
  // released.
  EXPECT_FALSE(fTree.Rows()[2]->Data);
  ASSERT_TRUE(fTree.Rows()[4]->Data);
  ASSERT_TRUE(fTree.Rows()[1]->Data);

  // Items 0 and 3 left the list: the rows of 1, 2, 4, 5 now name 0, 1, 2, 3.
  const std::vector<std::uint32_t> gone{0, 3};
  // Look the nodes up while the keys still match the old list; KeysRemoved below renumbers them.
  const auto goneNodes = fTree.NodesWithKeys(gone);
  ASSERT_EQ(goneNodes.size(), 2U);
  EXPECT_EQ(goneNodes[0]->Index, 0U);
  EXPECT_EQ(goneNodes[1]->Index, 3U);
  fTree.DeleteNodes(goneNodes);
  // Each remaining key drops by the number of removed keys below it: 1 becomes 0, 2 becomes 1, and
  // 4 and 5, which had both 0 and 3 below them, become 2 and 3.
  fTree.KeysRemoved(gone);
  std::vector<std::uint32_t> keys;
  for (const PVirtualNode node : fTree.Rows()) keys.push_back(node->Key);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(fTree.Rows()[2]->Selected) << "the selection stays with its row";

  // Two items entered the list at 1: keys from 1 on go up.
  fTree.KeysInserted(1, 2);
  keys.clear();
  for (const PVirtualNode node : fTree.Rows()) keys.push_back(node->Key);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{0, 3, 4, 5}));
  // A row made after the change asks for its new key.
  EXPECT_EQ(TreeBaseName(fTree.NodeAt(3)), "k5");
  fTree.Clear();
  EXPECT_EQ(fTree.NodesWithData(), 0U);
}

// Updates nest by a count, and handlers hear only the change from 0 to 1 and back. The count does
// not go below 0, so an extra EndUpdate cannot upset the next bracket.
TEST_F(VirtualTreeBase, UpdateBracketReportsOnlyTheOutermostLevel) {
  std::vector<TVTUpdateState> states;
  fTree.Events().OnUpdating = [&](TVTUpdateState state) { states.push_back(state); };
  fTree.BeginUpdate();
  fTree.BeginUpdate();
  EXPECT_EQ(fTree.UpdateCount(), 2);
  fTree.EndUpdate();
  fTree.EndUpdate();
  fTree.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(fTree.UpdateCount(), 0);
  EXPECT_EQ(states, (std::vector<TVTUpdateState>{TVTUpdateState::usBegin, TVTUpdateState::usEnd}));
}

// Each node that changes raises its own event, followed by one OnChange for the whole request. A
// request that changes nothing raises none.
TEST_F(VirtualTreeBase, SelectionEventsAndChangeOncePerRequest) {
  Fill({"a", "b", "c", "d"});
  std::vector<std::string> log;
  fTree.Events().OnAddToSelection = [&](PVirtualNode node) { log.push_back("+" + TreeBaseName(node)); };
  fTree.Events().OnRemoveFromSelection = [&](PVirtualNode node) { log.push_back("-" + TreeBaseName(node)); };
  fTree.Events().OnChange = [&](PVirtualNode) { log.emplace_back("change"); };

  fTree.SetSelected(fTree.NodeAt(1), true);
  // Already selected, so this call leaves no entry in the log.
  fTree.SetSelected(fTree.NodeAt(1), true);
  fTree.InvertSelection();
  // The inversion goes through the rows in order: a is added, b removed, c and d added, then a
  // single change.
  EXPECT_EQ(log, (std::vector<std::string>{"+b", "change", "+a", "-b", "+c", "+d", "change"}));
  EXPECT_EQ(fTree.SelectedCount(), 3U);
  EXPECT_EQ(fTree.UnSelectedCount(), 1U);
  EXPECT_EQ(fTree.GetFirstSelected(), fTree.NodeAt(0));
  EXPECT_EQ(fTree.GetSelectedNodes(), (std::vector<PVirtualNode>{fTree.NodeAt(0), fTree.NodeAt(2), fTree.NodeAt(3)}));

  log.clear();
  fTree.ClearSelection();
  fTree.ClearSelection();
  EXPECT_EQ(log, (std::vector<std::string>{"-a", "-c", "-d", "change"}));
}

// Covers the fake tree itself, since other tests rely on its editing, hit tests and columns acting
// as set up here.
TEST(VirtualTreeTesting, FakeTreeEditsAndAnswersHitTests) {
  testing::TFakeVirtualTree tree;
  tree.SetColumns({"Name", "Size"});
  const PVirtualNode node = tree.AddChild(New<TTreeBaseTestItem>("report.txt"));
  tree.Events().OnGetText = [](PVirtualNode n, int, TVTExportType, std::string& text) { text = TreeBaseName(n); };
  tree.Events().OnCreateEditor = [](PVirtualNode, int, const std::string&, int& start, int& length) {
    start = 0;
    // Selects the first six characters, "report", and leaves the extension out.
    length = 6;
  };
  std::string renamed;
  tree.Events().OnNewText = [&](PVirtualNode, int, const std::string& text) { renamed = text; };

  ASSERT_TRUE(tree.EditNode(node, tree.MainColumn()));
  EXPECT_TRUE(tree.IsEditing());
  EXPECT_EQ(tree.EditorText(), "report.txt");
  EXPECT_EQ(tree.EditorSelection(), (std::pair<int, int>{0, 6}));
  // Hands the text to OnNewText and closes the editor; storing the name is left to the handler.
  tree.AcceptEdit("summary.txt");
  EXPECT_FALSE(tree.IsEditing());
  EXPECT_EQ(renamed, "summary.txt");

  tree.Events().OnEditing = [](PVirtualNode, int, bool& allowed) { allowed = false; };
  EXPECT_FALSE(tree.EditNode(node, 0));

  THitInfo onBox;
  onBox.HitNode = node;
  onBox.HitPositions = THitPositions{THitPosition::hiOnItem, THitPosition::hiOnItemCheckbox};
  // Registers the answer for this one point. Other points, such as {50, 70} below, answer
  // hiNowhere.
  tree.SetHitTestInfo({5, 7}, onBox);
  EXPECT_EQ(tree.GetHitTestInfoAt({5, 7}).HitNode, node);
  EXPECT_TRUE(tree.GetHitTestInfoAt({50, 70}).HitPositions.Contains(THitPosition::hiNowhere));

  // The main column is the visible column leftmost on screen.
  tree.FakeHeader().SetPosition(1, 0);
  EXPECT_EQ(tree.MainColumn(), 1);
  // With column 1 hidden, column 0 is the leftmost one still visible.
  tree.FakeHeader().SetVisible(1, false);
  EXPECT_EQ(tree.MainColumn(), 0);
  EXPECT_EQ(tree.GetDisplayRect(node, 0), (TRect{0, 0, 100, 20}));
}

}  // namespace
}  // namespace qel
