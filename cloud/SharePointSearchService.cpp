/*
 * Searches SharePoint through Microsoft Graph and passes file operations on to a
 * TSharePointStorageService that is made on first use. A search runs from EnsureSignedIn over
 * BuildSearchRequest to ExecuteSearch, which sends the body through SendGraphRequest, renews the
 * sign-in after a failed answer and repeats at most once. Previews, thumbnails and GetJSON use the
 * same SendGraphRequest but turn failed requests into empty results. The storage service, the
 * region and the renewal of the sign-in each have a lock of their own.
 */
#include "cloud/SharePointSearchService.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "cloud/HTTPStatus.h"
#include "cloud/JSONAnswer.h"
#include "cloud/JSONPath.h"
#include "cloud/RESTClient.h"
#include "cloud/RESTErrors.h"
#include "cloud/SharePointService.h"
#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/StringUtils.h"
#include "core/xml/Guid.h"
#include "enumerators/UserLoginHelper.h"
#include "options/global/GlobalOptions.h"
#include "platform/OsError.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/PolicyValues.h"

namespace qel {

namespace graphsearch {

using namespace platform::winerror;

// Both texts are looked for byte by byte in the server's answer, so they must stay exactly as they
// are, the two spaces in the second one included. FindRegion also cuts the second one out of the
// message.
constexpr std::string_view kRegionRequiredText = "Region is required when request with application permission";
constexpr std::string_view kRegionNotFoundText = "Requested region  not found. Only valid regions are ";
constexpr std::size_t kMaxRecentSites = 15;

// Ids come from the server's answers: escaped, they stay one path segment.
std::string EscapeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  // isalnum needs the unsigned value, as a negative char would be undefined behaviour. Bytes are
  // escaped one by one: "a/b" gives a%2Fb, and the two UTF-8 bytes of é give %C3%A9.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Dots pass unescaped here, which is why an id of one or two dots needs the extra step after
    // the loop; in longer ids they stay.
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~' || c == '!') {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    }
  }
  // "." and ".." are segments of their own meaning.
  if (escaped == "." || escaped == "..") escaped = StringReplace(escaped, ".", "%2E", {TReplaceFlag::rfReplaceAll});
  return escaped;
}

// The leading slash makes SendGraphRequest put the Graph root in front. Drive d1, item i1 and the
// action "preview" give /v1.0/drives/d1/items/i1/preview.
std::string ItemAddress(const std::string& driveID, const std::string& itemID, std::string_view action) {
  return "/v1.0/drives/" + EscapeSegment(driveID) + "/items/" + EscapeSegment(itemID) + "/" + std::string(action);
}

// Tells a complaint about the region from other failures. ExecuteSearch returns such an answer to
// its caller instead of throwing, and FindRegion depends on that.
bool IsRegionAnswer(std::string_view content) {
  return content.find(kRegionRequiredText) != std::string_view::npos ||
         content.find(kRegionNotFoundText) != std::string_view::npos;
}

// Graph's answer when the search ran in its restricted mode: some object
// that says apiVersion "2.0" and restrictedSearchMode "Off".
bool AsksForRepetition(const nlohmann::json& value) {
  // The pair may stand at whatever depth, so objects and arrays are walked recursively. Both
  // values must be in the same object and must be strings; a number 2.0 does not match.
  if (value.is_object()) {
    const auto version = value.find("apiVersion");
    const auto mode = value.find("restrictedSearchMode");
    if (version != value.end() && mode != value.end() && *version == "2.0" && *mode == "Off") return true;
  }
  if (value.is_structured())
    for (const nlohmann::json& child : value)
      if (AsksForRepetition(child)) return true;
  return false;
}

// Credentials of the host in the session's store or the options' logins.
bool HasStoredCredentials(const TURL& url) {
  // Each lookup gets a fresh copy, so what the first one leaves in it cannot influence the second,
  // and the caller's URL stays unchanged. Without global options of this type, or without logins
  // in them, the session's store alone decides.
  TURL lookup = url;
  if (TUserLoginHelper::TryGetPasswordAndUser(lookup, nullptr)) return true;
  auto* const globals = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  const auto logins = globals != nullptr ? globals->GetUserLogins() : nullptr;
  lookup = url;
  return logins && TUserLoginHelper::TryGetPasswordAndUser(lookup, logins.get());
}

}  // namespace graphsearch

