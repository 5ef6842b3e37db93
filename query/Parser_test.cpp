/*
 * Checks the query parsers from query text to finished expression: parsed trees are turned into
 * one-line texts by DescribeParsed and compared with tables of expected texts. The fixture pins
 * the clock, time zone and date format, because date words and dates without them would mean
 * something else on each run. A derived fixture feeds very long and very deeply nested queries,
 * judged by time taken and by the error raised. The later tests look at refused queries through
 * the exception and its inner exception, and at the date words directly, without a parser.
 */
#include "query/Parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/dates/DateFormatter.h"
#include "core/dates/DateTestSupport.h"
#include "core/logging/LoggingTesting.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"
#include "filters/FileTypeGroups.h"
#include "filters/FilterTesting.h"
#include "filters/MultiExpression.h"
#include "filters/NumericExpressions.h"
#include "query/DateWords.h"
#include "query/LexerGrammar.h"
#include "query/QueryTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

// As DescribeQueryExpression, with the bounds of date spans:
// "LastChange 2024-03-13 00:00:00..2024-03-13 23:59:59".
std::string DescribeParsed(const TExpressionPtr& expression) {
  // The cast gives null for an empty expression as well, so a query without a term falls through
  // to the last line. Nested nodes stay visible in the text: "a b c" must give one AND of three
  // children, and AND(AND(a, b), c) would fail the comparison.
  if (auto multi = std::dynamic_pointer_cast<TMultiExpression>(expression)) {
    std::string text = std::dynamic_pointer_cast<TExpressionAnd>(expression) ? "AND(" : "OR(";
    bool first = true;
    for (const TExpressionPtr& child : *multi) {
      if (!first) text += ", ";
      text += DescribeParsed(child);
      first = false;
    }
    return text + ")";
  }
  // Both bounds are written with invariant settings and a fixed pattern, so the expected texts do
  // not depend on the German format that the fixture sets.
  if (auto span = std::dynamic_pointer_cast<TTimespanExpression>(expression)) {
    const TFormatSettings invariant = TFormatSettings::Invariant();
    const TTimespan value = span->Value();
    return testing::DescribeQueryColumn(span->MetaData()) + " " +
           FormatDateTime("yyyy-mm-dd hh:nn:ss", value.DateFrom(), invariant) + ".." +
           FormatDateTime("yyyy-mm-dd hh:nn:ss", value.DateTo(), invariant);
  }
  // Single tests and the empty expression end here; the tables expect "-" for the latter.
  return testing::DescribeQueryExpression(expression);
}

// The expression column uses DescribeParsed's notation, in which "-" marks a query that gives no
// expression.
struct TParseCase {
  const char* query;
  const char* expression;
};

// Wednesday, 13 March 2024, noon in Berlin.
class QueryParserTest : public ::testing::Test {
 protected:
  // Brackets are supported unless a test turns them off. File groups are not set here; the test of
  // the other readings adds its own before it builds the parser.
  static TGrammarSettings Settings(bool languageProcessing, bool brackets = true) {
    TGrammarSettings settings;
    settings.LanguageProcessing = languageProcessing;
    settings.SupportBrackets = brackets;
    return settings;
  }

  // One parser reads all rows of a table, so anything that one parse left behind for the next
  // would show as a wrong row. A failed row is reported with its query and the remaining rows
  // still run.
  static void ExpectParses(IExpressionParser& parser, const std::vector<TParseCase>& cases) {
    for (const TParseCase& row : cases)
      EXPECT_EQ(DescribeParsed(parser.Parse(row.query)), row.expression) << "query: " << row.query;
  }

  testing::TScopedQueryOptions fOptions;
  // German settings make "1.3.2024" the first of March, not the third of January, and give the
  // date texts their dd.mm.yyyy form.
  const tolvane::testing::ScopedFormatSettings fFormat{tolvane::testing::GermanFormatSettings()};
  const testing::TScopedTimeZone fZone{"Europe/Berlin"};
  // Stays below fZone: members are constructed in the order of their declaration, and noon local
  // time is a different instant in another zone.
  const testing::TScopedNow fNow = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 3, 13, 12, 0, 0, 0));
};

