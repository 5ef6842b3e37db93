/*
 * Checks TRegExPattern through its public calls: error reporting and recovery, case handling,
 * copying and concurrent matching, and then creation of pattern classes by name. Several tests
 * match before changing a pattern, so that a stale compiled expression would make them fail.
 */
#include "filters/RegExPattern.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/xml/RTTIUtils.h"
#include "filters/WildcardPattern.h"

namespace qel {
namespace {

TEST(RegExPattern, InvalidExpressionMatchesNothingAndSaysWhy) {
  const auto pattern = New<TRegExPattern>("[a-", TPatternType::ptyInclude);
  EXPECT_FALSE(pattern->MatchesString("a"));
  EXPECT_FALSE(pattern->IsValid());
  EXPECT_FALSE(pattern->ErrorMessage().empty());
  // The failed compilation is already cached, so the checks below pass only if the new text
  // discards both verdict and message.
  pattern->SetPattern("[a-c]x");
  EXPECT_TRUE(pattern->IsValid());
  EXPECT_TRUE(pattern->ErrorMessage().empty());
  EXPECT_TRUE(pattern->MatchesString("zbx"));
}

TEST(RegExPattern, CaseSensitivityAndText) {
  const auto pattern = New<TRegExPattern>("report", TPatternType::ptyInclude);
  EXPECT_TRUE(pattern->MatchesString("REPORT.doc"));
  EXPECT_EQ(pattern->ToString(), "/report/i");
  pattern->SetCaseSensitive(true);
  EXPECT_FALSE(pattern->MatchesString("REPORT.doc"));
  EXPECT_EQ(pattern->ToString(), "/report/");
  const auto copy = New<TRegExPattern>();
  // A new pattern is empty and ignores case; losing either the text or the case setting in the
  // copy would make the next match succeed.
  copy->Assign(*pattern);
  EXPECT_FALSE(copy->MatchesString("REPORT.doc"));
  EXPECT_TRUE(New<TRegExPattern>("^a$", TPatternType::ptyInclude)->MatchesString("A"));
  EXPECT_FALSE(New<TRegExPattern>("^a$", TPatternType::ptyInclude)->MatchesString("ab"));
}

TEST(RegExPattern, ManyThreadsMatchOnePattern) {
  // Nothing is compiled yet, so the threads may compete for the first compilation.
  const auto pattern = New<TRegExPattern>("^file-[0-9]+\\.txt$", TPatternType::ptyInclude);
  std::vector<std::thread> threads;
  std::atomic<int> matches{0};
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&pattern, &matches] {
      for (int index = 0; index < 500; ++index) {
        if (pattern->MatchesString("file-" + std::to_string(index) + ".txt")) ++matches;
        if (pattern->MatchesString("file-x.txt")) --matches;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 4 threads times 500 matching names; a wrong hit on "file-x.txt" would lower the sum.
  EXPECT_EQ(matches.load(), 2000);
}

TEST(PatternClasses, AreCreatableByName) {
  for (const char* name : {"TWildcardPattern", "TRegExPattern", "TExactPattern"}) {
    const auto created = std::dynamic_pointer_cast<TCustomPattern>(TRTTI::CreateInstance(name));
    ASSERT_NE(created, nullptr) << name;
    EXPECT_TRUE(created->GetActive());
  }
}

}  // namespace
}  // namespace qel