// This column and the hit id share one GUID and differ in the number alone, 1 and 2, so the
// numbers must stay distinct.
TShellColumnId SharePointDriveIDColumn() {
  return TShellColumnId(GuidLiteral("{3F0AC0D2-A387-48DB-BA9B-150C7EC56F84}"), 1);
}
TShellColumnId SharePointHitIDColumn() {
  return TShellColumnId(GuidLiteral("{3F0AC0D2-A387-48DB-BA9B-150C7EC56F84}"), 2);
}
TShellColumnId SharePointSearchTotalColumn() {
  return TShellColumnId(GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 7);
}

TSharePointSearchService::TSharePointSearchService(const TURL& pURL, const TAuthTypes pAuthTypesToTest,
                                                   const std::shared_ptr<IRemoteStorageService>& pParentService)
    : TBaseSharePointStorageService(pURL, pAuthTypesToTest, pParentService) {}

// --- the REST service behind the file operations ---

std::shared_ptr<ISharePointStorageService> TSharePointSearchService::StorageService() {
  // The lock covers the creation as well, so two threads cannot make two services. If the
  // constructor throws, fStorageService stays empty and the next call tries again. Callers receive
  // a shared pointer of their own and use it after the lock is released, so a long upload does not
  // block other operations here.
  const std::lock_guard lock(fStorageServiceLock);
  if (!fStorageService) {
    // The REST service takes over this service's sign-in while it is made
    // and keeps no reference to it: a pointer that owns nothing will do.
    const std::shared_ptr<IRemoteStorageService> self(std::shared_ptr<void>(),
                                                      static_cast<IRemoteStorageService*>(this));
    fStorageService = New<TSharePointStorageService>(GetBaseURL(), TAuthTypes{TAuthType::atADAL}, self);
  }
  return fStorageService;
}

// This and the forwarding methods below go through StorageService(), so whichever is called first
// creates the REST service and can fail with an error from its creation.
void TSharePointSearchService::DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) {
  StorageService()->DeleteObject(pObject, pNoUndo);
}

void TSharePointSearchService::UploadFile(const std::string& pLocalFile,
                                          const std::shared_ptr<IHierarchicalObject>& pTarget) {
  StorageService()->UploadFile(pLocalFile, pTarget);
}

void TSharePointSearchService::DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject,
                                            const std::string& pLocalPath) {
  StorageService()->DownloadFile(pObject, pLocalPath);
}

void TSharePointSearchService::CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) {
  StorageService()->CopyFile(pSourcePath, pTargetPath);
}

void TSharePointSearchService::CreateFolder(const std::string& pParentPath, const std::string& pName,
                                            const std::string& pTemplateFolder) {
  StorageService()->CreateFolder(pParentPath, pName, pTemplateFolder);
}

void TSharePointSearchService::LoadItemMetaData(const TURL& pFolderURL, const std::string& pItemName,
                                                const std::shared_ptr<IMetaDataCache>& pCache) {
  StorageService()->LoadItemMetaData(pFolderURL, pItemName, pCache);
}

void TSharePointSearchService::LoadMetaDataFromProperties(const pugi::xml_node& pProperties,
                                                          const std::string& pWebURL,
                                                          const std::shared_ptr<IMetaDataCache>& pCache) {
  StorageService()->LoadMetaDataFromProperties(pProperties, pWebURL, pCache);
}

std::string TSharePointSearchService::GetWebFullURL(const TURL& pURL) { return StorageService()->GetWebFullURL(pURL); }

TSharePointNodes TSharePointSearchService::QueryItems(const TSharepointEnumerationType pKind, const TURL& pURL,
                                                      const std::string& pWebURL, const std::string& pFilter) {
  return StorageService()->QueryItems(pKind, pURL, pWebURL, pFilter);
}

TSharePointNodes TSharePointSearchService::GetSiteCollections(const TURL& pURL, const std::int32_t pStartRow) {
  return StorageService()->GetSiteCollections(pURL, pStartRow);
}

bool TSharePointSearchService::Exists(const std::shared_ptr<IHierarchicalObject>& pItem) {
  return StorageService()->Exists(pItem);
}

