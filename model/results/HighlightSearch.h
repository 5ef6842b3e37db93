#pragma once
// Where one text condition shows in a cell: the condition's operator and
// value turned into a regular expression and every match of it in the
// item's text of the condition's column, as character ranges.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "columns/PropertyValueProviders.h"
#include "core/text/Pcre2Support.h"
#include "model/results/HighlightPositions.h"
#include "model/results/HighlightTerms.h"

namespace qel {

// The regular expression that finds a term's marks; empty when the operator
// marks nothing (negative operators, any other operator). A wildcard with
// "*" becomes the alternation of its literal pieces, the first anchored at
// the start and the last at the end of the text, and then never asks for
// whole words (pWholeWordOnly is cleared).
[[nodiscard]] std::string HighlightRegExOf(TStringOperator pOperator, std::string_view pValue, bool& pWholeWordOnly);

// Compiled expressions of one provider, kept until its expression changes.
class THighlightRegExCache {
 public:
  // Compiled caseless, rejecting empty matches, as UTF-8; a pattern PCRE2
  // rejects raises ERegularExpressionError.
  [[nodiscard]] const pcre2_code& Get(const std::string& pPattern);
  void Clear() noexcept { fCompiled.clear(); }

 private:
  std::unordered_map<std::string, TPcre2Code> fCompiled;
};

// Every match of pCode in pText, in order, as (character index, character
// count); with pWholeWordOnly only matches that are whole words: at each end
// the text ends there, or the match's outer character or its neighbour
// outside the match is a word delimiter (punctuation included).
[[nodiscard]] THighlightPositions FindHighlightMatches(const pcre2_code& pCode, std::string_view pText,
                                                       bool pWholeWordOnly);

// The ranges of one term in the item's text of its column. A parent-folder
// term is searched as a wildcard in vt_DisplayPathWithoutName; the ranges of
// an extension term are moved behind vt_NameWithoutExtension, onto the
// extension inside the name.
[[nodiscard]] THighlightPositions FindHighlightTermPositions(const THighlightTerm& pTerm,
                                                             const IMetaDataFormatter& pItem,
                                                             THighlightRegExCache& pCache);

}  // namespace qel
