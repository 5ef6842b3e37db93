// The keyword query of the Graph search for trees the search box's parser
// makes: what each kind of term becomes, how AND, OR and negation join them,
// and that a value the user typed cannot leave its quotes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/dates/DateTestSupport.h"
#include "filters/MultiExpression.h"
#include "query/Parser.h"
#include "query/QueryTesting.h"

namespace qel {
namespace {

struct TKeywordCase {
  const char* query;
  const char* keywords;
};

// Wednesday, 13 March 2024, noon in Berlin.
class KeywordQueryTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string KeywordsOf(const std::string& query) {
    const TExpressionPtr expression = fParser.Parse(query);
    return expression ? expression->ToKeywordQuery() : "-";
  }

  static TGrammarSettings Settings() {
    TGrammarSettings settings;
    settings.SupportBrackets = true;
    return settings;
  }

  testing::TScopedQueryOptions fOptions;
  const testing::TScopedTimeZone fZone{"Europe/Berlin"};
  const testing::TScopedNow fNow = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 3, 13, 12, 0, 0, 0));
  TDSMExpressionParser fParser{Settings()};
};

TEST_F(KeywordQueryTest, TermsBecomeQuotedFieldValuesJoinedByTheirConjunction) {
  const std::vector<TKeywordCase> cases{
      {"report", R"("report*")"},
      {"name:!=report", R"(NOT ("report*"))"},
      {"a b", R"(("a*" AND "b*"))"},
      {"a OR b c", R"(("a*" OR ("b*" AND "c*")))"},
      {"ext:pdf", R"((filetype:"pdf"))"},
      {"ext:!=pdf", R"(NOT ((filetype:"pdf")))"},
      {"size:>1MB", R"(size:>"1048576")"},
      {"size:!=5", R"(NOT (size:"5"))"},
      {"attribute:D", "(IsContainer=true)"},
      {"attribute:!=D", "(IsContainer=false)"},
      {"modified:today", R"(LastModifiedTime:"2024-03-13T00:00:00.000+01:00..2024-03-13T23:59:59.999+01:00")"},
      {"report attribute:D", R"(("report*" AND (IsContainer=true)))"},
      {"content:foo", R"((body:"foo*" OR contents:"foo*"))"},
      {"content:!=foo", R"(NOT ((body:"foo*" OR contents:"foo*")))"},
      {"content:\"foo bar\"", R"((body:"foo bar" OR contents:"foo bar"))"},
  };
  for (const TKeywordCase& row : cases) EXPECT_EQ(KeywordsOf(row.query), row.keywords) << "query: " << row.query;
}

// Bare, a single content word would be read as the keyword language itself:
// "OR" as a conjunction, "a:b" as a field restriction.
TEST_F(KeywordQueryTest, WhatTheUserTypedStaysInsideItsQuotes) {
  const std::vector<TKeywordCase> cases{
      {"a\"b", R"("ab*")"},
      {"name:x\"OR\"size:1", R"("xORsize:1*")"},
      {"content:a:b", R"((body:"a:b*" OR contents:"a:b*"))"},
      {"content:x\"y", R"((body:"xy" OR contents:"xy"))"},
  };
  for (const TKeywordCase& row : cases) EXPECT_EQ(KeywordsOf(row.query), row.keywords) << "query: " << row.query;
}

TEST_F(KeywordQueryTest, ANodeWithoutTermsGivesNothingAndIsLeftOutOfItsParent) {
  EXPECT_EQ(New<TExpressionAnd>()->ToKeywordQuery(), "");
  // Attributes other than the folder bit cannot be asked for.
  EXPECT_EQ(KeywordsOf("attribute:H"), "");
  EXPECT_EQ(KeywordsOf("attribute:H OR report"), R"(("report*"))");
}

}  // namespace
}  // namespace qel
