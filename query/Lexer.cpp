#include "query/Lexer.h"

#include <string>
#include <utility>

#include "platform/Utf8.h"

namespace qel {

TExpressionLexer::TExpressionLexer(std::string pBuffer, std::shared_ptr<ILexerGrammar> pLexerGrammar)
    : fGrammar(std::move(pLexerGrammar)) {
  SetText(pBuffer);
}

void TExpressionLexer::SetText(const std::string& text) {
  fBuffer = text;
  fCurrPos = 0;
  fCurrPropIgnoresSyntaxChars = fGrammar->GetProperties()->GetDefaultProperty().Settings.IgnoreChars;
  fCurrTok.Initialize();
  fLastTok.Initialize();
}

bool TExpressionLexer::NextToken() {
  fLastTok = fCurrTok;
  fCurrTok = ReadTokens(1, true);
  return fCurrTok.TokenType != TTokenType::EndOfFileToken;
}

TLexerToken TExpressionLexer::PeekToken(int n) {
  if (n <= 0) return fCurrTok;
  return ReadTokens(n, false);
}

bool TExpressionLexer::SetPosition(int position) {
  const std::size_t index = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
  fCurrPos = std::min(index, fBuffer.size());
  return NextToken();
}

TLexerToken TExpressionLexer::ReadTokens(int count, bool advance) {
  if (count <= 0) return fCurrTok;
  std::size_t p = fCurrPos;
  TLexerToken token;
  for (int i = 0; i < count; ++i) {
    // The end of the text leaves the cursor before any trailing blanks, so
    // that the end token of the next read holds them again.
    if (!ReadOneToken(p, token)) return token;
  }
  if (advance) fCurrPos = p;
  return token;
}

bool TExpressionLexer::ReadOneToken(std::size_t& p, TLexerToken& token) {
  token.Initialize();
  std::size_t blankCount = 0;
  while (p < fBuffer.size() && fBuffer[p] == ' ') {
    token.TokenRawString += ' ';
    ++p;
    ++blankCount;
  }
  if (p >= fBuffer.size()) {
    token.TokenType = TTokenType::EndOfFileToken;
    return false;
  }

  const char first = fBuffer[p];
  if (first == '"') {
    const std::size_t closing = fBuffer.find('"', p + 1);
    if (closing != std::string::npos) {
      token.Add(std::string_view(fBuffer).substr(p, closing + 1 - p));
      token.TokenType = TTokenType::ValueToken;
      p = closing + 1;
      ApplyBlankConjunction(p, token, blankCount);
      return true;
    }
    // An unterminated quote is an ordinary character.
  }
  if ((first == '(' || first == ')') && fGrammar->GetSettings().SupportBrackets && !IgnoresSyntaxChar(first)) {
    token.Add(std::string_view(&fBuffer[p], 1));
    token.TokenType = first == '(' ? TTokenType::StartMarkerToken : TTokenType::EndMarkerToken;
    ++p;
    return true;
  }

  ReadPlainToken(p, token);
  UpdateIgnoreSet(token);
  ApplyBlankConjunction(p, token, blankCount);
  return true;
}

void TExpressionLexer::ReadPlainToken(std::size_t& p, TLexerToken& token) const {
  const auto& grammar = *fGrammar;
  while (p < fBuffer.size()) {
    const std::string_view c = CharAt(p);
    if (!token.TokenString.empty()) {
      const TTokenType grown = grammar.GetTokenType(token.TokenString + std::string(c));
      if (grown == token.TokenType || grown == TTokenType::ValueToken) {
        // A character that is a keyword of another kind by itself ends the token.
        if (grammar.GetTokenType(std::string(c)) != token.TokenType) return;
      } else {
        // The text with c is a keyword: it takes that kind.
        token.TokenType = grown;
        token.Add(c);
        p += c.size();
        return;
      }
    }

    token.Add(c);
    p += c.size();
    if (grammar.GetProperties()->Contains(token.TokenString)) {
      token.TokenType = TTokenType::PropertyToken;
      return;
    }
    if (grammar.GetOperators()->Contains(token.TokenString)) {
      token.TokenType = TTokenType::OperatorToken;
      // The longest operator wins: "<" then "=" gives "<=".
      while (p < fBuffer.size()) {
        const std::string_view next = CharAt(p);
        if (!grammar.GetOperators()->Contains(token.TokenString + std::string(next))) break;
        token.Add(next);
        p += next.size();
      }
      return;
    }
    if (grammar.GetConjunctions()->Contains(token.TokenString)) {
      token.TokenType = TTokenType::ConjunctionToken;
      return;
    }
    token.TokenType = TTokenType::ValueToken;
    if (p < fBuffer.size() && fBuffer[p] == ' ') return;
  }
}

void TExpressionLexer::UpdateIgnoreSet(TLexerToken& token) {
  switch (token.TokenType) {
    case TTokenType::PropertyToken:
      fCurrPropIgnoresSyntaxChars = fGrammar->GetProperties()->GetIgnoreChars(token.TokenString);
      break;
    case TTokenType::OperatorToken:
      fCurrPropIgnoresSyntaxChars += fGrammar->GetOperators()->GetIgnoreChars(token.TokenString);
      break;
    case TTokenType::ConjunctionToken:
      if (token.TokenString == "," && IgnoresSyntaxChar(',')) {
        // A value of this property may hold commas.
        token.TokenType = TTokenType::ValueToken;
      } else {
        fCurrPropIgnoresSyntaxChars = fGrammar->GetProperties()->GetDefaultProperty().Settings.IgnoreChars;
      }
      break;
    default:
      break;
  }
}

void TExpressionLexer::ApplyBlankConjunction(std::size_t& p, TLexerToken& token, std::size_t blankCount) const {
  if (blankCount == 0 || IgnoresSyntaxChar(' ') || fCurrTok.TokenType != TTokenType::ValueToken ||
      token.TokenType != TTokenType::ValueToken)
    return;
  p -= token.TokenString.size();
  token.TokenType = TTokenType::ConjunctionToken;
  token.TokenString = " ";
  token.TokenRawString = std::string(blankCount, ' ');
}

std::string_view TExpressionLexer::CharAt(std::size_t p) const {
  const std::size_t end = Utf8Advance(fBuffer, p, 1);
  return std::string_view(fBuffer).substr(p, end - p);
}

bool TExpressionLexer::IgnoresSyntaxChar(char c) const {
  return fCurrPropIgnoresSyntaxChars.find(c) != std::string::npos;
}

}  // namespace qel
