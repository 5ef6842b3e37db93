/*
 * Checks the text condition from construction to storage: what it answers for an item, when a
 * failed folder rules out its subtree, what it costs, how it reads as text, and how it compares,
 * clones and is read back. Most checks are table rows: a row describes an expression, MakeStrExpr
 * builds it, a fake item is tested against it, and SCOPED_TRACE names the row in a failure. The
 * process-wide sub-folder mode is the one state the tests share. An expression takes it over when
 * constructed, so a test that depends on the mode must open a TStrSubFolderModeScope before it
 * makes the expression.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "columns/PatternTargets.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/ExpressionTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MatchResult.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"

namespace qel {
namespace {

using testing::TFakeFilterItem;

constexpr auto kStrMatch = TMatchResultValue::Match;
constexpr auto kStrNoMatch = TMatchResultValue::NoMatch;
constexpr auto kStrNever = TMatchResultValue::NeverMatch;

// Both helpers give the same id type, so a table row can name a view column or a pattern-target
// column without the test code telling them apart.
TShellColumnId StrView(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }
TShellColumnId StrTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

// The sub-folder mode for the expressions made inside the scope.
class TStrSubFolderModeScope {
 public:
  // The saved mode is taken in the initialiser list, before the body sets the new one; taken after
  // that call, it would be the new mode and the destructor would restore nothing.
  explicit TStrSubFolderModeScope(std::uint8_t mode) : fSaved(TStringExpression::SubFolderMode()) {
    TStringExpression::SetSubFolderMode(mode);
  }
  // Runs on every way out of the scope, including the early return of a failed ASSERT, so one
  // failing test does not leave its mode to the next.
  ~TStrSubFolderModeScope() { TStringExpression::SetSubFolderMode(fSaved); }
  // A copy would restore the mode a second time, when it goes out of scope itself, and could
  // overwrite a mode set in between.
  TStrSubFolderModeScope(const TStrSubFolderModeScope&) = delete;
  TStrSubFolderModeScope& operator=(const TStrSubFolderModeScope&) = delete;

 private:
  std::uint8_t fSaved;
};

// An aggregate, so that a row can leave out trailing flags. Position decides their meaning: {name,
// Contains, "art", false, true} is not negated and asks for whole words, and a sixth value would
// be the case flag. The value is only a view, which fits the string literals of the tables.
struct TStrExprDefinition {
  TShellColumnId column;
  TStringOperator op;
  std::string_view value;
  bool negated = false;
  bool wholeWord = false;
  bool caseSensitive = false;
};

// Copies the viewed value into an owned string and reorders the arguments, since Create takes the
// value first and the column third. The sub-folder mode in force during this call is the one the
// expression keeps.
std::shared_ptr<TStringExpression> MakeStrExpr(const TStrExprDefinition& definition) {
  return New<TStringExpression>(TStringExpressionParameters::Create(std::string(definition.value), definition.op, definition.column, definition.negated,
                                                                    definition.wholeWord, definition.caseSensitive));
}

// --- comparisons ---

struct TStrCompareCase {
  const char* name;
  TStrExprDefinition expression;
  std::string_view path;  // the item: name, extension and paths from it
  TMatchResultValue expected;
};

// Each row runs one expression against one file. Failures are expected as plain NoMatch, so a row
// tests the comparison alone and not the subtree rule.
TEST(StringExpression, ComparesColumnTextsWithTheOperatorsRules) {
  using enum TStringOperator;
  // Switches the subtree checks off for all expressions made in this test, whatever mode the
  // process is in.
  const TStrSubFolderModeScope mode(0);
  const TShellColumnId name = StrView(TViewType::vt_Name);
  const TShellColumnId extension = StrView(TViewType::vt_Extension);
  const TShellColumnId fullPath = StrView(TViewType::vt_FullPath);
  // The rows rest on the prepared value, not the typed one. "a*b" under Contains becomes "ab",
  // which is in "xaby.txt" but not in "a-b.txt". The extension "tx" becomes ".tx" and so differs
  // from ".txt". "/Data/" loses one trailing delimiter and then equals "/data" without regard to
  // case. An unparsable regular expression is not tried as literal text: "(rep" fails even on a
  // file named "(rep". The twelve operators are 0 to 11, so 12 is the first value outside them.
  const TStrCompareCase cases[] = {
      {"wildcards of a plain test are dropped", {name, Contains, "a*b"}, "/d/xaby.txt", kStrMatch},
      {"a dropped wildcard joins the parts", {name, Contains, "a*b"}, "/d/a-b.txt", kStrNoMatch},
      {"starts-with value without its wildcard", {name, StartsWith, "*rep?"}, "/d/Report.txt", kStrMatch},
      {"extension without its dot", {extension, Equals, "txt"}, "/d/REPORT.TXT", kStrMatch},
      {"extension with its dot", {extension, Equals, ".txt"}, "/d/a.txt", kStrMatch},
      {"extension is no substring", {extension, Equals, "tx"}, "/d/a.txt", kStrNoMatch},
      {"extension starts with", {extension, StartsWith, "do"}, "/d/a.docx", kStrMatch},
      {"extension not equal", {extension, NotEquals, "txt"}, "/d/a.doc", kStrMatch},
      {"extension not equal fails", {extension, NotEquals, "txt"}, "/d/a.txt", kStrNoMatch},
      {"name equals ignoring ASCII case", {name, Equals, "report.txt"}, "/d/REPORT.TXT", kStrMatch},
      {"name equals is the whole name", {name, Equals, "report.txt"}, "/d/report.txt.bak", kStrNoMatch},
      {"path equals ignores case and one delimiter", {fullPath, Equals, "/Data/"}, "/data", kStrMatch},
      {"path equals is the whole path", {fullPath, Equals, "/data/x"}, "/data/xy", kStrNoMatch},
      {"contains ignores case beyond ASCII", {name, Contains, "ärger"}, "/d/ÄRGER.TXT", kStrMatch},
      {"ends with ignoring case", {name, EndsWith, "TXT"}, "/d/a.txt", kStrMatch},
      {"ends with is the end", {name, EndsWith, "a.t"}, "/d/a.txt", kStrNoMatch},
      {"not ends with", {name, NotEndsWith, "txt"}, "/d/a.txt", kStrNoMatch},
      {"negated contains", {name, Contains, "tmp", true}, "/d/a.tmp", kStrNoMatch},
      {"negated contains passes", {name, Contains, "tmp", true}, "/d/a.doc", kStrMatch},
      {"not contains", {name, NotContains, "tmp"}, "/d/a.tmp", kStrNoMatch},
      {"negated not contains is contains", {name, NotContains, "tmp", true}, "/d/a.tmp", kStrMatch},
      {"whole word at the start", {name, StartsWith, "rep", false, true}, "/d/rep-2020.txt", kStrMatch},
      {"whole word is no prefix of a word", {name, StartsWith, "rep", false, true}, "/d/report.txt", kStrNoMatch},
      {"whole word the whole text", {name, StartsWith, "rep", false, true}, "/d/REP", kStrMatch},
      {"whole word inside", {name, Contains, "art", false, true}, "/d/my art.png", kStrMatch},
      {"whole word not inside a word", {name, Contains, "art", false, true}, "/d/party.png", kStrNoMatch},
      {"whole word at a later place", {name, Contains, "art", false, true}, "/d/party art.png", kStrMatch},
      {"plus joins words", {name, Contains, "art", false, true}, "/d/c+art.png", kStrNoMatch},
      {"whole word at the end", {name, EndsWith, "2020", false, true}, "/d/rep-2020", kStrMatch},
      {"whole word not at the end of a word", {name, EndsWith, "2020", false, true}, "/d/rep2020", kStrNoMatch},
      {"negated whole word", {name, NotContains, "art", false, true}, "/d/party.png", kStrMatch},
      {"wildcard pattern", {name, Matches, "*.txt"}, "/d/a.TXT", kStrMatch},
      {"wildcard pattern fails", {name, Matches, "*.txt"}, "/d/a.doc", kStrNoMatch},
      {"not wildcard pattern", {name, NotMatches, "*.txt"}, "/d/a.txt", kStrNoMatch},
      {"a word is found inside the name", {name, Matches, "art"}, "/d/party.png", kStrMatch},
      {"whole-word pattern", {name, Matches, "art", false, true}, "/d/my art.png", kStrMatch},
      {"whole-word pattern not inside a word", {name, Matches, "art", false, true}, "/d/party.png", kStrNoMatch},
      {"regular expression", {name, MatchesRegEx, "^rep\\d"}, "/d/REP1.txt", kStrMatch},
      {"regular expression fails", {name, MatchesRegEx, "^rep\\d"}, "/d/xrep1.txt", kStrNoMatch},
      {"not regular expression", {name, NotMatchesRegEx, "\\.bak$"}, "/d/a.bak", kStrNoMatch},
      {"an invalid regular expression matches nothing", {name, MatchesRegEx, "(rep"}, "/d/(rep", kStrNoMatch},
      {"owner", {StrView(TViewType::vt_Owner), Contains, "ali"}, "/d/a.txt", kStrMatch},
      {"case-sensitive flag plays no part", {name, Contains, "A", false, false, true}, "/d/abc", kStrMatch},
      {"an operator beyond the twelve", {name, static_cast<TStringOperator>(12), "a"}, "/d/a", kStrNoMatch},
  };
  for (const TStrCompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expression = MakeStrExpr(c.expression);
    // The third argument is the owner, used by the row that looks for "ali" in the owner column;
    // the second says that the item is no folder.
    const TFakeFilterItem item(std::string(c.path), false, "Alice");
    const TMatchResultPtr result = expression->Matches(item);
    EXPECT_EQ(result->Value(), c.expected);
    // Only a match carries the expression's own text as its reason, so the text is compared for
    // matching rows alone.
    if (c.expected == kStrMatch) {
      EXPECT_EQ(result->ToString(), expression->ToString());
    }
  }
}

TEST(StringExpression, MatchReasonIsSharedAndNegativeAnswersAreTheSharedOnes) {
  using enum TStringOperator;
  const auto expression = MakeStrExpr({StrView(TViewType::vt_Name), Contains, "a"});
  const TFakeFilterItem hit("/d/a.txt");
  const TFakeFilterItem miss("/d/b.txt");
  // Compares addresses, not contents. Both temporary results live until the comparison is done, so
  // equal addresses mean one shared object and not memory that was freed and used again.
  EXPECT_EQ(expression->Matches(hit).get(), expression->Matches(TFakeFilterItem("/d/xa")).get());
  EXPECT_EQ(expression->Matches(hit)->ToString(), "Name contains \"a\"");
  // A failed test hands out the common NoMatch object, so a search that rejects many items does
  // not create a result for each.
  EXPECT_EQ(expression->Matches(miss).get(), TMatchResult::NoMatch().get());
}

// Nothing is tested before the threads start, so the first use of the regular expression, when its
// pattern compiles, can fall into several threads at once. That is the moment this test is after;
// a warm-up call before the loop would take it away.
TEST(StringExpression, ManyThreadsTestOneExpression) {
  using enum TStringOperator;
  const auto regex = MakeStrExpr({StrView(TViewType::vt_Name), MatchesRegEx, "^rep\\d+\\.txt$"});
  const auto words = MakeStrExpr({StrView(TViewType::vt_Name), Contains, "art", false, true});
  const TFakeFilterItem regexHit("/d/rep12.txt");
  const TFakeFilterItem wordHit("/d/my art.png");
  // Fails both expressions for different reasons: it does not begin with "rep" and digits, and it
  // holds "art" only inside the word "party".
  const TFakeFilterItem miss("/d/party.png");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        // Each round asks both expressions for a hit and a miss, so an answer that leaks from one
        // thread's item to another's shows up in either direction.
        if (regex->Matches(regexHit)->Value() != kStrMatch || regex->Matches(miss)->Value() != kStrNoMatch ||
            words->Matches(wordHit)->Value() != kStrMatch || words->Matches(miss)->Value() != kStrNoMatch) {
          ADD_FAILURE() << "a test answered differently on thread " << t;
          return;
        }
      }
    });
  }
  // A std::thread destroyed while still joinable ends the process, and the expressions and items
  // on this stack frame must outlive their use by the threads.
  for (auto& thread : threads) thread.join();
}

// --- subtree rule ---

struct TStrSubtreeCase {
  const char* name;
  // The mode while the expression is made, not while it is tested.
  std::uint8_t mode;
  TStrExprDefinition expression;
  std::string_view path;
  bool folder;
  TMatchResultValue expected;
};

// NeverMatch is right only if every path below the folder fails too. "/x/tmp" fails "does not
// contain tmp", and as each path below begins with "/x/tmp", all of them fail as well. A failed
// "contains tmp" at "/x/a" proves nothing, because "/x/a/tmp" would pass. An answer of NeverMatch
// given too freely would lose results, whereas NoMatch merely costs time.
TEST(StringExpression, FailedFolderRulesOutItsSubtreeOnlyWhereNothingBelowCanPass) {
  using enum TStringOperator;
  const TShellColumnId fullPath = StrView(TViewType::vt_FullPath);
  const TShellColumnId displayPath = StrView(TViewType::vt_DisplayPath);
  const TShellColumnId name = StrView(TViewType::vt_Name);
  // For StartsWith the folder must lie on the way to the value. "/home" can lead to "/home/user",
  // but below "/home/us" the next character is a delimiter where the value has "e", so nothing
  // there can fit. A negative pattern rules out the subtree only if it is open at its end: below
  // "/x/tmp" every path still contains "tmp", while "tmp$" no longer matches "/x/tmp/a", which
  // therefore passes the negative test.
  const TStrSubtreeCase cases[] = {
      {"mode 0: a failed negative path test", 0, {fullPath, NotContains, "tmp"}, "/x/tmp", true, kStrNoMatch},
      {"mode 1: a failed negative path test", 1, {fullPath, NotContains, "tmp"}, "/x/tmp", true, kStrNever},
      {"the display path is a path too", 1, {displayPath, NotContains, "tmp"}, "/x/tmp", true, kStrNever},
      {"contains can still be met below", 1, {fullPath, Contains, "tmp"}, "/x/a", true, kStrNoMatch},
      {"negated contains fails like not contains", 1, {fullPath, Contains, "tmp", true}, "/x/tmp", true, kStrNever},
      {"not starts with", 1, {fullPath, NotStartsWith, "/home"}, "/home/a", true, kStrNever},
      {"starts with: a folder beside the value", 1, {fullPath, StartsWith, "/home/user"}, "/usr", true, kStrNever},
      {"starts with: a folder above the value", 1, {fullPath, StartsWith, "/home/user"}, "/home", true, kStrNoMatch},
      {"starts with: the root", 1, {fullPath, StartsWith, "/home/user"}, "/", true, kStrNoMatch},
      {"starts with: a name that only begins alike", 1, {fullPath, StartsWith, "/home/user"}, "/home/us", true,
       kStrNever},
      {"starts with: above, in other case", 1, {fullPath, StartsWith, "/HOME/user"}, "/home", true, kStrNoMatch},
      {"pattern out of reach", 1, {fullPath, Matches, "/home/*.txt"}, "/usr", true, kStrNever},
      {"pattern within reach", 1, {fullPath, Matches, "/home/*.txt"}, "/home/sub", true, kStrNoMatch},
      {"open-ended negative pattern", 1, {fullPath, NotMatches, "/home/*"}, "/home/a", true, kStrNever},
      {"negative pattern of a path end", 1, {fullPath, NotMatches, "/home/*.bak"}, "/home/x.bak", true, kStrNoMatch},
      // Negation turns the stored negative operator into a positive test:
      // the root fails "matches /home/*", yet /home/a below passes it.
      {"negated open-ended negative pattern", 1, {fullPath, NotMatches, "/home/*", true}, "/", true, kStrNoMatch},
      // ... and a positive one into a negative test: /home/x.bak fails "does
      // not match /home/*.bak", yet /home/x.bak/a.txt below passes it.
      {"negated pattern of a path end", 1, {fullPath, Matches, "/home/*.bak", true}, "/home/x.bak", true, kStrNoMatch},
      {"negated regular expression", 1, {fullPath, NotMatchesRegEx, "^/home/", true}, "/", true, kStrNoMatch},
      {"open-ended negative regular expression", 1, {fullPath, NotMatchesRegEx, "tmp"}, "/x/tmp", true, kStrNever},
      {"anchored negative regular expression", 1, {fullPath, NotMatchesRegEx, "tmp$"}, "/x/tmp", true, kStrNoMatch},
      {"mode 1: a name test checks no paths", 1, {name, NotContains, "tmp"}, "/x/tmp", true, kStrNoMatch},
      {"mode 2: an unwanted folder", 2, {name, NotContains, "tmp"}, "/x/tmp", true, kStrNever},
      {"mode 2: an unwanted file", 2, {name, NotContains, "tmp"}, "/x/tmp", false, kStrNoMatch},
      {"mode 2: a failed positive test", 2, {name, Contains, "tmp"}, "/x/a", true, kStrNoMatch},
  };
  for (const TStrSubtreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<TStringExpression> expression;
    {
      // The scope ends before Matches is called, which shows that the expression carries its
      // checks with it and does not look at the mode again. This is also why the pointer is
      // declared outside the block.
      const TStrSubFolderModeScope mode(c.mode);
      expression = MakeStrExpr(c.expression);
    }
    const TFakeFilterItem item(std::string(c.path), c.folder);
    EXPECT_EQ(expression->Matches(item)->Value(), c.expected);
  }
}

TEST(StringExpression, AnyParentFolderColumnRulesOutSubtreesInEveryMode) {
  using enum TStringOperator;
  // Mode 0 turns both optional checks off, so a NeverMatch below can come only from the column
  // itself.
  const TStrSubFolderModeScope mode(0);
  const TShellColumnId anyParent = StrTarget(TPatternTarget::ptaAnyParentFolderName);
  TFakeFilterItem item("/x/tmp/a", true);
  // The column's text is set by hand. A folder above the item contains "tmp", and that folder
  // stays above everything below the item, so the negative test can never pass there. The positive
  // test for "zip" stays open, as a folder of that name may still come further down.
  item.Values[anyParent] = "/x/tmp";
  EXPECT_EQ(MakeStrExpr({anyParent, NotContains, "tmp"})->Matches(item)->Value(), kStrNever);
  EXPECT_EQ(MakeStrExpr({anyParent, Contains, "zip"})->Matches(item)->Value(), kStrNoMatch);
  EXPECT_TRUE(MakeStrExpr({anyParent, Contains, "zip"})->ChecksParentPaths());
}

TEST(StringExpression, ParentPathChecksSetTheCost) {
  using enum TStringOperator;
  const TShellColumnId fullPath = StrView(TViewType::vt_FullPath);
  const TShellColumnId name = StrView(TViewType::vt_Name);
  // The returned expression is constructed before the local scope is destroyed, so it is made in
  // the requested mode, and Cost is then asked after the old mode is back.
  const auto inMode = [](std::uint8_t mode, const TStrExprDefinition& definition) {
    const TStrSubFolderModeScope scope(mode);
    return MakeStrExpr(definition);
  };
  // An expression that checks parent paths costs 5 whatever its column. Without the check the
  // column's own cost shows: 16 for the full path, 12 for the name, 30 for the owner. EndsWith on
  // a path keeps no check, since the end of a path changes with each level down.
  EXPECT_EQ(inMode(1, {fullPath, Contains, "x"})->Cost(), 5);
  EXPECT_TRUE(inMode(1, {fullPath, Contains, "x"})->ChecksParentPaths());
  EXPECT_EQ(inMode(0, {fullPath, Contains, "x"})->Cost(), 16);
  EXPECT_EQ(inMode(1, {name, Contains, "x"})->Cost(), 12) << "only path columns keep the path check";
  EXPECT_FALSE(inMode(1, {fullPath, EndsWith, "x"})->ChecksParentPaths());
  EXPECT_EQ(inMode(2, {name, Contains, "x"})->Cost(), 5) << "the unwanted-folder check stays";
  EXPECT_EQ(inMode(1, {StrView(TViewType::vt_Owner), Contains, "x"})->Cost(), 30);
  EXPECT_THROW(TStringExpression::SetSubFolderMode(3), EInvalidArgumentValue);
}

// --- texts ---

struct TStrTextCase {
  const char* name;
  TStrExprDefinition expression;
  std::string_view display;
  std::string_view canonical;
  std::string_view query;
  // Compared as a parsed document, so spacing and the order of the keys do not matter.
  std::string_view json;
};

TEST(StringExpression, TextForms) {
  using enum TStringOperator;
  const TShellColumnId name = StrView(TViewType::vt_Name);
  // The query keeps one phrase: "*report?.doc" loses its leading star, is cut at the "?" and ends
  // as "report*". A quote inside the value is dropped from the query but escaped in the JSON.
  // Negation is worked in before any text is made, so the "not contains" and "negated contains"
  // rows expect the same four texts, and a negated NotContains reads as a plain Contains. Display
  // and canonical text can differ in the column name alone, as in "File Extension" and
  // "Extension".
  const TStrTextCase cases[] = {
      {"name contains", {name, Contains, "report"}, R"(Name contains "report")", R"(Name contains "report")",
       R"("report")", R"({"property": "Name", "operator": "Like", "value": "report"})"},
      {"query phrase up to the first inner wildcard", {name, Matches, "*report?.doc"},
       R"(Name matches pattern "*report?.doc")", R"(Name matches pattern "*report?.doc")", R"("report*")",
       R"({"property": "Name", "operator": "Like", "value": "*report?.doc"})"},
      {"extension keeps its value as typed", {StrView(TViewType::vt_Extension), Equals, "txt"},
       R"(File Extension equals "txt")", R"(Extension equals "txt")", R"(filetype:"txt")",
       R"({"property": "Extension", "operator": "Equal", "value": "txt"})"},
      {"not contains", {name, NotContains, "tmp"}, R"(Name does not contain "tmp")",
       R"(Name does not contain "tmp")", R"(NOT ("tmp"))",
       R"({"property": "Name", "operator": "NotEqual", "value": "tmp"})"},
      {"negated contains", {name, Contains, "tmp", true}, R"(Name does not contain "tmp")",
       R"(Name does not contain "tmp")", R"(NOT ("tmp"))",
       R"({"property": "Name", "operator": "NotEqual", "value": "tmp"})"},
      {"negated not contains", {name, NotContains, "tmp", true}, R"(Name contains "tmp")", R"(Name contains "tmp")",
       R"("tmp")", R"({"property": "Name", "operator": "Like", "value": "tmp"})"},
      {"whole words", {name, Contains, "art", false, true}, R"(Name contains "art")", R"(Name contains "art")",
       R"("art")", R"({"property": "Name", "operator": "Equal", "value": "art"})"},
      {"a quoted value keeps its quotes", {name, Equals, R"("a b")"}, R"(Name equals "a b")",
       R"(Name equals "a b")", R"("a b")", R"({"property": "Name", "operator": "Equal", "value": "\"a b\""})"},
      {"quote, backslash and tab in the value", {name, Equals, "a\"b\\c\td"}, "Name equals \"a\"b\\c\td\"",
       "Name equals \"a\"b\\c\td\"", "\"ab\\c\td\"",
       R"({"property": "Name", "operator": "Equal", "value": "a\"b\\c\td"})"},
      {"display path", {StrView(TViewType::vt_DisplayPath), StartsWith, "/home/x"}, R"(Path starts with "/home/x")",
       R"(DisplayPath starts with "/home/x")", R"(parentlink:"/home/x")",
       R"({"property": "PathWithoutName", "operator": "StartWith", "value": "/home/x"})"},
      {"any parent folder", {StrTarget(TPatternTarget::ptaAnyParentFolderName), NotEndsWith, "old"},
       R"(Any Parent Folder Name does not end with "old")", R"(AnyParentFolderName does not end with "old")",
       R"(NOT (parentlink:"old"))", R"({"property": "PathWithoutName", "operator": "NotEndWith", "value": "old"})"},
      {"file content", {StrTarget(TPatternTarget::ptaFileContent), Contains, "alpha"},
       R"(File Content contains "alpha")", R"(FileContent contains "alpha")", R"(body:"alpha")",
       R"({"property": "FileContentCaseInsensitive", "operator": "Like", "value": "alpha"})"},
      {"object name has no field prefix", {StrTarget(TPatternTarget::ptaObjectName), NotMatchesRegEx, "bak$"},
       R"(File or Folder Name does not match Regular Expression "bak$")",
       R"(ObjectName does not match Regular Expression "bak$")", R"(NOT ("bak$"))",
       R"({"property": "ObjectName", "operator": "NotMatch", "value": "bak$"})"},
      {"regular expression", {name, MatchesRegEx, "^a"}, R"(Name matches Regular Expression "^a")",
       R"(Name matches Regular Expression "^a")", R"("^a")",
       R"({"property": "Name", "operator": "Match", "value": "^a"})"},
      {"star alone sends no query", {name, Matches, "*"}, R"(Name matches pattern "*")",
       R"(Name matches pattern "*")", "", R"({"property": "Name", "operator": "Like", "value": "*"})"},
      {"nothing but wildcards sends no query", {name, Matches, "*.*"}, R"(Name matches pattern "*.*")",
       R"(Name matches pattern "*.*")", "", R"({"property": "Name", "operator": "Like", "value": "*.*"})"},
      {"not starts with", {StrView(TViewType::vt_FullPath), NotStartsWith, "/tmp"},
       R"(Path (encoded) does not start with "/tmp")", R"(FullPath does not start with "/tmp")",
       R"(NOT (parentlink:"/tmp"))", R"({"property": "FullPath", "operator": "NotStartWith", "value": "/tmp"})"},
      {"not equals", {name, NotEquals, "a"}, R"(Name does not equal "a")", R"(Name does not equal "a")",
       R"(NOT ("a"))", R"({"property": "Name", "operator": "NotLike", "value": "a"})"},
      {"not matches", {name, NotMatches, "a?"}, R"(Name does not match pattern "a?")",
       R"(Name does not match pattern "a?")", R"(NOT ("a*"))",
       R"({"property": "Name", "operator": "NotLike", "value": "a?"})"},
  };
  for (const TStrTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expression is held only by a temporary pointer, which lives until this call has
    // returned.
    testing::ExpectExpressionTexts(*MakeStrExpr(c.expression), c.display, c.canonical, c.query,
                                   nlohmann::json::parse(c.json));
  }
}

TEST(StringExpression, TextsOfAnAndOfTwoConditions) {
  using enum TStringOperator;
  const auto tree = TMultiExpression::Combine<TExpressionAnd>(
      {MakeStrExpr({StrView(TViewType::vt_Name), Contains, "say \"hi\""}),
       MakeStrExpr({StrView(TViewType::vt_Extension), Equals, "txt"})});
  EXPECT_EQ(nlohmann::json::parse(tree->ToJSON()),
            nlohmann::json::parse(R"({"and": [{"property": "Name", "operator": "Like", "value": "say \"hi\""},
                                             {"property": "Extension", "operator": "Equal", "value": "txt"}]})"));
  // The inner quotes of the first value are gone, as they would otherwise end the phrase early,
  // and the whole And stands in parentheses so that it can be nested.
  EXPECT_EQ(tree->ToSearchQuery(), R"(("say hi" AND filetype:"txt"))");
}

// --- identity, negation, copies ---

TEST(StringExpression, EqualityNegationAndClones) {
  using enum TStringOperator;
  const TShellColumnId name = StrView(TViewType::vt_Name);
  const auto base = MakeStrExpr({name, Contains, "a"});
  EXPECT_TRUE(base->Equals(MakeStrExpr({name, Contains, "a", false, true, true}).get()))
      << "whole-word and case flags are not compared";
  // The value is compared with its case although matching ignores it: "a" and "A" find the same
  // names but are different expressions.
  EXPECT_FALSE(base->Equals(MakeStrExpr({name, Contains, "A"}).get()));
  EXPECT_FALSE(base->Equals(MakeStrExpr({name, StartsWith, "a"}).get()));
  EXPECT_FALSE(base->Equals(MakeStrExpr({name, Contains, "a", true}).get()));
  EXPECT_FALSE(base->Equals(MakeStrExpr({StrView(TViewType::vt_Owner), Contains, "a"}).get()));
  // The other expression has the same text but another type, so equality cannot rest on the text
  // alone.
  EXPECT_FALSE(base->Equals(testing::FakeExpression("Name contains \"a\"").get()));
  // Differs from the base only in its Active state, which is part of the equality.
  const auto inactive = MakeStrExpr({name, Contains, "a"});
  inactive->SetActive(false);
  EXPECT_FALSE(base->Equals(inactive.get()));

  const auto negated = MakeStrExpr({name, Contains, "a", true});
  // Starts as Contains with the Negated flag, which tests "does not contain". Negate swaps the
  // stored operator to NotContains and leaves the flag, and the two cancel out to Contains, so
  // "/d/a" matches. Clearing the flag as well would undo the negation.
  negated->Negate();
  EXPECT_EQ(negated->Operator(), NotContains);
  EXPECT_TRUE(negated->Negated()) << "Negate changes the operator, not the flag";
  EXPECT_EQ(negated->Matches(TFakeFilterItem("/d/a"))->Value(), kStrMatch);

  const auto flags = MakeStrExpr({name, Contains, "a", false, true, true});
  EXPECT_EQ(flags->Options().Bits(), 3u);
  EXPECT_TRUE(flags->WholeWordOnly());
  EXPECT_TRUE(flags->CaseSensitive());

  const auto clone = std::dynamic_pointer_cast<TStringExpression>(inactive->Clone());
  // An ASSERT, because the lines after it use the pointer. The equality check then also proves
  // that the inactive state was copied, since an active clone would not be equal.
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->Equals(inactive.get()));
  EXPECT_FALSE(clone->GetActive());

  std::shared_ptr<TStringExpression> pathTest;
  {
    const TStrSubFolderModeScope mode(1);
    pathTest = MakeStrExpr({StrView(TViewType::vt_FullPath), NotContains, "tmp"});
  }
  // Takes effect only after the inner block has put the old mode back, and covers the Clone call
  // below: the original was made in mode 1 and keeps its check, the clone is made in mode 0 and
  // has none.
  const TStrSubFolderModeScope mode(0);
  EXPECT_TRUE(pathTest->CheckSubFolderFullPaths());
  EXPECT_FALSE(std::dynamic_pointer_cast<TStringExpression>(pathTest->Clone())->CheckSubFolderFullPaths())
      << "a clone follows the mode of its making";
}

TEST(StringExpression, ParametersForFileContent) {
  using enum TStringOperator;
  using enum TStringOperatorOption;
  // The case option chooses the column as well as setting the flag; the whole-word option sets its
  // flag alone, as the second call shows.
  const auto sensitive = TStringExpressionParameters::CreateForFileContent("x", Contains, {CaseSensitive}, true);
  EXPECT_EQ(sensitive.MetaData, StrTarget(TPatternTarget::ptaFileContent));
  EXPECT_TRUE(sensitive.CaseSensitive);
  EXPECT_FALSE(sensitive.WholeWordOnly);
  EXPECT_TRUE(sensitive.NegateCondition);
  const auto words = TStringExpressionParameters::CreateForFileContent("x", NotContains, {WholeWord}, false);
  EXPECT_EQ(words.MetaData, StrTarget(TPatternTarget::ptaFileContentCaseInsensitive));
  EXPECT_TRUE(words.WholeWordOnly);
  EXPECT_FALSE(words.CaseSensitive);
  // Both flags are bool, so swapping them would still compile. The fifth argument has to arrive as
  // whole words and the sixth as case.
  const auto ordered =
      TStringExpressionParameters::Create("x", Equals, StrView(TViewType::vt_Name), false, true, false);
  EXPECT_TRUE(ordered.WholeWordOnly);
  EXPECT_FALSE(ordered.CaseSensitive);
}

// --- storing ---

TEST(StringExpression, StoredAndReadBackTheSame) {
  using enum TStringOperator;
  // The objects read back are made in mode 1 as well, so the last check of the loop shows that
  // neither their making nor the reading takes the path check from the mode.
  const TStrSubFolderModeScope mode(1);
  // The values hold what a store could spoil: quotes, a backslash, the XML characters "<", "&" and
  // ">", and a letter beyond ASCII.
  const TStrExprDefinition specs[] = {
      {StrView(TViewType::vt_Extension), Equals, "txt"},
      {StrView(TViewType::vt_Name), Contains, "a\"b\\c<&>", true, true, true},
      {StrView(TViewType::vt_FullPath), NotMatchesRegEx, "^/tmp/.*\\.bak$"},
      {StrTarget(TPatternTarget::ptaAnyParentFolderName), NotStartsWith, "Ärger"},
      {TShellColumns::Keywords(), Matches, "draft*"},
  };
  for (const TStrExprDefinition& definition : specs) {
    SCOPED_TRACE(definition.value);
    const auto written = MakeStrExpr(definition);
    // Only the "txt" row is stored inactive, so both Active states make the round trip.
    written->SetActive(definition.value != "txt");
    auto store = New<TXMLOptionsReaderWriter>("", "Root");
    WriteObjectToWriter(written, *store, "Filter");
    const auto read = New<TStringExpression>();
    ASSERT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
    EXPECT_TRUE(read->Equals(written.get()));
    EXPECT_EQ(read->GetActive(), written->GetActive());
    // Checked on its own because Equals does not look at the whole-word and case flags and would
    // accept a lost one.
    EXPECT_EQ(read->Options().Bits(), written->Options().Bits());
    EXPECT_EQ(read->ToString(), written->ToString());
    EXPECT_EQ(read->ToCanonicalString(), written->ToCanonicalString());
    EXPECT_EQ(read->ToSearchQuery(), written->ToSearchQuery());
    EXPECT_EQ(read->ToJSON(), written->ToJSON());
    EXPECT_FALSE(read->CheckSubFolderFullPaths()) << "a stored expression keeps its subtree checks off";
  }
}

TEST(StringExpression, ReadBackExpressionIsPreparedAndFoundByItsClassName) {
  using enum TStringOperator;
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  const auto tree = TMultiExpression::Combine<TExpressionOr>(
      {MakeStrExpr({StrView(TViewType::vt_Extension), Equals, "txt"}),
       MakeStrExpr({StrView(TViewType::vt_Name), MatchesRegEx, "^rep\\d"})});
  WriteObjectToWriter(tree, *store, "Filter");
  // The reader fills an object that exists already, so the root has to be made with the right type
  // here, while its two children are created from their stored class names.
  const auto read = New<TExpressionOr>();
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
  ASSERT_EQ(read->Count(), 2);
  EXPECT_TRUE(read->Equals(tree.get()));
  // Passes only if the child was prepared again after reading: "txt" needs its dot to equal the
  // extension ".TXT", and the next line needs the pattern to be rebuilt. The reason is the text of
  // the child that matched, not that of the whole Or.
  EXPECT_EQ(read->Matches(TFakeFilterItem("/d/A.TXT"))->ToString(), "File Extension equals \"txt\"");
  EXPECT_EQ(read->Matches(TFakeFilterItem("/d/rep1.doc"))->ToString(), "Name matches Regular Expression \"^rep\\d\"");
  EXPECT_EQ(read->Matches(TFakeFilterItem("/d/a.doc"))->Value(), kStrNoMatch);
}

}  // namespace
}  // namespace qel