// In "a OR b c" the OR is not the default conjunction, so b first takes c along and the OR joins a
// with AND(b, c). A property without a value, as in "name:", is no term and gives nothing. Sizes
// count in steps of 1024, so 1MB is 1024 * 1024 = 1048576.
TEST_F(QueryParserTest, BlanksAndAndBindTighterThanOrAndCommas) {
  TDSMExpressionParser parser(Settings(false));
  ExpectParses(parser, {
      {"", "-"},
      {"   ", "-"},
      {"name:", "-"},
      {"name: a", "Name Matches '*a*'"},
      {"a b", "AND(Name Matches '*a*', Name Matches '*b*')"},
      {"a,b", "OR(Name Matches '*a*', Name Matches '*b*')"},
      {"a OR b", "OR(Name Matches '*a*', Name Matches '*b*')"},
      {"a OR b c", "OR(Name Matches '*a*', AND(Name Matches '*b*', Name Matches '*c*'))"},
      {"a b OR c", "OR(AND(Name Matches '*a*', Name Matches '*b*'), Name Matches '*c*')"},
      // A chain of ORs is one node; the AND terms after an OR stay with it.
      {"a OR b OR c", "OR(Name Matches '*a*', Name Matches '*b*', Name Matches '*c*')"},
      {"a, b c, d", "OR(Name Matches '*a*', AND(Name Matches '*b*', Name Matches '*c*'), Name Matches '*d*')"},
      {"a b, c OR d e",
       "OR(AND(Name Matches '*a*', Name Matches '*b*'), Name Matches '*c*', "
       "AND(Name Matches '*d*', Name Matches '*e*'))"},
      {"a b c", "AND(Name Matches '*a*', Name Matches '*b*', Name Matches '*c*')"},
      {"a AND b OR c d", "OR(AND(Name Matches '*a*', Name Matches '*b*'), AND(Name Matches '*c*', Name Matches '*d*'))"},
      // Conjunctions where no term follows or precedes are absorbed.
      {"OR a", "Name Matches '*a*'"},
      {"a OR", "Name Matches '*a*'"},
      {"size:>1MB ext:pdf", "AND(Size > 1048576, Type Equals '.pdf')"},
      {"size:>1MB OR pdf", "OR(Size > 1048576, Name Matches '*pdf*')"},
      // A second operator starts the value.
      {"name:==x", "Name Matches '*=x*'"},
      {"path:/home/me/My Files", "FullPath Matches '*/home/me/My Files*'"},
      {"name:x;docs/y;z", "OR(Name Matches '*x*', DisplayPath Matches '*docs/y*', Name Matches '*z*')"},
      // Quotes hold a ";" of a name.
      {"\"semi;colon\"", "Name Contains 'semi;colon' word"},
      {"name:\"semi;colon\"", "Name Contains 'semi;colon' word"},
      {"\"semi;colon\" x", "AND(Name Contains 'semi;colon' word, Name Matches '*x*')"},
  });
}

// A group is joined to everything parsed before it, unlike a plain term: "a OR b AND (c)" gives
// AND(OR(a, b), c), where "a OR b AND c" would keep b and c together. Alike joins still share one
// node, so "x (a) (b)" is an AND of three.
TEST_F(QueryParserTest, BracketsGroupAndJoinWhatWasParsedBeforeThem) {
  TDSMExpressionParser parser(Settings(false));
  ExpectParses(parser, {
      {"x (a OR b)", "AND(Name Matches '*x*', OR(Name Matches '*a*', Name Matches '*b*'))"},
      {"x OR (a b)", "OR(Name Matches '*x*', AND(Name Matches '*a*', Name Matches '*b*'))"},
      {"(a) OR b", "OR(Name Matches '*a*', Name Matches '*b*')"},
      {"x AND (a) OR y", "OR(AND(Name Matches '*x*', Name Matches '*a*'), Name Matches '*y*')"},
      {"x (a) (b)", "AND(Name Matches '*x*', Name Matches '*a*', Name Matches '*b*')"},
      {"x (a) y", "AND(Name Matches '*x*', Name Matches '*a*', Name Matches '*y*')"},
      {"a OR b AND (c)", "AND(OR(Name Matches '*a*', Name Matches '*b*'), Name Matches '*c*')"},
      {"(a OR (b c)) d",
       "AND(OR(Name Matches '*a*', AND(Name Matches '*b*', Name Matches '*c*')), Name Matches '*d*')"},
      {"x,(a b)", "OR(Name Matches '*x*', AND(Name Matches '*a*', Name Matches '*b*'))"},
      // Unbalanced brackets give nothing and raise nothing.
      {"(a", "-"},
      {"a)", "-"},
      {")a(", "-"},
      {"(a))", "-"},
      // What a property switches off before a group stays outside it, and what a
      // group switches off stays inside.
      {"(path:a) b c", "AND(AnyParent Matches '*a*', Name Matches '*b*', Name Matches '*c*')"},
      {"path:x ((a b) c) d",
       "AND(AnyParent Matches '*x*', AND(Name Matches '*a*', Name Matches '*b*', Name Matches '*c*'), "
       "Name Matches '*d*')"},
      {"path:x (y, (a b) c) d",
       "AND(AnyParent Matches '*x*', AND(OR(Name Matches '*y*', AND(Name Matches '*a*', Name Matches '*b*')), "
       "Name Matches '*c*'), Name Matches '*d*')"},
      {"name:~(a|b) (c)", "Name MatchesRegEx '(a|b) (c)'"},
      // A "(" inside quotes is no bracket; the group is taken from its own "(".
      {"\"x(\" (a OR b)", "AND(Name Matches 'x(' word, OR(Name Matches '*a*', Name Matches '*b*'))"},
      {"\"x(\" OR (a b)", "OR(Name Matches 'x(' word, AND(Name Matches '*a*', Name Matches '*b*'))"},
  });

  // Without bracket support a "(" is an ordinary character of the value, so the unpaired one in
  // "(a" becomes part of the name pattern and does not empty the result.
  TDSMExpressionParser flat(Settings(false, false));
  ExpectParses(flat, {
      {"(a)", "Name Matches '*(a)*'"},
      {"(a", "Name Matches '*(a*'"},
  });
}

