// The read requests of the SharePoint service: folder, file, web and version
// listings, the whole list in pages, site collections, existence tests,
// version counts, storage usage, titles, user names and the list item's
// metadata.
#include <cmath>

#include "cloud/SharePointService.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "model/results/DerivedColumns.h"
#include "platform/OsError.h"

namespace qel {

namespace sharepointlisting {

using namespace platform::winerror;

// The $select fields shared by the folder, file and web listings. The list constants carry no
// comma at either end, so whoever joins two of them puts one in between.
constexpr std::string_view kBase =
    "Name,Title,Length,UIVersionLabel,ServerRelativeUrl,TimeCreated,Created,TimeLastModified,LastItemModifiedDate";
// SharePoint escapes an underscore in a property name as _x005f_, so vti_x005f_title is vti_title.
// The answer's elements carry the escaped name too, so XPaths that read them have to be spelled
// the same way. These fields come back only when the request also expands Properties.
constexpr std::string_view kProps2 = "Properties/vti_x005f_winfileattribs,Properties/vti_x005f_title";
constexpr std::string_view kProps6 =
    "Properties/vti_x005f_winfileattribs,Properties/vti_x005f_title,Properties/OData__x005f_Comments,"
    "Properties/Subject,Properties/OData__x005f_EmailSubject,Properties/vti_x005f_description";
// Fields of the file's list item. They need ListItemAllFields in $expand next to them, so a
// request that drops one has to drop the other.
constexpr std::string_view kItem =
    "ListItemAllFields/Modified,ListItemAllFields/Keywords,ListItemAllFields/TaxKeyword,ListItemAllFields/AuthorId,"
    "ListItemAllFields/EditorId";
// The kBase fields as seen from a list item, where most are reached through the expanded file.
// GetListItems asks for this set and the folder set together, because one page can hold both kinds
// of entries. A field added to kBase has to be added here and in kListFolder to show up in
// whole-list reads.
constexpr std::string_view kListFile =
    "file/Name,Title,file/Length,file/UIVersionLabel,file/ServerRelativeUrl,file/TimeCreated,file/Created,"
    "file/TimeLastModified,file/LastItemModifiedDate";
constexpr std::string_view kListFolder =
    "folder/Name,folder/Title,folder/Length,folder/UIVersionLabel,folder/ServerRelativeUrl,folder/TimeCreated,"
    "folder/Created,folder/TimeLastModified,folder/LastItemModifiedDate";
// The list item's own fields, which need no prefix because the items are what the request
// addresses.
constexpr std::string_view kListItem = "FileSystemObjectType,Modified,Keywords,AuthorId,EditorId,FileDirRef";

// Declared on the root of the feed that GetListItems builds. The entries are copied there without
// the root of their page, so the prefixes they use have to be declared on the new root.
constexpr std::string_view kNamespaces =
    "xmlns:default=\"http://www.w3.org/2005/Atom\" "
    "xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\" "
    "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\" "
    "xmlns:georss=\"http://www.georss.org/georss\" xmlns:gml=\"http://www.opengis.net/gml\"";

// Stored in place of a blank person or keyword text, so the cache holds a visible value instead of
// an empty one.
constexpr std::string_view kNone = "(none)";

// Adds no separator of its own; callers pass the commas as parts.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// Gives the first match, or a null node when the node is null or nothing matches, so lookups can
// be chained without checks. A path with a leading slash starts at the document's root whatever
// node is passed; one without starts at the node.
pugi::xml_node SelectNode(const pugi::xml_node& node, const std::string_view xpath) {
  if (!node) return {};
  return node.select_node(TSharePointStorageService::LocalXPath(xpath).c_str()).node();
}

// A missing element and an empty one both give an empty string.
std::string NodeText(const pugi::xml_node& node, const std::string_view xpath) {
  return SelectNode(node, xpath).text().as_string();
}

// Collects the entries directly below the root element. Expanded properties and list items bring
// entries of their own deeper inside, and the one-level path keeps those from being counted as
// results.
TSharePointNodes Entries(TSharePointXMLDocument document) {
  TSharePointNodes nodes;
  // An answer without a root element is replaced by a root without entries, so the result is an
  // empty list that still owns a document.
  if (!document->document_element()) {
    document = std::make_shared<pugi::xml_document>();
    static_cast<void>(document->load_string("<dummy></dummy>"));
  }
  for (const pugi::xpath_node& node :
       document->document_element().select_nodes(TSharePointStorageService::LocalXPath("/*/default:entry").c_str()))
    nodes.Nodes.push_back(node.node());
  // The collected nodes are only handles into the document's memory, so the result has to hold the
  // document. Moving the shared pointer leaves the document where it is, and the handles stay
  // valid.
  nodes.Document = std::move(document);
  return nodes;
}

bool IsBlank(const std::string& text) { return Trim(text).empty(); }

// An ISO 8601 UTC time ("2024-05-01T10:20:30Z", fractions and offsets
// allowed) as 100 ns ticks since 1601.
std::int64_t IsoToFileTicks(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char separator = 0;
  int consumed = 0;
  // All seven fields must be read, so a date without a time, such as 2024-05-01, is refused. The
  // %n does not count towards the seven; it records where the seconds end, and the optional parts
  // are read from there.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &year, &month, &day, &separator, &hour, &minute, &second,
                  &consumed) != 7 ||
      (separator != 'T' && separator != ' '))
    throw EConvertError("'" + text + "' is not a valid ISO 8601 date");
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // The calendar check knows month lengths and leap years: 2023-02-29 is refused, 2024-02-29
  // passes. A second of 60 is let through and runs over into the next minute in the sum below.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60)
    throw EConvertError("'" + text + "' is not a valid ISO 8601 date");
  std::int64_t fraction = 0;
  std::size_t at = static_cast<std::size_t>(consumed);
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    std::int64_t scale = 1000000;
    for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, scale /= 10)
      if (scale > 0) fraction += (text[at] - '0') * scale;
  }
  std::int64_t offsetSeconds = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    int offsetHours = 0, offsetMinutes = 0;
    // One number is enough, as the minutes may be missing: +02 and +02:00 both give 7200 seconds.
    if (std::sscanf(text.c_str() + at + 1, "%2d:%2d", &offsetHours, &offsetMinutes) < 1)
      throw EConvertError("'" + text + "' is not a valid ISO 8601 date");
    offsetSeconds = (text[at] == '+' ? 1 : -1) * (offsetHours * 3600 + offsetMinutes * 60);
  }
  // The offset is subtracted because the text gives local time: 10:20:30+02:00 is 08:20:30 UTC.
  const std::int64_t unixSeconds = std::chrono::sys_days(date).time_since_epoch().count() * 86400LL + hour * 3600LL +
                                   minute * 60LL + second - offsetSeconds;
  // Traced for 2024-05-01T10:20:30Z: 1714558830 seconds since 1970, 13359032430 since 1601, and
  // 133590324300000000 ticks.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
  return (unixSeconds + kSecondsFrom1601To1970) * 10000000LL + fraction * 10;
}

}  // namespace sharepointlisting

