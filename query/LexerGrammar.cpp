/*
 * Sorts a text into a token kind by looking it up in three keyword tables, and fills those tables
 * for the search box and the content field. The base class makes them empty; each derived
 * constructor then registers its keywords through TDSMParserSyntax. The lexer asks the grammar
 * what a text is and whether it can still grow into a keyword, and reads single ASCII characters
 * from an array that is rebuilt when a table has changed.
 */
#include "query/LexerGrammar.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "query/Syntax.h"

namespace qel {

TLexerGrammar::TLexerGrammar(const TGrammarSettings& pSettings)
    : fProperties(New<TProperties>()),
      fOperators(New<TOperators>()),
      fConjunctions(New<TConjunctions>()),
      fSettings(pSettings) {}

// The order decides: a text held by two tables gets the kind of the first, and brackets come after
// all three. Without bracket support "(" falls through to a value.
TTokenType TLexerGrammar::GetTokenType(std::string_view text) const {
  if (fProperties->Contains(text)) return TTokenType::PropertyToken;
  if (fOperators->Contains(text)) return TTokenType::OperatorToken;
  if (fConjunctions->Contains(text)) return TTokenType::ConjunctionToken;
  if (fSettings.SupportBrackets && text.size() == 1) {
    if (text.front() == '(') return TTokenType::StartMarkerToken;
    if (text.front() == ')') return TTokenType::EndMarkerToken;
  }
  return text.empty() ? TTokenType::EndOfFileToken : TTokenType::ValueToken;
}

// Brackets are left out, being one character long with nothing to grow into. Once this is false,
// the lexer reads on without looking up the longer texts.
bool TLexerGrammar::MayBeginKeyword(std::string_view text) const {
  return fProperties->MayBeginKeyword(text) || fOperators->MayBeginKeyword(text) ||
         fConjunctions->MayBeginKeyword(text);
}

const TAsciiTokenKinds* TLexerGrammar::GetAsciiTokenKinds() const {
  // Null sends the lexer back to GetTokenType for each character.
  if (fProperties->GetSupportMetaData()) return nullptr;
  const TKeywordSet* properties = &fProperties->Keys();
  const TKeywordSet* operators = &fOperators->Keys();
  const TKeywordSet* conjunctions = &fConjunctions->Keys();
  const TAsciiKindsOfTables* kinds = fAsciiKinds.Current();
  // The array counts as current while the tables still give the same three set objects; addresses
  // are compared, not contents.
  if (kinds == nullptr || kinds->Properties != properties || kinds->Operators != operators ||
      kinds->Conjunctions != conjunctions) {
    // A table changed since (or nothing was asked yet).
    const std::lock_guard lock(fAsciiKindsLock);
    auto made = std::make_unique<TAsciiKindsOfTables>(TAsciiKindsOfTables{properties, operators, conjunctions, {}});
    for (std::size_t code = 0; code < made->Kinds.size(); ++code) {
      const char c = static_cast<char>(code);
      // Filled through GetTokenType, so that the array and a direct look-up agree, brackets
      // included.
      made->Kinds[code] = GetTokenType(std::string_view(&c, 1));
    }
    kinds = &fAsciiKinds.Publish(std::move(made));
  }
  return &kinds->Kinds;
}

TDSMLexerGrammar::TDSMLexerGrammar(const TGrammarSettings& pSettings) : TLexerGrammar(pSettings) {
  using S = TDSMParserSyntax;
  S::RegisterNameProperty(*this, "name:", true);
  S::RegisterPathProperty(*this, "path:", false);
  S::RegisterExtensionProperty(*this, "extension:", false);
  S::RegisterExtensionProperty(*this, "ext:", false);
  S::RegisterGroupProperty(*this, "filetype:", false);
  S::RegisterContentProperty(*this, "content:", false);
  S::RegisterContentProperty(*this, "cont:", false);
  S::RegisterAttributesProperty(*this, "attribute:", false);
  S::RegisterSizeProperty(*this, "size:", false);
  S::RegisterAllocatedProperty(*this, "allocated:", false);
  S::RegisterAccessedProperty(*this, "accessed:", false);
  S::RegisterCreatedProperty(*this, "created:", false);
  S::RegisterModifiedProperty(*this, "modified:", false);
  S::RegisterDateTakenProperty(*this, "datetaken:", false);
  S::RegisterOwnerProperty(*this, "owner:", false);
  S::RegisterCreatorProperty(*this, "creator:", false);
  S::RegisterKeyWordsProperty(*this, "keyword:", false);
  S::RegisterANDConjunction(*this, "AND");
  // The lexer uses this one for blanks between two values: "a b" becomes a, " ", b.
  S::RegisterANDConjunction(*this, " ");
  S::RegisterORConjunction(*this, "OR");
  S::RegisterORConjunction(*this, ",");
  S::RegisterEqualsOperator(*this, "=");
  // "!" alone is no operator, so the lexer finds this one by growing the text, whereas "<="
  // extends "<", itself an operator.
  S::RegisterNotEqualsOperator(*this, "!=");
  S::RegisterSmallerOperator(*this, "<");
  S::RegisterSmallerOrEqualOperator(*this, "<=");
  S::RegisterLargerOperator(*this, ">");
  S::RegisterLargerOrEqualOperator(*this, ">=");
  S::RegisterRegExOperator(*this, "~");
  S::RegisterNotRegExOperator(*this, "!~");
}

// Takes no settings: the defaults apply, with brackets on and language processing off.
TContentLexerGrammar::TContentLexerGrammar() : TLexerGrammar(TGrammarSettings::Default()) {
  using S = TDSMParserSyntax;
  S::RegisterContentProperty(*this, "content:", true);
  S::RegisterContentProperty(*this, "cont:", false);
  S::RegisterEqualsOperator(*this, "=");
  S::RegisterRegExOperator(*this, "~");
  S::RegisterNotRegExOperator(*this, "!~");
  S::RegisterANDConjunction(*this, "AND");
  S::RegisterANDConjunction(*this, " ");
  S::RegisterORConjunction(*this, "OR");
  S::RegisterORConjunction(*this, ",");
}

}  // namespace qel
