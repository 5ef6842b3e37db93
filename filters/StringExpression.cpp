#include "filters/StringExpression.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <string>
#include <string_view>

#include "columns/MetaDataHelper.h"
#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/text/Placeholders.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"
#include "filters/ExpressionTexts.h"
#include "filters/MatchResult.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TStringExpression);

namespace {

// 1 at start; the product's option defaults set 0.
std::atomic<std::uint8_t> gStringExpressionSubFolderMode{1};

constexpr std::uint8_t kStringExprModeFullPaths = 1;
constexpr std::uint8_t kStringExprModeUnwantedFolders = 2;

bool StringExprOperatorIsKnown(TStringOperator op) noexcept {
  const auto ordinal = static_cast<int>(op);
  return ordinal >= 0 && ordinal <= static_cast<int>(TStringOperator::NotMatchesRegEx);
}

bool StringExprOperatorIsAnyOf(TStringOperator op, std::initializer_list<TStringOperator> operators) noexcept {
  for (const TStringOperator candidate : operators)
    if (candidate == op) return true;
  return false;
}

bool StringExprOperatorHasPattern(TStringOperator op) noexcept {
  using enum TStringOperator;
  return StringExprOperatorIsAnyOf(op, {Matches, MatchesRegEx, NotMatches, NotMatchesRegEx});
}

bool StringExprColumnIsViewType(const TShellColumnId& column, TViewType viewType) noexcept {
  return column == TViewTypeHelper::ToMetaData(viewType);
}

// NUL, TAB, LF, CR, blank and the ASCII punctuation but "+" and "=" (all of them ASCII).
bool StringExprIsDelimiterByte(char c) noexcept {
  return static_cast<unsigned char>(c) < 0x80 && IsWordDelimiter(static_cast<unsigned char>(c), true);
}

// The word delimiters as a regular-expression class (NUL left out).
const std::string& StringExprDelimiterClass() {
  static const std::string delimiterClass = [] {
    TCharSet delimiters;
    for (unsigned char c = 1; c < 0x80; ++c)
      if (IsWordDelimiter(c, true)) delimiters.Include(c);
    return CharSetToString(delimiters);
  }();
  return delimiterClass;
}

std::string StringExprQuotedValue(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value;
  return "\"" + value + "\"";
}

std::string_view StringExprWithoutTrailingDelimiter(std::string_view path) noexcept {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  return path;
}

// Each code point of prefix equals the text's through the simple upper-case
// mapping, the way the finder compares.
bool StringExprStartsWithUpperCase(std::string_view text, std::string_view prefix) noexcept {
  std::size_t textPos = 0;
  for (std::size_t prefixPos = 0; prefixPos < prefix.size();) {
    if (textPos >= text.size()) return false;
    if (UpperCaseChar(Utf8Next(text, textPos)) != UpperCaseChar(Utf8Next(prefix, prefixPos))) return false;
  }
  return true;
}

const char* StringExprJsonOperatorName(TStringOperator op, bool wholeWordOnly) {
  switch (op) {
    case TStringOperator::Equals: return "Equal";
    case TStringOperator::StartsWith: return "StartWith";
    case TStringOperator::Contains:
    case TStringOperator::Matches: return wholeWordOnly ? "Equal" : "Like";
    case TStringOperator::EndsWith: return "EndWith";
    case TStringOperator::MatchesRegEx: return "Match";
    case TStringOperator::NotEquals: return "NotLike";
    case TStringOperator::NotStartsWith: return "NotStartWith";
    case TStringOperator::NotContains: return "NotEqual";
    case TStringOperator::NotEndsWith: return "NotEndWith";
    case TStringOperator::NotMatches: return "NotLike";
    case TStringOperator::NotMatchesRegEx: return "NotMatch";
  }
  throw EUnknownEnumException::CreateFor(op);
}

// The column the index server knows for the expression's column.
TShellColumnId StringExprJsonPropertyColumn(const TShellColumnId& column) {
  if (column == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaAnyParentFolderName) ||
      StringExprColumnIsViewType(column, TViewType::vt_DisplayPath))
    return TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName);
  if (column == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent))
    return TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContentCaseInsensitive);
  return column;
}

}  // namespace

// --- TStringExpressionParameters ---

TStringExpressionParameters TStringExpressionParameters::Create(std::string pValue, TStringOperator pOperator,
                                                                const TShellColumnId& pMetaData,
                                                                bool pNegateCondition, bool pWholeWordOnly,
                                                                bool pCaseSensitive) {
  TStringExpressionParameters parameters;
  parameters.Value = std::move(pValue);
  parameters.Operator = pOperator;
  parameters.MetaData = pMetaData;
  parameters.NegateCondition = pNegateCondition;
  parameters.CaseSensitive = pCaseSensitive;
  parameters.WholeWordOnly = pWholeWordOnly;
  return parameters;
}

