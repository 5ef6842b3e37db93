#pragma once
// Colours a query token by token for the edits: property keywords, operators,
// conjunctions and brackets each in their own colour, conjunctions and
// brackets in bold, values in the window-text colour, and tokens that cannot
// stand where they are in red. The system colours and the high-contrast state
// come from the installed system palette, read at every call.

#include <memory>

#include "query/CustomStyleSettings.h"
#include "query/ParsingInterfaces.h"

namespace qel {

class TDSMSyntaxColorizing {
 public:
  TDSMSyntaxColorizing() = delete;

  // A mapping function over the grammar. Its parts are the tokens' raw
  // strings (the blanks before a token go with it), then the trailing blanks
  // when there are any; so they always rejoin to the text. The template
  // canvas (may be empty) is read at every call for the starting style. The
  // function reuses one lexer: call it from one thread at a time.
  [[nodiscard]] static TStringCustomStyleMappingFunction GetColorMapping(
      std::shared_ptr<ILexerGrammar> pLexerGrammar, std::shared_ptr<const IStyleCanvas> pTemplateCanvas);
};

}  // namespace qel
