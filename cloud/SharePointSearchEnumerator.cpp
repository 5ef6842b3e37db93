/*
 * Runs a keyword search through Microsoft Graph and hands out the hits one by one as rows of a
 * TQelJSONEnumerator. The constructor parses the target, finds a service and fetches the first
 * page at once, so a bad target or a failed search shows there; Next walks that page and fetches
 * the following ones. fAnswer holds the current page, and a new one must be passed to SetAnswer,
 * since assigning it frees the JSON that pointers into the old page refer to. The getters read the
 * current hit, while preview and thumbnail addresses cost a request to the service.
 */
#include "cloud/SharePointSearchEnumerator.h"

#include <limits>
#include <utility>

#include "cloud/JSONPath.h"
#include "cloud/SharePointStorageService.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/TextCompare.h"
#include "filters/ExpressionTexts.h"
#include "platform/OsError.h"

namespace qel {

namespace graphsearchenum {

// A search sends one request with one entity type at a time, so its answer is read from the first
// entry and the first container.
constexpr std::string_view kHitsContainer = "value[0].hitsContainers[0]";
constexpr std::string_view kLibraryViewSuffix = "/Forms/AllItems.aspx";
constexpr std::uint32_t kDirectoryAttribute = 0x10;

TShellColumnId Column(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// For example, "total" gives value[0].hitsContainers[0].total.
std::string ContainerPath(std::string_view member) { return std::string(kHitsContainer) + "." + std::string(member); }

// The prefix is cut off before parsing, so an address gives the same target with and without it. A
// text that parses but has no host is refused as well, and the error carries the path as it came
// in.
TURL ParseTarget(const std::string& pPath) {
  std::string_view text = pPath;
  if (StartsTextAscii(text, TSharePointSearchEnumerator::ProtocolPrefix()))
    text.remove_prefix(TSharePointSearchEnumerator::ProtocolPrefix().size());
  TURL url;
  if (!TURL::TryParse(text, url) || url.Host.empty())
    throw EOSError(platform::winerror::ERROR_PATH_NOT_FOUND, pPath);
  // A host target ("sharepoint://host") is searched over https, as its
  // site collections are listed.
  if (SameTextAscii(url.Protocol, "sharepoint")) {
    url.Protocol = "https";
    url.UseSSL = true;
  }
  return TURL::TrimBrowserURL(url);
}

// The scheme, host and (other than the scheme's default) port of the site.
std::string SiteRoot(const TURL& url) {
  std::string root = url.Protocol + "://" + url.Host;
  // With https, the ports 0 (none given) and 443 are left out, while 8443 gives a root that ends
  // in host:8443.
  if (url.Port != 0 && !TURL::IsDefaultPort(url.Protocol, url.Port)) root += ":" + std::to_string(url.Port);
  return root;
}

// The search service of the scan's root searches itself: it keeps its
// sign-in for the root's life, so that a search does not sign in again.
// Otherwise a service of its own.
std::shared_ptr<ISharePointSearchService> MakeService(const TURL& url, const THierarchicalEnumeratorOptions& options) {
  std::shared_ptr<ISharePointSearchService> parent;
  // A missing root enumerator, one that provides no service and a service that cannot search all
  // end the same way: the cast yields null and a new service is made.
  if (const auto provider = std::dynamic_pointer_cast<IRemoteStorageServiceProvider>(options.RootEnumerator))
    parent = std::dynamic_pointer_cast<ISharePointSearchService>(provider->GetRemoteStorageService());
  if (parent) return parent;
  return New<TSharePointSearchService>(url, TAuthTypes{TAuthType::atADAL}, nullptr);
}

}  // namespace graphsearchenum

TSharePointSearchEnumerator::TSharePointSearchEnumerator(const TExpressionPtr& pSearchExpression,
                                                         const std::string& pPath,
                                                         const THierarchicalEnumeratorOptions& pOptions)
    : TSharePointSearchEnumerator(pSearchExpression, pPath, pOptions, nullptr) {}

TSharePointSearchEnumerator::TSharePointSearchEnumerator(const TExpressionPtr& pSearchExpression,
                                                         const std::string& pPath,
                                                         const THierarchicalEnumeratorOptions& pOptions,
                                                         std::shared_ptr<ISharePointSearchService> pService)
    : TQelJSONEnumerator(nullptr, pOptions), fURL(graphsearchenum::ParseTarget(pPath)), fService(std::move(pService)) {
  if (!fService) fService = graphsearchenum::MakeService(fURL, pOptions);
  // Without an expression fSearchExpression stays empty, which tells Next that there is nothing to
  // fetch. After SearchQueryText it cannot be empty, as the path restriction is added even to an
  // empty keyword query.
  if (!pSearchExpression) return;
  fSearchExpression = SearchQueryText(pSearchExpression->ToKeywordQuery(), fURL);
  fCurrentResultCount = 0;
  fAnswer = SendSearchRequest();
  SetAnswer(&fAnswer);
}

std::shared_ptr<IHierarchicalEnumerator> TSharePointSearchEnumerator::CreateForSearch(
    const TExpressionPtr& pSearchExpression, const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions) {
  return New<TSharePointSearchEnumerator>(pSearchExpression, pPath, pOptions);
}

std::string TSharePointSearchEnumerator::SearchQueryText(const std::string& pKeywordQuery, const TURL& pSite) {
  const std::string root = graphsearchenum::SiteRoot(pSite);
  // The path restriction names the site as Graph writes paths (escaped),
  // the parent link as Graph writes links (plain).
  const std::string site = root + TURL::EncodePath(pSite.Path);
  const std::string decodedSite = root + pSite.Path;
  // The parentheses around the two alternatives matter, as the keywords have to apply to both. The
  // keywords "report" give report AND ((path:P) OR (parentlink:Q)), where P and Q are the escaped
  // and the plain address as phrases. Without keywords the restriction stands alone.
  std::string query = pKeywordQuery.empty() ? std::string() : pKeywordQuery + " AND ";
  return query + "((path:" + SearchQueryPhrase(site) + ") OR (parentlink:" + SearchQueryPhrase(decodedSite) + "))";
}

const std::vector<std::string>& TSharePointSearchEnumerator::SearchFields() {
  // A field that is not asked for is missing in the hits, so what CurrentItemText and
  // GetAttributes read, such as driveId, parentlink and isContainer, has to be in this list. hitId
  // and summary are not fields: they stand in the hit itself. The list is built once, and the
  // reference stays valid.
  static const std::vector<std::string> fields{
      "filename", "isContainer", "id",    "size",      "lastModifiedTime", "path",           "parentlink", "contentclass",
      "title",    "createdBy",   "created", "DisplayDate", "lastModifiedBy",   "filetype", "keywords",   "driveId"};
  return fields;
}

// EnsureSignedIn returns at once while the service is signed in, so calling it for each page costs
// little. fCurrentResultCount is the offset of the page and not a number of hits: 0, 500, 1000.
// The last argument lets the service repeat the request once.
nlohmann::json TSharePointSearchEnumerator::SendSearchRequest() {
  fService->EnsureSignedIn();
  const std::string body =
      fService->BuildSearchRequest(fSearchExpression, SearchFields(), {"listItem"}, fCurrentResultCount, kPageSize);
  return fService->ExecuteSearch(body, fURL, true);
}

// A pass of the loop yields a hit of the current page, fetches another page and goes round again,
// or ends. With 500 hits and moreResultsAvailable on the first page and 120 hits without it on the
// second, the offset goes from 0 to 500 and call 621 returns false.
bool TSharePointSearchEnumerator::Next() {
  for (;;) {
    if (TQelJSONEnumerator::Next()) return true;
    if (fSearchExpression.empty()) return false;
    const bool pageWasEmpty = ResultCount() == 0;
    bool more = false;
    // A flag that is missing or is not a JSON boolean counts as no more pages.
    if (const nlohmann::json* flag = FindJSONPath(fAnswer, graphsearchenum::ContainerPath("moreResultsAvailable"));
        flag != nullptr && flag->is_boolean())
      more = flag->get<bool>();
    // A page without hits ends the search whatever it says of more: a
    // server that keeps saying so cannot make it run without end.
    if (more && !pageWasEmpty && fCurrentResultCount <= std::numeric_limits<std::int32_t>::max() - 2 * kPageSize) {
      // The bound checked above leaves room for two pages below the largest 32-bit value, so
      // neither this addition nor the end of the page it leads to can overflow.
      fCurrentResultCount += kPageSize;
      fAnswer = SendSearchRequest();
      SetAnswer(&fAnswer);
      continue;
    }
    // An empty page can mean that nothing matched or that the target is not there, so the service
    // is asked whether the folder exists. That extra request is spent only after an empty page. A
    // service without storage functions gives a plain end.
    if (pageWasEmpty) {
      if (const auto storage = std::dynamic_pointer_cast<ISharePointStorageService>(fService);
          storage && !storage->ElementExists(fURL, true))
        throw EOSError(platform::winerror::ERROR_PATH_NOT_FOUND, TURL::StripCredentials(fURL.AsUrl()));
    }
    return false;
  }
}

// The hit at the current index with its outer members, such as hitId and summary. Before the first
// Next the index is negative and there is no hit, so callers must test for null.
const nlohmann::json* TSharePointSearchEnumerator::CurrentHit() const {
  if (CurrentIndex() < 0) return nullptr;
  return FindJSONPath(fAnswer, graphsearchenum::ContainerPath("hits[" + std::to_string(CurrentIndex()) + "]"));
}

// CurrentItem is asked only for an index inside the page. Before the first hit, after the last one
// and for a missing field the result is empty text.
std::string TSharePointSearchEnumerator::CurrentItemText(const std::string& field) const {
  if (CurrentIndex() < 0 || static_cast<std::size_t>(CurrentIndex()) >= ResultCount()) return {};
  std::string text;
  return TryGetJSONText(CurrentItem(), field, text) ? text : std::string();
}

// Asking GetFormattedString for the hit id does not lead back here, since that column has a branch
// of its own. The service turns its failures into empty text too, so an empty result does not tell
// why there is no address.
std::string TSharePointSearchEnumerator::GetPreview() const {
  const std::string driveID = CurrentItemText("driveId");
  const std::string hitID = GetFormattedString(SharePointHitIDColumn());
  return driveID.empty() || hitID.empty() ? std::string() : fService->GetPreview(driveID, hitID);
}

std::string TSharePointSearchEnumerator::GetThumbnail(const TThumbnailSize pSize) const {
  const std::string driveID = CurrentItemText("driveId");
  const std::string hitID = GetFormattedString(SharePointHitIDColumn());
  return driveID.empty() || hitID.empty() ? std::string() : fService->GetThumbnail(driveID, hitID, pSize);
}

std::string TSharePointSearchEnumerator::MetadataToField(const TShellColumnId& column) const {
  using graphsearchenum::Column;
  if (column == Column(TViewType::vt_CreationDate)) return "created";
  if (column == Column(TViewType::vt_LastChange)) return "lastModifiedTime";
  if (column == Column(TViewType::vt_LastAccess)) return "displayDate";
  return TQelJSONEnumerator::MetadataToField(column);
}

std::string TSharePointSearchEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  using graphsearchenum::Column;
  if (viewType == Column(TViewType::vt_PathWithoutName)) {
    // A link to /sites/a/Docs/Forms/AllItems.aspx becomes /sites/a/Docs; a link without that
    // ending is returned unchanged.
    std::string parent = CurrentItemText("parentlink");
    // A library's link names its default view: the library is the folder.
    if (EndsTextAscii(parent, graphsearchenum::kLibraryViewSuffix))
      parent.resize(parent.size() - graphsearchenum::kLibraryViewSuffix.size());
    return parent;
  }
  if (viewType == TShellColumns::SearchSummary()) {
    std::string summary;
    if (const nlohmann::json* hit = CurrentHit(); hit != nullptr && TryGetJSONText(*hit, "summary", summary))
      return summary;
    return TQelJSONEnumerator::GetFormattedString(viewType);
  }
  // These two columns send a request each time they are asked for, as nothing is cached here.
  if (viewType == TShellColumns::ThumbnailLargeUri()) return GetPreview();
  if (viewType == TShellColumns::ThumbnailSmallUri()) return GetThumbnail(TThumbnailSize::small);
  if (viewType == SharePointHitIDColumn()) {
    std::string id;
    const nlohmann::json* hit = CurrentHit();
    return hit != nullptr && TryGetJSONText(*hit, "hitId", id) ? id : std::string();
  }
  if (viewType == SharePointDriveIDColumn()) return CurrentItemText("driveId");
  return TQelJSONEnumerator::GetFormattedString(viewType);
}

std::int64_t TSharePointSearchEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  // The total belongs to the search and not to a hit, so it can be read before the first Next. 0
  // also stands for an answer without the number.
  if (viewType == SharePointSearchTotalColumn()) {
    std::int64_t total = 0;
    return TryGetJSONInt64(fAnswer, graphsearchenum::ContainerPath("total"), total) ? total : 0;
  }
  return TQelJSONEnumerator::GetPlainValue(viewType);
}

