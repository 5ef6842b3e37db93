#pragma once
// From the search box's state to one search request for the engine: the
// query, the file-type groups, the size and date filters and the content
// field become one flattened AND; the exclude patterns and the options'
// content include filter come with it, each handed over as a clone so that
// later edits of the filter state leave the running search alone. Pure: the
// presenter reads its controls and options into TSearchBoxState and hands the
// result to the engine itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/Timespan.h"
#include "filters/ExpressionInterfaces.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/MftSearchOptions.h"
#include "product/OptionsInterfaces.h"
#include "query/ParsingInterfaces.h"

namespace qel {

// One item of the file-type gallery. The file-type items carry a tag above 0
// (100 + the group's index); the trailing item that opens the file-type
// settings does not.
struct TSearchBoxFileGroupItem {
  std::string Caption;
  int Tag = 0;
  bool Checked = false;
};

// One of the three date filters: whether it is switched on, and the range its
// popup holds.
struct TSearchBoxDateFilter {
  bool Active = false;
  TTimespan Range = TTimespan::Unrestricted();
};

// Everything a search request is made of, as the presenter reads it from its
// edits, its gallery and date/size actions and the options.
struct TSearchBoxState {
  std::string QueryText;
  bool ContentFieldVisible = true;
  std::string ContentText;

  // The gallery's own check: the file-type filter is on.
  bool FileGroupsChecked = false;
  std::vector<TSearchBoxFileGroupItem> FileGroupItems;

  // Bytes; empty leaves that side of the range open.
  std::optional<std::int64_t> MinSize;
  std::optional<std::int64_t> MaxSize;

  TSearchBoxDateFilter DateAccessed;
  TSearchBoxDateFilter DateCreated;
  TSearchBoxDateFilter DateModified;

  bool IncludeFiles = true;
  bool IncludeFolders = false;
  bool ExcludeFilterEnabled = true;
  // None counts as an empty list.
  std::shared_ptr<tolvane::IExcludePatterns> ExcludePatterns;
  // The file extensions searched for content; none when there is no such filter.
  TExpressionPtr ContentIncludeFilter;

  bool WaitForMft = false;
  bool MatchNormalizedText = false;
};

// What the request takes from the engine: the search paths of its current
// request (the same list object, which the drive list keeps) and the kinds of
// root those paths lie on.
struct TSearchEngineState {
  TSearchPaths SearchPaths;
  TSearchFilterFlags RootFilterFlags;
};

// The engine's current search paths (a new empty list when it has no request)
// and its root kinds.
[[nodiscard]] TSearchEngineState ReadSearchEngineState(IMftSearch& pEngine);

// True for a text that is empty or blank after trimming, or that holds only
// '"', '/' and ';' after trimming: such a text selects nothing by itself.
[[nodiscard]] bool IsInvalidSearchPattern(std::string_view pText);
// The content field is visible and its text is not empty (blanks count).
[[nodiscard]] bool IsContentFieldActive(const TSearchBoxState& pState);
// A size bound, a date filter switched on (whatever its range) or the
// file-type gallery checked. The exclude filter and files/folders do not count.
[[nodiscard]] bool HasActiveSearchFilter(const TSearchBoxState& pState);

// The six values a request is made of; the three expressions are copies that
// nothing else holds.
struct TSearchRequestParts {
  TExpressionPtr SearchFilter;
  TExpressionPtr ExcludeFilter;
  TExpressionPtr ContentFilter;
  TSearchPaths SearchPaths;
  TSearchFlags Flags;
  TSearchFilterFlags FilterFlags;
};

class TSearchRequestBuilder {
 public:
  // The parsers of the search box and of the content field; both must outlive
  // the builder.
  TSearchRequestBuilder(IExpressionParser& pQueryParser, IExpressionParser& pContentParser);

  // The query field parsed: "*" in place of an invalid pattern when the
  // content field or a filter is active. None for a text without a term.
  // A text the parser rejects raises its "Failed to parse: " error.
  [[nodiscard]] TExpressionPtr ParseQuery(const TSearchBoxState& pState) const;
  // The parsed query holds a regular-expression string test.
  [[nodiscard]] bool CheckInputForRegex(const TSearchBoxState& pState) const;

  // The parts of the request for the state. Raises the parser's error for a query or
  // content text it rejects; nothing is built then.
  [[nodiscard]] TSearchRequestParts Compose(const TSearchBoxState& pState, const TSearchEngineState& pEngine) const;
  // The request made of Compose's parts, for the engine's start.
  [[nodiscard]] std::shared_ptr<TMftSearchOptions> Build(const TSearchBoxState& pState,
                                                         const TSearchEngineState& pEngine) const;

 private:
  IExpressionParser& fQueryParser;
  IExpressionParser& fContentParser;
};

}  // namespace qel
