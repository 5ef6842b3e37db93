/*
 * Runs TSearchRequestBuilder with real parsers over many search box states and checks the
 * expressions, flags and paths that come out. A test starts from Fresh, edits the state and passes
 * it with fEngine to the builder; expressions and filter flags are then mostly compared as text,
 * through DescribeQueryExpression and SearchRequestTestFlagNames. Because these texts are compared
 * whole, the order of an AND's children and the ordinal order of the flags are part of what is
 * checked. The fixture is built anew for each test, so a test may change fEngine without affecting
 * the next.
 */
#include "ui/searchbox/SearchRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/containers/ConcurrentList.h"
#include "core/text/DateTimeConvert.h"
#include "filters/MultiExpression.h"
#include "product/ExcludePatternList.h"
#include "query/LexerGrammar.h"
#include "query/Parser.h"
#include "query/QueryTesting.h"

namespace qel {
namespace {

using enum TSearchFilterFlag;

// The description of an exclude list that holds just its built-in patterns. The order counts, and
// the double quotes around the second pattern belong to the pattern itself.
const char* const kSearchRequestDefaultExcludes =
    "AND(DisplayPath NotMatches '*/$Recycle.Bin*', DisplayPath NotMatches '\"*/System Volume Information*\"')";

// A range closed on both sides, up to the last millisecond of the month. The descriptions show
// such a test only as "span", so the rows check the column and not the two dates.
TTimespan SearchRequestTestJanuary() {
  return TTimespan::Create(EncodeDateTime(2024, 1, 1, 0, 0, 0, 0), EncodeDateTime(2024, 1, 31, 23, 59, 59, 999));
}

// The list starts with the built-in patterns, and extra goes in behind them. Tests rely on that
// order when they reach the added pattern through GetPatterns().back(). Null for extra leaves the
// built-in patterns alone.
std::shared_ptr<tolvane::TVZExcludePatternList> SearchRequestTestExcludes(const char* extra) {
  auto list = New<tolvane::TVZExcludePatternList>(true);
  if (extra) list->AddStrings(extra, TPatternType::ptyExclude);
  return list;
}

// "FilesFilter LocalDrive", in ordinal order.
std::string SearchRequestTestFlagNames(TSearchFilterFlags flags) {
  std::string text;
  // NoResults serves as the last ordinal and is included. A flag with a higher ordinal would be
  // left out of the text, and no row could notice it.
  for (int ordinal = 0; ordinal <= static_cast<int>(NoResults); ++ordinal)
    if (flags.Contains(static_cast<TSearchFilterFlag>(ordinal)))
      text += (text.empty() ? "" : " ") + EnumToString(static_cast<TSearchFilterFlag>(ordinal));
  return text;
}

class SearchRequestTest : public ::testing::Test {
 protected:
  // As a fresh search box has it: files only, the default exclude patterns.
  static TSearchBoxState Fresh() {
    TSearchBoxState state;
    // A state without a list counts as one with an empty list, which is a custom list and would
    // add CustomExcludeFilter to the flags.
    state.ExcludePatterns = SearchRequestTestExcludes(nullptr);
    return state;
  }

  // Two file-type items and the trailing settings item, which is checked
  // as the gallery shows it but never names a group.
  static std::vector<TSearchBoxFileGroupItem> Gallery(bool pictures, bool music) {
    // Tag 0 on the checked last item is the point: a builder that looked at Checked alone would
    // add a test for Type 'Configure'.
    return {{"Pictures", 100, pictures}, {"Music", 101, music}, {"Configure", 0, true}};
  }

  // The builder keeps references to the parsers, which the fixture owns, so a builder made for a
  // single call is enough.
  [[nodiscard]] TSearchRequestBuilder Builder() const { return {*fQueryParser, *fContentParser}; }
  // Uses fEngine as it is at the time of the call, so a test changes the engine state first.
  [[nodiscard]] TSearchRequestParts Compose(const TSearchBoxState& state) const {
    return Builder().Compose(state, fEngine);
  }