using namespace sharepointlisting;

// The result ends in a slash, so callers append an accessor or a query directly.
std::string TSharePointStorageService::ItemAPI(const std::string& pWebURL) {
  return IncludeTrailingPathDelimiter(pWebURL) + "_api/Web/";
}

// Picks one request by kind, sends it and returns the answer's entries. The filter is appended as
// it stands after the $expand list, so it must bring its own ampersand; web and version listings
// ignore it. A kind without a case raises before anything is sent, and service errors reach the
// caller as EOSError.
TSharePointNodes TSharePointStorageService::QueryItems(const TSharepointEnumerationType pKind, const TURL& pURL,
                                                       const std::string& pWebURL, const std::string& pFilter) {
  const std::string api = ItemAPI(pWebURL);
  std::string request = api;
  switch (pKind) {
    case TSharepointEnumerationType::Folders:
      request += ServerRelativeAccessor(pURL.Path, true) + "/Folders?$select=" + Join({kBase, ",", kProps2}) +
                 "&$expand=Properties" + pFilter;
      break;
    case TSharepointEnumerationType::Files:
      request += ServerRelativeAccessor(pURL.Path, true) + "/Files?$select=" +
                 Join({kBase, ",", kItem, ",", kProps6}) + "&$expand=Properties,ListItemAllFields" + pFilter;
      break;
    // The file listing without any list item fields, neither selected nor expanded, while the
    // file's own properties stay.
    case TSharepointEnumerationType::FilesNoList:
      request += ServerRelativeAccessor(pURL.Path, true) + "/Files?$select=" + Join({kBase, ",", kProps6}) +
                 "&$expand=Properties" + pFilter;
      break;
    // The request names only the web and nothing of pURL, which is why the address is compared
    // before it is sent.
    case TSharepointEnumerationType::Webs: request += "webs?$select=" + std::string(kBase); break;
    // One entry per earlier version with nothing but its length, enough both to count the versions
    // and to add up their sizes.
    case TSharepointEnumerationType::Versions:
      request += ServerRelativeAccessor(pURL.Path, false) + "/Versions?$select=Length";
      break;
    default: throw EInvalidArgumentValue("pElementType", EnumerationTypeToText(pKind), "");
  }
  // A folder listing first asks for the folder itself, at the cost of one more request. A missing
  // folder then raises path-not-found instead of file-not-found; other errors keep their code. The
  // remaining kinds are sent without this check.
  if (pKind == TSharepointEnumerationType::Folders) {
    try {
      static_cast<void>(GetRequest(api + ServerRelativeAccessor(pURL.Path, true)));
    } catch (const EOSError& error) {
      if (error.ErrorCode() != ERROR_FILE_NOT_FOUND) throw;
      throw EOSError(ERROR_PATH_NOT_FOUND);
    }
  }
  // This answer stays when webs are asked for at an address other than the web's own, such as a
  // folder inside it. The result is then empty and no request goes out; otherwise every folder of
  // a web would list the same sub-webs.
  std::string answer = "<dummy></dummy>";
  if (pKind != TSharepointEnumerationType::Webs ||
      pURL.Equals(TURL::Create(pWebURL), {TURLCompareOption::IgnoreCredentials, TURLCompareOption::IgnoreSSL}))
    answer = GetRequest(request);
  return Entries(LoadXMLDocument(answer));
}

