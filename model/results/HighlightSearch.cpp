/*
 * Turns one text condition into a regular expression and finds where it matches in the item's
 * text. A term passes through the choice of column and operator, the pattern building, the compile
 * cache and the match loop, and comes out as ranges. PCRE2 works with byte offsets, which become
 * character counts when a range is stored. The whole-word flag goes by reference through the
 * pattern step, which may clear it, so that step has to finish before matching starts.
 */
#include "model/results/HighlightSearch.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

constexpr std::string_view kHighlightAnyText = ".*";

// Each ".*" of pRegEx replaced by an alternation bar.
std::string HighlightSplitAtAnyText(std::string pRegEx) {
  // The bar takes the place of the two characters found, so the next search starts one further on:
  // "^a.*b$" becomes "^a|b$".
  for (std::size_t at = pRegEx.find(kHighlightAnyText); at != std::string::npos;
       at = pRegEx.find(kHighlightAnyText, at + 1)) {
    pRegEx.replace(at, kHighlightAnyText.size(), "|");
  }
  return pRegEx;
}

// A wildcard as the alternation of its literal pieces: "a*b" marks the "a"
// at the start and the "b" at the end, nothing between.
std::string HighlightWildcardRegEx(std::string_view pWildcard, bool& pWholeWordOnly) {
  std::string regEx = WildcardToRegEx(pWildcard);
  if (regEx.find(kHighlightAnyText) == std::string::npos) return regEx;
  // The anchors are chosen before the outer ".*" are trimmed, because afterwards an open end could
  // not be told from a fixed one. "*.txt" gets just the "$"; for "*" nothing is left after
  // trimming, and the empty result means no marks.
  if (!regEx.starts_with(kHighlightAnyText)) regEx.insert(0, "^");
  if (!regEx.ends_with(kHighlightAnyText)) regEx += '$';
  pWholeWordOnly = false;
  return HighlightSplitAtAnyText(TrimRightText(TrimLeftText(regEx, kHighlightAnyText), kHighlightAnyText));
}

bool HighlightIsParentFolderColumn(const TShellColumnId& pColumn) {
  return pColumn == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaParentFolderName) ||
         pColumn == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaAnyParentFolderName);
}

bool HighlightIsDelimiter(char32_t pChar) { return IsWordDelimiter(pChar, true); }

// Whether the match [pStart, pEnd) (byte offsets, pStart < pEnd) is a whole word.
bool HighlightIsWholeWord(std::string_view pText, std::size_t pStart, std::size_t pEnd) {
  // Either side accepts a delimiter inside or outside the match: "-doc-" in "a-doc-b" brings its
  // own, while the last "doc" in "doc,docs" fails on the "s" after it. The position is set anew
  // before each read so that both reads begin at the same boundary.
  std::size_t at = pStart;
  bool startOk = pStart == 0 || HighlightIsDelimiter(Utf8Next(pText, at));
  if (!startOk) {
    at = pStart;
    startOk = HighlightIsDelimiter(Utf8Prev(pText, at));
  }
  if (!startOk) return false;
  if (pEnd == pText.size()) return true;
  at = pEnd;
  if (HighlightIsDelimiter(Utf8Prev(pText, at))) return true;
  at = pEnd;
  return HighlightIsDelimiter(Utf8Next(pText, at));
}

}  // namespace

std::string HighlightRegExOf(TStringOperator pOperator, std::string_view pValue, bool& pWholeWordOnly) {
  switch (pOperator) {
    case TStringOperator::MatchesRegEx: return std::string(pValue);
    case TStringOperator::Matches: return HighlightWildcardRegEx(pValue, pWholeWordOnly);
    case TStringOperator::Equals:
    // Equals is not anchored, so it marks its value anywhere in the text. Wildcard characters are
    // dropped: "d*o?c" is searched as "doc".
    case TStringOperator::Contains: return WildcardToRegEx(RemoveChars(pValue, "*?"));
    case TStringOperator::StartsWith: return "^" + WildcardToRegEx(RemoveChars(pValue, "*?"));
    case TStringOperator::EndsWith: return WildcardToRegEx(RemoveChars(pValue, "*?")) + "$";
    default: return {};
  }
}

