/*
 * Checks the item-to-node mapper against a fake tree, and the frozen state provider against a
 * plain dictionary. The fixture's mapper hooks into the events of the fixture's tree when it is
 * made, so deleting a node in the tree is expected to change the map without a call to the mapper.
 * Tests put rows in through a helper that fills both sides, or past the mapper where the
 * difference matters. Dispose ends each fixture test while the tree still exists.
 */
#include "ui/views/NodeMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "model/ResultObjectsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using enum TViewState;
using TItem = std::shared_ptr<IMetaDataFormatter>;
using TMapper = TFolderDataTreeNodeMapper<IMetaDataFormatter>;

// Each call makes a new object. The mapper goes by object address, so two items with the same path
// are still different items.
TItem NodeMapperItem(const std::string& path) {
  return New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, path, std::weak_ptr<IHierarchicalRoot>());
}

class NodeMapperTest : public ::testing::Test {
 protected:
  // A test may have disposed of the mapper already; the second call finds no tree and returns.
  void TearDown() override { fMapper->Dispose(); }

  // A node for the item, recorded in the mapper.
  PVirtualNode AddMapped(const TItem& item) {
    const PVirtualNode node = fTree.AddChild(item);
    fMapper->Add(item, node);
    return node;
  }

  // Declared before the mapper, which keeps a bare pointer to it: members are made in this order
  // and destroyed in reverse.
  testing::TFakeVirtualTree fTree;
  const std::shared_ptr<TMapper> fMapper = New<TMapper>(&fTree);
};

TEST_F(NodeMapperTest, ATreeWithANodeFreeHandlerOfItsOwnIsRefused) {
  testing::TFakeVirtualTree tree;
  // A handler that does nothing still counts: the constructor only asks whether one is set.
  tree.Events().OnFreeNode = [](PVirtualNode) {};
  try {
    (void)New<TMapper>(&tree);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& error) {
    EXPECT_NE(std::string(error.what()).find(" supports only Virtual Treeview controls that don't the OnFreeNode "
                                             "event. Recommendation: store only ref-counted objects as node data."),
              std::string::npos)
        << error.what();
  }
}

TEST_F(NodeMapperTest, TheMapFollowsTheNodesOfTheTree) {
  const auto a = NodeMapperItem("/a");
  const auto b = NodeMapperItem("/b");
  const PVirtualNode nodeA = AddMapped(a);
  AddMapped(b);
  // The same object through another of its interfaces is the same item.
  EXPECT_TRUE(fMapper->Contains(std::dynamic_pointer_cast<IHierarchicalObject>(a)));
  // The refused Add leaves the first entry as it was, so deleting nodeA below still unmaps the
  // item.
  EXPECT_THROW(fMapper->Add(a, nodeA), EInvalidOperation);

  fTree.DeleteNode(nodeA);
  PVirtualNode found = nullptr;
  EXPECT_FALSE(fMapper->TryGetNode(a, found));
  EXPECT_TRUE(fMapper->TryGetNode(b, found));
  EXPECT_EQ(found->Data, b);

  fMapper->Reset();
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
  EXPECT_FALSE(fMapper->Contains(b));
}

TEST_F(NodeMapperTest, AResetEmptiesTreeAndMapAtOnceAndLetsGoOfTheItems) {
  // A few rows, and more than are let go of on the main thread.
  for (const int rows : {3, 2000}) {
    SCOPED_TRACE(rows);
    std::vector<std::weak_ptr<IMetaDataFormatter>> released;
    {
      // The strong references end with this block; otherwise the weak ones below could not expire.
      std::vector<TItem> items;
      for (int i = 0; i < rows; ++i) items.push_back(NodeMapperItem("/r" + std::to_string(i)));
      for (const auto& item : items) AddMapped(item);
      fTree.SetSelected(fTree.GetLast(), true);
      released.assign(items.begin(), items.end());
      fMapper->Reset();
      EXPECT_EQ(fTree.RootNodeCount(), 0U);
      EXPECT_EQ(fTree.SelectedCount(), 0U);
      EXPECT_EQ(fMapper->Count(), 0U);
      EXPECT_FALSE(fMapper->Contains(items.front()));
      EXPECT_FALSE(fMapper->Contains(items.back()));
    }
    // Nothing keeps the items once the tree has let go of them.
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [&] { return std::all_of(released.begin(), released.end(), [](const auto& item) { return item.expired(); }); },
        std::chrono::seconds(5)));

    // The map follows the tree again: a later node is mapped and unmapped.
    const auto later = NodeMapperItem("/later");
    // Proves that Reset dropped its resetting flag: while that is set, FreeNode returns early and
    // the deleted node would stay in the map.
    const PVirtualNode node = AddMapped(later);
    EXPECT_TRUE(fMapper->Contains(later));
    fTree.DeleteNode(node);
    EXPECT_FALSE(fMapper->Contains(later));
    EXPECT_EQ(fMapper->Count(), 0U);
  }
}

