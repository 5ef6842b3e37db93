/*
 * Checks how one typed term, made of property, operator text and value, turns into a filter
 * expression. Terms go straight to the grammar's property functions, and a textual description of
 * the result is compared with the expected one. Where a description is not enough, the test casts
 * the expression to its concrete type and reads its column, attributes or time span. The joining
 * of terms and the wrapping of values in wildcards are checked on the functions that do them,
 * without parsing a whole query.
 */
#include "query/Syntax.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "columns/Attributes.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/text/StringUtils.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "filters/ItemExpressions.h"
#include "query/LexerGrammar.h"
#include "query/QueryTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using testing::DescribeQueryExpression;

class QuerySyntaxTest : public ::testing::Test {
 protected:
  // The property must carry its colon, as in "name:", since it is looked up in the grammar's table
  // as given. A null result is a valid outcome, as for "modified:" with an empty value; a refused
  // value leaves as an exception.
  [[nodiscard]] TExpressionPtr Build(const std::string& property, const std::string& value,
                                     const std::string& operatorText = "=") const {
    const TPropertySettings settings = fGrammar->GetProperties()->GetSettings(property);
    // Not an ASSERT, as gtest's fatal assertions only work in functions that return void.
    EXPECT_TRUE(settings.PropertyFunction) << property;
    return settings.PropertyFunction(property, value, operatorText);
  }

  struct TTermCase {
    const char* property;
    const char* operatorText;
    const char* value;
    const char* expression;
  };

  void ExpectTerms(const std::vector<TTermCase>& cases) const {
    for (const TTermCase& row : cases)
      EXPECT_EQ(DescribeQueryExpression(Build(row.property, row.value, row.operatorText)), row.expression)
          << row.property << row.operatorText << row.value;
  }

  // Members are constructed in this order, so the options and the format settings are set up
  // before the grammar is made. The date cases rely on the German settings, which read 1.2.2024 as
  // the first of February.
  testing::TScopedQueryOptions fOptions;
  const tolvane::testing::ScopedFormatSettings fSettings{tolvane::testing::GermanFormatSettings()};
  const std::shared_ptr<ILexerGrammar> fGrammar = New<TDSMLexerGrammar>(TGrammarSettings::Default());
};

// Stars are added only where the value has none: abc becomes *abc*, a*.txt stays. Quotes ask for a
// whole word; report then gets no stars, while re?ort, which holds a wildcard, does. A slash moves
// only its own part to the path, so x;docs/y;z mixes two columns in one OR. Empty parts are
// dropped, and "<" reads like "=".
TEST_F(QuerySyntaxTest, NamesAreWildcardPatternsSplitAtSemicolonsWithPathsAndWholeWords) {
  ExpectTerms({
      {"name:", "=", "abc", "Name Matches '*abc*'"},
      {"NAME:", "=", "abc", "Name Matches '*abc*'"},
      {"name:", "!=", "abc", "Name NotMatches '*abc*'"},
      {"name:", "<", "abc", "Name Matches '*abc*'"},
      {"name:", "=", "a*.txt", "Name Matches 'a*.txt'"},
      {"name:", "=", "a;b", "OR(Name Matches '*a*', Name Matches '*b*')"},
      {"name:", "=", "a;;b", "OR(Name Matches '*a*', Name Matches '*b*')"},
      {"name:", "=", " a ; b ", "OR(Name Matches '*a*', Name Matches '*b*')"},
      {"name:", "=", ";", "-"},
      {"name:", "=", "", "-"},
      {"name:", "=", "\"report\"", "Name Matches 'report' word"},
      {"name:", "=", "\"re?ort\"", "Name Matches '*re?ort*' word"},
      {"name:", "=", "\"docs/y\"", "DisplayPath Matches '*docs/y*'"},
      {"name:", "=", "x;docs/y;z",
       "OR(Name Matches '*x*', DisplayPath Matches '*docs/y*', Name Matches '*z*')"},
      // A regular expression is one test as typed; "/" makes it a test of the full path.
      {"name:", "~", "^a;b", "Name MatchesRegEx '^a;b'"},
      {"name:", "!~", "^a", "Name NotMatchesRegEx '^a'"},
      {"name:", "~", "docs\\/y$", "FullPath MatchesRegEx 'docs\\/y$'"},
      {"name:", "~", "home/me", "FullPath MatchesRegEx 'home/me'"},
  });
}

