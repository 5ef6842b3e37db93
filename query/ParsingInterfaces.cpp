/*
 * Clears and fills the token records in place; Set_ and Add change both strings alike and leave
 * TokenType as it was, so the kind has to be set separately.
 */
#include "query/ParsingInterfaces.h"

#include <string>

namespace qel {

void TLexerToken::Initialize() {
  TokenType = TTokenType::InvalidToken;
  TokenString.clear();
  TokenRawString.clear();
}

void TLexerToken::Set_(std::string_view pString) {
  TokenString = pString;
  TokenRawString = pString;
}

void TLexerToken::Add(std::string_view pString) {
  TokenString += pString;
  TokenRawString += pString;
}

void TExpressionToken::Initialize() {
  TokenProperty.clear();
  TokenOperator.clear();
  TokenValue.clear();
  TokenConjunction.clear();
}

}  // namespace qel
