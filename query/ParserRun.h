#pragma once
// One parse of one text (or of one bracket group of it): the walk over its
// tokens, the terms read from them, and how each term is built, including
// the other readings that language processing gives a bare value. Private to
// the parsers.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "query/Lexer.h"
#include "query/ParsingInterfaces.h"

namespace qel {

// The lexer over a text together with the byte offset behind its current
// token: the raw strings of the tokens read rejoin to the text, so their
// lengths add up to the offset.
class TQueryParseCursor {
 public:
  TQueryParseCursor(const std::string& text, const std::shared_ptr<ILexerGrammar>& grammar);
  TQueryParseCursor(const TQueryParseCursor&) = delete;
  TQueryParseCursor& operator=(const TQueryParseCursor&) = delete;

  // False at the end of the text.
  bool Next();
  // Reads on from the byte offset; the result as Next's.
  bool MoveTo(std::size_t offset);
  [[nodiscard]] const TLexerToken& Current() const { return fLexer->CurrentToken(); }
  [[nodiscard]] TTokenType CurrentType() const { return fLexer->CurrentToken().TokenType; }
  [[nodiscard]] TLexerToken Peek(int n) { return fLexer->PeekToken(n); }
  [[nodiscard]] std::size_t OffsetAfterCurrent() const { return fOffset; }
  [[nodiscard]] const std::string& Text() const { return fText; }

 private:
  std::string fText;
  std::shared_ptr<TExpressionLexer> fLexer;
  std::size_t fOffset = 0;
};

// An expression built so far, with how deeply AND and OR nodes nest in it:
// 0 for a single test (or none), one more for each node on the longest path.
struct TQueryPart {
  TExpressionPtr Expression;
  int Depth = 0;
};

struct TQueryTerm {
  TExpressionToken Token;
  // The property was not written; the grammar's default was taken.
  bool DefaultProperty = false;
};

class TQueryTextParser {
 public:
  explicit TQueryTextParser(std::shared_ptr<ILexerGrammar> grammar);

  // The brackets of the text pair up (an empty text does not count as
  // balanced). The groups found on the way are kept for ParseText.
  [[nodiscard]] bool BracketsBalanced(const std::string& text);
  // The expression of the text that BracketsBalanced walked, empty when it
  // holds no term. EInvalidArgumentValue when brackets or AND and OR nodes
  // nest deeper than kQueryMaxNesting.
  [[nodiscard]] TExpressionPtr ParseText(const std::string& text) const;

 private:
  // A bracket group that the walk of the whole text paired, in offsets of
  // that text: its text runs from Start to End, its ")" ends at CloseEnd.
  struct TPairedGroup {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::size_t CloseEnd = 0;
  };

  // What a pass leaves for the next one: the join of a bracket group that
  // follows, and whether the next pass reads a token first.
  struct TPassState {
    TQueryPart PendingGroup;
    TConjunctionFunction GroupJoin;
    bool Advance = true;
  };

  // The text, or a bracket group of it parsed from its own text, whose
  // offset in the text that BracketsBalanced walked is textOffset and which
  // lies inside that many brackets.
  [[nodiscard]] TQueryPart ParsePart(const std::string& text, std::size_t textOffset, int brackets) const;
  // The current token is "("; the group up to its ")" is parsed and the
  // cursor put on that ")". False when no ")" closes it.
  bool ParseGroup(TQueryParseCursor& cursor, std::size_t textOffset, int brackets, TPassState& state) const;
  // The length of the group's text from start (just after its "(") in the
  // text, as a new lexer from there finds its ")"; empty when none does.
  [[nodiscard]] std::optional<std::size_t> FindGroupLength(const std::string& text, std::size_t start,
                                                           std::size_t textOffset) const;
  // Reads terms and joins them to result until a term cannot be read or a
  // bracket group follows; a term joined with a non-default conjunction
  // first takes the terms after it, so AND binds tighter than OR.
  void ReadConjunctions(TQueryParseCursor& cursor, TQueryPart& result, TPassState& state) const;
  [[nodiscard]] std::optional<TQueryTerm> ReadTerm(TQueryParseCursor& cursor) const;
  // The term's expression, with the other readings of a bare value.
  [[nodiscard]] TExpressionPtr BuildTerm(TQueryParseCursor& cursor, const TQueryTerm& term) const;
  // Only the builder of the term's property, date words converted first.
  [[nodiscard]] TExpressionPtr BuildPlainTerm(const TExpressionToken& token) const;

  // --- language processing: each gives the property of the other reading ---
  [[nodiscard]] std::optional<std::string> OtherReading(TQueryParseCursor& cursor, const std::string& value,
                                                        TExpressionPtr& result, std::string& otherValue) const;
  [[nodiscard]] bool ReadsAsFileGroup(TQueryParseCursor& cursor, const std::string& value, TExpressionPtr& result,
                                      std::string& caption) const;
  [[nodiscard]] static bool ReadsAsSize(const std::string& value);
  [[nodiscard]] bool ReadsAsDate(TQueryParseCursor& cursor, const std::string& value, std::string& dateValue) const;
  [[nodiscard]] bool Knows(const char* property) const;

  std::shared_ptr<ILexerGrammar> fGrammar;
  bool fBrackets = true;
  // Ordered by Start.
  std::vector<TPairedGroup> fPairedGroups;
};

}  // namespace qel
