#include "query/Lexer.h"

#include <string>
#include <utility>

#include "regfile/Utf8.h"

namespace qel {

TExpressionLexer::TExpressionLexer(std::string pBuffer, std::shared_ptr<ILexerGrammar> pLexerGrammar)
    : fGrammar(std::move(pLexerGrammar)), fSupportBrackets(fGrammar->GetSettings().SupportBrackets) {
  SetText(pBuffer);
}

void TExpressionLexer::SetText(const std::string& text) {
  fBuffer = text;
  fCurrPos = 0;
  fCurrPropIgnoresSyntaxChars = DefaultPropertySyntaxChars();
  fCurrTok.Initialize();
  fLastTok.Initialize();
  fMemo.Valid = false;
}

bool TExpressionLexer::ReadsOnAsNew() const {
  return fCurrPropIgnoresSyntaxChars == DefaultPropertySyntaxChars() && fCurrTok.TokenType != TTokenType::ValueToken;
}

TExpressionLexer::TSyntaxChars TExpressionLexer::SyntaxCharsOf(std::string_view chars) noexcept {
  TSyntaxChars set = 0;
  for (const char c : chars) {
    switch (c) {
      case ' ': set |= 1; break;
      case ',': set |= 2; break;
      case '(': set |= 4; break;
      case ')': set |= 8; break;
      default: break;
    }
  }
  return set;
}

TExpressionLexer::TSyntaxChars TExpressionLexer::DefaultPropertySyntaxChars() const {
  return SyntaxCharsOf(fGrammar->GetProperties()->GetDefaultProperty().Settings.IgnoreChars);
}

bool TExpressionLexer::NextToken() {
  TLexerToken next = ReadTokens(1, true);
  fLastTok = std::move(fCurrTok);
  fCurrTok = std::move(next);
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
    const bool more = count == 1 ? ReadNextToken(p, token, advance) : ReadOneToken(p, token);
    if (!more) return token;
  }
  if (advance) fCurrPos = p;
  return token;
}

bool TExpressionLexer::ReadNextToken(std::size_t& p, TLexerToken& token, bool advance) {
  // What a read gives depends on where it starts, the syntax characters
  // switched off and whether the current token is a value, nothing else.
  const bool afterValue = fCurrTok.TokenType == TTokenType::ValueToken;
  const bool remembered = fMemo.Valid && fMemo.From == p && fMemo.IgnoredBefore == fCurrPropIgnoresSyntaxChars &&
                          fMemo.AfterValue == afterValue;
  if (advance) {
    // The token is read for good: a peeked one is taken over, nothing is kept.
    if (!remembered) return ReadOneToken(p, token);
    fMemo.Valid = false;
    token = std::move(fMemo.Token);
    fCurrPropIgnoresSyntaxChars = fMemo.IgnoredAfter;
    if (fMemo.More) p = fMemo.To;
    return fMemo.More;
  }
  if (!remembered) {
    fMemo.Valid = true;
    fMemo.From = p;
    fMemo.IgnoredBefore = fCurrPropIgnoresSyntaxChars;
    fMemo.AfterValue = afterValue;
    fMemo.More = ReadOneToken(p, fMemo.Token);
    fMemo.To = p;
    fMemo.IgnoredAfter = fCurrPropIgnoresSyntaxChars;
  }
  token = fMemo.Token;
  fCurrPropIgnoresSyntaxChars = fMemo.IgnoredAfter;
  if (fMemo.More) p = fMemo.To;
  return fMemo.More;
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
  if ((first == '(' || first == ')') && fSupportBrackets && !IgnoresSyntaxChar(first)) {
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
  const std::size_t start = p;
  token.TokenType = ReadPlainTokenEnd(p);
  token.Add(std::string_view(fBuffer).substr(start, p - start));
}

TTokenType TExpressionLexer::ReadPlainTokenEnd(std::size_t& p) const {
  const auto& grammar = *fGrammar;
  const std::string_view buffer(fBuffer);
  const std::size_t start = p;
  // The tables do not change while one token is read.
  const TAsciiTokenKinds* const asciiKinds = grammar.GetAsciiTokenKinds();
  const auto kindAlone = [&grammar, asciiKinds](std::string_view c) {
    const auto code = static_cast<unsigned char>(c.front());
    return asciiKinds != nullptr && c.size() == 1 && code < asciiKinds->size() ? (*asciiKinds)[code]
                                                                               : grammar.GetTokenType(c);
  };
  // Whether the token read so far may still grow into a keyword; once it
  // cannot, the longer texts need not be looked up.
  bool mayBecomeKeyword = true;
  while (p < buffer.size()) {
    const std::string_view c = CharAt(p);
    if (p > start) {
      // The token is a value here: a keyword would have ended it.
      const std::string_view grownText = buffer.substr(start, p + c.size() - start);
      mayBecomeKeyword = mayBecomeKeyword && grammar.MayBeginKeyword(grownText);
      const TTokenType grown = mayBecomeKeyword ? grammar.GetTokenType(grownText) : TTokenType::ValueToken;
      if (grown != TTokenType::ValueToken) {
        // The text with c is a keyword: it takes that kind.
        p += c.size();
        return grown;
      }
      // A character that is a keyword of another kind by itself ends the token.
      if (kindAlone(c) != TTokenType::ValueToken) return TTokenType::ValueToken;
    }

    const bool first = p == start;
    p += c.size();
    if (first) {
      // The first character alone: the tables in their order, brackets aside.
      const TTokenType kind = kindAlone(c);
      if (kind == TTokenType::PropertyToken || kind == TTokenType::ConjunctionToken) return kind;
      if (kind == TTokenType::OperatorToken) {
        // The longest operator wins: "<" then "=" gives "<=".
        const std::shared_ptr<IOperators> operators = grammar.GetOperators();
        while (p < buffer.size()) {
          const std::string_view next = CharAt(p);
          if (!operators->Contains(buffer.substr(start, p + next.size() - start))) break;
          p += next.size();
        }
        return kind;
      }
      mayBecomeKeyword = grammar.MayBeginKeyword(c);
    }
    if (p < buffer.size() && buffer[p] == ' ') break;
  }
  return TTokenType::ValueToken;
}

void TExpressionLexer::UpdateIgnoreSet(TLexerToken& token) {
  switch (token.TokenType) {
    case TTokenType::PropertyToken:
      fCurrPropIgnoresSyntaxChars = SyntaxCharsOf(fGrammar->GetProperties()->GetIgnoreChars(token.TokenString));
      break;
    case TTokenType::OperatorToken:
      fCurrPropIgnoresSyntaxChars |= SyntaxCharsOf(fGrammar->GetOperators()->GetIgnoreChars(token.TokenString));
      break;
    case TTokenType::ConjunctionToken:
      if (token.TokenString == "," && IgnoresSyntaxChar(',')) {
        // A value of this property may hold commas.
        token.TokenType = TTokenType::ValueToken;
      } else {
        fCurrPropIgnoresSyntaxChars = DefaultPropertySyntaxChars();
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
  if (static_cast<unsigned char>(fBuffer[p]) < 0x80) return std::string_view(fBuffer).substr(p, 1);
  const std::size_t end = Utf8Advance(fBuffer, p, 1);
  return std::string_view(fBuffer).substr(p, end - p);
}

bool TExpressionLexer::IgnoresSyntaxChar(char c) const {
  return (fCurrPropIgnoresSyntaxChars & SyntaxCharsOf(std::string_view(&c, 1))) != 0;
}

}  // namespace qel