// The columns named here are text, so their value is made from GetFormattedString, and a thumbnail
// column costs a request on this way as well.
TShellPropertyValue TSharePointSearchEnumerator::GetMetaData(const TShellColumnId& metaData) const {
  if (metaData == TShellColumns::SearchSummary() || metaData == TShellColumns::Keywords() ||
      metaData == TShellColumns::ThumbnailLargeUri() || metaData == TShellColumns::ThumbnailSmallUri() ||
      metaData == SharePointDriveIDColumn() || metaData == SharePointHitIDColumn())
    return TShellPropertyValue::FromString(GetFormattedString(metaData));
  return TQelJSONEnumerator::GetMetaData(metaData);
}

std::string TSharePointSearchEnumerator::GetEnumeratedPath() const { return TURL::StripCredentials(fURL.AsUrl()); }

std::shared_ptr<IHierarchicalEnumerator> TSharePointSearchEnumerator::GetChildHierarchicalEnumerator() {
  throw EInvalidOperation("A search enumerator is not yet meant to provide child enumerators");
}

TAttributes TSharePointSearchEnumerator::GetAttributes() const {
  if (CurrentIndex() < 0 || static_cast<std::size_t>(CurrentIndex()) >= ResultCount()) return {};
  // Only a JSON true sets the directory bit: a hit whose isContainer is missing or given as text
  // has no attribute bits.
  const nlohmann::json* container = FindJSONPath(CurrentItem(), "isContainer");
  const bool isContainer = container != nullptr && container->is_boolean() && container->get<bool>();
  return TAttributes::FromBits(isContainer ? graphsearchenum::kDirectoryAttribute : 0);
}