// The search box's grammar, counting the look-ups that the lexers make of
// it: reading a character of a value costs at least one.
class TCountingQueryGrammar : public TInterfacedObject, public virtual ILexerGrammar {
 public:
  // Settings, properties, operators and conjunctions come from the wrapped grammar, so the parse
  // gives the same expression as without the counter.
  explicit TCountingQueryGrammar(std::shared_ptr<ILexerGrammar> grammar) : fGrammar(std::move(grammar)) {}

  [[nodiscard]] std::shared_ptr<IProperties> GetProperties() const override { return fGrammar->GetProperties(); }
  [[nodiscard]] std::shared_ptr<IOperators> GetOperators() const override { return fGrammar->GetOperators(); }
  [[nodiscard]] std::shared_ptr<IConjunctions> GetConjunctions() const override {
    return fGrammar->GetConjunctions();
  }
  [[nodiscard]] bool IsEndOfInput(char32_t c) const override { return fGrammar->IsEndOfInput(c); }
  [[nodiscard]] bool IsWhitespace(char32_t c) const override { return fGrammar->IsWhitespace(c); }
  [[nodiscard]] bool IsSyntaxChar(char32_t c) const override { return fGrammar->IsSyntaxChar(c); }
  // Counted together with MayBeginKeyword; the character tests above are passed on without
  // counting.
  [[nodiscard]] TTokenType GetTokenType(std::string_view text) const override {
    ++LookUps;
    return fGrammar->GetTokenType(text);
  }
  [[nodiscard]] bool MayBeginKeyword(std::string_view text) const override {
    ++LookUps;
    return fGrammar->MayBeginKeyword(text);
  }
  // Without the kinds worked out ahead, the lexers ask for every character.
  [[nodiscard]] const TAsciiTokenKinds* GetAsciiTokenKinds() const override { return nullptr; }
  [[nodiscard]] TGrammarSettings GetSettings() const override { return fGrammar->GetSettings(); }

  // Mutable because the counted look-ups are const. It is a plain long, so one grammar object must
  // not be used by several threads at once.
  mutable long LookUps = 0;

 private:
  std::shared_ptr<ILexerGrammar> fGrammar;
};

// Counts look-ups instead of measuring time, so the result does not depend on the machine.
// BracketsBalanced pairs the groups in one walk and ParseText reuses those pairs; finding each ")"
// by reading the inner text again would cost one more reading for every level.
TEST_F(QueryParserTest, NestedGroupsAreReadOnceWhateverTheirDepth) {
  const auto lookUpsAtDepth = [](int depth) {
    const auto grammar = New<TCountingQueryGrammar>(New<TDSMLexerGrammar>(Settings(false)));
    // The base class is used because it takes a grammar from outside; TDSMExpressionParser builds
    // its own from settings and would bypass the counter.
    TExpressionParser parser(grammar);
    // The words between the brackets are the same at every depth, so the expected expression is
    // too, and extra look-ups can come only from the brackets or from reading the words again.
    const std::string query = std::string(depth, '(') + "alpha beta, gamma" + std::string(depth, ')');
    EXPECT_EQ(DescribeParsed(parser.Parse(query)),
              "OR(AND(Name Matches '*alpha*', Name Matches '*beta*'), Name Matches '*gamma*')")
        << query;
    return grammar->LookUps;
  };
  const long flat = lookUpsAtDepth(1);
  // Without this check a counter that is never called would pass the next comparison as 0 <= 0.
  EXPECT_GT(flat, 0);
  // If depth 1 took 100 look-ups, depth 40 may take 200; reading the words again at every level
  // would take some 4000.
  EXPECT_LE(lookUpsAtDepth(40), 2 * flat);
}

