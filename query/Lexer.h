#pragma once
// The table-driven lexer of the query language. What is a keyword, what ends
// a token and which syntax characters a property or operator switches off
// all come from the grammar; the lexer itself only knows the blank, the end
// of the text, the double quote and the two brackets.
//
// Positions are byte offsets into the UTF-8 text; a token grows one code
// point at a time.

#include <cstddef>
#include <cstdint>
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
  // The current token without a copy.
  [[nodiscard]] const TLexerToken& CurrentToken() const noexcept { return fCurrTok; }
  [[nodiscard]] TLexerToken GetLastToken() const override { return fLastTok; }
  void SetText(const std::string& text) override;
  bool SetPosition(int position) override;

  // The next token is read as a new lexer over the rest of the text would
  // read it: the same syntax characters are switched off and the current
  // token is no value.
  [[nodiscard]] bool ReadsOnAsNew() const;

 private:
  // Of the syntax characters only these four can be switched off; a set of
  // them is a bit mask.
  using TSyntaxChars = std::uint8_t;
  [[nodiscard]] static TSyntaxChars SyntaxCharsOf(std::string_view chars) noexcept;
  [[nodiscard]] TSyntaxChars DefaultPropertySyntaxChars() const;

  // A token peeked with one state of the lexer, kept so that the next read
  // from the same state (a NextToken after PeekToken(1)) takes it.
  struct TReadMemo {
    bool Valid = false;
    std::size_t From = 0;
    TSyntaxChars IgnoredBefore = 0;
    bool AfterValue = false;
    bool More = false;
    std::size_t To = 0;
    TSyntaxChars IgnoredAfter = 0;
    TLexerToken Token;
  };

  // Reads count tokens from the cursor and gives the last; with advance the
  // cursor moves behind it (never onto the end of the text).
  [[nodiscard]] TLexerToken ReadTokens(int count, bool advance);
  // One token from p on; false at the end of the text.
  bool ReadOneToken(std::size_t& p, TLexerToken& token);
  // One token from the cursor: a peek keeps it, and the read that advances
  // from the same state takes it.
  bool ReadNextToken(std::size_t& p, TLexerToken& token, bool advance);
  // The characters of a token that is neither quoted nor a bracket.
  void ReadPlainToken(std::size_t& p, TLexerToken& token) const;
  // Moves p behind such a token and gives its kind.
  [[nodiscard]] TTokenType ReadPlainTokenEnd(std::size_t& p) const;
  // The syntax characters in force follow the token just read.
  void UpdateIgnoreSet(TLexerToken& token);
  // A value after blanks that follows a value is read again, behind a blank
  // conjunction that stands for those blanks.
  void ApplyBlankConjunction(std::size_t& p, TLexerToken& token, std::size_t blankCount) const;
  [[nodiscard]] std::string_view CharAt(std::size_t p) const;
  [[nodiscard]] bool IgnoresSyntaxChar(char c) const;

  std::size_t fCurrPos = 0;
  std::string fBuffer;
  TSyntaxChars fCurrPropIgnoresSyntaxChars = 0;
  TLexerToken fLastTok;
  TLexerToken fCurrTok;
  std::shared_ptr<ILexerGrammar> fGrammar;
  // A grammar's settings are fixed when it is made.
  bool fSupportBrackets;
  TReadMemo fMemo;
};

}  // namespace qel