// A semicolon inside quotes is text, and such a part becomes a Contains test without added stars.
// Blanks around a quoted part are still trimmed. In the unclosed case the quote itself stays in
// the searched text and no whole word is asked for.
TEST_F(QuerySyntaxTest, QuotedNamesKeepTheirSemicolons) {
  ExpectTerms({
      {"name:", "=", "\"semi;colon\"", "Name Contains 'semi;colon' word"},
      {"name:", "=", "\"semi;colon\";x", "OR(Name Contains 'semi;colon' word, Name Matches '*x*')"},
      {"name:", "=", "x; \"a;b;c\" ;y", "OR(Name Matches '*x*', Name Contains 'a;b;c' word, Name Matches '*y*')"},
      {"name:", "=", "\"docs/a;b\"", "DisplayPath Contains 'docs/a;b'"},
      {"name:", "!=", "\"semi;colon\"", "Name NotContains 'semi;colon' word"},
      // An unclosed quote holds the rest of the value.
      {"name:", "=", "\"a;b", "Name Contains '\"a;b'"},
  });
}

// The slash decides the column: without one the parent folders are tested, with one the full path.
// A regular expression without a slash is wrapped in .* even when it has anchors; one with a slash
// is passed on as typed.
TEST_F(QuerySyntaxTest, PathsTestAnyParentFolderOrTheFullPath) {
  ExpectTerms({
      {"path:", "=", "temp", "AnyParent Matches '*temp*'"},
      {"path:", "=", "te*", "AnyParent Matches 'te*'"},
      {"path:", "=", "/home/me/My Files", "FullPath Matches '*/home/me/My Files*'"},
      {"path:", "!=", "/tmp", "FullPath NotMatches '*/tmp*'"},
      {"path:", "~", "^tmp$", "AnyParent MatchesRegEx '.*^tmp$.*'"},
      {"path:", "~", "me/.*x", "FullPath MatchesRegEx 'me/.*x'"},
      {"path:", "=", "", "-"},
  });
}

// A bare extension gets a leading dot, while one that already has a dot or holds a star is kept.
TEST_F(QuerySyntaxTest, FileTypesAreExtensionsMasksOrConfiguredGroups) {
  const std::shared_ptr<IFileTypeGroups> groups = fOptions.Options().GetFileTypes();
  ASSERT_TRUE(groups && groups->Count() > 0);
  const std::string caption = groups->GetItem(0)->GetCaption();
  const std::string shouted = AsciiUpperCase(caption);
  ExpectTerms({
      {"ext:", "=", "txt;*.log", "OR(Type Equals '.txt', Type Equals '*.log')"},
      {"extension:", "=", ".txt", "Type Equals '.txt'"},
      {"ext:", "!=", "txt", "Type NotEquals '.txt'"},
      {"ext:", "<", "txt", "Type Equals '.txt'"},
      {"ext:", "=", "\"a;b\"; ;c", "OR(Type Equals '.a;b', Type Equals '.c')"},
      {"ext:", "=", ";", "-"},
  });
  // A group caption stays as typed, in any letter case.
  EXPECT_EQ(DescribeQueryExpression(Build("filetype:", caption)), "Type Equals '" + caption + "'");
  EXPECT_EQ(DescribeQueryExpression(Build("filetype:", shouted)), "Type Equals '" + shouted + "'");
  // A text that is no caption is taken for an extension and gets the dot, which shows that the
  // captions above were really recognised.
  EXPECT_EQ(DescribeQueryExpression(Build("filetype:", "NoSuchGroup")), "Type Equals '.NoSuchGroup'");
}

