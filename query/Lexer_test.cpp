#include "query/Lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "query/LexerGrammar.h"
#include "query/QueryTesting.h"

namespace qel {
namespace {

using testing::DescribeQueryToken;

// Every token up to and including the end token, and the raw strings joined.
struct TLexedText {
  std::string Tokens;
  std::string Joined;
};

TLexedText LexAll(const std::string& text, const std::shared_ptr<ILexerGrammar>& grammar) {
  const auto lexer = New<TExpressionLexer>(text, grammar);
  TLexedText result;
  // The end token comes after at most one token per character and one blank conjunction each.
  for (std::size_t guard = 0; guard <= 2 * text.size() + 1; ++guard) {
    const bool more = lexer->NextToken();
    const TLexerToken token = lexer->GetCurrentToken();
    result.Tokens += (result.Tokens.empty() ? "" : " ") + DescribeQueryToken(token);
    result.Joined += token.TokenRawString;
    if (!more) return result;
  }
  ADD_FAILURE() << "no end token for \"" << text << "\"";
  return result;
}

std::shared_ptr<ILexerGrammar> SearchBoxGrammar(bool brackets = true) {
  TGrammarSettings settings;
  settings.LanguageProcessing = true;
  settings.SupportBrackets = brackets;
  return New<TDSMLexerGrammar>(settings);
}

struct TLexCase {
  const char* text;
  const char* tokens;
};

void ExpectLexes(const std::shared_ptr<ILexerGrammar>& grammar, const std::vector<TLexCase>& cases) {
  for (const TLexCase& row : cases) {
    const TLexedText lexed = LexAll(row.text, grammar);
    EXPECT_EQ(lexed.Tokens, row.tokens) << "text: \"" << row.text << "\"";
    EXPECT_EQ(lexed.Joined, row.text) << "raw strings of \"" << row.text << "\"";
  }
}

TEST(ExpressionLexerTest, SearchBoxTextsCutIntoTokensWhoseRawStringsRejoin) {
  ExpectLexes(SearchBoxGrammar(),
              {
                  {"", "$()"},
                  {"   ", "$()[   ]"},
                  {"a b", "V(a) C( ) V(b) $()"},
                  {"a   b", "V(a) C( )[   ] V(b) $()"},
                  {"a b ", "V(a) C( ) V(b) $()[ ]"},
                  {"a OR b", "V(a) C(OR)[ OR] V(b)[ b] $()"},
                  {"a AND b", "V(a) C(AND)[ AND] V(b)[ b] $()"},
                  // Conjunctions keep their case: "and" is a value; keywords turn up inside words.
                  {"a and b", "V(a) C( ) V(and) C( ) V(b) $()"},
                  {"ORANGE", "C(OR) V(ANGE) $()"},
                  {"orange", "V(orange) $()"},
                  // Property keywords match in any case and keep the typed one.
                  {"NAME:x", "P(NAME:) V(x) $()"},
                  {"Name:x", "P(Name:) V(x) $()"},
                  {"name: b", "P(name:) V(b)[ b] $()"},
                  {"size:5MB", "P(size:) V(5MB) $()"},
                  {"a,b", "V(a) C(,) V(b) $()"},
                  {"owner:a,b", "P(owner:) V(a) V(,) V(b) $()"},
                  {"x<=5", "V(x) O(<=) V(5) $()"},
                  {"name:!=x", "P(name:) O(!=) V(x) $()"},
                  {"name:==x", "P(name:) O(=) O(=) V(x) $()"},
                  {"size:>=2GB", "P(size:) O(>=) V(2GB) $()"},
                  // After a regular-expression operator brackets, commas and blanks are value characters,
                  // but a bracket by itself still ends a value.
                  {"name:~(a|b) c", "P(name:) O(~) V((a|b) V()) V(c)[ c] $()"},
                  {"(a)", "S(() V(a) E()) $()"},
                  {"x (a OR b)", "V(x) S(()[ (] V(a) C(OR)[ OR] V(b)[ b] E()) $()"},
                  {"\"a b\"", "V(\"a b\") $()"},
                  {"x \"a b\"", "V(x) C( ) V(\"a b\") $()"},
                  {"\"a b", "V(\"a) C( ) V(b) $()"},
                  {"path:/home/me/My Files", "P(path:) V(/home/me/My) V(Files)[ Files] $()"},
                  {"modified:1.2.2024 10:30", "P(modified:) V(1.2.2024) V(10:30)[ 10:30] $()"},
                  {"modified:today, b", "P(modified:) V(today) V(,) V(b)[ b] $()"},
                  // A conjunction gives the default property's syntax characters back.
                  {"path:a b OR c d", "P(path:) V(a) V(b)[ b] C(OR)[ OR] V(c)[ c] C( ) V(d) $()"},
                  {"a\tb", "V(a\tb) $()"},
                  {"café b", "V(café) C( ) V(b) $()"},
              });
}

TEST(ExpressionLexerTest, WithoutBracketSupportBracketsAreValueCharacters) {
  ExpectLexes(SearchBoxGrammar(false), {
                                           {"(a)", "V((a)) $()"},
                                           {"x (a b)", "V(x) C( ) V((a) C( ) V(b)) $()"},
                                       });
}

TEST(ExpressionLexerTest, ContentFieldKnowsOnlyItsOwnKeywords) {
  ExpectLexes(New<TContentLexerGrammar>(), {
                                               {"foo bar", "V(foo) C( ) V(bar) $()"},
                                               {"cont:x", "P(cont:) V(x) $()"},
                                               {"name:x", "V(name:x) $()"},
                                               {"a<b", "V(a<b) $()"},
                                               {"content:~a.b", "P(content:) O(~) V(a.b) $()"},
                                               {"(a OR b)", "S(() V(a) C(OR)[ OR] V(b)[ b] E()) $()"},
                                           });
}

TEST(ExpressionLexerTest, PeekingReadsAheadWithoutMovingAndSetPositionStartsAtAByte) {
  const auto lexer = New<TExpressionLexer>("a b c", SearchBoxGrammar());
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(0)), "V(a)");
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(1)), "C( )");
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(2)), "V(b)");
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(9)), "$()");
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "V(a)");
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "C( )");
  EXPECT_EQ(DescribeQueryToken(lexer->GetLastToken()), "V(a)");

  const auto brackets = New<TExpressionLexer>("x (ab) y", SearchBoxGrammar());
  ASSERT_TRUE(brackets->SetPosition(6));
  EXPECT_EQ(DescribeQueryToken(brackets->GetCurrentToken()), "E())");
  ASSERT_TRUE(brackets->NextToken());
  EXPECT_EQ(DescribeQueryToken(brackets->GetCurrentToken()), "V(y)[ y]");
  EXPECT_FALSE(brackets->NextToken());

  // SetText starts over with the default property's syntax characters.
  lexer->SetText("path:a b");
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(lexer->GetLastToken().TokenType, TTokenType::InvalidToken);
  lexer->SetText("a b");
  ASSERT_TRUE(lexer->NextToken());
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "C( )");
}

TEST(ExpressionLexerTest, TokenRecordsSetAndAddBothStrings) {
  TLexerToken token;
  token.Set_("ab");
  token.Add("c");
  EXPECT_EQ(token.TokenString, "abc");
  EXPECT_EQ(token.TokenRawString, "abc");
  token.TokenType = TTokenType::ValueToken;
  token.Initialize();
  EXPECT_EQ(token.TokenType, TTokenType::InvalidToken);
  EXPECT_TRUE(token.TokenString.empty() && token.TokenRawString.empty());
}

}  // namespace
}  // namespace qel
