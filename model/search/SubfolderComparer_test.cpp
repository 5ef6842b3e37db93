/*
 * Checks the path order at three levels: a whole sort, single keys and the answer after a cancel.
 * The fixture builds fake items whose displayed path the test chooses, with or without a root, and
 * sorts them through the comparer.
 */
#include "model/search/SubfolderComparer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/containers/Comparison.h"
#include "core/threading/CancellationToken.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;
using testing::TFakeResultRoot;

class SubfolderComparerTest : public ::testing::Test {
 protected:
  // An item of the root that shows the path.
  PHierarchicalObject Item(const std::string& pDisplayPath, bool pWithRoot = true) {
    auto item = New<TFakeBareResultObject>(THierarchicalObjectType::htFile, pDisplayPath,
                                           pWithRoot ? std::weak_ptr<IHierarchicalRoot>(fRoot) : std::weak_ptr<IHierarchicalRoot>());
    // PathKey reads this column, whereas Sorted reports GetFullPath, so the same path has to be
    // given in both places.
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), pDisplayPath);
    return item;
  }

  [[nodiscard]] static std::vector<std::string> Sorted(std::vector<PHierarchicalObject> pItems,
                                                      const TSubfolderComparer& pComparer) {
    SortItems<PHierarchicalObject>(pItems, [&](const auto& left, const auto& right) {
      return pComparer.Compare(left, right);
    });
    std::vector<std::string> paths;
    for (const auto& item : pItems) paths.push_back(item->GetFullPath());
    return paths;
  }

  // Items receive just a weak pointer to the root, so the fixture has to own it while they are
  // asked for it.
  const std::shared_ptr<TFakeResultRoot> fRoot = TFakeResultRoot::Create("/data");
};

// With the delimiter, "/data/a b/" and "/data/a/" first differ at blank against slash, which puts
// "a b" ahead of "a" and of all it holds. "file2" precedes "file10" because 2 is less than 10,
// although the character 1 sorts before 2.
TEST_F(SubfolderComparerTest, AFolderComesDirectlyBeforeItsContentsAndDigitRunsCompareByValue) {
  const TSubfolderComparer comparer;
  // A blank sorts before the delimiter, so "a b" would come between "a" and
  // what "a" holds if the paths were compared without a trailing delimiter.
  EXPECT_EQ(Sorted({Item("/data/a/x.txt"), Item("/data/file10"), Item("/data/a b"), Item("/data/A"),
                    Item("/data/a"), Item("/data/file2")},
                   comparer),
            (std::vector<std::string>{"/data/a b", "/data/A", "/data/a", "/data/a/x.txt", "/data/file2",
                                      "/data/file10"}));
}

TEST_F(SubfolderComparerTest, TheKeyEndsInOneDelimiterAndOnlyAnItemWithoutRootTurnsAnEmptyPathIntoOne) {
  struct TCase {
    std::string Path;
    bool WithRoot;
    std::string Key;
  };
  const std::vector<TCase> cases = {
      {"/data/a", true, "/data/a/"},  {"/data/", true, "/data/"}, {"", true, ""},
      {"/data/a", false, "/data/a/"}, {"/", false, "/"},          {"", false, "/"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Path + (testCase.WithRoot ? " of a root" : " without root"));
    EXPECT_EQ(TSubfolderComparer::PathKey(*Item(testCase.Path, testCase.WithRoot)), testCase.Key);
  }
}

TEST_F(SubfolderComparerTest, OnceCancelledEveryComparisonAnswersOneWithoutLookingAtTheItems) {
  const auto token = TCustomCancellationToken::Construct<TCancellationToken>();
  const TSubfolderComparer comparer(token);
  const auto a = Item("/data/a");
  const auto b = Item("/data/b");
  // The real answer is negative here, so the 1 for the same pair further down can come from the
  // cancel alone.
  EXPECT_LT(comparer.Compare(a, b), 0);
  token->Cancel();
  EXPECT_EQ(comparer.Compare(a, b), 1);
  EXPECT_EQ(comparer.Compare(b, a), 1);
  // PathKey would dereference these null items, so the call also proves that the cancel check
  // comes first.
  EXPECT_EQ(comparer.Compare(nullptr, nullptr), 1);
}

}  // namespace
}  // namespace qel