TStringExpressionParameters TStringExpressionParameters::CreateForFileContent(std::string pValue,
                                                                              TStringOperator pOperator,
                                                                              TStringOperatorOptions pOperatorOptions,
                                                                              bool pNegateCondition) {
  const bool caseSensitive = pOperatorOptions.Contains(TStringOperatorOption::CaseSensitive);
  const TPatternTarget target =
      caseSensitive ? TPatternTarget::ptaFileContent : TPatternTarget::ptaFileContentCaseInsensitive;
  return Create(std::move(pValue), pOperator, TPatternTargetHelper::ToMetaData(target), pNegateCondition,
                pOperatorOptions.Contains(TStringOperatorOption::WholeWord), caseSensitive);
}

// --- TStringExpression: making, storing ---

void TStringExpression::DeclareProperties(TPropertyTable<TStringExpression>& table) {
  table.Add("Value", &TStringExpression::fValue);
  table.Add("Operator", &TStringExpression::fOperator);
  table.Add("WholeWordOnly", &TStringExpression::fWholeWordOnly);
  table.Add("CaseSensitive", &TStringExpression::fCaseSensitive);
}

TStringExpression::TStringExpression() { TStringExpression::Prepare(); }

TStringExpression::TStringExpression(const TStringExpressionParameters& pParameters)
    : TMetaDataExpression(pParameters.MetaData, pParameters.NegateCondition),
      fValue(pParameters.Value),
      fOperator(pParameters.Operator),
      fWholeWordOnly(pParameters.WholeWordOnly),
      fCaseSensitive(pParameters.CaseSensitive) {
  const std::uint8_t mode = SubFolderMode();
  fCheckSubFolderFullPaths = mode == kStringExprModeFullPaths || mode == kStringExprModeUnwantedFolders;
  fCheckUnwantedFolderMatches = mode == kStringExprModeUnwantedFolders;
  TStringExpression::Prepare();
}

TStringExpression::~TStringExpression() = default;

std::uint8_t TStringExpression::SubFolderMode() noexcept {
  return gStringExpressionSubFolderMode.load(std::memory_order_relaxed);
}

void TStringExpression::SetSubFolderMode(std::uint8_t pMode) {
  if (pMode > kStringExprModeUnwantedFolders)
    throw EInvalidArgumentValue("pMode", std::to_string(pMode), "The sub-folder mode is 0, 1 or 2.");
  gStringExpressionSubFolderMode.store(pMode, std::memory_order_relaxed);
}

bool TStringExpression::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const bool read = TMetaDataExpression::ReadProperties(pReader, pPrefix);
  Prepare();
  return read;
}

void TStringExpression::Prepare() {
  using enum TStringOperator;
  const TShellColumnId column = MetaData();
  fValueForMatching = fValue;
  // Wildcards mean nothing to the plain comparisons of the program's own columns.
  if (TMetaDataHelper::IsViewType(column) &&
      StringExprOperatorIsAnyOf(fOperator, {StartsWith, Contains, EndsWith, NotStartsWith, NotContains, NotEndsWith})) {
    std::erase_if(fValueForMatching, [](char c) { return c == '*' || c == '?'; });
  }
  // The extension column shows the dot: "txt" is meant as ".txt".
  if (StringExprColumnIsViewType(column, TViewType::vt_Extension) &&
      StringExprOperatorIsAnyOf(fOperator, {Equals, StartsWith, NotEquals, NotStartsWith}) &&
      !fValueForMatching.empty() && fValueForMatching.front() != '.') {
    fValueForMatching.insert(0, 1, '.');
  }
  if (!fValueForMatching.empty() && fCheckSubFolderFullPaths) {
    const bool pathColumn = StringExprColumnIsViewType(column, TViewType::vt_FullPath) ||
                            StringExprColumnIsViewType(column, TViewType::vt_DisplayPath);
    fCheckSubFolderFullPaths =
        pathColumn && (StringExprOperatorIsAnyOf(fOperator, {StartsWith, NotStartsWith, Contains, NotContains}) ||
                       StringExprOperatorHasPattern(fOperator));
  }

  fFinder = TUpperCaseFinder(fValueForMatching);
  fPathValueForEquals = std::string(StringExprWithoutTrailingDelimiter(fValueForMatching));
  fColumnIsPath = StringExprColumnIsViewType(column, TViewType::vt_DisplayPath) ||
                  StringExprColumnIsViewType(column, TViewType::vt_FullPath) ||
                  StringExprColumnIsViewType(column, TViewType::vt_DisplayPathWithoutName) ||
                  StringExprColumnIsViewType(column, TViewType::vt_PathWithoutName);
  fColumnIsAnyParentFolder = column == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaAnyParentFolderName);

  // Compiled here, before any search, so that tests only read them. An empty
  // value is no pattern (the pattern classes refuse it); the AND skips such a node.
  fPattern.reset();
  fWholeWordPattern.reset();
  if (fValue.empty()) return;
  if (StringExprOperatorIsAnyOf(fOperator, {Matches, NotMatches})) {
    fPattern = New<TWildcardPattern>(fValue, column, TPatternType::ptyInclude);
    if (fWholeWordOnly) {
      const std::string& delimiters = StringExprDelimiterClass();
      fWholeWordPattern = New<TRegExPattern>("(" + delimiters + "|^)(" + WildcardToRegEx(fValueForMatching) + ")(" +
                                                 delimiters + "|$)",
                                             column, TPatternType::ptyInclude);
    }
  } else if (StringExprOperatorIsAnyOf(fOperator, {MatchesRegEx, NotMatchesRegEx})) {
    fPattern = New<TRegExPattern>(fValue, column, TPatternType::ptyInclude);
  }
}