// Texts far longer or deeper than typed ones, as pasted or generated: they
// parse within a generous time, and those nested too deeply are refused.
class QueryParserLimitsTest : public QueryParserTest {
 protected:
  static std::string Repeated(std::string_view part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += part;
    return text;
  }

  // Unwraps exactly one level: the outer message must be the prefix and the whole query, and the
  // inner message is returned for comparison. An exception of another type, outer or inner, is not
  // caught here and fails the test.
  static std::string DeepestError(TExpressionParser& parser, const std::string& query) {
    try {
      (void)parser.Parse(query);
    } catch (const EInvalidArgumentValue& error) {
      EXPECT_EQ(std::string(error.what()), "Failed to parse: " + query);
      if (!error.InnerException()) return "no inner error";
      try {
        std::rethrow_exception(error.InnerException());
      } catch (const EInvalidArgumentValue& inner) {
        return inner.what();
      }
    }
    return "no error";
  }

  // Compared with steady_clock, which neither a change of the system time nor the fixture's pinned
  // date can move.
  static constexpr auto kGenerous = std::chrono::seconds(60);
};

TEST_F(QueryParserLimitsTest, APastedListOfNamesIsOneOrOfExactlyThoseNames) {
  constexpr int kNames = 30000;
  // Adding 100000 keeps every number in the list at six digits. That matters because the patterns
  // match anywhere in a name: with numbers of varying length one name's pattern could be found
  // inside another name.
  const auto nameAt = [](int i) { return "report-" + std::to_string(100000 + i) + ".pdf"; };
  std::string list;
  for (int i = 0; i < kNames; ++i) list += (i == 0 ? "" : ", ") + nameAt(i);
  // A name has 17 characters and each ", " adds 2, so the list has 30000 * 17 + 29999 * 2 =
  // 569998.
  ASSERT_GT(list.size(), 400000U);

  TDSMExpressionParser parser(Settings(false));
  const auto start = std::chrono::steady_clock::now();
  const TExpressionPtr parsed = parser.Parse(list);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);

  const auto names = std::dynamic_pointer_cast<TExpressionOr>(parsed);
  // Must stop the test here, since names is dereferenced below.
  ASSERT_TRUE(names);
  ASSERT_EQ(names->Count(), kNames);
  std::string text;
  for (int i = 0; i < kNames; ++i) text += (i == 0 ? "" : " OR ") + ("Name matches pattern \"*" + nameAt(i) + "*\"");
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, each about
  // 1.4 million characters long; the first 200 are enough to see what went wrong.
  EXPECT_TRUE(names->ToString() == text) << names->ToString().substr(0, 200);
  const auto matches = [&parsed](const std::string& name) {
    testing::TFakeFilterItem item;
    item.Set(TViewType::vt_Name, name);
    return parsed->Matches(item)->Value() == TMatchResultValue::Match;
  };
  // Both ends and a name from the middle, where a chain joined wrongly would lose a term.
  for (const int i : {0, 1, 12345, kNames - 2, kNames - 1}) EXPECT_TRUE(matches(nameAt(i))) << nameAt(i);
  // The nearest numbers outside the list: 99999, 130000 and 130001.
  for (const int i : {-1, kNames, kNames + 1}) EXPECT_FALSE(matches(nameAt(i))) << nameAt(i);
  EXPECT_FALSE(matches("report.pdf"));
}

// Each query ends in a conjunction with nothing behind it, which is absorbed, so 10000 repeats
// give exactly 10000 children. Equal terms are not merged. Language processing is on, but "a" and
// "b" have no other reading that would add children.
TEST_F(QueryParserLimitsTest, LongChainsOfOrAreOneNode) {
  TDSMExpressionParser parser(Settings(true));
  for (const char* link : {"a OR ", "a, ", "a b OR "}) {
    const std::string query = Repeated(link, 10000);
    const auto start = std::chrono::steady_clock::now();
    const auto chain = std::dynamic_pointer_cast<TExpressionOr>(parser.Parse(query));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous) << link;
    ASSERT_TRUE(chain) << link;
    EXPECT_EQ(chain->Count(), 10000) << link;
  }
}

