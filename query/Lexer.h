#pragma once
// The table-driven lexer of the query language. What is a keyword, what ends
// a token and which syntax characters a property or operator switches off
// all come from the grammar; the lexer itself only knows the blank, the end
// of the text, the double quote and the two brackets.
//
// Positions are byte offsets into the UTF-8 text; a token grows one code
// point at a time.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "query/ParsingInterfaces.h"

namespace qel {

class TExpressionLexer : public TInterfacedObject, public virtual IExpressionLexer {
 public:
  TExpressionLexer(std::string pBuffer, std::shared_ptr<ILexerGrammar> pLexerGrammar);

  bool NextToken() override;
  [[nodiscard]] TLexerToken PeekToken(int n) override;
  [[nodiscard]] TLexerToken GetCurrentToken() const override { return fCurrTok; }
  [[nodiscard]] TLexerToken GetLastToken() const override { return fLastTok; }
  void SetText(const std::string& text) override;
  bool SetPosition(int position) override;

 private:
  // Reads count tokens from the cursor and gives the last; with advance the
  // cursor moves behind it (never onto the end of the text).
  [[nodiscard]] TLexerToken ReadTokens(int count, bool advance);
  // One token from p on; false at the end of the text.
  bool ReadOneToken(std::size_t& p, TLexerToken& token);
  // The characters of a token that is neither quoted nor a bracket.
  void ReadPlainToken(std::size_t& p, TLexerToken& token) const;
  // The syntax characters in force follow the token just read.
  void UpdateIgnoreSet(TLexerToken& token);
  // A value after blanks that follows a value is read again, behind a blank
  // conjunction that stands for those blanks.
  void ApplyBlankConjunction(std::size_t& p, TLexerToken& token, std::size_t blankCount) const;
  [[nodiscard]] std::string_view CharAt(std::size_t p) const;
  [[nodiscard]] bool IgnoresSyntaxChar(char c) const;

  std::size_t fCurrPos = 0;
  std::string fBuffer;
  std::string fCurrPropIgnoresSyntaxChars;
  TLexerToken fLastTok;
  TLexerToken fCurrTok;
  std::shared_ptr<ILexerGrammar> fGrammar;
};

}  // namespace qel
