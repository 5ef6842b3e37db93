#include "shell/QelItemIdList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class QelItemIdListTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(fFolder / "a/b"); }
  std::shared_ptr<IItemIdList> Item(const std::string& relative) {
    return TQelItemIdList::CreateFromPath(fFolder / relative);
  }
  testing::TTemporaryFolder fFolder;
};

TEST_F(QelItemIdListTest, PathItemsResolveOnFirstUseAndKeepTheirText) {
  const std::shared_ptr<IItemIdList> missing = Item("gone/");
  EXPECT_FALSE(missing->IsResolved());
  EXPECT_EQ(missing->Path(), fFolder / "gone") << "no trailing delimiter, no resolution";
  EXPECT_FALSE(missing->IsResolved());
  EXPECT_TRUE(missing->IsInvalid());
  EXPECT_TRUE(missing->IsResolved());
  EXPECT_EQ(missing->WindowsPointer(), nullptr);
  EXPECT_EQ(missing->Depth(), 0);
  EXPECT_EQ(missing->Path(), fFolder / "gone");

  const std::shared_ptr<IItemIdList> present = Item("a/b");
  EXPECT_FALSE(present->IsInvalid());
  EXPECT_EQ(ItemIdListToPath(*present->WindowsPointer()), fFolder / "a/b");

  const std::shared_ptr<IItemIdList> computer = TQelItemIdList::CreateFromPath("");
  EXPECT_TRUE(computer->IsResolved());
  EXPECT_EQ(computer->Depth(), 1);
  EXPECT_EQ(computer->Path(), "");
  const std::shared_ptr<IItemIdList> network = TQelItemIdList::CreateFromPath("\\\\*");
  EXPECT_EQ(network->Path(), "\\\\*");
  EXPECT_EQ(ReadVirtualFolderItemId(network->WindowsPointer()->Id(0)), NetworkFolderClassId());

  // A URL's path comes from its list.
  const std::shared_ptr<IItemIdList> url = TQelItemIdList::CreateFromPath("file://" + fFolder.Path() + "/a/");
  EXPECT_EQ(url->Path(), fFolder / "a");

  const std::shared_ptr<TQelItemIdList>& null = TQelItemIdList::NullItem();
  EXPECT_TRUE(null->IsInvalid());
  EXPECT_EQ(null->Path(), "");
}

TEST_F(QelItemIdListTest, EqualityAndOrder) {
  const std::shared_ptr<IItemIdList> b = Item("a/b");
  // Paths decide for what the user sees: no resolution needed.
  const std::shared_ptr<IItemIdList> missing = Item("x");
  EXPECT_TRUE(missing->Equals(Item("x/"), TItemIdListComparison::ilcDisplay));
  EXPECT_FALSE(missing->IsResolved());
  EXPECT_FALSE(missing->Equals(Item("X"), TItemIdListComparison::ilcDisplay));
  EXPECT_TRUE(missing->Equals(missing, TItemIdListComparison::ilcExact)) << "an invalid item equals itself";
  EXPECT_FALSE(missing->Equals(Item("x"), TItemIdListComparison::ilcExact)) << "two invalid lists";
  EXPECT_FALSE(b->Equals(nullptr, TItemIdListComparison::ilcDisplay));
  EXPECT_EQ(b->CompareTo(nullptr, TItemIdListComparison::ilcDisplay), -1);

  // Lists decide exactly; find data read at different times do not count.
  const std::shared_ptr<IItemIdList> again = TQelItemIdList::Create(*Item("a/b")->WindowsPointer());
  std::filesystem::last_write_time(fFolder / "a/b", std::filesystem::file_time_type::clock::now() -
                                                        std::chrono::hours(5));
  EXPECT_TRUE(b->Equals(again, TItemIdListComparison::ilcExact));
  EXPECT_EQ(b->CompareTo(again, TItemIdListComparison::ilcExact), 0);
  const std::shared_ptr<IItemIdList> a = Item("a");
  EXPECT_FALSE(a->Equals(b, TItemIdListComparison::ilcExact));
  EXPECT_EQ(a->CompareTo(b, TItemIdListComparison::ilcExact) & 0xFFFF, 0xFFFF) << "a parent sorts first";
  EXPECT_EQ(b->CompareTo(a, TItemIdListComparison::ilcExact), 1);
  EXPECT_TRUE(b->GetParent()->Equals(a, TItemIdListComparison::ilcDisplay));
  EXPECT_TRUE(b->GetParent()->Equals(a, TItemIdListComparison::ilcExact));
}