// Quotes are stripped and ask for a whole word with "=", but are part of the expression with "!~".
TEST_F(QuerySyntaxTest, ContentIsContainedTextAWholeWordInQuotesOrARegularExpression) {
  ExpectTerms({
      {"content:", "=", "two words", "Content Contains 'two words'"},
      {"content:", "=", "\"two words\"", "Content Contains 'two words' word"},
      {"cont:", "!=", "x", "Content NotContains 'x'"},
      {"content:", ">", "x", "Content Contains 'x'"},
      {"content:", "~", "a.b", "Content MatchesRegEx 'a.b'"},
      {"content:", "!~", "\"a.b\"", "Content NotMatchesRegEx '\"a.b\"'"},
      {"content:", "=", "", "-"},
  });
}

TEST_F(QuerySyntaxTest, AttributeLettersIgnoreBlanksAndUnknownLettersTestTheUnknownMarker) {
  ExpectTerms({
      {"attribute:", "=", "R H", "Attributes 'RH'"},
      {"attribute:", "!=", "h", "not Attributes 'H'"},
      {"attribute:", "=", "", "-"},
  });
  // One letter that cannot be taken spoils the whole value: R W gives the marker and not R alone,
  // and so does a doubled letter as in RR.
  const TAttributes unknown = TAttributesHelper::FromFileAttributes(TAttributesHelper::kInvalidFileAttributes);
  for (const char* letters : {"X", "RR", "R W"}) {
    const auto expression = std::dynamic_pointer_cast<TAttributeExpression>(Build("attribute:", letters));
    ASSERT_NE(expression, nullptr) << letters;
    EXPECT_EQ(expression->Attributes(), unknown) << letters;
  }
}

// Units are powers of 1024, so 5MB is 5 * 1048576 = 5242880, and 2GB is one more than a signed
// 32-bit integer holds. Each end of a range reads its own unit: 10KB - 2MB gives 10 * 1024 = 10240
// and 2 * 1048576 = 2097152, both inclusive.
TEST_F(QuerySyntaxTest, SizesAndRangesReadUnits) {
  ExpectTerms({
      {"size:", ">", "1MB", "Size > 1048576"},
      {"size:", ">=", "2GB", "Size >= 2147483648"},
      {"size:", "<=", "1 KB", "Size <= 1024"},
      {"size:", "!=", "5MB", "Size != 5242880"},
      // Without a unit a single number is bytes, a range mebibytes.
      {"size:", "=", "5", "Size = 5"},
      {"size:", ">", "1000", "Size > 1000"},
      {"size:", "=", "1-2", "AND(Size >= 1048576, Size <= 2097152)"},
      {"size:", "=", "10KB - 2MB", "AND(Size >= 10240, Size <= 2097152)"},
      {"allocated:", "<=", "1KB", "Allocated <= 1024"},
      {"size:", "=", "", "-"},
  });
}

// No stand-in bound serves every comparison: "!=" with one would let every
// item through, folders included.
TEST_F(QuerySyntaxTest, ValuesThatAreNoSizeAreRefusedWithEveryComparison) {
  for (const char* property : {"size:", "allocated:"}) {
    for (const char* operatorText : {"=", "!=", "<", "<=", ">", ">="}) {
      // Plain text, a range without numbers, a range of three parts, a decimal comma (refused
      // under German settings too) and text after a valid size.
      for (const char* value : {"abc", "a-b", "1-2-3", "1,5GB", "1MB pdf"}) {
        EXPECT_THROW((void)Build(property, value, operatorText), EInvalidArgumentValue)
            << property << operatorText << value;
      }
    }
  }
  try {
    (void)Build("size:", "abc", "!=");
    ADD_FAILURE() << "no error";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_STREQ(error.what(), "The value \"abc\" is not a size for \"size:\".");
  }
}

