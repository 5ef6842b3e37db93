/*
 * Turns pattern texts into pattern objects and lists of patterns back into text. ParsePatternText
 * strips the marks in the order in which PatternsToString writes them, inactive mark first and
 * type mark second, so both must change together. What remains goes to CreatePatternFromText,
 * which picks the pattern class from the delimiters around the text. Output limited to one type
 * carries no type marks and reads back correctly only with that type as the default.
 */
#include "filters/PatternTexts.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "filters/Patterns.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"

namespace qel {

namespace {

constexpr std::string_view kIncludePatternMark = "(+)";
constexpr std::string_view kExcludePatternMark = "(-)";

// Removes prefix (ASCII case ignored) from the front of text; true when it was there.
bool ConsumePatternMark(std::string_view& text, std::string_view prefix) {
  // On a mismatch the view stays untouched, so the caller can try one mark after another.
  if (text.size() < prefix.size() || !SameTextAscii(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool EndsWithPatternText(std::string_view text, std::string_view suffix) {
  // The size test must come first: with a shorter text the unsigned subtraction would wrap around
  // and substr would throw.
  return text.size() >= suffix.size() && SameTextAscii(text.substr(text.size() - suffix.size()), suffix);
}

std::shared_ptr<TCustomPattern> CreatePatternFromText(std::string_view text, TPatternType type) {
  if (text.starts_with('/') && (text.ends_with('/') || EndsWithPatternText(text, "/i"))) {
    const bool ignoreCase = EndsWithPatternText(text, "/i");
    text.remove_prefix(1);
    // Tested again because the opening slash is gone by now. "/abc/i" has become "abc/i" and ends
    // up as "abc".
    if (EndsWithPatternText(text, "/i")) text.remove_suffix(2);
    // A lone "/" has already left an empty view, from which nothing may be removed.
    if (text.ends_with('/')) text.remove_suffix(1);
    return New<TRegExPattern>(std::string(text), type, ignoreCase);
  }
  // Three characters are the least that leave something between the quotes, so a bare pair of
  // quotes becomes a wildcard.
  if (text.size() >= 3 && text.front() == '"' && text.back() == '"')
    return New<TExactPattern>(std::string(text.substr(1, text.size() - 2)), type);
  return New<TWildcardPattern>(std::string(text), type);
}

}  // namespace

std::shared_ptr<TCustomPattern> ParsePatternText(std::string_view pPattern, TPatternType pDefaultPatternType) {
  // Catches only a text without characters; blanks pass here and are refused when the pattern is
  // created from the empty rest.
  if (pPattern.empty()) throw EInvalidArgumentValue("pPattern", "", "");
  // Owns the characters that the view below points into, so it must live until the pattern is
  // built.
  const std::string trimmed = Trim(pPattern);
  std::string_view text = trimmed;
  const bool active = !ConsumePatternMark(text, kUncheckedPatternMark);
  TPatternType type = pDefaultPatternType;
  if (ConsumePatternMark(text, kIncludePatternMark))
    type = TPatternType::ptyInclude;
  else if (ConsumePatternMark(text, kExcludePatternMark))
    type = TPatternType::ptyExclude;
  auto pattern = CreatePatternFromText(text, type);
  pattern->SetActive(active);
  return pattern;
}

std::string PatternsToString(const TPatternArray& pPatterns, const TPatternsToStringRepresentationOptions& pOptions) {
  const TPatternTypes types = pOptions.IncludedPatternTypes();
  const TMetaDataArray& targets = pOptions.IncludedPatternTargets();
  // With exactly one type selected the mark would be the same on each entry. An empty set means
  // both types and therefore keeps the marks.
  const bool oneType = types == TPatternTypes{TPatternType::ptyInclude} || types == TPatternTypes{TPatternType::ptyExclude};
  std::string result;
  for (const std::shared_ptr<IPattern>& pattern : pPatterns) {
    if (pOptions.ActivePatternsOnly() && !pattern->GetActive()) continue;
    if (!targets.empty() && std::find(targets.begin(), targets.end(), pattern->GetTarget()) == targets.end()) continue;
    if (!types.Empty() && !types.Contains(pattern->GetPatternType())) continue;
    if (pOptions.AddUncheckedPrefixForInactivePatterns() && !pattern->GetActive()) result += kUncheckedPatternMark;
    if (!oneType)
      result += pattern->GetPatternType() == TPatternType::ptyExclude ? kExcludePatternMark : kIncludePatternMark;
    result += pattern->ToString();
    result += pOptions.Delimiter();
  }
  // Takes off one delimiter only, as an entry may itself end in the same characters. The check
  // also covers an empty result, where no delimiter was written.
  if (EndsWithPatternText(result, pOptions.Delimiter())) result.resize(result.size() - pOptions.Delimiter().size());
  return result;
}

std::vector<std::string> SplitPatternListText(std::string_view pStrings) {
  std::vector<std::string> parts;
  // For "a;;b" the pieces are "a", an empty one that is skipped, and "b". At the end find gives
  // npos, which min turns into the size, so start moves past it and the loop stops.
  for (std::size_t start = 0; start <= pStrings.size();) {
    const std::size_t end = std::min(pStrings.find(';', start), pStrings.size());
    if (end > start) parts.emplace_back(pStrings.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace qel