TEST_F(QueryParserLimitsTest, BracketsAndTermsNestNoDeeperThanTheBound) {
  TDSMExpressionParser parser(Settings(false));
  // The message spells the number out while the queries are built from kQueryMaxNesting, so a new
  // bound needs a change here too.
  const std::string tooDeep = "The query nests deeper than 256 levels.";
  const int bound = kQueryMaxNesting;
  struct TDepthCase {
    std::string query;
    const char* error;  // "" when the query parses
  };
  // The error pointers lead into tooDeep, which must outlive the table and stay unchanged. In the
  // alternating rows each repeat of " OR (b) (c)" adds an OR and an AND above what is there: 128
  // repeats reach depth 256 and still parse, and one more " OR (b)" makes 257.
  const std::vector<TDepthCase> cases = {
      {Repeated("(", bound) + "a" + Repeated(")", bound), ""},
      {Repeated("(", bound + 1) + "a" + Repeated(")", bound + 1), tooDeep.c_str()},
      {Repeated("(", 10000) + "a" + Repeated(")", 10000), tooDeep.c_str()},
      {Repeated("(a ", 5000) + Repeated(")", 5000), tooDeep.c_str()},
      // Each bracket but the innermost puts an OR above the one inside it.
      {Repeated("a OR (", bound) + "a" + Repeated(")", bound), ""},
      {Repeated("a OR (", bound + 1) + "a" + Repeated(")", bound + 1), tooDeep.c_str()},
      // Groups joined alternately with OR and AND nest without brackets inside brackets.
      {"(a)" + Repeated(" OR (b) (c)", bound / 2), ""},
      {"(a)" + Repeated(" OR (b) (c)", bound / 2) + " OR (b)", tooDeep.c_str()},
      {"(a)" + Repeated(" OR (b) (c)", 5000), tooDeep.c_str()},
      // Groups joined alike stay one node.
      {Repeated("(a) ", 5000), ""},
      {Repeated("(a), ", 5000), ""},
  };
  for (const TDepthCase& row : cases) {
    const auto start = std::chrono::steady_clock::now();
    // An empty error column is turned into the "no error" that DeepestError gives for a query that
    // parses.
    EXPECT_EQ(DeepestError(parser, row.query), *row.error ? row.error : "no error") << row.query.substr(0, 60);
    // Refused queries are timed as well: 10000 open brackets must be turned down quickly, not only
    // turned down.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous) << row.query.substr(0, 60);
  }
}

TEST_F(QueryParserLimitsTest, TheDeepestTreeParsedCanBeMatchedWrittenCopiedAndFreed) {
  TDSMExpressionParser parser(Settings(false));
  // An OR over an AND over an OR, and so on, as deep as the parser builds it.
  std::string query = "x";
  int depth = 0;
  // Each round wraps the query in an OR and an AND, two levels for one pair of brackets. From 0
  // this runs 128 times and ends at depth 256, with only 128 brackets nested, so the depth of the
  // nodes is what reaches the bound.
  while (depth + 2 <= kQueryMaxNesting) {
    query = "a OR (b " + query + ")";
    depth += 2;
  }
  TExpressionPtr tree = parser.Parse(query);
  ASSERT_TRUE(tree);
  // "xb" has no "a", so each OR can match only through its bracket and the answer comes from the
  // innermost AND(b, x). "b" fails just there, for want of the x, which makes the whole tree fail.
  // Both therefore depend on the deepest level.
  testing::TFakeFilterItem inner;
  inner.Set(TViewType::vt_Name, "xb");
  testing::TFakeFilterItem outer;
  outer.Set(TViewType::vt_Name, "b");
  EXPECT_EQ(tree->Matches(inner)->Value(), TMatchResultValue::Match);
  EXPECT_EQ(tree->Matches(outer)->Value(), TMatchResultValue::NoMatch);
  EXPECT_FALSE(tree->ToString().empty());
  EXPECT_FALSE(tree->ToCanonicalString().empty());
  const TExpressionPtr copy = std::dynamic_pointer_cast<ICloneable<IExpression>>(tree)->Clone();
  EXPECT_TRUE(copy->Equals(tree.get()));
  // Frees the original before the copy is used again, so the copy has to answer without it.
  tree.reset();
  EXPECT_EQ(copy->Matches(inner)->Value(), TMatchResultValue::Match);
}

// Uses the general parser with the content grammar: a bare word becomes a Contains test instead of
// a name pattern, and a quoted phrase stays one term in spite of its blank.
TEST_F(QueryParserTest, TheContentFieldSearchesWordsAndQuotedPhrases) {
  TExpressionParser parser(New<TContentLexerGrammar>());
  ExpectParses(parser, {
      {"foo bar", "AND(Content Contains 'foo', Content Contains 'bar')"},
      {"\"foo bar\"", "Content Contains 'foo bar' word"},
      {"foo OR bar", "OR(Content Contains 'foo', Content Contains 'bar')"},
  });
}