// Unlike a name, an owner gets its outer stars even when the value has one inside: a*n becomes
// *a*n*. A comma does not split, a semicolon does. Each part of a creator value is tested on two
// columns, so ann;bob gives four tests in one flat OR.
TEST_F(QuerySyntaxTest, OwnerCreatorAndKeywordsAreContainedTextsOfTheirColumns) {
  ExpectTerms({
      {"owner:", "=", "ann", "Owner Matches '*ann*'"},
      {"owner:", "=", "a*n", "Owner Matches '*a*n*'"},
      {"owner:", "!=", "ann", "Owner NotContains '*ann*'"},
      {"owner:", "~", "ann", "Owner MatchesRegEx '.*ann.*'"},
      {"owner:", "=", "a,b", "Owner Matches '*a,b*'"},
      {"creator:", "=", "ann;bob",
       "OR(OfficeAuthor Matches '*ann*', Owner Matches '*ann*', OfficeAuthor Matches '*bob*', Owner Matches '*bob*')"},
      {"owner:", "=", " ; ", "-"},
  });
  const auto keyword = std::dynamic_pointer_cast<TStringExpression>(Build("keyword:", "x"));
  ASSERT_NE(keyword, nullptr);
  EXPECT_EQ(keyword->MetaData(), TShellColumns::Keywords());
}

TEST_F(QuerySyntaxTest, DatesTestTheirColumns) {
  const struct {
    const char* property;
    TShellColumnId column;
  } rows[] = {
      {"modified:", TViewTypeHelper::ToMetaData(TViewType::vt_LastChange)},
      {"created:", TViewTypeHelper::ToMetaData(TViewType::vt_CreationDate)},
      {"accessed:", TViewTypeHelper::ToMetaData(TViewType::vt_LastAccess)},
      {"datetaken:", TShellColumns::Photo_DateTaken()},
  };
  for (const auto& row : rows) {
    // With ">=" the span starts on the date itself; with ">" it would start on the second of
    // February.
    const auto span = std::dynamic_pointer_cast<TTimespanExpression>(Build(row.property, "1.2.2024", ">="));
    ASSERT_NE(span, nullptr) << row.property;
    EXPECT_EQ(span->MetaData(), row.column) << row.property;
    EXPECT_FALSE(span->Negated());
    EXPECT_EQ(span->Value().DateFrom(), EncodeDate(2024, 2, 1)) << row.property;
  }
  EXPECT_EQ(Build("modified:", ""), nullptr);
}

// Regular-expression operators say nothing about sizes and dates, and a date
// has no "not equal" span: such terms are refused rather than read with some
// other comparison.
TEST_F(QuerySyntaxTest, RegularExpressionsOnSizesAndDatesAndNotEqualOnDatesAreRefused) {
  // A term before the refused one must not lend it its comparison.
  (void)Build("size:", "5MB", "<");
  (void)Build("modified:", "1.2.2024", "<");
  const struct {
    const char* property;
    const char* operatorText;
  } rows[] = {
      {"size:", "~"},     {"size:", "!~"},     {"allocated:", "~"}, {"modified:", "~"},
      {"modified:", "!~"}, {"modified:", "!="}, {"created:", "!="},  {"datetaken:", "~"},
  };
  // The value 1 reads as a size in bytes, so in the size rows the refusal is owed to the operator.
  for (const auto& row : rows) {
    EXPECT_THROW((void)Build(row.property, "1", row.operatorText), EInvalidArgumentValue)
        << row.property << row.operatorText;
  }
  try {
    (void)Build("size:", "1", "~");
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_STREQ(error.what(), "The operator \"~\" cannot be used with \"size:\".");
  }
}