// Cuts the list's key out of the edit link of the folder's list item. The key keeps its guid'...'
// wrapping, which is the form GetListItems puts between the parentheses of Lists(...). The pattern
// runs over the raw text and expects rel before href.
std::string TSharePointStorageService::GetListID(const TURL& pURL, const std::string& pWebURL) {
  const std::string answer = GetRequest(ItemAPI(pWebURL) + ServerRelativeAccessor(pURL.Path, true) + "/ListItemAllFields");
  return GetRegExGroup(R"(<link rel="edit" href="Web/Lists\((.*?)\)/Items)", answer, 1);
}

// Reads the whole list into one feed by following the service's links from page to page. With a
// page size of 5000, a list of 12000 items takes three requests, and all entries are in memory at
// the end.
TSharePointXMLDocument TSharePointStorageService::GetListItems(const std::string& pListID, const std::string& pWebURL) {
  auto result = std::make_shared<pugi::xml_document>();
  const std::string head = "<feed xml:base=\"" + pWebURL + "/_api/\" " + std::string(kNamespaces) + "></feed>";
  static_cast<void>(result->load_string(head.c_str()));
  pugi::xml_node feed = result->document_element();
  std::string request = ItemAPI(pWebURL) + "Lists(" + pListID + ")/Items?$orderby=Id asc&$top=" +
                        std::to_string(fTuning.ListPageSize) + "&$expand=file,folder,properties&$select=" +
                        Join({kListFile, ",", kListFolder, ",", kProps6, ",", kListItem});
  while (!request.empty()) {
    const TSharePointXMLDocument page = LoadXMLDocument(GetRequest(request));
    const pugi::xml_node root = page->document_element();
    // A page without a root element ends the reading, and the entries gathered so far are
    // returned.
    if (!root) break;
    // Each entry is copied in depth, because the page and its nodes are gone after this round of
    // the loop.
    for (const pugi::xpath_node& entry : root.select_nodes(LocalXPath("/*/default:entry").c_str()))
      feed.append_copy(entry.node());
    // The link's address is requested as it stands, since the service puts the position of the
    // next page into it. A page without the link, or with an empty address, is the last one.
    const pugi::xml_node next = SelectNode(root, "//default:link[@rel=\"next\"]");
    request = next ? next.attribute("href").as_string() : "";
  }
  return result;
}

