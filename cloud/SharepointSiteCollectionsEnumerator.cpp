/*
 * Walks the site collections that a SharePoint search returns and hands them out one at a time as
 * folders. Next signs in and pulls rows through NextRow, which asks LoadPage for another page once
 * the current one is used up; rows whose address came before are dropped. The getters read the
 * node that Next left in fCurrentNode, so they describe a site collection only after Next returned
 * true. Reset puts the paging state and the set of seen addresses back together.
 */
#include "cloud/SharepointSiteCollectionsEnumerator.h"

#include "cloud/SharePointService.h"
#include "cloud/SharepointEnumerator.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "options/global/GlobalOptions.h"
#include "platform/OsError.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace sitecollections {

using namespace platform::winerror;

// Picks the cell by its key, not by its position, so the order of the cells in a search row
// doesn't matter.
constexpr std::string_view kPathCell = "d:Cells/d:element[d:Key/text() = \"Path\"]/d:Value";

// The parent stays null when there is no root enumerator or its service is of another kind.
// Without the disk space options the list of authentication types is empty.
std::shared_ptr<IRemoteStorageService> NewHostService(const TURL& url, const THierarchicalEnumeratorOptions& options) {
  std::shared_ptr<IRemoteStorageService> parent;
  if (const auto provider = std::dynamic_pointer_cast<IRemoteStorageServiceProvider>(options.RootEnumerator))
    if (auto service = std::dynamic_pointer_cast<ISharePointStorageService>(provider->GetRemoteStorageService()))
      parent = std::move(service);
  const auto* global = CachedDynamicCast<TQELDiskSpaceGlobalOptions>(TQelGlobalOptions::Instance());
  return New<TSharePointStorageService>(url, global != nullptr ? global->GetAuthTypesToTest() : TAuthTypes{}, parent);
}

}  // namespace sitecollections

using namespace sitecollections;

TURL TSharepointSiteCollectionsEnumerator::EvaluateProtocol(const TURL& pUrl) {
  TURL result = pUrl;
  // Since "https" is returned unchanged, applying this twice does no harm; the first constructor
  // relies on that, as the URL passes through here once for the service and once for fUrl.
  if (!SameTextAscii(result.Protocol, "sharepoint")) return result;
  // Always https: an anonymous answer or a network error says nothing about
  // whether the host may be trusted with credentials in clear.
  result.Protocol = "https";
  result.UseSSL = true;
  if (result.Port == 0) result.Port = 443;
  return result;
}

TSharepointSiteCollectionsEnumerator::TSharepointSiteCollectionsEnumerator(
    const TURL& pUrl, const THierarchicalEnumeratorOptions& pOptions)
    : TSharepointSiteCollectionsEnumerator(pUrl, NewHostService(EvaluateProtocol(pUrl), pOptions), pOptions) {}

TSharepointSiteCollectionsEnumerator::TSharepointSiteCollectionsEnumerator(
    const TURL& pUrl, const std::shared_ptr<IRemoteStorageService>& pService,
    const THierarchicalEnumeratorOptions& pOptions)
    : TBaseHierarchicalEnumeratorUnix(pOptions),
      fUrl(TURL::TrimBrowserURL(EvaluateProtocol(pUrl))),
      fService(std::dynamic_pointer_cast<ISharePointStorageService>(pService)) {
  // The cast gives null both for a null service and for one of another kind, so later methods can
  // use fService without a check.
  if (!fService) throw EInvalidOperation("A ISharePointStorageService is required to perform operations.");
}

void TSharepointSiteCollectionsEnumerator::LoadPage() {
  fCurrentList = fService->GetSiteCollections(fUrl, fCurrentResultCount);
  // Counts rows asked for, not rows received: the pages start at 0, 100, 200 even if a page comes
  // back short. It moves on only after the call returned, so a call that threw is repeated for the
  // same page.
  fCurrentResultCount += kPageSize;
  fNextIndex = 0;
  fHasPage = true;
}

