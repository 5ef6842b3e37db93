/*
 * Checks which mask or literal a text converts to and which strings it then matches, along with
 * target guessing, path tests, negation, equality and parent folders. Each test builds its own
 * patterns through New and judges them by their public calls, so the chosen matcher shows only in
 * its results. The owner test reads its column texts from a small fake item instead of a real
 * file.
 */
#include "filters/WildcardPattern.h"

#include <gtest/gtest.h>

#include <map>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"

namespace qel {
namespace {

const TShellColumnId kObjectName = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName);
const TShellColumnId kFullPath = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFullPath);
const TShellColumnId kOwner = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaOwner);

struct TWildcardCase {
  std::string Text;
  TShellColumnId Target;
  std::string Tested;
  bool Expected;
};

TEST(WildcardPattern, ConvertsTextsAndMatches) {
  // Stars go to the ends of the whole text, not of each mask: "report;memo" becomes
  // "*report;memo*", so "memo-1" fits the second mask and "a-memo" fits neither. Three blanks
  // become a search for three blanks in a row, which "a  b" does not have.
  const TWildcardCase cases[] = {
      {"report", kObjectName, "Annual-REPORT.pdf", true},
      {"report", kObjectName, "memo.pdf", false},
      {"report;memo", kObjectName, "memo-1", true},
      {"report;memo", kObjectName, "a-memo", false},
      {"*.txt", kObjectName, "notes.TXT", true},
      {"*.txt", kObjectName, "notes.txt.bak", false},
      {"*.*", kObjectName, "readme", false},
      {"*.*", kObjectName, "a.b", true},
      {"/projects", kFullPath, "/projects/x", true},
      {"/projects", kFullPath, "/old/projects", false},
      {"*.", kObjectName, "readme", true},
      {"*.", kObjectName, "readme.txt", false},
      {"*.", kFullPath, "/a.b/readme", true},
      {"*.", kFullPath, "/a.b/readme.txt", false},
      {"\"abc\"", kObjectName, "ABC", true},
      {"\"abc\"", kObjectName, "abcd", false},
      {"   ", kObjectName, "a   b", true},
      {"   ", kObjectName, "a  b", false},
  };
  for (const TWildcardCase& c : cases) {
    const auto pattern = New<TWildcardPattern>(c.Text, c.Target, TPatternType::ptyInclude);
    EXPECT_EQ(pattern->MatchesString(c.Tested), c.Expected) << c.Text << " on " << c.Tested;
  }
}

TEST(WildcardPattern, ConvertedTexts) {
  // A text that reduces to one literal reports it without stars, as "*.txt" does with ".txt". The
  // other two stay masks: "abc*.*" has a star inside and gains ".*", and "report;memo" is a list.
  const std::map<std::string, std::string> expected = {
      {"report", "report"}, {"*.txt", ".txt"}, {"*.*", "."}, {"abc*.*", "abc*.*.*"}, {"report;memo", "*report;memo*"}};
  for (const auto& [text, converted] : expected) {
    EXPECT_EQ(New<TWildcardPattern>(text, kObjectName, TPatternType::ptyInclude)->GetConvertedPattern(), converted)
        << text;
  }
  EXPECT_EQ(New<TWildcardPattern>("/projects", kFullPath, TPatternType::ptyInclude)->GetConvertedPattern(),
            "/projects");
}

TEST(CustomPattern, GuessesTargetAndRefusesEmptyText) {
  EXPECT_EQ(New<TWildcardPattern>("abc", TPatternType::ptyInclude)->GetTarget(), kObjectName);
  EXPECT_EQ(New<TWildcardPattern>("/tmp/*", TPatternType::ptyInclude)->GetTarget(), kFullPath);
  const auto pattern = New<TWildcardPattern>("abc", TPatternType::ptyInclude);
  // The refused text must leave the old one in place. TExactPattern accepts the empty text because
  // its SetPattern stores the text directly.
  EXPECT_THROW(pattern->SetPattern(""), EInvalidArgumentValue);
  EXPECT_EQ(pattern->GetPattern(), "abc");
  EXPECT_NO_THROW(New<TExactPattern>("", TPatternType::ptyInclude));
}

TEST(CustomPattern, PathTestsAndExcludeNegation) {
  const auto include = New<TWildcardPattern>("Report.txt", kObjectName, TPatternType::ptyInclude);
  EXPECT_TRUE(include->Matches("/data/Report.txt/", true));
  const auto exclude = New<TWildcardPattern>("*.tmp", kObjectName, TPatternType::ptyExclude);
  // An exclude pattern turns the result round: "a.txt" does not end in ".tmp" and so passes. The
  // last two lines pin the exceptions, an empty path and a false second argument, where the
  // pattern refuses nothing.
  EXPECT_TRUE(exclude->Matches("/data/a.txt", true));
  EXPECT_FALSE(exclude->Matches("/data/a.tmp", true));
  EXPECT_TRUE(exclude->Matches("", true));
  EXPECT_TRUE(exclude->Matches("/data/a.tmp", false));
}