// Fetches one page of at most 100 search rows; the caller moves the start row on, 0, 100, 200 and
// so forth. Without trimduplicates=false the search may fold similar sites into one row.
TSharePointNodes TSharePointStorageService::GetSiteCollections(const TURL& pURL, const std::int32_t pStartRow) {
  const std::string request = IncludeTrailingPathDelimiter(GetWebFullURL(pURL)) +
                              "_api/search/query?querytext='contentclass:sts_site'&selectproperties='SiteId,Path,"
                              "Title'&trimduplicates=false&RowLimit=100&StartRow=" +
                              std::to_string(pStartRow);
  const TSharePointXMLDocument document = LoadXMLDocument(GetRequest(request));
  TSharePointNodes nodes;
  if (const pugi::xml_node root = document->document_element())
    for (const pugi::xpath_node& row :
         root.select_nodes(LocalXPath("//d:PrimaryQueryResult/d:RelevantResults/d:Table/d:Rows/d:element").c_str()))
      nodes.Nodes.push_back(row.node());
  // The rows point into this document, so it travels with them.
  nodes.Document = document;
  return nodes;
}

// Answers false when the service reports the element missing, when the request or the sign-in is
// cancelled, or when the answer does not say that it exists. Any other EOSError counts as
// existing, so an item that is merely denied or unreachable is not taken for deleted.
bool TSharePointStorageService::ElementExists(const TURL& pURL, const bool pIsFolder) {
  // Declared outside the try block so the log message can name the web; it is still empty when
  // signing in failed.
  std::string web;
  try {
    Authenticate(false);
    web = GetWebFullURL(pURL);
    const TSharePointXMLDocument document =
        LoadXMLDocument(GetRequest(ItemAPI(web) + ServerRelativeAccessor(pURL.Path, pIsFolder)));
    // An answer without the Exists element gives a null node here and counts as not existing.
    const pugi::xml_node exists = SelectNode(document->document_element(), "//d:Exists");
    return exists && std::string_view(exists.text().as_string()) == "true";
  } catch (const EOSError& error) {
    if (error.ErrorCode() == ERROR_FILE_NOT_FOUND || error.ErrorCode() == ERROR_CANCELLED) return false;
    TDebug::DebugLog("Considering element as valid, even though error occurred: " + error.Message() +
                     " Object: " + web);
    return true;
  }
}

// A file's address is built from its folder's path column and its name, while any other type
// parses its full path. Whatever is not a file is asked for as a folder.
bool TSharePointStorageService::Exists(const std::shared_ptr<IHierarchicalObject>& pItem) {
  const bool isFile = pItem->GetObjectType() == THierarchicalObjectType::htFile;
  TURL url = isFile ? SharePointChildURL(TURL::Create(TDerivedColumns::Text(*pItem, TViewType::vt_PathWithoutName)),
                               pItem->GetObjectName())
                    : TURL::Create(pItem->GetFullPath());
  return ElementExists(TURL::TrimBrowserURL(url), !isFile);
}

// The Versions request does not list the current version, so one is added: three earlier versions
// give 4, none gives 1. Signing in happens before the try block, so its errors reach the caller.
std::int32_t TSharePointStorageService::GetVersionCount(const TURL& pFolderURL, const std::string& pItemName) {
  Authenticate(false);
  try {
    return static_cast<std::int32_t>(
               QueryItems(TSharepointEnumerationType::Versions, SharePointChildURL(pFolderURL, pItemName),
                          GetWebFullURL(pFolderURL), "")
                   .size()) +
           1;
  } catch (const EOSError& error) {
    // Without the right to read the history, only the current version is counted.
    if (error.ErrorCode() == ERROR_NOT_AUTHENTICATED || error.ErrorCode() == ERROR_ACCESS_DENIED) return 1;
    throw;
  }
}

// Works out capacity and free space from the used bytes and the used share. Both results are set
// to 0 first and stay 0 wherever the figures cannot be had, so 0 and 0 mean unknown and not a full
// site.
void TSharePointStorageService::GetSiteUsage(const std::string& pURL, std::int64_t& pFree, std::int64_t& pTotal) {
  Authenticate(false);
  pFree = 0;
  pTotal = 0;
  const TURL url = pURL.empty() ? GetBaseURL() : TURL::Create(pURL);
  if (SameTextAscii(url.Protocol, "sharepoint")) return;
  std::string answer;
  try {
    answer = GetRequest(IncludeTrailingPathDelimiter(GetWebFullURL(url)) + "_api/site/usage");
  } catch (const EOSError& error) {
    // These three errors leave the zeros in place; any other reaches the caller.
    if (error.ErrorCode() == ERROR_ACCESS_DENIED || error.ErrorCode() == ERROR_BUSY ||
        error.ErrorCode() == ERROR_NOT_AUTHENTICATED)
      return;
    throw;
  }
  const TSharePointXMLDocument document = LoadXMLDocument(answer);
  const pugi::xml_node root = document->document_element();
  const std::string usedText = NodeText(root, "//d:Storage");
  const std::string fractionText = NodeText(root, "//d:StoragePercentageUsed");
  try {
    std::size_t usedEnd = 0, fractionEnd = 0;
    // Missing or unreadable numbers raise invalid_argument and oversized ones out_of_range. Both
    // are logic errors and end in the handler below. The end positions catch text after a number,
    // which the conversions alone would accept.
    const std::int64_t used = std::stoll(usedText, &usedEnd);
    const double fraction = std::stod(fractionText, &fractionEnd);
    // A fraction of 0 says nothing about the capacity.
    if (usedEnd != usedText.size() || fractionEnd != fractionText.size() || !(fraction > 0) || !std::isfinite(fraction))
      return;
    // With 1000 bytes used and a share of 0.25 the total is 4000 and 3000 are free. A share above
    // 1 gives a total below the used bytes, so the free space is held at 0.
    pTotal = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(used) / fraction));
    pFree = pTotal - used > 0 ? pTotal - used : 0;
  } catch (const std::logic_error&) {
    pFree = 0;
    pTotal = 0;
  }
}