bool TSharepointSiteCollectionsEnumerator::NextRow() {
  if (!fHasPage) LoadPage();
  if (fNextIndex >= fCurrentList.size()) {
    // The enumeration ends at the first page without rows.
    if (fCurrentList.empty()) return false;
    // A short page doesn't end the list. With 130 rows the pages hold 100, 30 and 0, and the third
    // one ends it. The empty page stays loaded, so further calls return false without asking
    // again.
    LoadPage();
    if (fCurrentList.empty()) return false;
  }
  fCurrentNode = fCurrentList.Nodes[fNextIndex++];
  return true;
}

bool TSharepointSiteCollectionsEnumerator::Next() {
  try {
    // Runs on each call, before any row is read.
    fService->Authenticate(false);
  } catch (const ENetException& error) {
    throw EOSError(error.Message(), ERROR_INVALID_FUNCTION);
  }
  fCurrentNode = {};
  // A site collection that the search answers on two pages comes once.
  while (NextRow())
    if (fAlreadyEnumerated.insert(GetObjectName()).second) return true;
  // The last row's node must not stay visible after the end; a pugi node is only a handle and
  // doesn't keep its document alive.
  fCurrentNode = {};
  return false;
}

// The offset and the seen addresses have to be cleared together: with the old set, a second run
// would drop each row as a duplicate.
void TSharepointSiteCollectionsEnumerator::Reset(const THierarchicalEnumeratorFlags flags) {
  fCurrentNode = {};
  fCurrentList = {};
  fNextIndex = 0;
  fHasPage = false;
  fCurrentResultCount = 0;
  fAlreadyEnumerated.clear();
  TBaseHierarchicalEnumeratorUnix::Reset(flags);
}

std::string TSharepointSiteCollectionsEnumerator::GetObjectName() const {
  if (!fCurrentNode) return {};
  return SharePointNodeText(fCurrentNode, kPathCell);
}

std::string TSharepointSiteCollectionsEnumerator::GetFullPath() const {
  TURL site;
  // An address that doesn't parse gives an empty path instead of an exception.
  if (!TURL::TryParse(GetObjectName(), site)) return {};
  return IncludeTrailingPathDelimiter(TURL::StripCredentials(site.AsUrl()));
}

std::string TSharepointSiteCollectionsEnumerator::GetEnumeratedPath() const {
  TURL shown = fUrl;
  // Cuts the colon off the prefix, as Protocol holds the bare scheme.
  shown.Protocol = std::string(ProtocolPrefix().substr(0, ProtocolPrefix().size() - 1));
  // Undoes the port that EvaluateProtocol filled in, so 443 is not shown but 8443 is.
  if (TURL::IsDefaultPort("https", shown.Port)) shown.Port = 0;
  return TURL::StripCredentials(shown.AsUrl());
}

// 0x10 is bit 4, the directory attribute.
TAttributes TSharepointSiteCollectionsEnumerator::GetAttributes() const { return TAttributes::FromBits(0x10U); }

std::int64_t TSharepointSiteCollectionsEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  if (viewType == SharePointNodeTypeColumn()) return static_cast<std::int64_t>(TSharepointEnumerationType::SiteCollection);
  return TBaseHierarchicalEnumeratorUnix::GetPlainValue(viewType);
}

TMetaDataArray TSharepointSiteCollectionsEnumerator::AdditionalMetaData() const {
  TMetaDataArray columns = TBaseHierarchicalEnumeratorUnix::AdditionalMetaData();
  columns.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
  return columns;
}

// Needs a current row. The child takes the user name and password from the service's base URL,
// because the address found by the search is only a location, and it is signed in before its
// enumerator is built. Parent and child share one service.
std::shared_ptr<IHierarchicalEnumerator> TSharepointSiteCollectionsEnumerator::GetChildHierarchicalEnumerator() {
  TURL child = TURL::Create(GetObjectName());
  const TURL base = fService->GetBaseURL();
  child.Username = base.Username;
  child.Password = base.Password;
  fService->AuthenticateSite(child);
  return New<TSharepointEnumerator>(child, fService, GetChildOptions(), this);
}

}  // namespace qel