// Language processing is off: BuildPlainTerm converts date words for these properties in any case.
// The property is lower-cased before the comparison, hence the "MODIFIED:" row. From Wednesday 13
// March, last week is Monday the 4th to Sunday the 10th, and February 2024 has 29 days.
TEST_F(QueryParserTest, DateWordsOfDatePropertiesBecomeRanges) {
  TDSMExpressionParser parser(Settings(false));
  ExpectParses(parser, {
      {"modified:today", "LastChange 2024-03-13 00:00:00..2024-03-13 23:59:59"},
      {"MODIFIED:heute", "LastChange 2024-03-13 00:00:00..2024-03-13 23:59:59"},
      {"modified:yesterday", "LastChange 2024-03-12 00:00:00..2024-03-12 23:59:59"},
      {"accessed:letzte woche", "LastAccess 2024-03-04 00:00:00..2024-03-10 23:59:59"},
      {"created:2023", "CreationDate 2023-01-01 00:00:00..2023-12-31 23:59:59"},
      // The current week, month or year reaches on into the future.
      {"modified:this month", "LastChange 2024-03-01 00:00:00..9999-12-31 23:59:59"},
      {"modified:last month", "LastChange 2024-02-01 00:00:00..2024-02-29 23:59:59"},
      {"modified:letztes jahr", "LastChange 2023-01-01 00:00:00..2023-12-31 23:59:59"},
  });
  // Only the three file dates take date words.
  EXPECT_TRUE(parser.Parse("datetaken:today")->Equals(parser.Parse("datetaken:nonsense").get()));
}

// A bare value gets at most one other reading, the first that fits of extension, file group, size
// and date. For "Old scanned letters x" the candidate grows from "Old" by the following tokens
// until it equals the caption; two further words were counted, so two terms are read and x is
// left. "1.3.2024-3.3.2024" is split at the "-" into two dates, while the halves of "a-b" are
// none.
TEST_F(QueryParserTest, LanguageProcessingAddsOtherReadingsOfABareValue) {
  const std::shared_ptr<IFileTypeGroups> groups = fOptions.Options().GetFileTypes();
  ASSERT_TRUE(groups);
  // Both are inserted at the front, so "Old scanned letters" ends at index 0 and "Scanned pages"
  // at 1. ReadsAsFileGroup walks the groups in this order and takes the first caption that fits.
  groups->Insert(0, New<TFileTypeGroup>("Scanned pages", "*.tif", "", ""));
  groups->Insert(0, New<TFileTypeGroup>("Old scanned letters", "*.tif", "", ""));
  TGrammarSettings settings = Settings(true);
  settings.AvailableFileGroups = groups;
  TDSMExpressionParser parser(settings);
  // Asked for instead of written out, because the name depends on the locale in use. The index
  // counts from 0, so 2 is March.
  const std::string march = QueryMonthNames(nullptr).at(2);
  ExpectParses(parser, {
      {".pdf", "OR(Name Matches '*.pdf*', Type Equals '.pdf')"},
      {"5MB", "OR(Name Matches '*5MB*', Size = 5242880)"},
      {"today", "OR(Name Matches '*today*', LastChange 2024-03-13 00:00:00..2024-03-13 23:59:59)"},
      {"2024", "OR(Name Matches '*2024*', LastChange 2024-01-01 00:00:00..2024-12-31 23:59:59)"},
      // The second word of a date keyword is taken along.
      {"last week", "OR(Name Matches '*last*', LastChange 2024-03-04 00:00:00..2024-03-10 23:59:59)"},
      {"last week x",
       "AND(OR(Name Matches '*last*', LastChange 2024-03-04 00:00:00..2024-03-10 23:59:59), Name Matches '*x*')"},
      {"1.3.2024", "OR(Name Matches '*1.3.2024*', LastChange 2024-03-01 00:00:00..2024-03-01 23:59:59)"},
      {"1.3.2024-3.3.2024",
       "OR(Name Matches '*1.3.2024-3.3.2024*', LastChange 2024-03-01 00:00:00..2024-03-03 23:59:59)"},
      // Quoted values and values of no other reading are names only.
      {"\"today\"", "Name Matches 'today' word"},
      {"a-b", "Name Matches '*a-b*'"},
      {"name:today", "Name Matches '*today*'"},
      // A caption of two words counts only in its own letter case.
      {"Scanned pages",
       "OR(AND(Name Matches '*Scanned*', Name Matches '*pages*'), Type Equals 'Scanned pages')"},
      {"scanned pages", "AND(Name Matches '*scanned*', Name Matches '*pages*')"},
      {"Scanned page", "AND(Name Matches '*Scanned*', Name Matches '*page*')"},
      // Each further word of the caption is one term; what follows is not taken in.
      {"Old scanned letters x",
       "AND(OR(AND(Name Matches '*Old*', Name Matches '*scanned*', Name Matches '*letters*'), "
       "Type Equals 'Old scanned letters'), Name Matches '*x*')"},
  });
  EXPECT_EQ(DescribeParsed(parser.Parse(march)),
            "OR(Name Matches '*" + march + "*', LastChange 2024-03-01 00:00:00..2024-03-31 23:59:59)");
}