// A failed request is logged and gives an empty string, the same as an answer without the value.
// Parsing is outside the try block, so its errors are not turned into an empty string.
std::string TSharePointStorageService::GetXMLValue(const std::string& pRequest, const std::string& pXPath) {
  std::string answer;
  try {
    answer = GetRequest(pRequest);
  } catch (const EOSError& error) {
    TDebug::DebugLogException(error);
    return {};
  }
  return NodeText(LoadXMLDocument(answer)->document_element(), pXPath);
}

// Titles are kept by web address, so all folders of one web share a single request. An address
// that cannot be parsed gives an empty title before any sign-in.
std::string TSharePointStorageService::GetSiteTitle(const std::string& pURL) {
  TURL url;
  if (!TURL::TryParse(pURL, url)) return {};
  Authenticate(false);
  const std::string web = GetWebFullURL(url);
  {
    // The lock is released before the request, so other threads can use the caches while this one
    // waits for the service.
    const std::lock_guard lock(fCacheLock);
    if (const auto found = fSiteTitles.find(web); found != fSiteTitles.end()) return found->second;
  }
  std::string title =
      GetXMLValue(ItemAPI(web) + "?$select=Title", "/default:entry/default:content/m:properties/d:Title");
  const std::lock_guard lock(fCacheLock);
  // Two threads may have asked for the same web at once. The first title stored is kept and
  // returned to both. An empty title is stored too and not asked for again.
  return fSiteTitles.emplace(web, std::move(title)).first->second;
}

// The cache key is the id alone; the web only decides where the first request for that id goes. An
// empty id gives an empty name without a request.
std::string TSharePointStorageService::GetUserName(const std::string& pWebURL, const std::string& pUserID) {
  if (pUserID.empty()) return {};
  {
    const std::lock_guard lock(fCacheLock);
    if (const auto found = fUserNames.find(pUserID); found != fUserNames.end()) return found->second;
  }
  std::string name = GetXMLValue(ItemAPI(pWebURL) + "GetUserById(" + pUserID + ")/?$select=Title",
                                 "/default:entry/default:content/m:properties/d:Title");
  const std::lock_guard lock(fCacheLock);
  return fUserNames.emplace(pUserID, std::move(name)).first->second;
}

// Fills the cache from a list item's properties. A null node is allowed: its ids read as empty, so
// no request is sent and the people and keywords become "(none)".
void TSharePointStorageService::LoadMetaDataFromProperties(const pugi::xml_node& pProperties,
                                                           const std::string& pWebURL,
                                                           const std::shared_ptr<IMetaDataCache>& pCache) {
  const auto nameOrNone = [](const std::string& name) { return IsBlank(name) ? std::string(kNone) : name; };
  const std::string author = nameOrNone(GetUserName(pWebURL, NodeText(pProperties, "d:AuthorId")));
  pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_OfficeAuthor), TVariant(author), -1);
  pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_Owner), TVariant(author), -1);
  pCache->StoreValue(TShellColumns::LastSavedBy(),
                     TVariant(nameOrNone(GetUserName(pWebURL, NodeText(pProperties, "d:EditorId")))), -1);
  // Plain keywords come first, then each taxonomy label not yet in the text. With "a, b" and the
  // labels b and c, b is skipped and the result is "a, b, c".
  std::string keywords = NodeText(pProperties, "d:Keywords");
  if (pProperties)
    for (const pugi::xpath_node& label : pProperties.select_nodes(LocalXPath("d:TaxKeyword/d:element/d:label").c_str())) {
      const std::string text = label.node().text().as_string();
      if (text.empty() || keywords.find(text) != std::string::npos) continue;
      keywords += (keywords.empty() ? "" : ", ") + text;
    }
  pCache->StoreValue(TShellColumns::Keywords(), TVariant(nameOrNone(keywords)), -1);
  // The version gets no "(none)"; it is stored empty when the property is missing.
  pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_Version),
                     TVariant(NodeText(pProperties, "d:OData__UIVersionString")), -1);
}

