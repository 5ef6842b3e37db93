#pragma once
// The query parsers: the text of the search box or of the content field
// becomes one filter expression. Terms are read with the grammar's lexer and
// built by the builders the grammar registered; AND binds tighter than OR,
// a blank between values is AND, a comma OR, and round brackets group when
// the grammar supports them.

#include <memory>
#include <string>

#include "core/Core.h"
#include "query/ParsingInterfaces.h"

namespace qel {

class TExpressionParser : public TInterfacedObject, public virtual IExpressionParser {
 public:
  explicit TExpressionParser(std::shared_ptr<ILexerGrammar> pLexerGrammar);

  [[nodiscard]] std::shared_ptr<ILexerGrammar> GetLexerGrammar() const override { return fLexerGrammar; }
  // Empty for a text without a term and for unbalanced brackets. A builder's
  // EInvalidArgumentValue is raised again as "Failed to parse: " and the
  // text, with the builder's error as inner exception; other errors pass.
  [[nodiscard]] TExpressionPtr Parse(const std::string& text) override;

 private:
  std::shared_ptr<ILexerGrammar> fLexerGrammar;
};

// The search box's parser over its own search-box grammar.
class TDSMExpressionParser : public TExpressionParser {
 public:
  explicit TDSMExpressionParser(const TGrammarSettings& pSettings);
};

}  // namespace qel
