/*
 * Turns the state of the search box into the options of one engine search. The query, the file
 * groups, the size and date bounds and the content text become children of one AND, while matching
 * filter flags are set on top of the engine's root flags. ReadSearchEngineState supplies those
 * root flags and the search paths, so it has to run before Compose or Build. Compose does the work
 * and hands out copies of the expressions; Build packs its result into the options object.
 */
#include "ui/searchbox/SearchRequest.h"

#include <typeinfo>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/containers/ConcurrentList.h"
#include "filters/ContentExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/NumericExpressions.h"
#include "filters/StringExpression.h"

namespace qel {

namespace {

// Trimming as the search box trims: every character up to the blank.
std::string_view SearchRequestTrimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  // A view into the caller's text, valid only as long as that text lives. The casts to unsigned
  // char matter: where char is signed, UTF-8 bytes above 127 would compare as negative and be
  // trimmed away.
  return text;
}

// The engine gets copies: the state's expressions stay the presenter's.
TExpressionPtr SearchRequestCloneOf(const TExpressionPtr& expression) {
  // Null means no such filter and stays null; an expression that cannot be cloned throws instead
  // of being shared with the engine.
  if (!expression) return nullptr;
  const auto cloneable = std::dynamic_pointer_cast<ICloneable<IExpression>>(expression);
  if (!cloneable) throw ENotSupportedException("The expression cannot be copied: " + expression->ToString());
  return cloneable->Clone();
}

// An active filter with an unrestricted range narrows nothing, so it gets neither an expression
// nor a filter flag.
bool SearchRequestDateFilterRestricts(const TSearchBoxDateFilter& filter) {
  return filter.Active && !filter.Range.Equals(TTimespan::Unrestricted());
}

TExpressionPtr SearchRequestFileGroups(const TSearchBoxState& state) {
  if (!state.FileGroupsChecked) return nullptr;
  const auto groups = New<TExpressionOr>();
  for (const TSearchBoxFileGroupItem& item : state.FileGroupItems)
    if (item.Checked && item.Tag > 0)
      groups->Add(New<TFileTypeGroupExpression>(item.Caption, TStringOperator::Equals, false));
  // With no usable item checked the result is null rather than an empty OR, so the groups add no
  // condition to the search.
  if (groups->Count() == 0) return nullptr;
  return groups;
}

// Tests whether a bound is present, not its value, so a bound of 0 still yields an expression.
TExpressionPtr SearchRequestSizeBound(const std::optional<std::int64_t>& bound, TOperator op) {
  if (!bound) return nullptr;
  return New<TNumericExpression>(TViewTypeHelper::ToMetaData(TViewType::vt_Size), op, *bound, false);
}

TExpressionPtr SearchRequestDate(const TSearchBoxDateFilter& filter, TViewType column) {
  if (!SearchRequestDateFilterRestricts(filter)) return nullptr;
  return New<TTimespanExpression>(filter.Range, TViewTypeHelper::ToMetaData(column), false);
}

bool SearchRequestHoldsRegex(const TExpressionPtr& expression) {
  if (!expression) return false;
  bool found = false;
  TExpressionHelper::ForEachExpression(expression, [&found](const TExpressionPtr& node) {
    // Exactly the plain string test: its subclasses (file types, content)
    // use the operator for other things.
    if (!node) return;
    const IExpression& expression = *node;
    if (typeid(expression) != typeid(TStringExpression)) return;
    const auto& text = dynamic_cast<const TStringExpression&>(expression);
    if (TStringOperatorHelper::IsRegEx(text.Operator())) found = true;
  });
  return found;
}

// Every active exclude pattern's expression under one AND; none when the
// exclude filter is off.
TExpressionPtr SearchRequestExclude(const TSearchBoxState& state) {
  if (!state.ExcludeFilterEnabled) return nullptr;
  const auto exclude = New<TExpressionAnd>();
  if (state.ExcludePatterns)
    for (const auto& pattern : state.ExcludePatterns->GetActive()->GetPatterns())
      if (const TExpressionPtr expression = pattern->ToExpression()) exclude->Add(expression);
  // When the filter is on but has no active patterns this is an empty AND, not null.
  return exclude;
}

}  // namespace

// Leaves SearchPaths non-null even when the engine has no options or its options have no paths; an
// empty list takes their place.
TSearchEngineState ReadSearchEngineState(IMftSearch& pEngine) {
  TSearchEngineState state;
  if (const auto options = pEngine.GetSearchOptions()) state.SearchPaths = options->GetSearchPaths();
  if (!state.SearchPaths) state.SearchPaths = TConcurrentList<std::string>::CreateList();
  state.RootFilterFlags = pEngine.GetUsedRootFilterFlags();
  return state;
}

// Only the ends are trimmed. The text ";/" is invalid, but a quote, a blank and a slash form a
// valid query, because the inner blank is outside the rejected set.
bool IsInvalidSearchPattern(std::string_view pText) {
  const std::string_view trimmed = SearchRequestTrimmed(pText);
  if (trimmed.empty()) return true;
  return trimmed.find_first_not_of("\"/;") == std::string_view::npos;
}

// Text left in a hidden content field is ignored. The text is not trimmed here, so blanks alone
// make a visible field active.
bool IsContentFieldActive(const TSearchBoxState& pState) {
  return pState.ContentFieldVisible && !pState.ContentText.empty();
}

// Dates count as soon as they are active, even with an unrestricted range, unlike in the request
// itself. The exclude filter and the choice of files or folders do not count.
bool HasActiveSearchFilter(const TSearchBoxState& pState) {
  return pState.MinSize || pState.MaxSize || pState.DateAccessed.Active || pState.DateCreated.Active ||
         pState.DateModified.Active || pState.FileGroupsChecked;
}

