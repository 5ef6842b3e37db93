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
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "query/LexerGrammar.h"
#include "query/ParserRun.h"

namespace qel {
namespace {

[[noreturn]] void RaiseNestedTooDeeply() {
  throw EInvalidArgumentValue(FormatPlaceholders(Translate("The query nests deeper than {0} levels."),
                                                 std::to_string(kQueryMaxNesting)));
}

// How deeply AND and OR nodes nest in the expression, walked without recursion.
int NestingDepth(const TExpressionPtr& expression) {
  int deepest = 0;
  std::vector<std::pair<TExpressionPtr, int>> open;
  if (expression) open.emplace_back(expression, 0);
  while (!open.empty()) {
    auto [node, above] = std::move(open.back());
    open.pop_back();
    const auto children = std::dynamic_pointer_cast<IExpressionEnumerable>(node);
    const int depth = children ? above + 1 : above;
    deepest = std::max(deepest, depth);
    if (!children) continue;
    for (const TExpressionPtr& child : *children) open.emplace_back(child, depth);
  }
  return deepest;
}

TQueryPart TermPart(TExpressionPtr expression) {
  const int depth = NestingDepth(expression);
  return {std::move(expression), depth};
}

// Joins right to left where either may have built to nothing. A node that
// takes right in (an OR joined with OR) stays where it is, right one level
// below it; any other join puts a new node above both.
void JoinParts(const TConjunctionFunction& join, TQueryPart& left, TQueryPart right) {
  if (!right.Expression) return;
  if (!left.Expression) {
    left = std::move(right);
    return;
  }
  TExpressionPtr joined = join(left.Expression, right.Expression);
  const int depth = joined == left.Expression ? std::max(left.Depth, right.Depth + 1)
                                              : std::max(left.Depth, right.Depth) + 1;
  if (depth > kQueryMaxNesting) RaiseNestedTooDeeply();
  left = {std::move(joined), depth};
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

TExpressionPtr TQueryTextParser::ParseText(const std::string& text) const { return ParsePart(text, 0, 0).Expression; }

TQueryPart TQueryTextParser::ParsePart(const std::string& text, std::size_t textOffset, int brackets) const {
  TQueryParseCursor cursor(text, fGrammar);
  TQueryPart result;
  TPassState state;
  for (;;) {
    if (state.Advance && !cursor.Next()) return result;
    state.Advance = true;
    if (fBrackets && cursor.CurrentType() == TTokenType::StartMarkerToken &&
        !ParseGroup(cursor, textOffset, brackets, state))
      return result;

    if (!result.Expression) {
      if (state.PendingGroup.Expression) {
        result = std::exchange(state.PendingGroup, {});
        state.GroupJoin = nullptr;
        cursor.Next();
        ReadConjunctions(cursor, result, state);
        continue;
      }
      const std::optional<TQueryTerm> term = ReadTerm(cursor);
      if (!term) return result;
      result = TermPart(BuildTerm(cursor, *term));
      if (!result.Expression) return result;
    }

    if (state.PendingGroup.Expression) {
      const TConjunctionFunction join = state.GroupJoin ? state.GroupJoin
                                                        : fGrammar->GetConjunctions()->GetDefaultConjunction().ConjunctionFunction;
      JoinParts(join, result, std::exchange(state.PendingGroup, {}));
      state.GroupJoin = nullptr;
      cursor.Next();
    }
    ReadConjunctions(cursor, result, state);
  }
}

bool TQueryTextParser::ParseGroup(TQueryParseCursor& cursor, std::size_t textOffset, int brackets,
                                  TPassState& state) const {
  const std::size_t start = cursor.OffsetAfterCurrent();
  const std::optional<std::size_t> length = FindGroupLength(cursor.Text(), start, textOffset);
  if (!length) return false;
  // Each bracket is one level of recursion here.
  if (brackets >= kQueryMaxNesting) RaiseNestedTooDeeply();
  state.PendingGroup = ParsePart(cursor.Text().substr(start, *length), textOffset + start, brackets + 1);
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

void TQueryTextParser::ReadConjunctions(TQueryParseCursor& cursor, TQueryPart& result, TPassState& state) const {
  const std::shared_ptr<IConjunctions> conjunctions = fGrammar->GetConjunctions();
  // The terms after a non-default conjunction (OR) gather in a run of their
  // own, joined with the default one (AND), which joins the result when the
  // next OR or the end comes: AND binds tighter than OR, and a chain of ORs,
  // joined from the left, stays one node however long it is.
  bool inRun = false;
  TQueryPart run;
  TConjunctionFunction runJoin;
  const auto closeRun = [&] {
    if (inRun) JoinParts(runJoin, result, std::exchange(run, {}));
    inRun = false;
  };
  for (;;) {
    if (fBrackets) {
      if (cursor.CurrentType() == TTokenType::ConjunctionToken &&
          cursor.Peek(1).TokenType == TTokenType::StartMarkerToken) {
        state.GroupJoin = conjunctions->GetConjunctionFunction(cursor.Current().TokenString);
        closeRun();
        return;
      }
      if (cursor.CurrentType() == TTokenType::StartMarkerToken) {
        state.GroupJoin = conjunctions->GetDefaultConjunction().ConjunctionFunction;
        state.Advance = false;
        closeRun();
        return;
      }
    }
    const std::optional<TQueryTerm> term = ReadTerm(cursor);
    if (!term) {
      closeRun();
      return;
    }
    TQueryPart right = TermPart(BuildTerm(cursor, *term));
    const std::string& conjunction = term->Token.TokenConjunction;
    const TConjunctionFunction join = conjunctions->GetConjunctionFunction(conjunction);
    if (conjunctions->IsDefaultConjunction(conjunction)) {
      JoinParts(join, inRun ? run : result, std::move(right));
    } else {
      closeRun();
      inRun = true;
      run = std::move(right);
      runJoin = join;
    }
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