// --- testing ---

TStringOperator TStringExpression::EffectiveOperator() const {
  // An operator beyond the twelve has no twin; Evaluate answers false for it.
  return Negated() && StringExprOperatorIsKnown(fOperator) ? TStringOperatorHelper::Negate(fOperator) : fOperator;
}

TMatchResultPtr TStringExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  if (Evaluate(pHierarchicalBase, EffectiveOperator())) return MatchResult();
  return RulesOutSubtree(pHierarchicalBase) ? TMatchResult::NeverMatch() : TMatchResult::NoMatch();
}

bool TStringExpression::Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const {
  using enum TStringOperator;
  if (!StringExprOperatorIsKnown(pOperator)) return false;
  if (TStringOperatorHelper::IsNegated(pOperator))
    return !Evaluate(pObjectToEvaluate, TStringOperatorHelper::Negate(pOperator));
  if (pOperator == Matches || pOperator == MatchesRegEx) {
    if (!fPattern || !fPattern->Matches(pObjectToEvaluate, false)) return false;
    if (pOperator == MatchesRegEx || !fWholeWordOnly) return true;
    return fWholeWordPattern && fWholeWordPattern->MatchesString(pObjectToEvaluate.GetFormattedString(MetaData()));
  }
  // One text buffer per thread: items that do not hold their texts reuse it.
  thread_local std::string buffer;
  return CompareText(pObjectToEvaluate.GetFormattedText(MetaData(), buffer), pOperator);
}

bool TStringExpression::CompareText(std::string_view text, TStringOperator op) const {
  using enum TStringOperator;
  bool found = false;
  switch (op) {
    case Equals:
      return fColumnIsPath ? SameTextLocale(StringExprWithoutTrailingDelimiter(text), fPathValueForEquals)
                           : SameTextAscii(text, fValueForMatching);
    case StartsWith:
      if (fValueForMatching.empty()) return true;
      found = fFinder.StartsWith(text);
      break;
    case Contains:
      if (fValueForMatching.empty()) return true;
      found = fFinder.Find(text) != std::string_view::npos;
      break;
    case EndsWith:
      if (fValueForMatching.empty()) return true;
      found = fFinder.EndsWith(text);
      break;
    default: return false;
  }
  return found && (!fWholeWordOnly || IsWholeWordHit(text, op));
}

bool TStringExpression::IsWholeWordHit(std::string_view text, TStringOperator op) const {
  // Hits are searched the way the test found them; a hit may be longer or
  // shorter in bytes than the value (case forms of other lengths).
  const auto delimitedBefore = [text](std::size_t at) { return at == 0 || StringExprIsDelimiterByte(text[at - 1]); };
  const auto delimitedAfter = [text](std::size_t end) {
    return end == text.size() || StringExprIsDelimiterByte(text[end]);
  };
  std::size_t length = 0;
  if (op == TStringOperator::StartsWith) {
    return fFinder.Find(text, 0, &length) == 0 && delimitedAfter(length);
  }
  for (std::size_t at = fFinder.Find(text, 0, &length); at != std::string_view::npos;) {
    const std::size_t end = at + length;
    if (op == TStringOperator::EndsWith) {
      if (end == text.size()) return delimitedBefore(at);
    } else if (delimitedBefore(at) && delimitedAfter(end)) {
      return true;
    }
    (void)Utf8Next(text, at);
    at = fFinder.Find(text, at, &length);
  }
  return false;
}