// What the user sees: the quoted name finds the files so named, as a word.
TEST_F(QueryParserTest, AQuotedNameWithASemicolonFindsThoseFiles) {
  // Language processing is on, yet the quoted value gets no second reading, so the name test alone
  // decides the matches below.
  TDSMExpressionParser parser(Settings(true));
  const TExpressionPtr expression = parser.Parse("\"semi;colon\"");
  ASSERT_NE(expression, nullptr);
  // The quoted text must stand as a word in any letter case: a blank or a dot may border it, but
  // the x directly before it in "xsemi;colon.txt" rules that name out.
  const std::pair<const char*, bool> names[] = {
      {"semi;colon", true}, {"semi;colon.txt", true}, {"Semi;Colon notes.md", true}, {"a semi;colon", true},
      {"semi", false},      {"colon.txt", false},     {"semicolon.txt", false},      {"xsemi;colon.txt", false},
  };
  for (const auto& [name, found] : names) {
    testing::TFakeFilterItem item({}, false);
    item.Set(TViewType::vt_Name, name);
    EXPECT_EQ(expression->Matches(item)->Value() == TMatchResultValue::Match, found) << name;
  }
}

// Typing reparses the query on every key: words that are no size are the
// usual answer, not an error worth a line (let alone a stack trace) each time.
TEST_F(QueryParserTest, WordsThatAreNoSizeLeaveTheDebugLogQuiet) {
  // Declared before the parser so that building the parser is captured too. The words are searched
  // for in part, "pfel" for "Äpfel", so the encoding of the umlaut has no influence.
  const testing::TCapturedDebugLog log;
  TDSMExpressionParser parser(Settings(true));
  for (const char* query : {"abc", "report 12x", "1,5 Äpfel", "size:abc"}) {
    try {
      (void)parser.Parse(query);
    } catch (const EInvalidArgumentValue&) {
      // "size:abc" is refused; the user is told through the error, not the log.
    }
  }
  // The log's own header lines stay; nothing of the words typed joins them.
  for (const std::string& message : log.Messages())
    for (const char* word : {"abc", "12x", "pfel", "EConvertError"})
      EXPECT_EQ(message.find(word), std::string::npos) << message;
}

// The outer message quotes the whole query even if one term is at fault, as in "a OR size:~5",
// where the first term is fine.
TEST_F(QueryParserTest, RefusedComparisonsFailToParseWithTheBuildersErrorInside) {
  TDSMExpressionParser parser(Settings(true));
  // After "size:" a blank does not part terms: "1MB pdf" is no size.
  for (const char* query : {"size:~5", "size:!~5", "modified:~1.2.2024", "modified:!=1.2.2024", "a OR size:~5",
                            "size:!=abc", "size:>abc", "size:>1MB pdf", "modified:!=abc"}) {
    try {
      (void)parser.Parse(query);
      // Reached when the parse returns; it marks the failure and the loop goes on with the next
      // query.
      ADD_FAILURE() << "no error for " << query;
    } catch (const EInvalidArgumentValue& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Failed to parse: ") + query);
      // Needed before the rethrow, because std::rethrow_exception with a null pointer is undefined
      // behaviour.
      ASSERT_TRUE(error.InnerException()) << query;
      EXPECT_THROW(std::rethrow_exception(error.InnerException()), EInvalidArgumentValue) << query;
    }
  }
}

