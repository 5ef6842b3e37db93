#pragma once
// The vocabulary of the query language: the registrations that fill a
// grammar's keyword tables, and the builders they give each property keyword,
// which turn (property, value text, operator text) into a filter expression.
// The builders decide what a term means: how a value is split at ";", when it
// is a wildcard pattern, a regular expression or a whole word, which column a
// test looks at, and how sizes, size ranges, dates and date ranges are read.

#include <string>
#include <vector>

#include "columns/ShellColumnId.h"
#include "filters/ExpressionInterfaces.h"
#include "query/ParsingInterfaces.h"

namespace qel {

class TDSMParserSyntax {
 public:
  TDSMParserSyntax() = delete;

  // --- properties: each adds the keyword with a new builder and its syntax characters ---
  static void RegisterNameProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterPathProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterExtensionProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                        bool pMakeDefault);
  static void RegisterGroupProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterContentProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                      bool pMakeDefault);
  static void RegisterAttributesProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                         bool pMakeDefault);
  static void RegisterSizeProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterAllocatedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                        bool pMakeDefault);
  static void RegisterAccessedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                       bool pMakeDefault);
  static void RegisterCreatedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                      bool pMakeDefault);
  static void RegisterModifiedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                       bool pMakeDefault);
  static void RegisterDateTakenProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                        bool pMakeDefault);
  static void RegisterOwnerProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterCreatorProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                      bool pMakeDefault);
  static void RegisterKeyWordsProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                       bool pMakeDefault);
  // Switches metadata support on and adds "mdata:": any property text that
  // names a column then tests that column.
  static void RegisterMetaDataProperties(const ILexerGrammar& pGrammar);

  // The shared registrations behind the ones above.
  static void RegisterStringProperties(const ILexerGrammar& pGrammar, const std::vector<TShellColumnId>& pColumns,
                                       const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterStringProperty(const ILexerGrammar& pGrammar, const TShellColumnId& pColumn,
                                     const std::string& pIdentifier, bool pMakeDefault);
  static void RegisterNumericProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                      const TShellColumnId& pColumn, bool pMakeDefault);
  static void RegisterDateProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                   const TShellColumnId& pColumn, bool pMakeDefault);

  // --- conjunctions: AND is a default conjunction, OR is not ---
  static void RegisterANDConjunction(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterORConjunction(const ILexerGrammar& pGrammar, const std::string& pIdentifier);

  // --- operators: "=" is the default; the regular-expression ones switch every syntax character off ---
  static void RegisterEqualsOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterNotEqualsOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterLargerOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterLargerOrEqualOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterSmallerOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterSmallerOrEqualOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterRegExOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);
  static void RegisterNotRegExOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier);

  // --- builders that other builders and the parser use ---
  // Items split at ";" and joined with OR; an item with "/" tests the
  // displayed path, a quoted one on the name is a whole word; a regular
  // expression is one test, of the full path when it holds "/".
  [[nodiscard]] static TExpressionPtr GetNameExpression(const std::string& pPropertyValue, TStringOperator pOperator,
                                                        const TShellColumnId& pMetaData);
  // The full path for a value with "/", else the name of any parent folder.
  [[nodiscard]] static TExpressionPtr GetPathExpression(const std::string& pPropertyValue, TStringOperator pOperator);

  // "~" MatchesRegEx, "!~" NotMatchesRegEx, "!=" NotMatches, any other text Matches.
  [[nodiscard]] static TStringOperator StringOperatorOf(const std::string& pOperatorText);
  // A value that holds no "*" (or any value with pForce) gets "*" at both
  // ends, a regular expression ".*"; an empty value stays empty.
  [[nodiscard]] static std::string WrapWithWildcards(const std::string& pValue, TStringOperator pOperator,
                                                     bool pForce);
};

}  // namespace qel