// Tries the list item first, where one request brings all the fields. If that fails, the author
// and editor are asked for one by one from the file, and no version is stored on that path.
void TSharePointStorageService::LoadItemMetaData(const TURL& pFolderURL, const std::string& pItemName,
                                                 const std::shared_ptr<IMetaDataCache>& pCache) {
  Authenticate(false);
  const TURL item = SharePointChildURL(pFolderURL, pItemName);
  const std::string web = GetWebFullURL(pFolderURL);
  const std::string itemAPI = ItemAPI(web) + ServerRelativeAccessor(item.Path, false);
  std::string answer;
  bool inList = true;
  try {
    answer = GetRequest(itemAPI + "/ListItemAllFields?$select=Keywords,TaxKeyword,AuthorId,EditorId,OData__UIVersionString");
  } catch (const EOSError&) {
    // Any EOSError leads to the second way, not just a missing list item.
    inList = false;
  }
  // Handled outside the try block, so an error while parsing or storing reaches the caller and
  // does not start the second way.
  if (inList) {
    const TSharePointXMLDocument document = LoadXMLDocument(answer);
    LoadMetaDataFromProperties(SelectNode(document->document_element(), "/default:entry/default:content/m:properties"),
                               web, pCache);
    return;
  }
  // A file outside every list: its author and editor from the file itself.
  pCache->StoreValue(TShellColumns::Keywords(), TVariant(std::string(kNone)), -1);
  // Reads the person's id from the linked user entry and turns it into a name through the shared
  // name cache. An EOSError or a blank name gives "(none)"; other exceptions pass through.
  const auto personOf = [&](const std::string& accessor) {
    std::string name;
    try {
      const TSharePointXMLDocument document = LoadXMLDocument(GetRequest(itemAPI + "/" + accessor));
      name = GetUserName(web, NodeText(document->document_element(), "/default:entry/default:content/m:properties/d:Id"));
    } catch (const EOSError&) {
      name.clear();
    }
    return IsBlank(name) ? std::string(kNone) : name;
  };
  std::string author(kNone);
  try {
    author = personOf("Author");
  } catch (...) {
    // The assignment did not happen, so author still holds "(none)". Storing it before raising
    // again leaves both columns filled even when the load fails.
    pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_OfficeAuthor), TVariant(author), -1);
    pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_Owner), TVariant(author), -1);
    throw;
  }
  pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_OfficeAuthor), TVariant(author), -1);
  pCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_Owner), TVariant(author), -1);
  // The editor is asked for only after the author is stored, so a failure here does not cost the
  // author's columns.
  std::string editor(kNone);
  try {
    editor = personOf("ModifiedBy");
  } catch (...) {
    pCache->StoreValue(TShellColumns::LastSavedBy(), TVariant(editor), -1);
    throw;
  }
  pCache->StoreValue(TShellColumns::LastSavedBy(), TVariant(editor), -1);
}

// The paths are tried in order of preference and the first usable time wins. A missing or blank
// element moves on to the next path, but malformed text raises EConvertError and ends the search.
// Without any usable time the result is a default TQelFileTime.
TQelFileTime TSharePointStorageService::ExtractDateValueFromXMLNode(const pugi::xml_node& pNode,
                                                                    const std::vector<std::string>& pXPaths) {
  for (const std::string& xpath : pXPaths) {
    const pugi::xml_node found = SelectNode(pNode, xpath);
    if (!found) continue;
    const std::string text = Trim(found.text().as_string());
    if (text.empty()) continue;
    // A time at or before the start of 1601 gives no positive tick count and is passed over like a
    // missing one.
    if (const std::int64_t ticks = IsoToFileTicks(text); ticks > 0) return TQelFileTime::FromInt64(ticks);
  }
  return {};
}

}  // namespace qel