// The offsets count within the pattern, not the query: in "photo name:~x{2,1}" offset 5 lies just
// before the "}" of "x{2,1}". The reasons are PCRE2's own wording, so another release of the
// library may need other texts here. "~(abc" with brackets on shows that a "(" inside a regular
// expression does not count as an unbalanced bracket, which would give an empty result and no
// error.
TEST_F(QueryParserTest, InvalidRegularExpressionsFailToParseWithPcre2sReasonInside) {
  const struct {
    const char* query;
    bool brackets;
    const char* inner;
  } rows[] = {
      {"~(abc", false, "The regular expression \"(abc\" is not valid: missing closing parenthesis at offset 4."},
      {"~(abc", true, "The regular expression \"(abc\" is not valid: missing closing parenthesis at offset 4."},
      {"name:~[a-", true,
       "The regular expression \"[a-\" is not valid: missing terminating ] for character class at offset 3."},
      {"!~*.txt", true,
       "The regular expression \"*.txt\" is not valid: quantifier does not follow a repeatable item at offset 0."},
      {"photo name:~x{2,1}", true,
       "The regular expression \"x{2,1}\" is not valid: numbers out of order in {} quantifier at offset 5."},
      {"path:~[a-", true,
       "The regular expression \"[a-\" is not valid: missing terminating ] for character class at offset 3."},
      {"content:~[a-", true,
       "The regular expression \"[a-\" is not valid: missing terminating ] for character class at offset 3."},
      {"owner:~[a-", true,
       "The regular expression \"[a-\" is not valid: missing terminating ] for character class at offset 3."},
  };
  for (const auto& row : rows) {
    TDSMExpressionParser parser(Settings(false, row.brackets));
    try {
      (void)parser.Parse(row.query);
      ADD_FAILURE() << "no error for " << row.query;
    } catch (const EInvalidArgumentValue& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Failed to parse: ") + row.query);
      ASSERT_TRUE(error.InnerException()) << row.query;
      try {
        std::rethrow_exception(error.InnerException());
      } catch (const EInvalidArgumentValue& inner) {
        EXPECT_EQ(std::string(inner.what()), row.inner) << row.query;
      }
    }
  }
  // Valid ones still parse.
  TDSMExpressionParser parser(Settings(false));
  // The comma in "{1,2}" stays part of the pattern, although between plain values it means OR.
  ExpectParses(parser, {{"name:~[a-z]+", "Name MatchesRegEx '[a-z]+'"}, {"~^x{1,2}$", "Name MatchesRegEx '^x{1,2}$'"}});
}

struct TDateWordCase {
  const char* locale;
  const char* text;
  const char* dateText;  // "" for none
};

// The English and German keywords work in every locale, so "HEUTE" is read under en_US, but month
// names belong to their own locale: "März" is nothing there and "march" nothing under de_DE. A
// month without a year takes the pinned 2024. A year needs four digits, and "0000" is not one.
TEST_F(QueryParserTest, DateWordsAreKeywordsYearsAndMonthNamesOfTheLocale) {
  const std::vector<TDateWordCase> cases = {
      {"en_US", "today", "13.03.2024"},
      {"en_US", "  HEUTE ", "13.03.2024"},
      {"en_US", "gestern", "12.03.2024"},
      {"en_US", "this week", "11.03.2024 - 31.12.9999"},
      {"en_US", "last week", "04.03.2024 - 10.03.2024"},
      {"en_US", "this year", "01.01.2024 - 31.12.9999"},
      {"en_US", "last year", "01.01.2023 - 31.12.2023"},
      {"en_US", "2024", "01.01.2024-31.12.2024"},
      {"en_US", "1950", "01.01.1950-31.12.1950"},
      {"en_US", "0000", ""},
      {"en_US", "20245", ""},
      {"en_US", "abcd", ""},
      {"en_US", "March", "01.03.2024-31.03.2024"},
      {"en_US", "february 2023", "01.02.2023-28.02.2023"},
      {"en_US", "February 2024", "01.02.2024-29.02.2024"},
      {"en_US", "march x", ""},
      {"en_US", "march 2023 x", ""},
      {"en_US", "März", ""},
      {"de_DE", "März", "01.03.2024-31.03.2024"},
      {"de_DE", "MÄRZ 2023", "01.03.2023-31.03.2023"},
      {"de_DE", "dezember", "01.12.2024-31.12.2024"},
      {"de_DE", "march", ""},
      {"fr_FR", "Février 2023", "01.02.2023-28.02.2023"},
  };
  for (const TDateWordCase& row : cases)
    EXPECT_EQ(QueryDateWordText(row.text, row.locale).value_or(""), row.dateText)
        << row.locale << ": " << row.text;

  // The names are given in lower case, even in German, where the noun is written with a capital.
  EXPECT_EQ(QueryMonthNames("en_US").at(2), "march");
  EXPECT_EQ(QueryMonthNames("de_DE").at(2), "märz");
}

}  // namespace
}  // namespace qel