bool TStringExpression::RulesOutSubtree(const IMetaDataFormatter& item) const {
  using enum TStringOperator;
  const TStringOperator op = EffectiveOperator();
  // A negative test that failed: the item has what the test excludes.
  const bool positive = !TStringOperatorHelper::IsNegated(op);
  if (!fCheckSubFolderFullPaths) {
    return !positive && (fColumnIsAnyParentFolder || (fCheckUnwantedFolderMatches && IsFolder(item)));
  }
  // The full path of everything below the folder begins with the folder's
  // path, so a path that contains (starts with, matches an open-ended pattern)
  // the value passes that on to the whole subtree. The decisions go by the
  // operator the test applies, negation included.
  const auto fullPath = [&item] {
    return item.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
  };
  switch (op) {
    case NotMatches: return fValueForMatching.ends_with('*') || !ContainsWildcard(fValueForMatching);
    case NotMatchesRegEx: return !fValueForMatching.ends_with('$');
    case Matches:
    case MatchesRegEx: return fPattern && !fPattern->FullPathCanBeReached(fullPath());
    case NotStartsWith:
    case NotContains: return true;
    case StartsWith: return !PathPrefixCanBeReached(fullPath());
    default: return false;
  }
}

bool TStringExpression::PathPrefixCanBeReached(std::string_view folderPath) const {
  // The paths below are the folder's path, a delimiter and more; one of them
  // can start with the value only when the value goes on below the folder.
  const std::string_view folder = StringExprWithoutTrailingDelimiter(folderPath);
  if (!StringExprStartsWithUpperCase(fValueForMatching, folder)) return false;
  // The comparison went code point by code point; find where the folder's part of the value ends.
  const std::size_t rest = Utf8Advance(fValueForMatching, 0, Utf8Length(folder));
  return rest < fValueForMatching.size() && (fValueForMatching[rest] == '/' || fValueForMatching[rest] == '\\');
}

// --- texts ---

TStringOperatorOptions TStringExpression::Options() const {
  TStringOperatorOptions options;
  if (fWholeWordOnly) options.Include(TStringOperatorOption::WholeWord);
  if (fCaseSensitive) options.Include(TStringOperatorOption::CaseSensitive);
  return options;
}

std::string TStringExpression::GetDisplayText() const {
  return TMetaDataHelper::GetDisplayName(MetaData()) + " " +
         TStringOperatorHelper::ToDisplayString(EffectiveOperator()) + " " + StringExprQuotedValue(fValue);
}

std::string TStringExpression::ToCanonicalString() const {
  return TMetaDataHelper::GetPropertyName(MetaData()) + " " +
         TStringOperatorHelper::ToPlainString(EffectiveOperator()) + " " + StringExprQuotedValue(fValue);
}

std::string TStringExpression::ToSearchQuery() const {
  // The services search phrases: the value up to its first inner wildcard,
  // every "?" and "." standing for any text. A phrase cannot hold a double quote.
  std::string phrase;
  for (const char c : fValue) {
    if (c == '"') continue;
    phrase += c == '?' || c == '.' ? '*' : c;
  }
  phrase.erase(0, phrase.find_first_not_of('*'));
  if (const std::size_t star = phrase.find('*', 1); phrase.size() > 1 && star != std::string::npos) {
    phrase.resize(star + 1);
  }
  // Nothing left ("*", "*.*"): the term matches everything and sends nothing.
  if (phrase.empty()) return {};
  const TShellColumnId column = MetaData();
  std::string query = SearchQueryPhrase(phrase);
  if (!StringExprColumnIsViewType(column, TViewType::vt_Name) &&
      column != TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName)) {
    query = TMetaDataHelper::GetSearchServiceFieldName(column) + ":" + query;
  }
  if (Negated() != TStringOperatorHelper::IsNegated(fOperator)) query = "NOT (" + query + ")";
  return query;
}

std::string TStringExpression::ToJSON() const {
  return JsonCondition(TMetaDataHelper::GetPropertyName(StringExprJsonPropertyColumn(MetaData())),
                       StringExprJsonOperatorName(EffectiveOperator(), fWholeWordOnly), fValue);
}

// --- the rest of the expression ---

bool TStringExpression::ChecksParentPaths() const {
  return fCheckSubFolderFullPaths || fCheckUnwantedFolderMatches || fColumnIsAnyParentFolder;
}

int TStringExpression::Cost() const {
  constexpr int kParentPathCheckCost = 5;
  return ChecksParentPaths() ? kParentPathCheckCost : TMetaDataExpression::Cost();
}

bool TStringExpression::Equals(const IExpression* pExpression) const {
  if (!TMetaDataExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const IStringExpression*>(pExpression);
  return other != nullptr && other->Value() == fValue && other->Operator() == fOperator;
}

void TStringExpression::Negate() { fOperator = TStringOperatorHelper::Negate(fOperator); }

TExpressionPtr TStringExpression::Clone() const {
  auto clone = New<TStringExpression>(TStringExpressionParameters::Create(fValue, fOperator, MetaData(), Negated(),
                                                                          fWholeWordOnly, fCaseSensitive));
  clone->SetActive(GetActive());
  return clone;
}

}  // namespace qel