TSearchRequestBuilder::TSearchRequestBuilder(IExpressionParser& pQueryParser, IExpressionParser& pContentParser)
    : fQueryParser(pQueryParser), fContentParser(pContentParser) {}

TExpressionPtr TSearchRequestBuilder::ParseQuery(const TSearchBoxState& pState) const {
  // A blank query next to a filter means everything that passes the filter: an empty text with
  // MinSize 1024 is parsed as "*". Without a filter or content text the query reaches the parser
  // unchanged, so an empty box does not turn into a search for everything.
  const bool useAll =
      IsInvalidSearchPattern(pState.QueryText) && (IsContentFieldActive(pState) || HasActiveSearchFilter(pState));
  return fQueryParser.Parse(useAll ? std::string("*") : pState.QueryText);
}

// Parses through ParseQuery just as Compose does, so for the same state the answer agrees with the
// RegexSearch flag.
bool TSearchRequestBuilder::CheckInputForRegex(const TSearchBoxState& pState) const {
  return SearchRequestHoldsRegex(ParseQuery(pState));
}

TSearchRequestParts TSearchRequestBuilder::Compose(const TSearchBoxState& pState,
                                                  const TSearchEngineState& pEngine) const {
  const auto search = New<TExpressionAnd>();
  // The helpers return null for "no restriction", and skipping null here lets each of them be
  // passed on unchecked.
  const auto addChild = [&search](const TExpressionPtr& child) {
    if (child) search->Add(child);
  };
  const TExpressionPtr query = ParseQuery(pState);
  addChild(query);
  addChild(SearchRequestFileGroups(pState));
  addChild(SearchRequestSizeBound(pState.MinSize, TOperator::LargerOrEqual));
  addChild(SearchRequestSizeBound(pState.MaxSize, TOperator::SmallerOrEqual));
  addChild(SearchRequestDate(pState.DateAccessed, TViewType::vt_LastAccess));
  addChild(SearchRequestDate(pState.DateCreated, TViewType::vt_CreationDate));
  addChild(SearchRequestDate(pState.DateModified, TViewType::vt_LastChange));
  // Evaluated once and used for both the expression and the FileContentFilter flag, so the two
  // cannot disagree.
  const bool contentActive = IsContentFieldActive(pState);
  if (contentActive) addChild(fContentParser.Parse(pState.ContentText));

  TSearchFlags flags;
  if (pState.WaitForMft) flags.Include(TSearchFlag::WaitForMft);
  if (pState.MatchNormalizedText) flags.Include(TSearchFlag::MatchNormalizedText);

  // Starts from the engine's root flags and only ever adds to them, so the choice of roots
  // survives each new request.
  TSearchFilterFlags filterFlags = pEngine.RootFilterFlags;
  const auto setIf = [&filterFlags](bool condition, TSearchFilterFlag flag) {
    if (condition) filterFlags.Include(flag);
  };
  setIf(pState.IncludeFiles, TSearchFilterFlag::FilesFilter);
  setIf(pState.IncludeFolders, TSearchFilterFlag::FoldersFilter);
  // Follows the checkbox alone, so the flag is set even if no item contributed a group.
  setIf(pState.FileGroupsChecked, TSearchFilterFlag::FileGroupFilter);
  setIf(pState.MinSize.has_value(), TSearchFilterFlag::MinSizeFilter);
  setIf(pState.MaxSize.has_value(), TSearchFilterFlag::MaxSizeFilter);
  setIf(SearchRequestDateFilterRestricts(pState.DateAccessed), TSearchFilterFlag::DateAccessedFilter);
  setIf(SearchRequestDateFilterRestricts(pState.DateCreated), TSearchFilterFlag::DateCreatedFilter);
  setIf(SearchRequestDateFilterRestricts(pState.DateModified), TSearchFilterFlag::DateModifiedFilter);
  setIf(contentActive, TSearchFilterFlag::FileContentFilter);
  // Marks only an exclude filter that differs from the default patterns; the default ones are
  // still applied below, without this flag.
  setIf(pState.ExcludeFilterEnabled && (!pState.ExcludePatterns || !pState.ExcludePatterns->IsDefault()),
        TSearchFilterFlag::CustomExcludeFilter);
  // Looks at the parsed query only; a regular expression in the content text does not set this
  // flag.
  setIf(SearchRequestHoldsRegex(query), TSearchFilterFlag::RegexSearch);

  // Runs before the text is tested for emptiness and before the copies are made, so both work on
  // the flattened tree.
  search->Flatten(true);

  // Without a search filter nothing is looked for, so nothing is excluded.
  const TExpressionPtr exclude = search->ToString().empty() ? nullptr : SearchRequestExclude(pState);

  // A state that was not filled by ReadSearchEngineState may hold no list, so null is replaced by
  // an empty one here too.
  TSearchPaths paths = pEngine.SearchPaths ? pEngine.SearchPaths : TConcurrentList<std::string>::CreateList();
  return {SearchRequestCloneOf(search), SearchRequestCloneOf(exclude), SearchRequestCloneOf(pState.ContentIncludeFilter),
          std::move(paths), flags, filterFlags};
}

std::shared_ptr<TMftSearchOptions> TSearchRequestBuilder::Build(const TSearchBoxState& pState,
                                                                const TSearchEngineState& pEngine) const {
  // Parts is a local result used once, so its expressions and paths can be moved into the options
  // without another copy.
  TSearchRequestParts parts = Compose(pState, pEngine);
  return New<TMftSearchOptions>(std::move(parts.SearchFilter), std::move(parts.ExcludeFilter),
                                std::move(parts.ContentFilter), std::move(parts.SearchPaths), parts.Flags,
                                parts.FilterFlags);
}

}  // namespace qel
