#include "query/Parser.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"
#include "query/LexerGrammar.h"
#include "query/ParserRun.h"

namespace qel {
namespace {

// Joins two terms where either may have built to nothing.
TExpressionPtr ParserJoin(const TConjunctionFunction& join, const TExpressionPtr& left, const TExpressionPtr& right) {
  if (!right) return left;
  if (!left) return right;
  return join(left, right);
}

}  // namespace

// --- the cursor ---

TQueryParseCursor::TQueryParseCursor(const std::string& text, const std::shared_ptr<ILexerGrammar>& grammar)
    : fText(text), fLexer(New<TExpressionLexer>(text, grammar)) {}

bool TQueryParseCursor::Next() {
  const bool more = fLexer->NextToken();
  if (more) fOffset += fLexer->CurrentToken().TokenRawString.size();
  return more;
}

bool TQueryParseCursor::MoveTo(std::size_t offset) {
  fOffset = offset;
  const bool more = fLexer->SetPosition(static_cast<int>(offset) + 1);
  if (more) fOffset += fLexer->CurrentToken().TokenRawString.size();
  return more;
}

// --- one parse ---

TQueryTextParser::TQueryTextParser(std::shared_ptr<ILexerGrammar> grammar)
    : fGrammar(std::move(grammar)), fBrackets(fGrammar->GetSettings().SupportBrackets) {}

bool TQueryTextParser::BracketsBalanced(const std::string& text) {
  fPairedGroups.clear();
  if (text.empty()) return false;
  // One walk with NextToken meets the same bracket markers as peeking ever
  // further from the start, in linear time. A group opened where the lexer
  // reads on as a new one would is paired here as ParseGroup's own walk from
  // its "(" pairs it, so that walk can be spared.
  struct TOpenGroup {
    std::size_t Start;
    bool ReadsOnAsNew;
  };
  std::vector<TOpenGroup> open;
  const auto lexer = New<TExpressionLexer>(text, fGrammar);
  std::size_t offset = 0;
  while (lexer->NextToken()) {
    const TLexerToken& token = lexer->CurrentToken();
    const std::size_t tokenStart = offset;
    offset += token.TokenRawString.size();
    if (token.TokenType == TTokenType::StartMarkerToken) open.push_back({offset, lexer->ReadsOnAsNew()});
    if (token.TokenType == TTokenType::EndMarkerToken) {
      if (open.empty()) return false;
      if (open.back().ReadsOnAsNew) fPairedGroups.push_back({open.back().Start, tokenStart, offset});
      open.pop_back();
    }
  }
  std::sort(fPairedGroups.begin(), fPairedGroups.end(),
            [](const TPairedGroup& left, const TPairedGroup& right) { return left.Start < right.Start; });
  return open.empty();
}

TExpressionPtr TQueryTextParser::ParseText(const std::string& text, std::size_t textOffset) const {
  TQueryParseCursor cursor(text, fGrammar);
  TExpressionPtr result;
  TPassState state;
  for (;;) {
    if (state.Advance && !cursor.Next()) return result;
    state.Advance = true;
    if (fBrackets && cursor.CurrentType() == TTokenType::StartMarkerToken && !ParseGroup(cursor, textOffset, state))
      return result;

    if (!result) {
      if (state.PendingGroup) {
        result = std::exchange(state.PendingGroup, nullptr);
        state.GroupJoin = nullptr;
        cursor.Next();
        ReadConjunctions(cursor, result, state);
        continue;
      }
      const std::optional<TQueryTerm> term = ReadTerm(cursor);
      if (!term) return result;
      result = BuildTerm(cursor, *term);
      if (!result) return result;
    }

    if (state.PendingGroup) {
      const TConjunctionFunction join = state.GroupJoin ? state.GroupJoin
                                                        : fGrammar->GetConjunctions()->GetDefaultConjunction().ConjunctionFunction;
      result = ParserJoin(join, result, std::exchange(state.PendingGroup, nullptr));
      state.GroupJoin = nullptr;
      cursor.Next();
    }
    ReadConjunctions(cursor, result, state);
  }
}

bool TQueryTextParser::ParseGroup(TQueryParseCursor& cursor, std::size_t textOffset, TPassState& state) const {
  const std::size_t start = cursor.OffsetAfterCurrent();
  const std::optional<std::size_t> length = FindGroupLength(cursor.Text(), start, textOffset);
  if (!length) return false;
  state.PendingGroup = ParseText(cursor.Text().substr(start, *length), textOffset + start);
  cursor.MoveTo(start + *length);
  return true;
}

std::optional<std::size_t> TQueryTextParser::FindGroupLength(const std::string& text, std::size_t start,
                                                             std::size_t textOffset) const {
  // The walk of the whole text read on from this "(" as a new lexer would,
  // and no token up to its ")" looked beyond that ")": when the ")" lies in
  // this text, a walk here finds it too.
  const auto paired = std::lower_bound(
      fPairedGroups.begin(), fPairedGroups.end(), textOffset + start,
      [](const TPairedGroup& group, std::size_t groupStart) { return group.Start < groupStart; });
  if (paired != fPairedGroups.end() && paired->Start == textOffset + start &&
      paired->CloseEnd <= textOffset + text.size())
    return paired->End - paired->Start;

  // Only the bracket markers count here, and a "(" that the lexer took as a
  // marker switches none of them off, so a fresh lexer over the rest finds
  // the same ")".
  const auto walker = New<TExpressionLexer>(text.substr(start), fGrammar);
  int depth = 1;
  std::size_t length = 0;
  while (walker->NextToken()) {
    const TLexerToken& token = walker->CurrentToken();
    if (token.TokenType == TTokenType::StartMarkerToken) ++depth;
    if (token.TokenType == TTokenType::EndMarkerToken && --depth == 0) return length;
    length += token.TokenRawString.size();
  }
  return std::nullopt;
}

void TQueryTextParser::ReadConjunctions(TQueryParseCursor& cursor, TExpressionPtr& result, TPassState& state) const {
  const std::shared_ptr<IConjunctions> conjunctions = fGrammar->GetConjunctions();
  for (;;) {
    if (fBrackets) {
      if (cursor.CurrentType() == TTokenType::ConjunctionToken &&
          cursor.Peek(1).TokenType == TTokenType::StartMarkerToken) {
        state.GroupJoin = conjunctions->GetConjunctionFunction(cursor.Current().TokenString);
        return;
      }
      if (cursor.CurrentType() == TTokenType::StartMarkerToken) {
        state.GroupJoin = conjunctions->GetDefaultConjunction().ConjunctionFunction;
        state.Advance = false;
        return;
      }
    }
    const std::optional<TQueryTerm> term = ReadTerm(cursor);
    if (!term) return;
    TExpressionPtr right = BuildTerm(cursor, *term);
    const std::string& conjunction = term->Token.TokenConjunction;
    // An OR takes the AND terms after it first.
    if (!conjunctions->IsDefaultConjunction(conjunction)) ReadConjunctions(cursor, right, state);
    result = ParserJoin(conjunctions->GetConjunctionFunction(conjunction), result, right);
  }
}

std::optional<TQueryTerm> TQueryTextParser::ReadTerm(TQueryParseCursor& cursor) const {
  if (cursor.CurrentType() == TTokenType::EndOfFileToken) return std::nullopt;
  TQueryTerm term;
  TExpressionToken& token = term.Token;

  bool consumed = cursor.CurrentType() == TTokenType::ConjunctionToken;
  if (consumed) {
    token.TokenConjunction = cursor.Current().TokenString;
  } else {
    const std::vector<std::string> identifiers = fGrammar->GetConjunctions()->GetDefaultConjunction().Identifiers;
    if (!identifiers.empty()) token.TokenConjunction = identifiers.front();
  }
  if (consumed && !cursor.Next()) return std::nullopt;

  consumed = cursor.CurrentType() == TTokenType::PropertyToken;
  if (consumed) {
    token.TokenProperty = cursor.Current().TokenString;
  } else {
    token.TokenProperty = fGrammar->GetProperties()->GetDefaultProperty().Identifier;
    term.DefaultProperty = true;
  }
  if (consumed && !cursor.Next()) return std::nullopt;

  bool valueRead = false;
  consumed = cursor.CurrentType() == TTokenType::OperatorToken;
  if (consumed) {
    token.TokenOperator = cursor.Current().TokenString;
    // A second operator is the start of the value: "name:==x" tests "=x".
    while (cursor.Peek(1).TokenType == TTokenType::OperatorToken) {
      cursor.Next();
      token.TokenValue += cursor.Current().TokenRawString;
      valueRead = true;
    }
  } else {
    token.TokenOperator = fGrammar->GetOperators()->GetDefaultOperator().Identifier;
  }
  if (consumed && !cursor.Next()) return std::nullopt;

  if (cursor.CurrentType() == TTokenType::ValueToken) {
    token.TokenValue += cursor.Current().TokenRawString;
    valueRead = true;
    // Values the lexer did not part by a blank conjunction ("path:a b") stay one.
    while (cursor.Peek(1).TokenType == TTokenType::ValueToken) {
      cursor.Next();
      token.TokenValue += cursor.Current().TokenRawString;
    }
    cursor.Next();
  }
  token.TokenValue = Trim(token.TokenValue);
  if (!valueRead) return std::nullopt;
  return term;
}

// --- the parsers ---

TExpressionParser::TExpressionParser(std::shared_ptr<ILexerGrammar> pLexerGrammar)
    : fLexerGrammar(std::move(pLexerGrammar)) {}

TExpressionPtr TExpressionParser::Parse(const std::string& text) {
  TQueryTextParser run(fLexerGrammar);
  if (fLexerGrammar->GetSettings().SupportBrackets && !run.BracketsBalanced(text)) return {};
  try {
    return run.ParseText(text);
  } catch (const EInvalidArgumentValue&) {
    EInvalidArgumentValue error("Failed to parse: " + text);
    error.SetInnerException(std::current_exception());
    throw error;
  }
}

TDSMExpressionParser::TDSMExpressionParser(const TGrammarSettings& pSettings)
    : TExpressionParser(New<TDSMLexerGrammar>(pSettings)) {}

}  // namespace qel
