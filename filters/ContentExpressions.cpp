/*
 * Implements three filter conditions: text inside a file, membership in a named file type group,
 * and the names of parent folders. Each derives its working state from its value in Prepare, which
 * the constructors run, and then answers Evaluate for single items from that state. The first two
 * can also describe themselves to search services as query text or JSON, where an empty result
 * stands for no restriction. Negative operators are answered by inverting the positive test, and a
 * clone is rebuilt from the parameters, so it prepares its own state.
 */
#include "filters/ContentExpressions.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/streams/HandleStream.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "core/threading/CancellationToken.h"
#include "filters/ExpressionTexts.h"
#include "filters/FileContentSearch.h"
#include "filters/FileGroupPattern.h"
#include "filters/FileTypeGroups.h"
#include "filters/MatchResult.h"
#include "filters/PatternModel.h"
#include "filters/WildcardPattern.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TFileContentExpression);
QEL_REGISTER_PERSISTENT_CLASS(TFileTypeGroupExpression);
QEL_REGISTER_PERSISTENT_CLASS(TParentFolderNameExpression);

namespace {

// The error numbers a content test reports, as the search work items and the
// user see them.
constexpr std::uint32_t kContentOfflineError = 4350;
// Covers both a file stream that failed and an item whose content cannot be reached at all.
constexpr std::uint32_t kContentUnreachableError = 1;
constexpr std::uint32_t kContentSystemError = 32;

TShellColumnId ContentExprTargetColumn(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

TShellColumnId ContentExprViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// An item without a place in a scanned hierarchy has no prefix and therefore does not count as a
// file system object.
std::string ContentExprProtocolPrefix(const IMetaDataFormatter& item) {
  const auto* scanned = dynamic_cast<const IHierarchicalBase*>(&item);
  return scanned != nullptr ? scanned->GetProtocolPrefix() : std::string();
}

// Items of the file system, WebDAV folders and mounted virtual disks are
// read through their full path.
bool ContentExprIsFileSystemObject(const IMetaDataFormatter& item) {
  // The prefixes are compared whole and with exact case, colon included.
  const std::string prefix = ContentExprProtocolPrefix(item);
  return prefix == "file:" || prefix == "webdav:" || prefix == "vdisk:";
}

[[noreturn]] void RaiseContentTargetNotSupported() {
  throw EOSError(Translate("This scan target is not supported by the content search."), kContentUnreachableError);
}

// A phrase of the search services' query language ends at a blank, and
// quotes and brackets belong to the language itself.
bool ContentExprNeedsPhrase(std::string_view value) {
  return value.find_first_of(" \t\r\n\"()") != std::string_view::npos;
}

// A file-group mask as the remote forms name it: without one leading "*",
// then without one leading ".".
std::string FileGroupExprRemoteMask(std::string_view mask) {
  if (mask.starts_with('*')) mask.remove_prefix(1);
  if (mask.starts_with('.')) mask.remove_prefix(1);
  return std::string(mask);
}

// A wildcard pattern over a ";"-separated list of masks taken as they are
// (no word or path conversion of typed texts), as a group's masks are.
class TFileGroupMasksPattern final : public TWildcardPattern {
 public:
  TFileGroupMasksPattern(const std::string& pMasks, const TShellColumnId& pPatternTarget) {
    // In the body of this constructor the object already has its final type, so virtual calls made
    // from Initialize reach the override below.
    Initialize(pMasks, pPatternTarget, TPatternType::ptyInclude);
  }

 protected:
  void UpdateMembers() override {
    // The base goes first and prepares the masks its own way; the raw list then replaces its
    // result. In the other order the conversion would win.
    TWildcardPattern::UpdateMembers();
    UseConvertedMasks(GetPattern());
  }
};

}  // namespace

// --- TFileContentExpression ---

TFileContentExpression::TFileContentExpression() : fCancellationToken(New<TCancellationToken>()) {
  // Inside a constructor no override of a derived class would be called; the qualified name makes
  // that plain.
  TFileContentExpression::Prepare();
}

TFileContentExpression::TFileContentExpression(const TStringExpressionParameters& pParameters)
    : TStringExpression(pParameters), fCancellationToken(New<TCancellationToken>()) {
  TFileContentExpression::Prepare();
}

// Splits a value of the form "{a;b}" into "a" and "b". Other values are one term as they stand:
// "a;b" has no braces and "{abc}" has no semicolon, so both are searched literally. Empty parts
// are kept: "{a;}" gives "a" and an empty term.
std::vector<std::string> TFileContentExpression::SearchTerms(std::string_view pValue) {
  if (pValue.size() < 2 || !pValue.starts_with('{') || !pValue.ends_with('}') ||
      pValue.find(';') == std::string_view::npos)
    return {std::string(pValue)};
  std::vector<std::string> terms;
  const std::string_view inner = pValue.substr(1, pValue.size() - 2);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = inner.find(';', start);
    terms.emplace_back(inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // The part behind the last semicolon has no end mark; it is added above before the loop stops.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return terms;
}

void TFileContentExpression::Prepare() {
  TStringExpression::Prepare();
  // The column is fixed here, whatever column the parameters named.
  SetMetaData(ContentExprTargetColumn(TPatternTarget::ptaFileContent));
  // The terms are a derived copy of the value, so a changed value takes effect after Prepare has
  // run again.
  fTerms = SearchTerms(Value());
}

// Reads the item's content for the test. An item that cannot be read raises an error instead of
// answering false, because the negative operators would turn that false into a match.
bool TFileContentExpression::Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const {
  // A folder has no content: not even a negative test matches it.
  if (IsFolder(pObjectToEvaluate)) return false;
  if (IsOffline(pObjectToEvaluate)) {
    const TQELCommonGlobalOptions* options = TQELCommonGlobalOptions::Instance();
    // Without options the cautious choice applies: the file is not downloaded.
    if (options == nullptr || options->GetDoNotDownloadOfflineFiles())
      throw EOSError(Translate("Cloud storage file cannot be accessed without downloading and will be skipped"),
                     kContentOfflineError);
  }
  try {
    // The negative operators invert the finished answer, while exceptions pass by the inversion.
    switch (pOperator) {
      case TStringOperator::Contains: return ContentContains(pObjectToEvaluate);
      case TStringOperator::NotContains: return !ContentContains(pObjectToEvaluate);
      case TStringOperator::MatchesRegEx: return ContentMatchesRegEx(pObjectToEvaluate);
      case TStringOperator::NotMatchesRegEx: return !ContentMatchesRegEx(pObjectToEvaluate);
      default: break;
    }
  } catch (const EFileStreamError& error) {
    // Both handlers translate to one exception type, so that callers get an error number with the
    // message, whichever layer failed.
    throw EOSError(error.what(), kContentUnreachableError);
  } catch (const std::system_error& error) {
    throw EOSError(error.what(), kContentSystemError);
  }
  // Reached through the default branch alone, since the other cases return or throw.
  throw sys::ENotImplemented(Translate(
      "Only \"Contains\", \"Not Contains\" \"Matches RegEx\" and \"Not Matches RegEx\" are supported at the moment"));
}

// Tries the ways to the content in a fixed order: the full path for file system objects, then a
// stream offered by the item, then a local copy. An item that offers none of them raises an error.
bool TFileContentExpression::ContentContains(const IMetaDataFormatter& item) const {
  const bool ignoreCase = !CaseSensitive();
  if (ContentExprIsFileSystemObject(item)) {
    return TFileContentSearch::FileContains(item.GetFormattedString(ContentExprViewColumn(TViewType::vt_FullPath)),
                                            fTerms, ignoreCase, WholeWordOnly(), fCancellationToken);
  }
  // Opening a stream or making a local copy changes the item's own state.
  auto& source = const_cast<IMetaDataFormatter&>(item);
  // Asked before the temporary file, so an item that offers both is read without a local copy.
  if (auto* streamSource = dynamic_cast<IContentStream*>(&source)) {
    const std::unique_ptr<TStream> stream = streamSource->OpenContentStream();
    return TFileContentSearch::FileContains(*stream,
                                            item.GetFormattedString(ContentExprViewColumn(TViewType::vt_Extension)),
                                            fTerms, ignoreCase, WholeWordOnly(), fCancellationToken);
  }
  if (auto* temporaryFile = dynamic_cast<ITemporaryFile*>(&source)) {
    return TFileContentSearch::FileContains(temporaryFile->GetFilePath(), fTerms, ignoreCase, WholeWordOnly(),
                                            fCancellationToken);
  }
  RaiseContentTargetNotSupported();
}

// Matches the whole value as one expression; the "{a;b}" splitting applies to the contains test,
// not here. An item that offers nothing but a stream is refused, since a file name is needed.
bool TFileContentExpression::ContentMatchesRegEx(const IMetaDataFormatter& item) const {
  // The expression is matched against a local file: the item's own or its local copy.
  std::string fileName;
  if (ContentExprIsFileSystemObject(item)) {
    fileName = item.GetFormattedString(ContentExprViewColumn(TViewType::vt_FullPath));
  } else if (auto* temporaryFile = dynamic_cast<ITemporaryFile*>(&const_cast<IMetaDataFormatter&>(item))) {
    fileName = temporaryFile->GetFilePath();
  } else {
    RaiseContentTargetNotSupported();
  }
  return TFileContentSearch::ContentMatchesRegEx(fileName, !CaseSensitive(), Value(), fCancellationToken);
}

TMatchResultPtr TFileContentExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  // Unlike a folder's name or path, its (absent) content is no hint about
  // the files below it, so a failed test never rules out a subtree.
  return Evaluate(pHierarchicalBase, EffectiveOperator()) ? MatchResult() : TMatchResult::NoMatch();
}

// For "report" the result is (body:report* OR contents:report*), and with whole words the stars
// are left out. An empty value or "*" restricts nothing and gives an empty query.
std::string TFileContentExpression::ToSearchQuery() const {
  const std::string& value = Value();
  if (value.empty() || value == "*") return {};
  // A value of several words is searched as a phrase, without prefix matching.
  const std::string term =
      ContentExprNeedsPhrase(value) ? SearchQueryPhrase(value) : value + (WholeWordOnly() ? "" : "*");
  std::string query = "(body:" + term + " OR contents:" + term + ")";
  // Negated() and a negative operator cancel each other: a negated "not contains" is sent without
  // NOT.
  if (Negated() != TStringOperatorHelper::IsNegated(Operator())) query = "NOT (" + query + ")";
  return query;
}

std::string TFileContentExpression::ToKeywordQuery() const {
  const std::string& value = Value();
  if (value.empty() || value == "*") return {};
  // Here the term goes through SearchQueryPhrase in each case, and the star for prefix matching is
  // put inside it. Values of several words and whole-word searches go without the star.
  const std::string term =
      SearchQueryPhrase(ContentExprNeedsPhrase(value) || WholeWordOnly() ? value : value + "*");
  std::string query = "(body:" + term + " OR contents:" + term + ")";
  if (Negated() != TStringOperatorHelper::IsNegated(Operator())) query = "NOT (" + query + ")";
  return query;
}

// The base comparison is extended by the two options that change what a content search finds.
bool TFileContentExpression::Equals(const IExpression* pExpression) const {
  if (!TStringExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const IStringExpression*>(pExpression);
  return other != nullptr && other->CaseSensitive() == CaseSensitive() && other->WholeWordOnly() == WholeWordOnly();
}

TExpressionPtr TFileContentExpression::Clone() const {
  auto clone = New<TFileContentExpression>(TStringExpressionParameters::Create(
      Value(), Operator(), MetaData(), Negated(), WholeWordOnly(), CaseSensitive()));
  // The active state is not among the creation parameters and has to be carried over by hand. The
  // cancellation token is not carried over: the clone gets its own.
  clone->SetActive(GetActive());
  return clone;
}

// --- TFileTypeGroupExpression ---

TFileTypeGroupExpression::TFileTypeGroupExpression() { TFileTypeGroupExpression::Prepare(); }

TFileTypeGroupExpression::TFileTypeGroupExpression(const std::string& pValue, TStringOperator pOperator, bool pNegate)
    : TStringExpression(TStringExpressionParameters::Create(
          pValue, pOperator, ContentExprTargetColumn(TPatternTarget::ptaFileType), pNegate, false, false)) {
  TFileTypeGroupExpression::Prepare();
}

// Looks the group up and copies its masks for the remote forms. The fields are reset first because
// Prepare can run again with another value, and leftovers of the old group would mix with the new
// one.
void TFileTypeGroupExpression::Prepare() {
  TStringExpression::Prepare();
  fIsFallbackGroup = false;
  fGroupPattern.reset();
  fRemoteGroupFound = false;
  fRemoteMasks.clear();
  // No group has an empty name; an AND skips such a node.
  if (Value().empty()) return;

  const std::shared_ptr<IFileTypeGroups> groups = CurrentFileTypeGroups();
  const std::shared_ptr<IFileTypeGroup> group = groups ? groups->FindGroup(Value()) : nullptr;
  if (group && group->IsAllFiles()) {
    // The fallback group takes what the others leave, testing names and
    // extensions as they do.
    fIsFallbackGroup = true;
    std::string masks;
    // With the groups "*.jpg;*.png" and "*.txt" the list becomes "*.jpg;*.png;*.txt", and the
    // fallback group is whatever matches none of them.
    for (const std::shared_ptr<IFileTypeGroup>& other : groups->ToArray()) {
      if (other->IsAllFiles()) continue;
      for (const std::string& mask : other->GetPatterns().Strings()) {
        if (!masks.empty()) masks += ';';
        masks += mask;
        fRemoteMasks.push_back(mask);
      }
    }
    // If the other groups have no masks, no pattern is made. Evaluate then finds no item inside
    // the masks, so the fallback group takes them all.
    if (!masks.empty())
      fGroupPattern = New<TFileGroupMasksPattern>(masks, ContentExprTargetColumn(TPatternTarget::ptaFileType));
    fRemoteGroupFound = true;
    return;
  }
  // Also built for a value that names no known group; the remote forms then use the value itself
  // as a mask.
  fGroupPattern =
      New<TFileGroupPattern>(Value(), ContentExprTargetColumn(TPatternTarget::ptaFileType), TPatternType::ptyInclude);
  if (group) {
    fRemoteGroupFound = true;
    fRemoteMasks = group->GetPatterns().Strings();
  }
}

bool TFileTypeGroupExpression::Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const {
  switch (pOperator) {
    case TStringOperator::Equals: {
      // Without a pattern nothing is inside the masks: an empty value equals no file, while the
      // fallback group turns the same answer into a match.
      const bool inMasks = fGroupPattern && fGroupPattern->Matches(pObjectToEvaluate, false);
      return fIsFallbackGroup ? !inMasks : inMasks;
    }
    // Going through the positive case keeps the inversion for the fallback group in one place.
    case TStringOperator::NotEquals: return !Evaluate(pObjectToEvaluate, TStringOperator::Equals);
    default: break;
  }
  throw EInvalidArgumentValue(
      Translate("This type of expression can only be executed for operators \"Equals\" and \"Not Equals\""));
}

// Tells whether the remote forms must exclude the masks. Negation and the fallback group each turn
// the test round, and together they cancel out: "not equals" on the fallback group selects the
// files inside the other groups' masks.
bool TFileTypeGroupExpression::SelectsOutsideMasks() const {
  const bool negative = Negated() != TStringOperatorHelper::IsNegated(Operator());
  return negative != fIsFallbackGroup;
}

// Joins the masks with OR and puts NOT before the whole if files outside them are wanted. For a
// group with "*.jpg" and "*.tx?" the terms name "jpg" and "tx*".
std::string TFileTypeGroupExpression::ToSearchQuery() const {
  // A value that names no group is taken as a mask itself.
  const std::vector<std::string> masks = fRemoteGroupFound ? fRemoteMasks : std::vector<std::string>{Value()};
  const std::string field = TMetaDataHelper::GetSearchServiceFieldName(MetaData());
  std::string terms;
  for (const std::string& typed : masks) {
    const std::string mask = Trim(typed);
    // A bare "*" or an empty mask names nothing to search for and is left out of the terms.
    if (mask.empty() || mask == "*") continue;
    std::string name = FileGroupExprRemoteMask(mask);
    // The query knows the star as its one wildcard here, so "?" is sent as the wider "*".
    std::replace(name.begin(), name.end(), '?', '*');
    if (!terms.empty()) terms += " OR ";
    terms += field + ":" + SearchQueryPhrase(name);
  }
  // No mask to name: the test takes every file or none; the query can only say "every".
  if (terms.empty()) return {};
  const std::string query = "(" + terms + ")";
  return SelectsOutsideMasks() ? "NOT (" + query + ")" : query;
}

// Gives the same test as ToSearchQuery in JSON form, with one condition for each mask. "?" is kept
// here, and the operator depends on whether wildcards are left once the leading "*" and "." are
// gone: "*.txt" is compared with Equal, "*.tx?" with Like.
std::string TFileTypeGroupExpression::ToJSON() const {
  const std::vector<std::string> masks = fRemoteGroupFound ? fRemoteMasks : std::vector<std::string>{Value()};
  const bool outside = SelectsOutsideMasks();
  const std::string property = JsonEscaped(TMetaDataHelper::GetPropertyName(MetaData()));
  std::vector<std::string> conditions;
  for (const std::string& typed : masks) {
    const std::string mask = Trim(typed);
    if (mask.empty() || mask == "*") continue;
    const std::string name = FileGroupExprRemoteMask(mask);
    const bool wildcard = name.find_first_of("*?") != std::string::npos;
    const char* op = outside ? (wildcard ? "NotLike" : "NotEqual") : (wildcard ? "Like" : "Equal");
    conditions.push_back(FormatPlaceholders(R"({ "property": "{0}", "operator": "{1}", "value": "{2}" })", property, op,
                                            JsonEscaped(name)));
  }
  if (conditions.empty()) return {};
  // A single condition stands alone, without a surrounding "or" or "and".
  if (conditions.size() == 1) return conditions.front();
  // Any of the masks; outside all of them when the test excludes them.
  std::string joined;
  for (const std::string& condition : conditions) joined += (joined.empty() ? "" : ",") + condition;
  // Excluding turns the join round as well: being outside all masks means that the first and the
  // second and the others fail, hence "and" with the negative operators.
  return std::string(outside ? R"({ "and": [ )" : R"({ "or": [ )") + joined + " ] }";
}

TExpressionPtr TFileTypeGroupExpression::Clone() const {
  // The constructor looks the group up afresh, so a clone follows the groups as they are now,
  // which may differ from those this object was prepared with.
  auto clone = New<TFileTypeGroupExpression>(Value(), Operator(), Negated());
  clone->SetActive(GetActive());
  return clone;
}

// --- TParentFolderNameExpression ---

TParentFolderNameExpression::TParentFolderNameExpression() { TParentFolderNameExpression::Prepare(); }

// Whether one parent or any of them is tested is not kept in a field of its own but in the choice
// of column, from which AnyParent reads it back.
TParentFolderNameExpression::TParentFolderNameExpression(const std::string& pValue, TStringOperator pOperator,
                                                         bool pAnyParent, bool pNegateCondition)
    : TStringExpression(TStringExpressionParameters::Create(
          pValue, pOperator,
          ContentExprTargetColumn(pAnyParent ? TPatternTarget::ptaAnyParentFolderName
                                             : TPatternTarget::ptaParentFolderName),
          pNegateCondition, false, false)) {
  TParentFolderNameExpression::Prepare();
}

bool TParentFolderNameExpression::AnyParent() const {
  return MetaData() == ContentExprTargetColumn(TPatternTarget::ptaAnyParentFolderName);
}

// Turns the name operators into patterns. For "src" the masks are "src*" for starts with, "*src"
// for ends with and "*src*" for contains; negative operators share the pattern of their positive
// twins.
void TParentFolderNameExpression::Prepare() {
  TStringExpression::Prepare();
  fNamePattern.reset();
  const std::string& value = Value();
  const TShellColumnId column = MetaData();
  const auto wildcard = [&column](bool starBefore, bool starAfter, const std::string& text) {
    std::string mask = text;
    // A star already in place is not doubled. An empty value ends up as "*", even for contains,
    // because the star added at the end also counts as one at the start.
    if (starAfter && !mask.ends_with('*')) mask += '*';
    if (starBefore && !mask.starts_with('*')) mask.insert(0, 1, '*');
    return std::shared_ptr<IPattern>(New<TWildcardPattern>(mask, column, TPatternType::ptyInclude));
  };
  switch (Operator()) {
    case TStringOperator::Equals:
    case TStringOperator::NotEquals: fNamePattern = New<TExactPattern>(value, column, TPatternType::ptyInclude); break;
    case TStringOperator::StartsWith:
    case TStringOperator::NotStartsWith: fNamePattern = wildcard(false, true, value); break;
    case TStringOperator::EndsWith:
    case TStringOperator::NotEndsWith: fNamePattern = wildcard(true, false, value); break;
    case TStringOperator::Contains:
    case TStringOperator::NotContains: fNamePattern = wildcard(true, true, value); break;
    default: break;  // the pattern operators use the string pattern
  }
}

std::shared_ptr<IPattern> TParentFolderNameExpression::GetPattern() const {
  // For operators without a name pattern the base class supplies its own.
  return fNamePattern ? fNamePattern : TStringExpression::GetPattern();
}

// Answers the four positive name operators from the prepared pattern. That pattern was built for
// Operator(), so pOperator is expected to be the same operator or its twin: an expression made for
// starts with would still test "src*" when asked for contains.
bool TParentFolderNameExpression::Evaluate(const IMetaDataFormatter& pObjectToEvaluate,
                                           TStringOperator pOperator) const {
  switch (pOperator) {
    case TStringOperator::Equals:
    case TStringOperator::StartsWith:
    case TStringOperator::Contains:
    // If the expression was prepared for another kind of operator there is no name pattern, and
    // the answer is false.
    case TStringOperator::EndsWith: return fNamePattern && fNamePattern->Matches(pObjectToEvaluate, false);
    default: break;
  }
  // The negative operators come back here for their positive twins.
  return TStringExpression::Evaluate(pObjectToEvaluate, pOperator);
}

TExpressionPtr TParentFolderNameExpression::Clone() const {
  // AnyParent() translates the column back into the flag the constructor takes, so the clone tests
  // the same column.
  auto clone = New<TParentFolderNameExpression>(Value(), Operator(), AnyParent(), Negated());
  clone->SetActive(GetActive());
  return clone;
}

}  // namespace qel