// The search enumerator calls this after an empty page, so even a pure search can bring the REST
// service into being.
bool TSharePointSearchService::ElementExists(const TURL& pURL, const bool pIsFolder) {
  return StorageService()->ElementExists(pURL, pIsFolder);
}

std::shared_ptr<IStream> TSharePointSearchService::GetFileStream(const std::shared_ptr<IHierarchicalBase>& pItem) {
  return StorageService()->GetFileStream(pItem);
}

void TSharePointSearchService::Rename(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName) {
  StorageService()->Rename(pItem, pNewName);
}

std::int32_t TSharePointSearchService::GetVersionCount(const TURL& pFolderURL, const std::string& pItemName) {
  return StorageService()->GetVersionCount(pFolderURL, pItemName);
}

void TSharePointSearchService::GetSiteUsage(const std::string& pURL, std::int64_t& pFree, std::int64_t& pTotal) {
  StorageService()->GetSiteUsage(pURL, pFree, pTotal);
}

void TSharePointSearchService::AuthenticateSite(const TURL& pSiteURL) { StorageService()->AuthenticateSite(pSiteURL); }

TSharePointXMLDocument TSharePointSearchService::GetListItems(const std::string& pListID, const std::string& pWebURL) {
  return StorageService()->GetListItems(pListID, pWebURL);
}

std::string TSharePointSearchService::GetListID(const TURL& pURL, const std::string& pWebURL) {
  return StorageService()->GetListID(pURL, pWebURL);
}

// --- columns ---

TVariant TSharePointSearchService::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                               const TShellColumnId& pColumn, bool& pIsFinal) {
  const bool large = pColumn == TShellColumns::ThumbnailLargeUri();
  if (pObject && (large || pColumn == TShellColumns::ThumbnailSmallUri())) {
    // Cleared before the ids are read, so it is false for an address that was found and for an
    // empty one alike. The large column takes the preview address, the small one the thumbnail.
    pIsFinal = false;
    const std::string driveID = pObject->GetFormattedString(SharePointDriveIDColumn());
    const std::string hitID = pObject->GetFormattedString(SharePointHitIDColumn());
    if (driveID.empty() || hitID.empty()) return TVariant(std::string());
    return TVariant(large ? GetPreview(driveID, hitID) : GetThumbnail(driveID, hitID, TThumbnailSize::small));
  }
  // Other columns, and a thumbnail column without an object, go to the REST service; the base
  // class answers only if that service supplies no metadata.
  if (const auto supplier = std::dynamic_pointer_cast<IMetaDataSupplier>(StorageService()))
    return supplier->GetMetaData(pObject, pColumn, pIsFinal);
  return TBaseSharePointStorageService::GetMetaData(pObject, pColumn, pIsFinal);
}

// The address plays no part: the token is for Graph even where the base URL is a SharePoint site.
// RenewSignIn has to name the same root, or the renewed token would not fit the requests.
std::string TSharePointSearchService::GetScope(const TURL&) const { return GetMicrosoftGraphRoot(); }

// --- requests ---

TSharePointSearchService::TGraphAnswer TSharePointSearchService::SendGraphRequest(
    const std::string& pMethod, const std::string& pAddress, const std::optional<std::string>& pBody) {
  // The signed-in method's client carries the bearer token.
  const std::string authorization = CreateHTTPClient(pAddress)->Header("Authorization");
  // An address that starts with a slash is taken as relative to the Graph root, others are used as
  // they stand. The answer's status is returned unjudged, so callers have to pass it to
  // CheckHTTPStatus.
  const std::string address = pAddress.starts_with('/') ? GetMicrosoftGraphRoot() + pAddress : pAddress;
  TRESTRequest request;
  request.Method = pMethod;
  if (!authorization.empty()) {
    request.Headers.push_back("Authorization: " + authorization);
    request.Secrets.push_back(authorization);
  }
  // An empty string and no body are different things: a preview posts an empty body with a JSON
  // content type, while a GET passes nullopt and gets neither.
  request.Body = pBody;
  if (pBody) request.ContentType = "application/json";
  // The token is for Graph alone: the client follows no redirect, and
  // every certificate must validate and cover the host.
  TSecureRestClient client(address);
  const TRESTResponse response = client.Execute(request);
  return {response.StatusCode, response.StatusText, response.Content};
}