const pcre2_code& THighlightRegExCache::Get(const std::string& pPattern) {
  const auto found = fCompiled.find(pPattern);
  if (found != fCompiled.end()) return *found->second;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  TPcre2Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pPattern.data()), pPattern.size(),
                                PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset,
                                nullptr));
  // Thrown before anything is stored, so a rejected pattern is compiled again, and raises again,
  // at the next request.
  if (!code)
    throw ERegularExpressionError(Pcre2ErrorText(errorCode) + " at offset " + std::to_string(errorOffset),
                                  errorCode, errorOffset);
  // The map owns the compiled code; the reference stays valid when further patterns are added and
  // ends with Clear.
  return *fCompiled.emplace(pPattern, std::move(code)).first->second;
}

THighlightPositions FindHighlightMatches(const pcre2_code& pCode, std::string_view pText, bool pWholeWordOnly) {
  THighlightPositions positions;
  const TPcre2MatchData matchData(pcre2_match_data_create_from_pattern(&pCode, nullptr));
  if (!matchData) throw std::bad_alloc();
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(pText.data());
  std::size_t offset = 0;
  while (offset <= pText.size()) {
    const int result = pcre2_match(&pCode, subject, pText.size(), offset, PCRE2_NOTEMPTY, matchData.get(), nullptr);
    if (result == PCRE2_ERROR_NOMATCH) break;
    if (result < 0) throw ERegularExpressionError(Pcre2ErrorText(result), result, offset);
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(matchData.get());
    const std::size_t start = vector[0];
    const std::size_t end = vector[1];
    // \K in a look-ahead can put start behind end, and the unsigned length below would then wrap
    // around.
    if (start < end && (!pWholeWordOnly || HighlightIsWholeWord(pText, start, end))) {
      positions.AddHighlight(static_cast<std::int32_t>(Utf8Length(pText.substr(0, start))),
                             static_cast<std::int32_t>(Utf8Length(pText.substr(start, end - start))));
    }
    // A match that ends before it starts (\K in a look-ahead) still moves on.
    if (end > offset) {
      // Going on from the end keeps matches from overlapping, also after one that failed the
      // whole-word test.
      offset = end;
    } else if (offset < pText.size()) {
      offset = Utf8Advance(pText, offset, 1);
    } else {
      break;
    }
  }
  return positions;
}

THighlightPositions FindHighlightTermPositions(const THighlightTerm& pTerm, const IMetaDataFormatter& pItem,
                                               THighlightRegExCache& pCache) {
  TShellColumnId column = pTerm.Column;
  TStringOperator op = pTerm.Operator;
  if (HighlightIsParentFolderColumn(column)) {
    column = TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName);
    // The kind of comparison is given up here: "starts with proj" is looked for as the wildcard
    // "proj" anywhere in the path. The negation is kept, and it ends the search just below.
    op = TStringOperatorHelper::IsNegated(op) ? TStringOperator::NotMatches : TStringOperator::Matches;
  }
  if (TStringOperatorHelper::IsNegated(op)) return {};
  bool wholeWordOnly = pTerm.WholeWordOnly;
  const std::string regEx = HighlightRegExOf(op, pTerm.Value, wholeWordOnly);
  if (regEx.empty()) return {};
  THighlightPositions positions =
      FindHighlightMatches(pCache.Get(regEx), pItem.GetFormattedString(column), wholeWordOnly);
  if (column == TViewTypeHelper::ToMetaData(TViewType::vt_Extension)) {
    // With ".txt" as extension text and "MyDocument" as the name before it, "txt" is found at 1
    // and moved by 10 to 11.
    const auto nameLength = static_cast<std::int32_t>(
        Utf8Length(pItem.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_NameWithoutExtension))));
    for (THighlightRange& range : positions.Positions) range.Start += nameLength;
  }
  return positions;
}

}  // namespace qel
