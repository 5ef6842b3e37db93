#include "model/ResultObjectArrays.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "core/Core.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using enum THierarchicalObjectType;
using testing::TFakeBareResultObject;
using testing::TFakeResultObject;
using testing::TFakeResultRoot;

// /data / docs / sub / deep.txt
//             / other
//             / dupes (a collection) / copy.txt
class ResultObjectAncestry : public ::testing::Test {
 protected:
  const std::shared_ptr<TFakeResultRoot> fRoot = TFakeResultRoot::Create("/data");
  const std::shared_ptr<TFakeResultObject> fDocs = fRoot->Top()->AddFolder("docs");
  const std::shared_ptr<TFakeResultObject> fSub = fDocs->AddFolder("sub");
  const std::shared_ptr<TFakeResultObject> fDeep = fSub->AddFile("deep.txt");
  const std::shared_ptr<TFakeResultObject> fOther = fDocs->AddFolder("other");
  const std::shared_ptr<TFakeResultObject> fDupes = fDocs->AddFileCollection("dupes");
  const std::shared_ptr<TFakeResultObject> fCopy = fDupes->AddFile("copy.txt");
};

TEST_F(ResultObjectAncestry, WalksUpWithinTheLevelsCountingNoCollections) {
  const struct {
    const char* name;
    std::shared_ptr<IHierarchicalObject> ancestor;
    std::shared_ptr<IHierarchicalObject> descendant;
    int maxLevels;
    bool expected;
  } cases[] = {
      {"collection parent, no level", fDupes, fCopy, 0, true},
      {"folder parent, no level", fDocs, fSub, 0, false},
      {"folder parent, one level", fDocs, fSub, 1, true},
      {"grandparent, one level", fDocs, fDeep, 1, false},
      {"grandparent, two levels", fDocs, fDeep, 2, true},
      {"through a collection, one level", fDocs, fCopy, 1, true},
      {"through a collection, no level", fDocs, fCopy, 0, false},
      {"top, unlimited", fRoot->Top(), fDeep, TRecursionLevel::kUnlimited, true},
      {"descendant above ancestor", fDeep, fDocs, 10, false},
      {"siblings", fSub, fOther, 10, false},
      {"itself", fSub, fSub, 10, false},
      {"top itself", fRoot->Top(), fRoot->Top(), 10, false},
      {"no ancestor", nullptr, fDeep, 10, false},
      {"no descendant", fDocs, nullptr, 10, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAncestorOf(c.ancestor, c.descendant, c.maxLevels), c.expected) << c.name;
}

TEST_F(ResultObjectAncestry, ObjectsOfDifferentRootsOrNoneAreUnrelated) {
  const auto otherRoot = TFakeResultRoot::Create("/data");
  const auto stranger = otherRoot->Top()->AddFolder("docs");
  fDocs->AddMember(stranger);
  EXPECT_FALSE(IsAncestorOf(fDocs, stranger, 10));
  EXPECT_FALSE(IsAncestorOf(otherRoot->Top(), fDeep, TRecursionLevel::kUnlimited));

  const auto loose1 = New<TFakeBareResultObject>(htFolder, "/loose", std::weak_ptr<IHierarchicalRoot>());
  const auto loose2 = New<TFakeBareResultObject>(htFile, "/loose/a", std::weak_ptr<IHierarchicalRoot>());
  EXPECT_FALSE(IsAncestorOf(loose1, loose2, TRecursionLevel::kUnlimited));
}

TEST_F(ResultObjectAncestry, TheTopIsAncestorOfAnythingOfItsRootWithoutLimit) {
  // No parent leads from this object to the top: only the unlimited level
  // relates them.
  const auto unlinked = New<TFakeBareResultObject>(htFile, "/data/unlinked", fRoot);
  EXPECT_TRUE(IsAncestorOf(fRoot->Top(), unlinked, TRecursionLevel::kUnlimited));
  EXPECT_FALSE(IsAncestorOf(fRoot->Top(), unlinked, TRecursionLevel::kUnlimited - 1));
  EXPECT_FALSE(IsAncestorOf(fDocs, unlinked, TRecursionLevel::kUnlimited));
}

// Which object of the tree each entry is, by name.
std::vector<std::string> ExpandTestPaths(const THierarchicalObjects& objects) {
  std::vector<std::string> paths;
  for (const auto& object : objects) paths.push_back(object->GetFullPath());
  return paths;
}

TEST(ResultObjectArrays, ExpandingCollectionsAppendsTheirFilesAndDropsThem) {
  const auto root = TFakeResultRoot::Create("/r");
  const auto folder = root->Top()->AddFolder("f");
  const auto file = root->Top()->AddFile("a");
  const auto full = root->Top()->AddFileCollection("c1");
  full->AddFile("x");
  full->AddFolder("not a file");
  full->AddFile("y");
  const auto empty = root->Top()->AddFileCollection("c2");

  THierarchicalObjects objects{file, full, folder, empty};
  ExpandFileCollections(objects);
  EXPECT_EQ(ExpandTestPaths(objects), (std::vector<std::string>{"/r/a", "/r/f", "/r/c1/x", "/r/c1/y"}));
  EXPECT_EQ(empty->Enumerations, 1);

  THierarchicalObjects noCollections{file, folder, file};
  const auto before = noCollections;
  ExpandFileCollections(noCollections);
  EXPECT_EQ(noCollections, before);
  EXPECT_EQ(folder->Enumerations, 0);

  // A collection that cannot list its members stays where it is.
  const auto bare = New<TFakeBareResultObject>(htFileCollection, "/r/bare", root);
  THierarchicalObjects withBare{bare, full};
  ExpandFileCollections(withBare);
  EXPECT_EQ(ExpandTestPaths(withBare), (std::vector<std::string>{"/r/bare", "/r/c1/x", "/r/c1/y"}));
}

TEST(ResultObjectArrays, AppendAndConvert) {
  const auto root = TFakeResultRoot::Create("/r");
  const std::list<std::shared_ptr<TFakeResultObject>> list{root->Top()->AddFile("a"), root->Top()->AddFile("b")};
  THierarchicalObjects objects{root->Top()};
  ListToHierarchicalObjects(objects, list);
  EXPECT_EQ(ExpandTestPaths(objects), (std::vector<std::string>{"/r/a", "/r/b"}));
  AppendHierarchicalObjects(objects, objects);
  EXPECT_EQ(ExpandTestPaths(objects), (std::vector<std::string>{"/r/a", "/r/b", "/r/a", "/r/b"}));
  EXPECT_EQ(ArrayCount(objects), 4u);
  EXPECT_EQ(ArrayCount({}), 0u);
}

}  // namespace
}  // namespace qel