// A date that cannot be read gives a default TQelFileTime and no error; the two getters below do
// the same.
TQelFileTime TSharePointSearchEnumerator::GetLastAccessDate() const {
  return TryReadFileTime(graphsearchenum::Column(TViewType::vt_LastAccess)).value_or(TQelFileTime{});
}

TQelFileTime TSharePointSearchEnumerator::GetLastChangeDate() const {
  return TryReadFileTime(graphsearchenum::Column(TViewType::vt_LastChange)).value_or(TQelFileTime{});
}

TQelFileTime TSharePointSearchEnumerator::GetCreationDate() const {
  return TryReadFileTime(graphsearchenum::Column(TViewType::vt_CreationDate)).value_or(TQelFileTime{});
}

// The drive id and the hit id have to be in this list: TSharePointSearchService::GetMetaData reads
// both from the object it is given when a thumbnail column is asked for, and returns empty text if
// either is missing.
TMetaDataArray TSharePointSearchEnumerator::AdditionalMetaData() const {
  using graphsearchenum::Column;
  TMetaDataArray columns = TQelJSONEnumerator::AdditionalMetaData();
  // The thumbnail addresses are not among them: each would be a request per
  // hit while the search runs; the service gives them when a view asks.
  for (const TShellColumnId& column :
       {Column(TViewType::vt_Owner), Column(TViewType::vt_Version), Column(TViewType::vt_LastChange),
        Column(TViewType::vt_LastAccess), Column(TViewType::vt_CreationDate), TShellColumns::SearchSummary(),
        TShellColumns::Keywords(), SharePointDriveIDColumn(), SharePointHitIDColumn()})
    columns.push_back(column);
  return columns;
}

}  // namespace qel
