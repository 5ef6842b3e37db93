#include "enumerators/FilterEnumerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enumerators/EnumeratorTesting.h"

namespace qel {
namespace {

using testing::IFakeEnumeratorProbe;
using testing::TFakeEnumeratorItem;
using testing::TFakeHierarchicalEnumerator;

std::vector<std::string> FilterTestNames(IHierarchicalEnumerator& enumerator) {
  std::vector<std::string> names;
  while (enumerator.Next()) names.push_back(enumerator.GetObjectName());
  return names;
}

std::shared_ptr<TFileFilterEnumerator> TextFilesOf(std::shared_ptr<IHierarchicalEnumerator> enumerator) {
  return New<TFileFilterEnumerator>(std::move(enumerator), TPatternList::CreateFor("*.txt", ""));
}

TEST(TFileFilterEnumerator, ShowsOnlyTheItemsThatPassTheMaskAndStandsOnThem) {
  auto accepted = TFakeEnumeratorItem::File("b.txt", 42);
  const auto filter = TextFilesOf(New<TFakeHierarchicalEnumerator>(
      "/data", std::vector{TFakeEnumeratorItem::File("a.doc"), accepted, TFakeEnumeratorItem::File("c.doc"),
                           TFakeEnumeratorItem::File("d.doc"), TFakeEnumeratorItem::File("e.TXT")}));
  ASSERT_TRUE(filter->Next());
  EXPECT_EQ(filter->GetObjectName(), "b.txt");
  EXPECT_EQ(filter->GetFullPath(), "/data/b.txt");
  EXPECT_EQ(filter->GetSize(), 42);
  EXPECT_EQ(filter->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size)), 42);
  EXPECT_EQ(FilterTestNames(*filter), std::vector<std::string>{"e.TXT"});
  // Reset starts the filtering over.
  filter->Reset(THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault});
  EXPECT_EQ(FilterTestNames(*filter), (std::vector<std::string>{"b.txt", "e.TXT"}));
}

TEST(TFileFilterEnumerator, SkipsAnyNumberOfRejectedItemsInOneCall) {
  std::vector<TFakeEnumeratorItem> items(200'000, TFakeEnumeratorItem::File("skip.doc"));
  const auto inner = New<TFakeHierarchicalEnumerator>("/data", items);
  const auto filter = TextFilesOf(inner);
  EXPECT_FALSE(filter->Next());
  EXPECT_EQ(inner->NextCalls(), 200'001);
}

TEST(TFileFilterEnumerator, TheChildOfAFolderListsAllItsItems) {
  const auto filter = New<TFileFilterEnumerator>(
      New<TFakeHierarchicalEnumerator>(
          "/data", std::vector{TFakeEnumeratorItem::File("x.doc"),
                               TFakeEnumeratorItem::Folder("logs.txt", {TFakeEnumeratorItem::File("a.doc"),
                                                                        TFakeEnumeratorItem::File("b.txt")})}),
      TPatternList::CreateFor("*.txt", ""));
  ASSERT_TRUE(filter->Next());
  ASSERT_TRUE(filter->IsFolder());
  const auto child = filter->GetChildHierarchicalEnumerator();
  EXPECT_EQ(std::dynamic_pointer_cast<TBaseFilterEnumerator>(child), nullptr);
  EXPECT_EQ(FilterTestNames(*child), (std::vector<std::string>{"a.doc", "b.txt"}));
}

TEST(TBaseNestedHierarchicalEnumerator, ForwardsEverythingAndWrapsChildrenInItsOwnClass) {
  const auto inner = New<TFakeHierarchicalEnumerator>(
      "/data", std::vector{TFakeEnumeratorItem::Folder("sub", {TFakeEnumeratorItem::File("deep")})});
  const auto nested = New<TBaseNestedHierarchicalEnumerator>(inner);
  // Interfaces of the wrapped enumerator are reached through the wrapper.
  const auto probe = Supports<IFakeEnumeratorProbe>(std::static_pointer_cast<IHierarchicalEnumerator>(nested));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe.get(), static_cast<IFakeEnumeratorProbe*>(inner.get()));
  ASSERT_TRUE(nested->Next());
  EXPECT_EQ(probe->NextCalls(), 1);
  EXPECT_TRUE(nested->IsFolder());
  EXPECT_EQ(nested->GetProtocolPrefix(), "file:");
  const auto child = nested->GetChildHierarchicalEnumerator();
  ASSERT_NE(std::dynamic_pointer_cast<TBaseNestedHierarchicalEnumerator>(child), nullptr);
  std::vector<std::string> paths;
  for (const auto& path : *std::dynamic_pointer_cast<IEnumerable<std::string>>(child)) paths.push_back(path);
  EXPECT_EQ(paths, std::vector<std::string>{"/data/sub/deep"});
  EXPECT_THROW((void)New<TBaseNestedHierarchicalEnumerator>(nullptr), EArgumentNilException);
}

}  // namespace
}  // namespace qel
