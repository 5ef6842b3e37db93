#pragma once
// The grammar of one query language (three keyword tables and the grammar
// settings) and the two grammars of the program: the search box's and the
// content field's. A grammar is filled once, in its constructor, and then
// shared by the parser and the colouring of the same edit.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "query/KeywordSet.h"
#include "query/KeywordTables.h"
#include "query/ParsingInterfaces.h"

namespace qel {

class TLexerGrammar : public TInterfacedObject, public virtual ILexerGrammar {
 public:
  // Three empty tables.
  explicit TLexerGrammar(const TGrammarSettings& pSettings);

  [[nodiscard]] std::shared_ptr<IProperties> GetProperties() const override { return fProperties; }
  [[nodiscard]] std::shared_ptr<IOperators> GetOperators() const override { return fOperators; }
  [[nodiscard]] std::shared_ptr<IConjunctions> GetConjunctions() const override { return fConjunctions; }
  [[nodiscard]] bool IsEndOfInput(char32_t c) const override { return c == 0; }
  [[nodiscard]] bool IsWhitespace(char32_t c) const override { return c == U' '; }
  [[nodiscard]] bool IsSyntaxChar(char32_t c) const override { return c == U'(' || c == U')'; }
  [[nodiscard]] TTokenType GetTokenType(std::string_view text) const override;
  [[nodiscard]] bool MayBeginKeyword(std::string_view text) const override;
  // Empty with metadata support: any name of a column may be a property.
  [[nodiscard]] const TAsciiTokenKinds* GetAsciiTokenKinds() const override;
  [[nodiscard]] TGrammarSettings GetSettings() const override { return fSettings; }

 private:
  // The kinds worked out from the tables' keyword sets named here.
  struct TAsciiKindsOfTables {
    const TKeywordSet* Properties;
    const TKeywordSet* Operators;
    const TKeywordSet* Conjunctions;
    TAsciiTokenKinds Kinds;
  };

  std::shared_ptr<TProperties> fProperties;
  std::shared_ptr<TOperators> fOperators;
  std::shared_ptr<TConjunctions> fConjunctions;
  TGrammarSettings fSettings;
  mutable std::mutex fAsciiKindsLock;
  mutable TPublished<TAsciiKindsOfTables> fAsciiKinds;
};

// The search box: every property keyword, the comparison and
// regular-expression operators, AND (also the blank) and OR (also ",").
class TDSMLexerGrammar : public TLexerGrammar {
 public:
  explicit TDSMLexerGrammar(const TGrammarSettings& pSettings);
};

// The content field: "content:" (the default) and "cont:", "=", "~", "!~",
// and the same conjunctions as the search box.
class TContentLexerGrammar : public TLexerGrammar {
 public:
  TContentLexerGrammar();
};

}  // namespace qel
