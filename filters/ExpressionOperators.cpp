/*
 * Maps the comparison operators to their texts and to their logical complements. The texts lie in
 * arrays indexed by the operator's ordinal, so each array must keep the order and length of its
 * enumeration. One shared range test guards the array lookups; a value that fails it leaves the
 * caller's string alone in some methods and raises an exception in others. The overloads that
 * return a string hand an empty one to the overload that fills a reference, so such a value gives
 * them an empty text.
 */
#include <array>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/TextCompare.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

namespace {

constexpr std::array<std::string_view, 6> kOperatorSymbols = {"<", "<=", "=", ">", ">=", "!="};
constexpr std::array<std::string_view, 6> kOperatorFormats = {"{0} < {1}", "{0} <= {1}", "{0} = {1}",
                                                              "{0} > {1}", "{0} >= {1}", "{0} \u2260 {1}"};
// Entry i + 6 is the negation of entry i: "contains" stands at 2, "does not contain" at 8.
// ToDisplayString passes these words to Translate, so rewording one also changes what is looked up
// there.
constexpr std::array<std::string_view, 12> kStringOperatorWords = {
    "equals",          "starts with",      "contains",           "ends with",
    "matches pattern", "matches Regular Expression", "does not equal", "does not start with",
    "does not contain", "does not end with", "does not match pattern", "does not match Regular Expression"};
constexpr int kNegatedStringOperatorDistance = 6;

// The array argument is never read; it only supplies N, so the bound follows the table that the
// caller is about to index.
template <class E, std::size_t N>
bool OperatorInRange(E op, const std::array<std::string_view, N>&) noexcept {
  const auto ordinal = static_cast<int>(op);
  return ordinal >= 0 && static_cast<std::size_t>(ordinal) < N;
}

}  // namespace

void TOperatorHelper::ToSymbol(TOperator Op, std::string& symbol) {
  if (OperatorInRange(Op, kOperatorSymbols)) symbol = kOperatorSymbols[static_cast<std::size_t>(Op)];
}

std::string TOperatorHelper::ToSymbol(TOperator Op) {
  std::string symbol;
  ToSymbol(Op, symbol);
  return symbol;
}

std::string TOperatorHelper::ToFormatString(TOperator Op) {
  if (!OperatorInRange(Op, kOperatorFormats)) throw EUnknownEnumException::CreateFor(Op);
  return std::string(kOperatorFormats[static_cast<std::size_t>(Op)]);
}

// The boundary value changes sides: for 5 against 5, Smaller is false and its complement
// LargerOrEqual is true. Negating twice gives the first operator again.
TOperator TOperatorHelper::Negate(TOperator Op) {
  switch (Op) {
    case TOperator::Smaller: return TOperator::LargerOrEqual;
    case TOperator::SmallerOrEqual: return TOperator::Larger;
    case TOperator::Equal: return TOperator::NotEqual;
    case TOperator::Larger: return TOperator::SmallerOrEqual;
    case TOperator::LargerOrEqual: return TOperator::Smaller;
    case TOperator::NotEqual: return TOperator::Equal;
  }
  throw EUnknownEnumException::CreateFor(Op);
}

void TOperatorHelper::FromString(std::string_view Text, TOperator& Op) {
  for (std::size_t ordinal = 0; ordinal < kOperatorSymbols.size(); ++ordinal) {
    // Whole symbols are compared, so "<=" is not taken for "<", although that entry is tried
    // first.
    if (SameTextAscii(kOperatorSymbols[ordinal], Text)) {
      Op = static_cast<TOperator>(ordinal);
      return;
    }
  }
}

TStringOperator TStringOperatorHelper::Negate(TStringOperator Op) {
  if (!OperatorInRange(Op, kStringOperatorWords)) throw EUnknownEnumException::CreateFor(Op);
  const int ordinal = static_cast<int>(Op);
  // Contains (2) becomes 2 + 6 = 8, NotContains, and 8 goes back to 8 - 6 = 2. Without the range
  // test above, 12 would pass as 6, NotEquals.
  return static_cast<TStringOperator>(ordinal < kNegatedStringOperatorDistance ? ordinal + kNegatedStringOperatorDistance
                                                                              : ordinal - kNegatedStringOperatorDistance);
}

bool TStringOperatorHelper::IsNegated(TStringOperator Op) noexcept {
  // Relies on the negative operators lying together, from NotEquals to NotMatchesRegEx. A value
  // outside the enumeration answers false here instead of raising.
  return static_cast<int>(Op) >= static_cast<int>(TStringOperator::NotEquals) &&
         static_cast<int>(Op) <= static_cast<int>(TStringOperator::NotMatchesRegEx);
}

bool TStringOperatorHelper::IsRegEx(TStringOperator Op) noexcept {
  return Op == TStringOperator::MatchesRegEx || Op == TStringOperator::NotMatchesRegEx;
}

void TStringOperatorHelper::ToDisplayString(TStringOperator Op, std::string& text) {
  if (OperatorInRange(Op, kStringOperatorWords)) text = Translate(kStringOperatorWords[static_cast<std::size_t>(Op)]);
}

std::string TStringOperatorHelper::ToDisplayString(TStringOperator Op) {
  std::string text;
  ToDisplayString(Op, text);
  return text;
}

void TStringOperatorHelper::ToPlainString(TStringOperator Op, std::string& text) {
  if (OperatorInRange(Op, kStringOperatorWords)) text = kStringOperatorWords[static_cast<std::size_t>(Op)];
}

std::string TStringOperatorHelper::ToPlainString(TStringOperator Op) {
  std::string text;
  ToPlainString(Op, text);
  return text;
}

}  // namespace qel