TEST(CustomPattern, FullPathCanBeReached) {
  const auto documents = New<TWildcardPattern>("/home/*/Documents/*", kFullPath, TPatternType::ptyInclude);
  // A folder counts as reachable while something below it could still match. "/home/bob/Music"
  // does, because the first star may cover "bob/Music", but nothing below "/usr" can begin with
  // "/home/".
  for (const char* reached : {"/", "/home", "/home/bob", "/home/bob/Music"}) {
    EXPECT_TRUE(documents->FullPathCanBeReached(reached)) << reached;
  }
  EXPECT_FALSE(documents->FullPathCanBeReached("/usr"));
  const auto anywhere = New<TWildcardPattern>("*.txt", kFullPath, TPatternType::ptyInclude);
  EXPECT_TRUE(anywhere->FullPathCanBeReached("/usr"));
}

TEST(CustomPattern, EqualsIgnoresCaseButNotClass) {
  const auto upper = New<TWildcardPattern>("ABC", kObjectName, TPatternType::ptyInclude);
  const auto lower = New<TWildcardPattern>("abc", kObjectName, TPatternType::ptyInclude);
  const auto exact = New<TExactPattern>("ABC", kObjectName, TPatternType::ptyInclude);
  EXPECT_TRUE(upper->Equals(lower.get(), true));
  // Even with the looser comparison, patterns of different classes differ. The second argument
  // decides only whether the active state counts, as the last two checks show.
  EXPECT_FALSE(upper->Equals(exact.get(), false));
  lower->SetActive(false);
  EXPECT_TRUE(upper->Equals(lower.get(), false));
  EXPECT_FALSE(upper->Equals(lower.get(), true));
}

class TFakePatternItem : public TInterfacedObject, public IMetaDataFormatter {
 public:
  std::map<TShellColumnId, std::string> Values;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    const auto found = Values.find(column);
    // A column that was not set reads as empty text, so a test fills in only the columns it needs.
    return found == Values.end() ? std::string() : found->second;
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
};

TEST(CustomPattern, OwnerTargetTestsSidColumnForSidText) {
  const auto item = New<TFakePatternItem>();
  item->Values[TViewTypeHelper::ToMetaData(TViewType::vt_Owner)] = "SYSTEM";
  item->Values[TViewTypeHelper::ToMetaData(TViewType::vt_OwnerSID)] = "S-1-5-18";
  // The SID is found although the owner column holds "SYSTEM", so the SID column must have been
  // read. The longer text equals neither column, and "system" matches the name without regard to
  // case.
  EXPECT_TRUE(New<TExactPattern>("S-1-5-18", kOwner, TPatternType::ptyInclude)->Matches(*item, false));
  EXPECT_FALSE(New<TExactPattern>("S-1-5-18x", kOwner, TPatternType::ptyInclude)->Matches(*item, false));
  EXPECT_TRUE(New<TExactPattern>("system", kOwner, TPatternType::ptyInclude)->Matches(*item, false));
}

TEST(ExactPattern, PathColumnIgnoresTrailingDelimiterAndAsciiCase) {
  const auto pattern = New<TExactPattern>("/tmp/Temp", kFullPath, TPatternType::ptyInclude);
  // The first comparison fails on the trailing "/", the second one, without it, succeeds. A longer
  // path is no match, as the text is not a prefix.
  EXPECT_TRUE(pattern->MatchesString("/tmp/temp/"));
  EXPECT_FALSE(pattern->MatchesString("/tmp/temp/x"));
}

TEST(CustomPattern, MatchesAllByClass) {
  EXPECT_TRUE(New<TWildcardPattern>("*", TPatternType::ptyInclude)->MatchesAll());
  // Excluding "*" refuses everything, so it must not count as matching all, while an inactive
  // pattern does whatever its text and type.
  EXPECT_FALSE(New<TWildcardPattern>("*", TPatternType::ptyExclude)->MatchesAll());
  const auto inactive = New<TExactPattern>("abc", TPatternType::ptyExclude);
  inactive->SetActive(false);
  EXPECT_TRUE(inactive->MatchesAll());
}

TEST(PatternTargetsHelper, ConvertsSetsToColumnsAndBack) {
  const TPatternTargets targets{TPatternTarget::ptaFileType, TPatternTarget::ptaFileName};
  const TMetaDataArray columns = TPatternTargetsHelper::ToMetaDataArray(targets);
  ASSERT_EQ(columns.size(), 2u);
  // The columns follow the set's own order, not the order in which the targets were listed above.
  EXPECT_EQ(columns[0], TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileName));
  EXPECT_EQ(TPatternTargetsHelper::FromMetaDataArray(columns), targets);
  EXPECT_THROW((void)TPatternTargetsHelper::FromMetaDataArray({TViewTypeHelper::ToMetaData(TViewType::vt_Size)}),
               EUnknownValueException);
}

TEST(ExactPattern, AnyParentFolderIsAWholeFolderName) {
  const TShellColumnId anyParent = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaAnyParentFolderName);
  const auto pattern = New<TExactPattern>("src", anyParent, TPatternType::ptyInclude);
  // The folder part is "/home/SRC/lib/", which holds "/src/" when case is ignored; "/home/srcs/"
  // has no delimiter right after "src".
  EXPECT_TRUE(pattern->Matches("/home/SRC/lib/a.c", false));
  EXPECT_FALSE(pattern->Matches("/home/srcs/a.c", false));
  EXPECT_FALSE(pattern->Matches("/home/lib/src", false));  // the item itself is no parent
}

}  // namespace
}  // namespace qel
