/*
 * Checks the keyword tables on their own, then the two grammars built from them. Table tests fill
 * an empty table, look keys up in several spellings and read back defaults and ignored characters;
 * stored functions are told apart by calling them. Grammar tests ask for the kind of a text, which
 * the lexer relies on to cut a query. Later checks in a test depend on the entries and defaults
 * that earlier calls left behind.
 */
#include "query/KeywordTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "query/LexerGrammar.h"
#include "query/LocaleCase.h"
#include "query/Syntax.h"

namespace qel {
namespace {

// Makes a property function that throws its name instead of building an expression. The name is
// captured by value because the table keeps the lambda after the argument is gone.
TPropertyFunction PropertyNamed(const std::string& name) {
  return [name](const std::string&, const std::string&, const std::string&) -> TExpressionPtr {
    throw EInvalidOperation(name);
  };
}

// Gives the name that PropertyNamed put in, "-" for an empty function and "?" for one that returns
// without throwing. The empty case comes first, so that an absent entry is never called.
std::string CalledName(const TPropertyFunction& function) {
  if (!function) return "-";
  try {
    (void)function("", "", "");
  } catch (const EInvalidOperation& called) {
    return called.what();
  }
  return "?";
}

TEST(KeywordTablesTest, PropertiesAreTrimmedLowerCasedAndFoundInAnyCaseButNotTrimmedOnLookUp) {
  const auto properties = New<TProperties>();
  properties->Add("  Name:\t", PropertyNamed("name"), " ", true);
  properties->Add("size:", PropertyNamed("size"), "", false);

  EXPECT_TRUE(properties->Contains("name:"));
  EXPECT_TRUE(properties->Contains("NAME:"));
  // Only Add trims: the stored key is "name:", so a leading blank in the text looked up makes it
  // another key.
  EXPECT_FALSE(properties->Contains(" name:"));
  EXPECT_EQ(properties->GetDefaultProperty().Identifier, "name:");
  EXPECT_EQ(CalledName(properties->GetSettings("nAmE:").PropertyFunction), "name");
  EXPECT_EQ(properties->GetIgnoreChars("NAME:"), " ");
  // An unknown key gives settings with an empty function, not an exception.
  EXPECT_EQ(CalledName(properties->GetSettings("unknown:").PropertyFunction), "-");

  // A second entry under the same key is refused; a default set by that call stays.
  EXPECT_THROW(properties->Add("SIZE:", PropertyNamed("other"), "", true), EArgumentException);
  EXPECT_EQ(properties->GetDefaultProperty().Identifier, "size:");
  EXPECT_EQ(CalledName(properties->GetSettings("size:").PropertyFunction), "size");

  // The default goes only when its identifier is named exactly.
  properties->Remove("Size:");
  EXPECT_FALSE(properties->Contains("size:"));
  // The entry is gone but the default still names it, so a default can outlive its entry.
  EXPECT_EQ(properties->GetDefaultProperty().Identifier, "size:");
  properties->Remove("size:");
  EXPECT_TRUE(properties->GetDefaultProperty().Identifier.empty());
}

TEST(KeywordTablesTest, ColumnNamesArePropertiesOnlyWithMetaDataSupport) {
  TGrammarSettings settings;
  const auto grammar = New<TDSMLexerGrammar>(settings);
  EXPECT_FALSE(grammar->GetProperties()->Contains("DisplayPath"));
  EXPECT_EQ(grammar->GetTokenType("DisplayPath"), TTokenType::ValueToken);

  TDSMParserSyntax::RegisterMetaDataProperties(*grammar);
  EXPECT_TRUE(grammar->GetProperties()->Contains("DisplayPath"));
  EXPECT_EQ(grammar->GetTokenType("DisplayPath"), TTokenType::PropertyToken);
  const TPropertySettings settingsOfColumn = grammar->GetProperties()->GetSettings("DisplayPath");
  ASSERT_TRUE(settingsOfColumn.PropertyFunction);
  // The arguments are the identifier, the value and the operator; on this text column "!=" means
  // that the text is not contained, not that it differs.
  const TExpressionPtr expression = settingsOfColumn.PropertyFunction("DisplayPath", "docs", "!=");
  const auto text = std::dynamic_pointer_cast<IStringExpression>(expression);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Operator(), TStringOperator::NotContains);
  EXPECT_EQ(text->Value(), "docs");
  EXPECT_EQ(settingsOfColumn.PropertyFunction("NoSuchColumnAtAll", "docs", "="), nullptr);
}

TEST(KeywordTablesTest, OperatorsAreTrimmedWhenAddedAndLookedUpExactly) {
  const auto operators = New<TOperators>();
  operators->Add(" <= ", "", false);
  operators->Add("~", " ,()", false);
  operators->Add("=", "", true);
  EXPECT_TRUE(operators->Contains("<="));
  EXPECT_FALSE(operators->Contains(" <="));
  EXPECT_EQ(operators->GetIgnoreChars("~"), " ,()");
  EXPECT_EQ(operators->GetIgnoreChars("!~"), "");
  EXPECT_EQ(operators->GetDefaultOperator().Identifier, "=");
  EXPECT_THROW(operators->Add("<=", "", false), EArgumentException);
}

TEST(KeywordTablesTest, ConjunctionsAreExactAndTheLastDefaultFunctionWins) {
  const auto conjunctions = New<TConjunctions>();
  int called = 0;
  const auto function = [&called](int id) {
    return [&called, id](const TExpressionPtr&, const TExpressionPtr&) -> TExpressionPtr {
      called = id;
      return nullptr;
    };
  };
  conjunctions->Add("AND", function(1), true);
  // The blank has to stay as it is: trimmed like an operator, this key would be empty.
  conjunctions->Add(" ", function(2), true);
  conjunctions->Add("OR", function(3), false);

  EXPECT_TRUE(conjunctions->Contains(" "));
  EXPECT_FALSE(conjunctions->Contains("and"));
  EXPECT_FALSE(conjunctions->Contains(" AND"));
  EXPECT_TRUE(conjunctions->IsDefaultConjunction(" "));
  EXPECT_FALSE(conjunctions->IsDefaultConjunction("OR"));
  // Several conjunctions can be default at once, listed in the order they were added.
  EXPECT_EQ(conjunctions->GetDefaultConjunction().Identifiers, (std::vector<std::string>{"AND", " "}));

  (void)conjunctions->GetConjunctionFunction("OR")(nullptr, nullptr);
  EXPECT_EQ(called, 3);
  (void)conjunctions->GetConjunctionFunction("AND")(nullptr, nullptr);
  EXPECT_EQ(called, 1);
  // Unknown identifiers get the default function, the last one registered.
  (void)conjunctions->GetConjunctionFunction("XOR")(nullptr, nullptr);
  // The blank was the last one added as default, hence 2; "OR" came later but without the flag.
  EXPECT_EQ(called, 2);
}

// A whole keyword such as "name:" counts as its own beginning. The lexer stops looking up longer
// texts after a false answer, so a wrong false would hide a keyword.
TEST(KeywordTablesTest, OnlyTextsThatBeginAKeywordMayGrowIntoOne) {
  const auto grammar = New<TDSMLexerGrammar>(TGrammarSettings::Default());
  const struct {
    const char* text;
    bool may;
  } rows[] = {
      {"nam", true},
      {"NAM", true},
      {"name:", true},
      {"!", true},  // "!=" and "!~"
      {"AN", true},
      {"\xE2\x84\xAA" "ey", true},  // the Kelvin sign lower-cases to "k" ("keyword:")
      // Rows that rest on a locale that lower-cases each character on its own.
      {"name:x", false},
      {"xname", false},
      {"ANd", false},  // conjunctions keep their case
      {"or", false},
      {"\xC3\x9C", false},  // "Ü": no keyword holds its lower case
  };
  for (const auto& row : rows) {
    // Rows that expect true are checked in any locale; the others are passed over where a
    // character's lower case may depend on its neighbours.
    if (!row.may && !QueryLocaleLowerCasesCharactersAlone()) continue;
    EXPECT_EQ(grammar->MayBeginKeyword(row.text), row.may) << row.text;
  }
  // With metadata support any text may name a column.
  TDSMParserSyntax::RegisterMetaDataProperties(*grammar);
  EXPECT_TRUE(grammar->MayBeginKeyword("xname"));
}

// In Turkish "I" becomes the dotless "ı", two bytes in UTF-8, so "FILETYPE:" does not turn into
// the key "filetype:" there, while "name:" has no such letter and stays equal.
TEST(KeywordTablesTest, LowerCasingFollowsTheLocale) {
  const struct {
    const char* text;
    const char* locale;
    const char* lower;
  } rows[] = {
      {"FILETYPE:", "en_US", "filetype:"},
      {"FILETYPE:", "tr_TR", "f\xC4\xB1letype:"},
      {"\xC3\x84RGER:", "de_DE", "\xC3\xA4rger:"},
      {"name:", "tr_TR", "name:"},
  };
  for (const auto& row : rows) EXPECT_EQ(QueryLocaleLowerCase(row.text, row.locale), row.lower) << row.text;
}

TEST(KeywordTablesTest, GrammarsRegisterTheirTables) {
  const auto searchBox = New<TDSMLexerGrammar>(TGrammarSettings::Default());
  for (const char* property : {"name:", "path:", "extension:", "ext:", "filetype:", "content:", "cont:",
                               "attribute:", "size:", "allocated:", "accessed:", "created:", "modified:",
                               "datetaken:", "owner:", "creator:", "keyword:"})
    EXPECT_EQ(searchBox->GetTokenType(property), TTokenType::PropertyToken) << property;
  for (const char* op : {"=", "!=", "<", "<=", ">", ">=", "~", "!~"})
    EXPECT_EQ(searchBox->GetTokenType(op), TTokenType::OperatorToken) << op;
  for (const char* conjunction : {"AND", " ", "OR", ","})
    EXPECT_EQ(searchBox->GetTokenType(conjunction), TTokenType::ConjunctionToken) << conjunction;
  EXPECT_EQ(searchBox->GetProperties()->GetDefaultProperty().Identifier, "name:");
  EXPECT_EQ(searchBox->GetOperators()->GetDefaultOperator().Identifier, "=");
  // Blank and comma are switched off here, so "modified:1.2.2024 10:30" gets no conjunction
  // between date and time.
  EXPECT_EQ(searchBox->GetProperties()->GetIgnoreChars("modified:"), " ,");
  EXPECT_EQ(searchBox->GetProperties()->GetIgnoreChars("filetype:"), " ");
  EXPECT_EQ(searchBox->GetProperties()->GetIgnoreChars("ext:"), "");
  // With these four switched off, the brackets of a pattern such as "(a|b)" are value text instead
  // of group markers.
  EXPECT_EQ(searchBox->GetOperators()->GetIgnoreChars("!~"), " ,()");
  EXPECT_FALSE(searchBox->GetConjunctions()->IsDefaultConjunction(","));
  // Brackets get these kinds only because the settings support them; otherwise each would be a
  // value.
  EXPECT_EQ(searchBox->GetTokenType("("), TTokenType::StartMarkerToken);
  EXPECT_EQ(searchBox->GetTokenType(")"), TTokenType::EndMarkerToken);
  EXPECT_EQ(searchBox->GetTokenType(""), TTokenType::EndOfFileToken);

  const auto content = New<TContentLexerGrammar>();
  EXPECT_EQ(content->GetProperties()->GetDefaultProperty().Identifier, "content:");
  EXPECT_EQ(content->GetTokenType("name:"), TTokenType::ValueToken);
  // The content field has no comparison operators, so "<" is ordinary text and "a<b" stays one
  // value.
  EXPECT_EQ(content->GetTokenType("<"), TTokenType::ValueToken);
  EXPECT_EQ(content->GetTokenType("!~"), TTokenType::OperatorToken);
  EXPECT_FALSE(content->GetSettings().LanguageProcessing);
  EXPECT_TRUE(content->GetSettings().SupportBrackets);
  EXPECT_TRUE(content->IsWhitespace(U' '));
  EXPECT_FALSE(content->IsWhitespace(U'\t'));
}

}  // namespace
}  // namespace qel