// The row is added past the mapper, so the map is empty and Reset returns before it clears the
// tree. With a mapped row the same call would remove both.
TEST_F(NodeMapperTest, ResetOfAnEmptyMapperLeavesTheTreeAlone) {
  fTree.AddChild(NodeMapperItem("/unmapped"));
  fMapper->Reset();
  EXPECT_EQ(fTree.RootNodeCount(), 1U);
}

TEST_F(NodeMapperTest, StatesInViewOfMappedAndUnmappedItems) {
  const auto plain = NodeMapperItem("/plain");
  const auto selected = NodeMapperItem("/selected");
  const auto checked = NodeMapperItem("/checked");
  const auto unmapped = NodeMapperItem("/unmapped");
  AddMapped(plain);
  fTree.SetSelected(AddMapped(selected), true);
  fTree.SetCheckState(AddMapped(checked), TCheckState::csCheckedPressed);

  struct TCase {
    TItem Item;
    TViewState State;
    bool Expected;
  };
  // Null and unmapped items are answered without asking the tree: expandable is true, the rest
  // false. A mapped item is the reverse for expandable, since a flat tree has no children.
  const std::vector<TCase> cases{
      {unmapped, vsExpandable, true}, {unmapped, vsVisible, false},   {unmapped, vsSelected, false},
      {nullptr, vsExpandable, true},  {nullptr, vsChecked, false},    {plain, vsVisible, true},
      {plain, vsSelected, false},     {plain, vsChecked, false},      {plain, vsExpandable, false},
      {selected, vsSelected, true},   {checked, vsChecked, true},     {checked, vsSelected, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fMapper->GetStateInView(c.Item, c.State), c.Expected)
        << (c.Item ? Supports<IHierarchicalObject>(c.Item)->GetFullPath() : "nil") << " " << EnumToString(c.State);
}

// The item has to be mapped, as an unmapped one is answered before the switch that raises. The
// exception must also get from the main-thread step back to the caller.
TEST_F(NodeMapperTest, AnUnknownViewStateNamesClassAndNumber) {
  const auto item = NodeMapperItem("/a");
  AddMapped(item);
  try {
    (void)fMapper->GetStateInView(item, static_cast<TViewState>(9));
    FAIL() << "no exception";
  } catch (const sys::ENotImplemented& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("TFolderDataTreeNodeMapper"), std::string::npos) << text;
    EXPECT_NE(text.find(".GetStateInView not implemented for view state 9"), std::string::npos) << text;
  }
}

// The handler must be gone afterwards, or the constructor of the second mapper would refuse the
// tree.
TEST_F(NodeMapperTest, DisposeClearsTheTreeAndGivesBackItsNodeFreeEvent) {
  AddMapped(NodeMapperItem("/a"));
  fMapper->Dispose();
  EXPECT_EQ(fTree.RootNodeCount(), 0U);
  EXPECT_FALSE(fTree.Events().OnFreeNode);
  // A new mapper may take the tree over.
  EXPECT_NO_THROW(New<TMapper>(&fTree)->Dispose());
}

TEST(ViewStateProviderTest, AnswersFromTheFrozenStates) {
  const auto selected = NodeMapperItem("/selected");
  const auto both = NodeMapperItem("/both");
  auto states = std::make_shared<TViewStatesByItem<IMetaDataFormatter>>();
  (*states)[selected] = TViewStates{vsSelected};
  (*states)[both] = TViewStates{vsSelected, vsChecked};
  // The provider shares the dictionary and needs neither tree nor mapper.
  const auto provider = New<TViewStateProvider<IMetaDataFormatter>>(states);
  EXPECT_TRUE(provider->GetStateInView(selected, vsSelected));
  EXPECT_FALSE(provider->GetStateInView(selected, vsChecked));
  EXPECT_TRUE(provider->GetStateInView(both, vsChecked));
  EXPECT_FALSE(provider->GetStateInView(NodeMapperItem("/other"), vsSelected));
}

}  // namespace
}  // namespace qel