TEST_F(QuerySyntaxTest, ConjunctionsJoinWithAndAndOr) {
  const TExpressionPtr a = Build("name:", "a");
  const TExpressionPtr b = Build("name:", "b");
  const TExpressionPtr c = Build("name:", "c");
  const auto conjunctions = fGrammar->GetConjunctions();
  const TExpressionPtr both = conjunctions->GetConjunctionFunction(" ")(a, b);
  EXPECT_EQ(DescribeQueryExpression(both), "AND(Name Matches '*a*', Name Matches '*b*')");
  // An existing AND takes the right side as a further child.
  EXPECT_EQ(DescribeQueryExpression(conjunctions->GetConjunctionFunction("AND")(both, c)),
            "AND(Name Matches '*a*', Name Matches '*b*', Name Matches '*c*')");
  // The left side is a new term and not the AND built above, so the result is a plain OR of two
  // names.
  EXPECT_EQ(DescribeQueryExpression(conjunctions->GetConjunctionFunction(",")(Build("name:", "x"), c)),
            "OR(Name Matches '*x*', Name Matches '*c*')");
}

// Without force, one star anywhere leaves the value alone. With force, a star is added only at an
// end that lacks one, so *abc becomes *abc* without doubling. Regular-expression operators get .*
// instead, and the point in a. is not escaped. An empty value stays empty even with force.
TEST(QueryWildcardsTest, ValuesWithoutAStarGetOneAtBothEnds) {
  const struct {
    const char* value;
    TStringOperator op;
    bool force;
    const char* wrapped;
  } rows[] = {
      {"abc", TStringOperator::Matches, false, "*abc*"},
      {"abc", TStringOperator::MatchesRegEx, false, ".*abc.*"},
      {"a*b", TStringOperator::Matches, false, "a*b"},
      {"a*b", TStringOperator::Matches, true, "*a*b*"},
      {"*abc", TStringOperator::NotMatches, true, "*abc*"},
      {"a.", TStringOperator::NotMatchesRegEx, false, ".*a.*"},
      {"", TStringOperator::Matches, true, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(TDSMParserSyntax::WrapWithWildcards(row.value, row.op, row.force), row.wrapped) << row.value;
}

// In the Hindi row the three combining signs U+093F, U+094D and U+0940 go and three letters
// remain. The byte 0xFF never occurs in valid UTF-8; its literal is split because the hex escape
// would otherwise take in the b that follows.
TEST_F(QuerySyntaxTest, NamesLoseTheirAccentsWhenNormalisedTextIsMatched) {
  // Set after the fixture has made its grammar: the option takes effect when a term is built, so
  // it can be switched between two terms.
  fOptions.Options().SetMatchNormalizedText(true);
  ExpectTerms({
      {"name:", "=", "Cr\u00e8me", "Name Matches '*Creme*'"},
      {"name:", "=", "na\u00efve;caf\u00e9", "OR(Name Matches '*naive*', Name Matches '*cafe*')"},
      {"name:", "=", "\"\u00e9t\u00e9\"", "Name Matches 'ete' word"},
      {"name:", "~", "^\u00e9t\u00e9$", "Name MatchesRegEx '^ete$'"},
      // A value typed decomposed, or in a script that is always decomposed,
      // loses its marks all the same.
      {"name:", "=", "Cre\u0300me", "Name Matches '*Creme*'"},
      {"name:", "~", "^e\u0301te\u0301$", "Name MatchesRegEx '^ete$'"},
      {"name:", "=", "\u0939\u093F\u0928\u094D\u0926\u0940", "Name Matches '*\u0939\u0928\u0926*'"},
      // Text that cannot be normalised is searched as typed.
      {"name:", "=", "a\xff" "b", "Name Matches '*a\xff" "b*'"},
  });
  fOptions.Options().SetMatchNormalizedText(false);
  ExpectTerms({{"name:", "=", "Cr\u00e8me", "Name Matches '*Cr\u00e8me*'"}});
}

}  // namespace
}  // namespace qel