void TSharePointSearchService::RenewSignIn() {
  const std::shared_ptr<IAuthenticationType> method = GetSharePointAuthenticationType();
  const std::unique_lock lock(fAuthLock);
  // The state is checked under the lock, so a thread that waited while another one's renewal
  // failed finds Failed and does not sign in again. The outcome is left in the state, where
  // ExecuteSearch reads it: success keeps Authenticated, while a refusal, a missing method or an
  // EOSError sets Failed.
  if (GetAuthenticationState() != TAuthenticationState::Authenticated) return;
  bool signedIn = false;
  try {
    signedIn = method && method->Authenticate(method->GetBaseURL(), GetMicrosoftGraphRoot(), true);
  } catch (const EOSError& error) {
    TDebug::DebugLog(std::string("Graph search: the silent sign-in failed: ") + error.what());
  }
  if (!signedIn) SetAuthenticationState(TAuthenticationState::Failed);
}

nlohmann::json TSharePointSearchService::ExecuteSearch(const std::string& pBody, const TURL& pTarget,
                                                       const bool pRetry) {
  // pRetry is the whole budget for repetition: both places below that repeat pass false, so one
  // call sends at most two requests, whichever reason came first. pTarget is only handed on and
  // does not shape the request.
  const TGraphAnswer answer = SendGraphRequest("POST", "/v1.0/search/query", pBody);
  try {
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, answer.Content);
  } catch (const EOSError&) {
    // A complaint about the region goes on to the parser below, because its text is what
    // FindRegion reads. After other failures, not just a 401, the sign-in is renewed.
    if (!graphsearch::IsRegionAnswer(answer.Content)) {
      // Take a 401 and a granted renewal: the same body is sent again. If that fails too, the
      // sign-in is renewed once more, but pRetry is now false and the error of the second answer
      // is thrown.
      RenewSignIn();
      if (GetAuthenticationState() == TAuthenticationState::Authenticated && pRetry)
        return ExecuteSearch(pBody, pTarget, false);
      // Rethrows the status error. An error caught inside RenewSignIn was finished there and does
      // not take its place.
      throw;
    }
  }
  std::optional<nlohmann::json> parsed = ParseJSONAnswer(answer.Content);
  if (!parsed || !parsed->is_object()) {
    TDebug::DebugLog("Graph search: the answer is no JSON object");
    // To the enumerator an empty object is a page without hits, so the search ends instead of
    // failing on the format.
    return nlohmann::json::object();
  }
  // Only the first request repeats: the repetition's own answer is taken
  // as it is, so a server that always asks cannot make the search loop.
  if (pRetry && graphsearch::AsksForRepetition(*parsed)) return ExecuteSearch(pBody, pTarget, false);
  return std::move(*parsed);
}