TEST_F(QelItemIdListTest, StructuralOperations) {
  const std::shared_ptr<IItemIdList> b = Item("a/b");
  const int depth = b->Depth();
  ASSERT_GE(depth, 4);  // computer, drive, ..., a, b
  EXPECT_EQ(b->GetStartItemIdList(0)->Depth(), 0);
  EXPECT_EQ(b->GetStartItemIdList(99)->Path(), fFolder / "a/b");
  EXPECT_THROW((void)b->GetStartItemIdList(-1), EArgumentException);

  const std::shared_ptr<IItemIdList> last = b->GetLastPart();
  EXPECT_EQ(last->Depth(), 1);
  EXPECT_FALSE(last->IsAbsolute()) << "a relative one-id list";
  EXPECT_TRUE(b->IsAbsolute());
  EXPECT_TRUE(b->GetStartItemIdList(0)->IsAbsolute()) << "the desktop";
  EXPECT_TRUE(b->GetStartItemIdList(1)->IsAbsolute()) << "the computer folder";
  EXPECT_TRUE(b->GetParent()->Concat(last)->Equals(b, TItemIdListComparison::ilcExact));
  EXPECT_EQ(b->Concat(nullptr), b);

  const std::shared_ptr<IItemIdList> a = Item("a");
  EXPECT_TRUE(a->IsParentOf(b, false, TItemIdListComparison::ilcExact));
  EXPECT_FALSE(a->IsParentOf(a, false, TItemIdListComparison::ilcExact));
  EXPECT_TRUE(a->IsParentOf(a, true, TItemIdListComparison::ilcExact));
  EXPECT_FALSE(b->IsParentOf(a, true, TItemIdListComparison::ilcDisplay));
  EXPECT_FALSE(a->IsParentOf(nullptr, true, TItemIdListComparison::ilcDisplay));
  // Missing items are related by their texts, for what the user sees only.
  EXPECT_TRUE(a->IsParentOf(Item("a/none"), false, TItemIdListComparison::ilcDisplay));
  EXPECT_FALSE(a->IsParentOf(Item("a/none"), false, TItemIdListComparison::ilcExact));
  EXPECT_FALSE(a->IsParentOf(Item("ab"), false, TItemIdListComparison::ilcDisplay));
}

TEST_F(QelItemIdListTest, ParentOfTheDesktopAndOfAnInvalidItemRaise) {
  const std::shared_ptr<IItemIdList> desktop = TQelItemIdList::Create(TItemIdList());
  try {
    (void)desktop->GetParent();
    FAIL() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_STREQ(error.what(),
                 "Could not get the parent ItemIdList for:  Internal data: "
                 "FPath: -, fSpecialFolder: SF_INVALID, Valid");
  }
  const std::shared_ptr<IItemIdList> missing = Item("gone");
  try {
    (void)missing->GetParent();
    FAIL() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Could not get the parent ItemIdList for invalid ItemIdList:  Internal data: FPath: " +
                  (fFolder / "gone") + ", fSpecialFolder: SF_INVALID, Invalid");
  }
}

// A list handed out stays readable while the item lives, even after the item
// replaced it (reloading or renaming); the item frees all when it ends.
TEST_F(QelItemIdListTest, ReplacedListsLiveUntilTheItemEnds) {
  std::shared_ptr<TQelItemIdList> item = TQelItemIdList::CreateFromPath(fFolder / "a");
  const TItemIdList* const before = item->WindowsPointer();
  ASSERT_NE(before, nullptr);
  const TItemIdList copy = *before;
  item->ReplaceItemIdList(*SimplePathToItemIdList(fFolder / "renamed"), true);
  EXPECT_EQ(*before, copy) << "the borrowed list is still the old one";
  EXPECT_NE(item->WindowsPointer(), before);
  EXPECT_EQ(item->Path(), fFolder / "renamed");

  // A list shared with the item outlives it when its other owner keeps it.
  auto shared = std::make_shared<const TItemIdList>(copy);
  std::weak_ptr<const TItemIdList> watch = shared;
  item = TQelItemIdList::Create(shared);
  shared.reset();
  EXPECT_FALSE(watch.expired());
  item.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_F(QelItemIdListTest, ThreadsResolvingOneItemAllSeeOneList) {
  constexpr int kThreads = 8;
  const std::shared_ptr<IItemIdList> item = Item("a/b");
  std::vector<const TItemIdList*> seen(kThreads);
  std::vector<std::string> paths(kThreads);
  const std::shared_ptr<IItemIdList> url = TQelItemIdList::CreateFromPath("file://" + fFolder.Path() + "/a/b");
  testing::RunConcurrently(kThreads, [&](const int index) {
    seen[static_cast<std::size_t>(index)] = item->WindowsPointer();
    paths[static_cast<std::size_t>(index)] = url->Path();
  });
  for (int index = 0; index < kThreads; ++index) {
    EXPECT_EQ(seen[static_cast<std::size_t>(index)], seen[0]);
    EXPECT_EQ(paths[static_cast<std::size_t>(index)], fFolder / "a/b");
  }
  EXPECT_NE(seen[0], nullptr);
}

}  // namespace
}  // namespace qel
