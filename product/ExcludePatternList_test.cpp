/*
 * Checks the exclude list against real pattern texts: what the defaults keep out, when a list
 * counts as default, and how the active view, the copy and the lookup treat inactive patterns. In
 * these texts a leading "<||" makes a pattern inactive. Pointer comparisons tell shared pattern
 * objects from new ones.
 */
#include "product/ExcludePatternList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "core/Core.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"

namespace tolvane {
namespace {

TEST(ExcludePatternListTest, DefaultsKeepRecycleBinsAndSystemFoldersOut) {
  const auto defaults = qel::New<TVZExcludePatternList>(true);
  ASSERT_EQ(defaults->Count(false), 2U);
  for (const auto& pattern : defaults->GetPatterns()) {
    EXPECT_EQ(pattern->GetPatternType(), qel::TPatternType::ptyExclude);
    EXPECT_EQ(pattern->PatternClass(), qel::TPatternClass::pcWildcard);
  }
  EXPECT_FALSE(defaults->Matches("/mnt/win/$Recycle.Bin/S-1-5-21/$R1.txt"));
  EXPECT_FALSE(defaults->Matches("/mnt/win/System Volume Information/tracking.log"));
  EXPECT_TRUE(defaults->Matches("/mnt/win/Users/report.txt"));
  // The path lacks " Information", so the second mask must not match it: the beginning of the
  // folder's name is not enough.
  EXPECT_TRUE(defaults->Matches("/mnt/win/Users/System Volume"));
  EXPECT_EQ(qel::New<TVZExcludePatternList>()->Count(false), 0U);
}

TEST(ExcludePatternListTest, IsDefaultComparesTheActivePatterns) {
  const auto list = qel::New<TVZExcludePatternList>(true);
  EXPECT_TRUE(list->IsDefault());
  // The added pattern is inactive and so does not count in the comparison.
  list->AddStrings("<||*.tmp", qel::TPatternType::ptyExclude);
  EXPECT_TRUE(list->IsDefault());
  // GetPatterns hands out the list's own pattern objects, so switching one off here changes the
  // list.
  list->GetPatterns()[0]->SetActive(false);
  EXPECT_FALSE(list->IsDefault());
  EXPECT_FALSE(qel::New<TVZExcludePatternList>()->IsDefault());
}

TEST(ExcludePatternListTest, GetActiveHoldsTheSameActivePatternsInOrder) {
  const auto list = qel::New<TVZExcludePatternList>();
  list->AddStrings("*.tmp;<||*.bak;*.log", qel::TPatternType::ptyExclude);
  const auto active = list->GetActive();
  const auto all = list->GetPatterns();
  ASSERT_EQ(active->Count(false), 2U);
  EXPECT_EQ(active->GetPatterns()[0], all[0]);
  // The inactive "*.bak" at index 1 is skipped, so the second active pattern is the original at
  // index 2.
  EXPECT_EQ(active->GetPatterns()[1], all[2]);
  EXPECT_FALSE(active->IsDefault());
}

// A copy is made of new patterns of the same class, and every copy is
// active, whatever its original was.
TEST(ExcludePatternListTest, CloneMakesActiveCopiesOfEveryPattern) {
  const auto list = qel::New<TVZExcludePatternList>();
  // One inactive wildcard and one regular expression. Its "(+)" makes the second an include
  // pattern, although exclude is passed as the default type.
  list->AddStrings("<||*.bak;(+)/draft/i", qel::TPatternType::ptyExclude);
  const auto clone = list->Clone();
  const auto originals = list->GetPatterns();
  const auto copies = clone->GetPatterns();
  ASSERT_EQ(copies.size(), 2U);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(originals[i]->ToString());
    EXPECT_NE(copies[i], originals[i]);
    EXPECT_TRUE(copies[i]->GetActive());
    EXPECT_TRUE(copies[i]->Equals(originals[i].get(), false));
    const auto& copy = *copies[i];
    const auto& original = *originals[i];
    // typeid of a reference to a polymorphic object gives its dynamic class, so a copy made as
    // another pattern class would be noticed. The pointers' own types would always be equal.
    EXPECT_EQ(typeid(copy), typeid(original));
  }
  EXPECT_FALSE(originals[0]->GetActive());
  EXPECT_EQ(copies[1]->GetPatternType(), qel::TPatternType::ptyInclude);
}

TEST(ExcludePatternListTest, TryGetValueFindsAPatternWhateverItsActiveFlag) {
  const auto list = qel::New<TVZExcludePatternList>();
  list->AddStrings("*.tmp;<||*.bak", qel::TPatternType::ptyExclude);
  std::shared_ptr<qel::IPattern> found;
  const auto bak = qel::New<qel::TWildcardPattern>("*.bak", qel::TPatternType::ptyExclude);
  ASSERT_TRUE(list->TryGetValue(*bak, found));
  EXPECT_EQ(found, list->GetPatterns()[1]);
  // The same text with another pattern type is a different pattern.
  const auto includeBak = qel::New<qel::TWildcardPattern>("*.bak", qel::TPatternType::ptyInclude);
  EXPECT_FALSE(list->TryGetValue(*includeBak, found));
  // The pattern found by the first lookup must be gone after the miss.
  EXPECT_EQ(found, nullptr);
}

}  // namespace
}  // namespace tolvane
