/*
 * Runs the expression lexer over tables of query texts and checks both the tokens it cuts and that
 * their raw strings join up to the input again. LexAll drains one lexer into two strings, and
 * ExpectLexes compares these with each row of a table under a given grammar. The later tests step
 * a lexer by hand to pin down peeking, repositioning, restarting with new text and the token
 * record.
 */
#include "query/Lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "query/LexerCases.h"
#include "query/LexerGrammar.h"
#include "query/QueryTesting.h"
#include "query/Syntax.h"

namespace qel {
namespace {

using testing::DescribeQueryToken;
using testing::SearchBoxTestGrammar;
using testing::TLexCase;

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
    // False means the end token was reached, yet that token is current and gets described before
    // the return, so expected strings finish with it.
    const bool more = lexer->NextToken();
    const TLexerToken token = lexer->GetCurrentToken();
    result.Tokens += (result.Tokens.empty() ? "" : " ") + DescribeQueryToken(token);
    result.Joined += token.TokenRawString;
    if (!more) return result;
  }
  ADD_FAILURE() << "no end token for \"" << text << "\"";
  return result;
}

void ExpectLexes(const std::shared_ptr<ILexerGrammar>& grammar, const std::vector<TLexCase>& cases) {
  for (const TLexCase& row : cases) {
    const TLexedText lexed = LexAll(row.text, grammar);
    EXPECT_EQ(lexed.Tokens, row.tokens) << "text: \"" << row.text << "\"";
    // The parser adds up raw string sizes to get its byte offsets, so a character lost or doubled
    // here would shift later positions.
    EXPECT_EQ(lexed.Joined, row.text) << "raw strings of \"" << row.text << "\"";
  }
}

TEST(ExpressionLexerTest, SearchBoxTextsCutIntoTokensWhoseRawStringsRejoin) {
  ExpectLexes(SearchBoxTestGrammar(), testing::SearchBoxLexCases());
}

TEST(ExpressionLexerTest, WithoutBracketSupportBracketsAreValueCharacters) {
  ExpectLexes(SearchBoxTestGrammar(false), testing::NoBracketLexCases());
}

TEST(ExpressionLexerTest, ContentFieldKnowsOnlyItsOwnKeywords) {
  ExpectLexes(New<TContentLexerGrammar>(), testing::ContentFieldLexCases());
}

TEST(ExpressionLexerTest, PeekingReadsAheadWithoutMovingAndSetPositionStartsAtAByte) {
  const auto lexer = New<TExpressionLexer>("a b c", SearchBoxTestGrammar());
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(0)), "V(a)");
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(1)), "C( )");
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(2)), "V(b)");
  // Nine steps ahead is past the end of this five-character text, and the peek answers with the
  // end token.
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(9)), "$()");
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "V(a)");
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "C( )");
  EXPECT_EQ(DescribeQueryToken(lexer->GetLastToken()), "V(a)");

  const auto brackets = New<TExpressionLexer>("x (ab) y", SearchBoxTestGrammar());
  // Positions count from 1: in "x (ab) y" the ")" is byte 6. The call also reads the token there,
  // so it is current without a NextToken.
  ASSERT_TRUE(brackets->SetPosition(6));
  EXPECT_EQ(DescribeQueryToken(brackets->GetCurrentToken()), "E())");
  ASSERT_TRUE(brackets->NextToken());
  // After a bracket the blank goes into the value's raw string instead of becoming a conjunction.
  EXPECT_EQ(DescribeQueryToken(brackets->GetCurrentToken()), "V(y)[ y]");
  EXPECT_FALSE(brackets->NextToken());

  // SetText starts over with the default property's syntax characters.
  lexer->SetText("path:a b");
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(lexer->GetLastToken().TokenType, TTokenType::InvalidToken);
  // The lexer is left inside "path:a b", where a blank would belong to the value; in the new text
  // it must part the values again.
  lexer->SetText("a b");
  ASSERT_TRUE(lexer->NextToken());
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "C( )");
}

TEST(ExpressionLexerTest, APeekedKeywordSwitchesSyntaxCharactersForTheReadAfterIt) {
  // A grammar whose default property takes commas into its values.
  const auto grammar = New<TLexerGrammar>(TGrammarSettings::Default());
  TDSMParserSyntax::RegisterOwnerProperty(*grammar, "owner:", true);
  TDSMParserSyntax::RegisterNameProperty(*grammar, "name:", false);
  TDSMParserSyntax::RegisterORConjunction(*grammar, ",");

  const auto lexer = New<TExpressionLexer>("name:a,b", grammar);
  ASSERT_TRUE(lexer->NextToken());
  ASSERT_TRUE(lexer->NextToken());
  // The current token is "a", so the comma is still read under the syntax characters of "name:".
  EXPECT_EQ(DescribeQueryToken(lexer->PeekToken(1)), "C(,)");
  // The peek gave the default property's syntax characters back, so the
  // same comma now reads as a value.
  ASSERT_TRUE(lexer->NextToken());
  EXPECT_EQ(DescribeQueryToken(lexer->GetCurrentToken()), "V(,)");

  const auto unpeeked = New<TExpressionLexer>("name:a,b", grammar);
  // The same three reads without a peek, which shows that the peek alone makes the difference.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(unpeeked->NextToken());
  EXPECT_EQ(DescribeQueryToken(unpeeked->GetCurrentToken()), "C(,)");
}

TEST(ExpressionLexerTest, TokenRecordsSetAndAddBothStrings) {
  TLexerToken token;
  token.Set_("ab");
  token.Add("c");
  EXPECT_EQ(token.TokenString, "abc");
  EXPECT_EQ(token.TokenRawString, "abc");
  // Set to another type first, so that the check after Initialize can show a reset.
  token.TokenType = TTokenType::ValueToken;
  token.Initialize();
  EXPECT_EQ(token.TokenType, TTokenType::InvalidToken);
  EXPECT_TRUE(token.TokenString.empty() && token.TokenRawString.empty());
}

}  // namespace
}  // namespace qel
