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

// How deeply brackets, and the AND and OR nodes of a parsed expression, may
// nest. No typed query comes near it; it keeps the parse and every walk of
// the tree it gives (matching, texts, destruction) within a thread's stack.
inline constexpr int kQueryMaxNesting = 256;

class TExpressionParser : public TInterfacedObject, public virtual IExpressionParser {
 public:
  explicit TExpressionParser(std::shared_ptr<ILexerGrammar> pLexerGrammar);

  [[nodiscard]] std::shared_ptr<ILexerGrammar> GetLexerGrammar() const override { return fLexerGrammar; }
  // Empty for a text without a term and for unbalanced brackets. A builder's
  // EInvalidArgumentValue, and the one for a text that nests deeper than
  // kQueryMaxNesting, is raised again as "Failed to parse: " and the text,
  // with that error as inner exception; other errors pass.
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