std::string TSharePointSearchService::SearchRequestBody(const std::string& pQuery,
                                                        const std::vector<std::string>& pFields,
                                                        const std::vector<std::string>& pEntityTypes,
                                                        const std::int32_t pFrom, const std::int32_t pSize,
                                                        const std::string& pRegion) {
  // ordered_json writes the members in the order in which they are added, where plain json would
  // sort them by name.
  nlohmann::ordered_json request = nlohmann::ordered_json::object();
  request["entityTypes"] = pEntityTypes;
  // Without a region the member is left out altogether, not sent as empty text.
  if (!pRegion.empty()) request["region"] = pRegion;
  request["query"] = {{"querystring", pQuery}};
  request["fields"] = pFields;
  // The arrays are declared as such because nlohmann chooses between array and object by the shape
  // of bare braces, and a list of name and value pairs becomes an object. The order by name gives
  // the pages a common sequence to be cut from: from 500 with size 500 means hits 501 to 1000.
  request["sortProperties"] = nlohmann::ordered_json::array({{{"name", "FileName"}, {"isDescending", false}}});
  request["from"] = pFrom;
  request["size"] = pSize;
  const nlohmann::ordered_json body = {{"requests", nlohmann::ordered_json::array({request})}};
  // Invalid UTF-8 from a typed text is replaced rather than refused.
  return body.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

std::string TSharePointSearchService::FindRegion(const std::string& pQuery, const std::vector<std::string>& pFields,
                                                 const std::vector<std::string>& pEntityTypes) {
  // Asks for a single hit in the region XY and reads the region from the complaint that comes
  // back. This builds on ExecuteSearch returning that complaint although its status is an error;
  // other failures are thrown from here. An answer without error.message gives an empty region.
  const nlohmann::json answer = ExecuteSearch(SearchRequestBody(pQuery, pFields, pEntityTypes, 0, 1, "XY"),
                                              GetBaseURL(), true);
  std::string message;
  if (!TryGetJSONText(answer, "error.message", message)) return {};
  // The order counts: the text to be cut out contains a full stop itself and would no longer match
  // once the stops are gone. That text followed by "NAM." comes out as NAM.
  message = StringReplace(message, graphsearch::kRegionNotFoundText, "", {TReplaceFlag::rfReplaceAll});
  message = StringReplace(message, ".", "", {TReplaceFlag::rfReplaceAll});
  return Trim(message);
}

std::string TSharePointSearchService::BuildSearchRequest(const std::string& pQuery,
                                                         const std::vector<std::string>& pFields,
                                                         const std::vector<std::string>& pEntityTypes,
                                                         const std::int32_t pFrom, const std::int32_t pSize) {
  std::string region;
  // Only a user name that contains "certificate", in this spelling, leads to a region in the
  // request; otherwise it stays empty and is left out of the body.
  if (GetBaseURL().Username.find("certificate") != std::string::npos) {
    // Held while FindRegion asks the server, so threads that start together wait for one lookup
    // and share its result. FindRegion must not call this method, which would take the lock again.
    // A renewal inside takes fAuthLock as the second lock, so code that holds fAuthLock must not
    // ask for the region. An empty result is not kept as an answer: the next request looks again.
    const std::lock_guard lock(fRegionLock);
    if (fRegion.empty()) fRegion = FindRegion(pQuery, pFields, pEntityTypes);
    region = fRegion;
  }
  return SearchRequestBody(pQuery, pFields, pEntityTypes, pFrom, pSize, region);
}

// Returns a copy made under the lock, as another thread may be filling fRegion. It is empty until
// a region has been found, and a call during the lookup waits for its end.
std::string TSharePointSearchService::GetRegion() const {
  const std::lock_guard lock(fRegionLock);
  return fRegion;
}

// Returns the object Graph sent, or nullopt for a refused sign-in, a failing status, a network
// error or an answer that is no JSON object; the caller cannot tell which it was. Unlike
// ExecuteSearch it neither renews the sign-in nor repeats the request.
std::optional<nlohmann::json> TSharePointSearchService::GetJSON(const std::string& pAddress, const bool pPost) {
  try {
    Authenticate(true);
  } catch (const EOSError& error) {
    // These two codes end the call before a request is sent. After another EOSError the request
    // still goes out, and its status decides.
    if (error.ErrorCode() == graphsearch::ERROR_NOT_AUTHENTICATED ||
        error.ErrorCode() == graphsearch::ERROR_ACCESS_DENIED)
      return std::nullopt;
  }
  TGraphAnswer answer;
  try {
    answer = SendGraphRequest(pPost ? "POST" : "GET", pAddress,
                              pPost ? std::optional<std::string>(std::string()) : std::nullopt);
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, answer.Content);
  } catch (const EOSError& error) {
    TDebug::DebugLog(std::string("Graph request failed: ") + error.what());
    return std::nullopt;
  } catch (const ERESTException& error) {
    TDebug::DebugLog(std::string("Graph request failed: ") + error.what());
    return std::nullopt;
  } catch (const ENetException& error) {
    TDebug::DebugLog(std::string("Graph request failed: ") + error.what());
    return std::nullopt;
  }
  std::optional<nlohmann::json> parsed = ParseJSONAnswer(answer.Content);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

// The sign-in stands inside the try too, so its failure, like that of the request, is logged and
// gives empty text; one missing preview does not break off a list of hits. Authenticate takes the
// silent flag, as EnsureSignedIn shows, so false permits a prompt here, while GetJSON asks for
// silence.
std::string TSharePointSearchService::GetPreview(const std::string& pDriveID, const std::string& pItemID) {
  try {
    Authenticate(false);
    const TGraphAnswer answer = SendGraphRequest("POST", graphsearch::ItemAddress(pDriveID, pItemID, "preview"),
                                                 std::string());
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, answer.Content);
    std::string address;
    if (const auto parsed = ParseJSONAnswer(answer.Content); parsed && TryGetJSONText(*parsed, "getUrl", address))
      return address;
  } catch (const EOSError& error) {
    TDebug::DebugLog(std::string("Graph preview: ") + error.what());
  } catch (const ERESTException& error) {
    TDebug::DebugLog(std::string("Graph preview: ") + error.what());
  } catch (const ENetException& error) {
    TDebug::DebugLog(std::string("Graph preview: ") + error.what());
  }
  return {};
}