  // Declared ahead of the parsers, so it is constructed before them and destroyed after them.
  testing::TScopedQueryOptions fOptions;
  const std::shared_ptr<TDSMExpressionParser> fQueryParser = New<TDSMExpressionParser>(TGrammarSettings::Default());
  const std::shared_ptr<TExpressionParser> fContentParser = New<TExpressionParser>(New<TContentLexerGrammar>());
  // LocalDrive as the only root kind is why the expected flags in the table below end with it.
  TSearchEngineState fEngine{TConcurrentList<std::string>::CreateList(), {LocalDrive}};
};

// One row: setUp edits a fresh state, and the other fields are the expected texts. A null search
// skips the check of the search filter. "-" stands for no expression at all, unlike "AND()", which
// is an AND without children.
struct TSearchRequestCase {
  const char* name;
  std::function<void(TSearchBoxState&)> setUp;
  const char* search;
  const char* exclude;
  const char* filterFlags;
};

// The rows also fix the order inside the AND: size bounds stand ahead of the query, while file
// groups, date spans and the content test follow it.
TEST_F(SearchRequestTest, ComposesOneFlatAndWithExcludesAndFlags) {
  const std::vector<TSearchRequestCase> cases = {
      {"nothing at all: an empty AND, and so no excludes", [](TSearchBoxState&) {}, "AND()", "-",
       "FilesFilter LocalDrive"},
      {"a plain word", [](TSearchBoxState& s) { s.QueryText = "report"; }, "AND(Name Matches '*report*')",
       kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"the query's own AND is merged into the request's",
       [](TSearchBoxState& s) { s.QueryText = "a b"; },
       "AND(Name Matches '*a*', Name Matches '*b*')", kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"a blank query with the gallery checked searches everything of the chosen groups",
       [](TSearchBoxState& s) {
         // Blanks alone are an invalid pattern; the checked gallery turns them into '*'. Without
         // another criterion no name test would appear, as in the first row.
         s.QueryText = "   ";
         s.FileGroupsChecked = true;
         s.FileGroupItems = Gallery(true, true);
       },
       "AND(Name Matches '*', OR(Type Equals 'Pictures', Type Equals 'Music'))", kSearchRequestDefaultExcludes,
       "FilesFilter FileGroupFilter LocalDrive"},
      {"only checked items of a checked gallery count",
       [](TSearchBoxState& s) {
         s.QueryText = "a";
         s.FileGroupsChecked = true;
         // With one group chosen the OR stays, holding a single child.
         s.FileGroupItems = Gallery(false, true);
       },
       "AND(Name Matches '*a*', OR(Type Equals 'Music'))", kSearchRequestDefaultExcludes,
       "FilesFilter FileGroupFilter LocalDrive"},
      {"a checked gallery without a checked item adds no child but its flag",
       [](TSearchBoxState& s) {
         s.QueryText = "a";
         s.FileGroupsChecked = true;
         // The settings item is still checked here but yields no OR. The flag follows
         // FileGroupsChecked and not the number of chosen groups.
         s.FileGroupItems = Gallery(false, false);
       },
       "AND(Name Matches '*a*')", kSearchRequestDefaultExcludes, "FilesFilter FileGroupFilter LocalDrive"},
      {"checked items of an unchecked gallery count for nothing",
       [](TSearchBoxState& s) {
         s.QueryText = "a";
         s.FileGroupItems = Gallery(true, true);
       },
       "AND(Name Matches '*a*')", kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"a lower size bound alone", [](TSearchBoxState& s) { s.MinSize = 1048576; },
       "AND(Size >= 1048576, Name Matches '*')", kSearchRequestDefaultExcludes,
       "FilesFilter MinSizeFilter LocalDrive"},
      {"both size bounds, the lower bound 0 filtering too",
       [](TSearchBoxState& s) {
         s.QueryText = "a";
         // Zero is a bound that is set, so the test must be whether the optional holds a value,
         // not whether the value differs from 0.
         s.MinSize = 0;
         s.MaxSize = 5000;
       },
       "AND(Size >= 0, Size <= 5000, Name Matches '*a*')", kSearchRequestDefaultExcludes,
       "FilesFilter MinSizeFilter MaxSizeFilter LocalDrive"},
      {"each date filter tests its own column",
       [](TSearchBoxState& s) {
         s.QueryText = "a";
         s.DateAccessed = {true, SearchRequestTestJanuary()};
         s.DateCreated = {true, SearchRequestTestJanuary()};
         s.DateModified = {true, SearchRequestTestJanuary()};
       },
       "AND(Name Matches '*a*', LastAccess span, CreationDate span, LastChange span)", kSearchRequestDefaultExcludes,
       "FilesFilter DateAccessedFilter DateCreatedFilter DateModifiedFilter LocalDrive"},
      {"a date range of a date filter that is off is ignored",
       [](TSearchBoxState& s) {
         s.QueryText = "a";
         s.DateCreated = {false, SearchRequestTestJanuary()};
       },
       "AND(Name Matches '*a*')", kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"an active date filter over the unrestricted range adds nothing but still makes a blank query '*'",
       [](TSearchBoxState& s) {
         s.QueryText = "";
         // Range keeps its unrestricted default. The switch alone counts as an active filter,
         // which gives '*', but neither a span nor DateAccessedFilter results from it.
         s.DateAccessed.Active = true;
       },
       "AND(Name Matches '*')", kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"'/;' with a content word searches every name for the word",
       [](TSearchBoxState& s) {
         s.QueryText = "/;";
         s.ContentText = "invoice";
       },
       "AND(Name Matches '*', Content Contains 'invoice')", kSearchRequestDefaultExcludes,
       "FilesFilter FileContentFilter LocalDrive"},
      {"a hidden content field counts for nothing",
       [](TSearchBoxState& s) {
         s.QueryText = "x";
         s.ContentFieldVisible = false;
         s.ContentText = "invoice";
       },
       "AND(Name Matches '*x*')", kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"a regular expression in the query", [](TSearchBoxState& s) { s.QueryText = "name:~a.c"; },
       "AND(Name MatchesRegEx 'a.c')", kSearchRequestDefaultExcludes, "FilesFilter RegexSearch LocalDrive"},
      {"a regular-expression operator in the content field is no regex search",
       [](TSearchBoxState& s) {
         s.QueryText = "x";
         // The row leaves the search text open with nullptr and checks only that FileContentFilter
         // is set and RegexSearch is not.
         s.ContentText = "~a.c";
       },
       nullptr, kSearchRequestDefaultExcludes, "FilesFilter FileContentFilter LocalDrive"},
      {"folders instead of files", [](TSearchBoxState& s) {
         s.QueryText = "x";
         s.IncludeFiles = false;
         s.IncludeFolders = true;
       },
       "AND(Name Matches '*x*')", kSearchRequestDefaultExcludes, "FoldersFilter LocalDrive"},
      {"a pattern of one's own next to the default ones",
       [](TSearchBoxState& s) {
         s.QueryText = "x";
         // Having no slash, "*.tmp" is tested against Name, while the built-in patterns test
         // DisplayPath.
         s.ExcludePatterns = SearchRequestTestExcludes("*.tmp");
       },
       "AND(Name Matches '*x*')",
       "AND(DisplayPath NotMatches '*/$Recycle.Bin*', DisplayPath NotMatches '\"*/System Volume Information*\"', "
       "Name NotMatches '*.tmp')",
       "FilesFilter CustomExcludeFilter LocalDrive"},
      {"inactive patterns are left out, and a list whose active patterns are the defaults is no custom list",
       [](TSearchBoxState& s) {
         s.QueryText = "x";
         const auto list = SearchRequestTestExcludes("*.tmp");
         // Takes "*.tmp" out of play, so what is left equals the built-in list and
         // CustomExcludeFilter must not appear, though the list still holds three patterns.
         list->GetPatterns().back()->SetActive(false);
         s.ExcludePatterns = list;
       },
       "AND(Name Matches '*x*')", kSearchRequestDefaultExcludes, "FilesFilter LocalDrive"},
      {"the exclude filter switched off", [](TSearchBoxState& s) {
         s.QueryText = "x";
         s.ExcludeFilterEnabled = false;
         // A custom pattern is present on purpose: with the filter off, neither an expression nor
         // CustomExcludeFilter may come of it.
         s.ExcludePatterns = SearchRequestTestExcludes("*.tmp");
       },
       "AND(Name Matches '*x*')", "-", "FilesFilter LocalDrive"},
      {"an empty exclude list is a custom one", [](TSearchBoxState& s) {
         s.QueryText = "x";
         // False creates the list without the built-in patterns. An enabled but empty list gives
         // "AND()" rather than "-", and differs from the defaults, hence the flag.
         s.ExcludePatterns = New<tolvane::TVZExcludePatternList>(false);
       },
       "AND(Name Matches '*x*')", "AND()", "FilesFilter CustomExcludeFilter LocalDrive"},
  };
  for (const TSearchRequestCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A new state for each row keeps one row's edits out of the next.
    TSearchBoxState state = Fresh();
    row.setUp(state);
    const TSearchRequestParts parts = Compose(state);
    if (row.search) {
      EXPECT_EQ(testing::DescribeQueryExpression(parts.SearchFilter), row.search);
    }
    EXPECT_EQ(testing::DescribeQueryExpression(parts.ExcludeFilter), row.exclude);
    EXPECT_EQ(SearchRequestTestFlagNames(parts.FilterFlags), row.filterFlags);
  }
}

// Checks ParseQuery alone: the replacement by '*' needs both an invalid pattern and a second
// criterion. "/;" without one is parsed as typed, and "/;a" is parsed as typed even with one,
// because the letter makes it a valid pattern.
TEST_F(SearchRequestTest, InvalidPatternsBecomeStarOnlyBesideAContentWordOrAFilter) {
  struct TStarCase {
    const char* query;
    bool otherCriterion;
    const char* parsedAs;
  };
  const std::vector<TStarCase> cases = {
      {"", false, "-"},
      {"/;", false, nullptr},  // the text itself, whatever the grammar makes of it
      {"", true, "Name Matches '*'"},
      {"  \t ", true, "Name Matches '*'"},
      {"\"\"", true, "Name Matches '*'"},
      {" /;\"; ", true, "Name Matches '*'"},
      {"/;a", true, nullptr},
  };
  for (const TStarCase& row : cases) {
    SCOPED_TRACE(row.query);
    // Each row runs twice, so that a content word and a size bound are both shown to trigger the
    // replacement. Rows without another criterion run the same state both times.
    for (const bool contentWord : {false, true}) {
      TSearchBoxState state = Fresh();
      state.QueryText = row.query;
      if (row.otherCriterion) {
        if (contentWord) state.ContentText = "w";
        else state.MaxSize = 10;
      }
      const std::string parsed = testing::DescribeQueryExpression(Builder().ParseQuery(state));
      // Without a fixed text the expectation is the parser's own result for the unchanged query,
      // which shows that nothing was replaced.
      if (row.parsedAs) {
        EXPECT_EQ(parsed, row.parsedAs);
      }
      else EXPECT_EQ(parsed, testing::DescribeQueryExpression(fQueryParser->Parse(row.query)));
    }
  }
  // The content field's text is not trimmed: a blank there is a content search.
  TSearchBoxState state = Fresh();
  // A single blank makes the content field active, so the empty query becomes '*'. The same blank
  // in the query field would count as no pattern.
  state.ContentText = " ";
  EXPECT_EQ(testing::DescribeQueryExpression(Builder().ParseQuery(state)), "Name Matches '*'");
  EXPECT_TRUE(Compose(state).FilterFlags.Contains(FileContentFilter));
}

TEST_F(SearchRequestTest, TextsAreTestedForTheirPatternAsTheyStand) {
  struct TPatternCase {
    const char* text;
    bool invalid;
  };
  // Trimming takes control characters off the ends as well as blanks: "\x01/\x02" shrinks to "/"
  // and is invalid, whereas 0x7F stays and makes its text valid. Blanks between the three ignored
  // characters are not removed, so " / ; \" " is valid. A byte that is not valid UTF-8 counts as
  // text.
  for (const TPatternCase& row : std::vector<TPatternCase>{{"", true},
                                                            {" \t\r\n", true},
                                                            {"\"", true},
                                                            {" / ; \" ", false},
                                                            {"/;/", true},
                                                            {"\x01/\x7f", false},
                                                            {"\x01/\x02", true},
                                                            {"*", false},
                                                            {"\xc3\xa4", false},
                                                            {"\xff", false}})
    EXPECT_EQ(IsInvalidSearchPattern(row.text), row.invalid) << "'" << row.text << "'";
}

TEST_F(SearchRequestTest, FlagsTellTheOptionsAndTheEnginesRootKinds) {
  struct TFlagCase {
    bool waitForMft;
    bool normalized;
    TSearchFlags flags;
  };
  for (const TFlagCase& row : std::vector<TFlagCase>{{false, false, {}},
                                                     {true, false, {TSearchFlag::WaitForMft}},
                                                     {false, true, {TSearchFlag::MatchNormalizedText}},
                                                     {true, true, {TSearchFlag::WaitForMft, TSearchFlag::MatchNormalizedText}}}) {
    TSearchBoxState state = Fresh();
    state.QueryText = "x";
    state.WaitForMft = row.waitForMft;
    state.MatchNormalizedText = row.normalized;
    EXPECT_EQ(Compose(state).Flags, row.flags) << row.waitForMft << row.normalized;
  }

  // Replaces LocalDrive, so the expected text shows that the root kinds come from the engine state
  // and are not fixed in the builder.
  fEngine.RootFilterFlags = {NetworkDrive, ExternalDrive, IndexServer};
  TSearchBoxState state = Fresh();
  // Folders are off by default, so now neither FilesFilter nor FoldersFilter is set and only the
  // engine's root kinds remain.
  state.IncludeFiles = false;
  EXPECT_EQ(SearchRequestTestFlagNames(Compose(state).FilterFlags), "NetworkDrive ExternalDrive IndexServer");
}

TEST_F(SearchRequestTest, RegexDetectionLooksAtTheQueryOnly) {
  struct TRegexCase {
    const char* query;
    const char* content;
    bool regex;
  };
  // The second row hides the regular expression among other terms, so looking at the top
  // expression alone would miss it; the third negates it. In the row with an empty query the
  // content text makes the query '*', which is no regular expression.
  for (const TRegexCase& row : std::vector<TRegexCase>{{"name:~a.c", "", true},
                                                       {"x, y name:~a.c", "", true},
                                                       {"name:!~a.c", "", true},
                                                       {"x", "~a.c", false},
                                                       {"", "~a.c", false},
                                                       {"a.c", "", false}}) {
    TSearchBoxState state = Fresh();
    state.QueryText = row.query;
    state.ContentText = row.content;
    EXPECT_EQ(Builder().CheckInputForRegex(state), row.regex) << row.query << " | " << row.content;
    // The flag in the composed request has to agree with CheckInputForRegex for the same state.
    EXPECT_EQ(Compose(state).FilterFlags.Contains(RegexSearch), row.regex) << row.query << " | " << row.content;
  }
}

TEST_F(SearchRequestTest, TheRequestHoldsCopiesThatLaterEditsDoNotReach) {
  TSearchBoxState state = Fresh();
  state.QueryText = "x";
  // Kept under its concrete type, because the test edits the list later, while the state holds it
  // only as IExcludePatterns.
  const auto excludes = SearchRequestTestExcludes(nullptr);
  state.ExcludePatterns = excludes;
  const auto contentTypes = New<TExpressionAnd>();
  contentTypes->Add(New<TFileTypeGroupExpression>("txt", TStringOperator::Equals, false));
  state.ContentIncludeFilter = contentTypes;

  const TSearchRequestParts parts = Compose(state);
  ASSERT_TRUE(parts.ContentFilter);
  EXPECT_NE(parts.ContentFilter.get(), contentTypes.get());
  // The texts are taken before the edits; comparing them again afterwards shows whether the
  // request shares anything with the filter state.
  const std::string search = parts.SearchFilter->ToString();
  const std::string exclude = parts.ExcludeFilter->ToString();
  const std::string content = parts.ContentFilter->ToString();

  contentTypes->Add(New<TFileTypeGroupExpression>("pdf", TStringOperator::Equals, false));
  excludes->AddStrings("*.bak", TPatternType::ptyExclude);
  // Switches off the built-in patterns too, so an exclude filter still tied to these pattern
  // objects could change as well.
  for (const auto& pattern : excludes->GetPatterns()) pattern->SetActive(false);
  state.QueryText = "y";

  EXPECT_EQ(parts.SearchFilter->ToString(), search);
  EXPECT_EQ(parts.ExcludeFilter->ToString(), exclude);
  EXPECT_EQ(parts.ContentFilter->ToString(), content);
  // Proves that adding "pdf" really changed the source; otherwise the equal texts above would say
  // nothing about copying.
  EXPECT_NE(parts.ContentFilter->ToString(), contentTypes->ToString());
}

TEST_F(SearchRequestTest, TheEngineGetsTheRequestWithItsOwnSearchPaths) {
  fEngine.SearchPaths->Add("/mnt/data");
  TSearchBoxState state = Fresh();
  state.QueryText = "x";
  state.MinSize = 1;
  state.WaitForMft = true;
  // Build is checked through the finished request's getters, which shows that each part of Compose
  // ends up in its proper place.
  const auto request = Builder().Build(state, fEngine);
  EXPECT_EQ(testing::DescribeQueryExpression(request->GetFilter(TMftSearchFilterKind::Search)),
            "AND(Size >= 1, Name Matches '*x*')");
  EXPECT_EQ(testing::DescribeQueryExpression(request->GetFilter(TMftSearchFilterKind::Exclude)),
            kSearchRequestDefaultExcludes);
  // The same list, which the drive list keeps up to date.
  EXPECT_EQ(request->GetSearchPaths(), fEngine.SearchPaths);
  EXPECT_EQ(request->GetFlags(), TSearchFlags{TSearchFlag::WaitForMft});
  EXPECT_EQ(SearchRequestTestFlagNames(request->GetFilterFlags()), "FilesFilter MinSizeFilter LocalDrive");

  // Without paths from the engine the request still has a list of its own.
  fEngine.SearchPaths = nullptr;
  const auto pathless = Builder().Build(state, fEngine);
  // An assertion that ends the test, since the next line dereferences the list. The count of 0
  // shows that it is not the earlier list with its one path.
  ASSERT_TRUE(pathless->GetSearchPaths());
  EXPECT_EQ(pathless->GetSearchPaths()->GetCount(), 0);
}

TEST_F(SearchRequestTest, ARejectedQueryRaisesTheParsersError) {
  TSearchBoxState state = Fresh();
  state.QueryText = "size:~5";
  // Caught by hand so that the message can be compared too; it must repeat the whole query. An
  // exception of another type leaves the test and fails it.
  try {
    (void)Builder().Build(state, fEngine);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to parse: size:~5");
  }
}

TEST_F(SearchRequestTest, LongAndOddQueriesParseAsText) {
  const std::string longWord(100000, 'q');
  struct TOddCase {
    std::string query;
    std::string search;
  };
  // The literal is split after "\x01" because a hex escape takes in every hex digit that follows,
  // and "\x01b" would be the single character 0x1B. The last two rows are malformed or truncated
  // UTF-8, whose bytes must arrive unchanged.
  for (const TOddCase& row : std::vector<TOddCase>{
           {longWord, "AND(Name Matches '*" + longWord + "*')"},
           {"a\x01" "b", "AND(Name Matches '*a\x01" "b*')"},
           {"\xff\xfe", "AND(Name Matches '*\xff\xfe*')"},
           {"ab\xc3", "AND(Name Matches '*ab\xc3*')"},
       }) {
    TSearchBoxState state = Fresh();
    state.QueryText = row.query;
    const TSearchRequestParts parts = Compose(state);
    // Only the first 20 bytes go into the message, which keeps the word of 100000 letters from
    // being printed a second time.
    EXPECT_EQ(testing::DescribeQueryExpression(parts.SearchFilter), row.search) << row.query.substr(0, 20);
    EXPECT_FALSE(parts.FilterFlags.Contains(RegexSearch));
  }
  // Whatever the grammar makes of an escape sequence, it is the query's own
  // parse, not an error.
  TSearchBoxState state = Fresh();
  state.QueryText = "\x1b[31m";
  // Wrapping the parse in "AND(...)" fits only while it is a single term; a query that parsed to
  // an AND would be merged instead.
  EXPECT_EQ(testing::DescribeQueryExpression(Compose(state).SearchFilter),
            "AND(" + testing::DescribeQueryExpression(fQueryParser->Parse(state.QueryText)) + ")");
}

}  // namespace
}  // namespace qel