std::string TSharePointSearchService::GetThumbnail(const std::string& pDriveID, const std::string& pItemID,
                                                   const TThumbnailSize pSize) {
  try {
    Authenticate(false);
    const TGraphAnswer answer =
        SendGraphRequest("GET", graphsearch::ItemAddress(pDriveID, pItemID, "thumbnails"), std::nullopt);
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, answer.Content);
    // The name of the size becomes part of the JSON path: small is looked up at
    // value[0].small.url, in the first set of thumbnails. An item without thumbnails has no such
    // path and ends in the empty text below.
    std::string address;
    if (const auto parsed = ParseJSONAnswer(answer.Content);
        parsed && TryGetJSONText(*parsed, "value[0]." + EnumToString(pSize) + ".url", address))
      return address;
  } catch (const EOSError& error) {
    TDebug::DebugLog(std::string("Graph thumbnail: ") + error.what());
  } catch (const ERESTException& error) {
    TDebug::DebugLog(std::string("Graph thumbnail: ") + error.what());
  } catch (const ENetException& error) {
    TDebug::DebugLog(std::string("Graph thumbnail: ") + error.what());
  }
  return {};
}

std::vector<std::string> TSharePointSearchService::CollectSiteURLs(const nlohmann::json& pAnswer,
                                                                   const std::string& pMemberPath) {
  // Addresses keep the order of their first appearance. Trailing slashes are removed before the
  // comparison, so /sites/a/ and /sites/a count as one site; a difference in letter case still
  // makes two.
  std::vector<std::string> sites;
  const nlohmann::json* const elements = FindJSONPath(pAnswer, "value");
  if (elements == nullptr || !elements->is_array()) return sites;
  for (const nlohmann::json& element : *elements) {
    // The limit counts the addresses kept, not the elements read, so repeated sites do not use it
    // up.
    if (sites.size() >= graphsearch::kMaxRecentSites) break;
    std::string address;
    // An element without the member ends the list with what was gathered.
    if (!TryGetJSONText(element, pMemberPath, address)) break;
    while (address.ends_with('/')) address.pop_back();
    if (std::find(sites.begin(), sites.end(), address) == sites.end()) sites.push_back(std::move(address));
  }
  return sites;
}

// The member path decides where the list stops: with the elements a, b, one without siteUrl and
// then c, the result is a and b.
std::vector<std::string> TSharePointSearchService::GetRecentSiteURLs(const nlohmann::json& pAnswer) {
  return CollectSiteURLs(pAnswer, "remoteItem.sharepointIds.siteUrl");
}

void TSharePointSearchService::EnsureSignedIn() {
  // The enumerator calls this before each page, so the signed-in case leaves first. Failed is not
  // final here: a later call tries the sign-in again.
  if (GetAuthenticationState() == TAuthenticationState::Authenticated) return;
  TURL url = GetBaseURL();
  // A user name in the URL or stored credentials for the host take precedence, and the base URL is
  // then left as it is.
  if (url.Username.empty() && !graphsearch::HasStoredCredentials(url)) {
    // Without stored credentials the Windows account signs in through Azure AD.
    url.Username = std::string(kMsalUser);
    // url is a copy, so the change has to be stored before Authenticate runs. The qualified name
    // calls the implementation of that class directly and passes over overrides in derived
    // classes.
    TBaseUnixRemoteStorageService::SetBaseURL(url);
  }
  Authenticate(GetSilent());
}

}  // namespace qel
