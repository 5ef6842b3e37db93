/*
 * Lists a SharePoint address as a sequence of sub-sites, folders and files, read as XML entries
 * from the storage service. Next() moves through the phases: Advance() picks a phase, LoadPhase()
 * fetches its entries, and the getters then read the current entry with a path that depends on the
 * phase. When a query hits the server's threshold, the entries come from the complete list
 * instead, sorted by folder once and shared with child enumerators. Values that cost a request,
 * such as versions or the author, are loaded on demand and dropped at the next item. Next() has to
 * succeed before an item's values are read.
 */
#include "cloud/SharepointEnumerator.h"

#include <cctype>

#include "cloud/RESTErrors.h"
#include "cloud/SharePointService.h"
#include "cloud/SharepointSiteCollectionsEnumerator.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "options/global/GlobalOptions.h"
#include "platform/OsError.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace folderenum {

using namespace platform::winerror;
using enum TSharepointEnumerationType;

// These prefixes end in "d:", so a bare field name completes the path. The first reads the entry's
// own properties. The next ones reach a file, folder or list item that is expanded inside a link
// of the entry.
constexpr std::string_view kP = "default:content/m:properties/d:";
constexpr std::string_view kPFile =
    "default:link[@title=\"File\"]/m:inline/default:entry/default:content/m:properties/d:";
constexpr std::string_view kPFolder =
    "default:link[@title=\"Folder\"]/m:inline/default:entry/default:content/m:properties/d:";
constexpr std::string_view kPItem =
    "default:link[@title='ListItemAllFields']/m:inline/default:entry/default:content/m:properties/d:";
// The same place as kPItem without the trailing "d:", because here the group of properties itself
// is wanted and not one field in it.
constexpr std::string_view kItemProperties =
    "default:link[@title='ListItemAllFields']/m:inline/default:entry/default:content/m:properties";
constexpr std::string_view kWinFileAttributes =
    "default:link[@title='Properties']/m:inline/default:entry/default:content/m:properties/d:vti_x005f_winfileattribs";
// Marks fAttributes as not yet read for the current item. Zero cannot serve, as it is a valid
// result for a file without attributes.
constexpr std::uint32_t kNotComputed = 0x80000000U;
constexpr std::uint32_t kDirectory = 0x10U;
// A text equal to this one is shown as empty by GetFormattedString().
constexpr std::string_view kNone = "(none)";
// Added to the address of the "Webs" item that stands for a refused sub-site listing, so that it
// differs from the address of the site itself.
constexpr std::string_view kWebFailureQuery = "?WebFailure";

std::string FieldPath(const std::string_view prefix, const std::string_view field) {
  return std::string(prefix) + std::string(field);
}

std::string NodeText(const pugi::xml_node& node, const std::string_view xpath) {
  return SharePointNodeText(node, xpath);
}

// The cast to unsigned char is required: std::tolower is undefined for the negative values that
// non-ASCII bytes have where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Accepts a text only if all of it is a number in range. For "12a" stoll stops after two of three
// characters, so the result is false although value has already become 12. Callers must therefore
// go by the result and not by value.
bool TryParseInt64(const std::string& text, std::int64_t& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  try {
    std::size_t end = 0;
    value = std::stoll(trimmed, &end);
    return end == trimmed.size();
  } catch (const std::logic_error&) {
    return false;
  }
}


// A lone "/" is kept, so the root path does not become empty.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Lets enumerators below one root use the root's service instead of creating their own. Null means
// there is no root, or that its service is not a SharePoint one.
std::shared_ptr<ISharePointStorageService> ServiceOfRoot(const THierarchicalEnumeratorOptions& options) {
  if (const auto provider = std::dynamic_pointer_cast<IRemoteStorageServiceProvider>(options.RootEnumerator))
    return std::dynamic_pointer_cast<ISharePointStorageService>(provider->GetRemoteStorageService());
  return nullptr;
}

// Without the matching options object the set of sign-in types is empty. SiteCollectionsDisabled()
// falls back to false in the same way.
TAuthTypes ProgramAuthTypes() {
  const auto* options = CachedDynamicCast<TQELDiskSpaceGlobalOptions>(TQelGlobalOptions::Instance());
  return options != nullptr ? options->GetAuthTypesToTest() : TAuthTypes{};
}

bool SiteCollectionsDisabled() {
  const auto* options = CachedDynamicCast<TQELDiskSpaceGlobalOptions>(TQelGlobalOptions::Instance());
  return options != nullptr && options->GetDisableSiteCollections();
}

}  // namespace folderenum

using namespace folderenum;

// Compiles a path once per thread and reuses it, since the getters evaluate the same few paths for
// item after item. The map owns the queries through pointers, so a returned reference stays valid
// when the map grows. It belongs to the calling thread and must not outlive it.
const pugi::xpath_query& SharePointQuery(const std::string_view pPrefixedXPath) {
  thread_local std::unordered_map<std::string, std::unique_ptr<pugi::xpath_query>> queries;
  auto& query = queries[std::string(pPrefixedXPath)];
  if (!query) query = std::make_unique<pugi::xpath_query>(TSharePointStorageService::LocalXPath(pPrefixedXPath).c_str());
  return *query;
}

// A null node, a path without a match and an empty element all give an empty string, so callers
// cannot tell a missing property from a blank one.
std::string SharePointNodeText(const pugi::xml_node& pNode, const std::string_view pPrefixedXPath) {
  if (!pNode) return {};
  return pNode.select_node(SharePointQuery(pPrefixedXPath)).node().text().as_string();
}

// Sorts the list's entries by parent folder and by kind. The stored nodes are handles into the XML
// document and do not own it, so fDocument has to live as long as they do.
TSharePointListContent::TSharePointListContent(std::string pListID, TSharePointXMLDocument pDocument)
    : fListID(std::move(pListID)), fDocument(std::move(pDocument)) {
  // One pass over the list: picking each folder's entries from the whole
  // list per folder would cost the list's length for every folder.
  if (!fDocument || !fDocument->document_element()) return;
  for (const pugi::xpath_node& found : fDocument->document_element().select_nodes(SharePointQuery("/*/default:entry"))) {
    const pugi::xml_node entry = found.node();
    const std::string type = NodeText(entry, "default:content/m:properties/d:FileSystemObjectType");
    const bool folder = type == "1";
    // The type "1" is a folder and "0" a file. Entries with another type, or with none, are left
    // out.
    if (!folder && type != "0") continue;
    // The folder path loses its trailing slashes here and in Entries(), so that both sides form
    // the same key. Files are kept at index 0 and folders at index 1.
    fByFolder[WithoutTrailingSlash(NodeText(entry, "default:content/m:properties/d:FileDirRef"))][folder ? 1 : 0]
        .push_back(entry);
  }
}

// A folder without entries in the list gives an empty vector and not an error. The reference
// points into this object, or to a shared empty vector, so callers that keep the entries need a
// copy or must keep the object.
const std::vector<pugi::xml_node>& TSharePointListContent::Entries(const std::string_view pFolderPath,
                                                                   const bool pFolders) const {
  static const std::vector<pugi::xml_node> kEmpty;
  const auto found = fByFolder.find(WithoutTrailingSlash(std::string(pFolderPath)));
  return found == fByFolder.end() ? kEmpty : found->second[pFolders ? 1 : 0];
}

// A second value for the same column replaces the first. The last parameter has no effect here.
void TSharePointItemValues::StoreValue(const TShellColumnId& column, TVariant value, std::int64_t) {
  fValues[column] = std::move(value);
}

// Looks up stored values and loads nothing. A column without a value gives an empty TVariant,
// which PersonOrKeywords() takes as the sign to fetch it.
TVariant TSharePointItemValues::GetValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>&,
                                         bool) {
  const auto found = fValues.find(column);
  return found == fValues.end() ? TVariant() : found->second;
}

// Takes over the root's service if there is one. Otherwise it creates a service for this address
// with the program's sign-in types.
TSharepointEnumerator::TSharepointEnumerator(const TURL& pUrl, const THierarchicalEnumeratorOptions& pOptions)
    : TSharepointEnumerator(pUrl,
                            [&]() -> std::shared_ptr<IRemoteStorageService> {
                              if (auto shared = ServiceOfRoot(pOptions)) return shared;
                              return New<TSharePointStorageService>(pUrl, ProgramAuthTypes(), nullptr);
                            }(),
                            pOptions, nullptr) {}

// An empty pWebFullURL is allowed and is looked up at first use. The service may come from the
// caller or from the root in the options, but without either the enumerator cannot work and
// construction fails.
TSharepointEnumerator::TSharepointEnumerator(const TURL& pUrl, const std::shared_ptr<IRemoteStorageService>& pService,
                                             const THierarchicalEnumeratorOptions& pOptions,
                                             const IHierarchicalBase* pParent, std::string pWebFullURL,
                                             std::shared_ptr<const TSharePointListContent> pList)
    : TBaseHierarchicalEnumeratorUnix(pOptions),
      fUrl(TURL::TrimBrowserURL(pUrl)),
      fWebFullURL(std::move(pWebFullURL)),
      fMetaDataCache(New<TSharePointItemValues>()),
      fService(std::dynamic_pointer_cast<ISharePointStorageService>(pService)),
      fLastListContent(std::move(pList)) {
  if (!fService) fService = ServiceOfRoot(pOptions);
  if (!fService) throw EInvalidOperation("A ISharePointStorageService is required to perform operations.");
  if (pParent != nullptr) {
    // The level comes from the item the parent stands on: below a folder at level 2 this
    // enumerator has level 3. The parent is read during construction and not stored, so it need
    // not outlive the child.
    fRelativeDirLevel =
        static_cast<std::int32_t>(pParent->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel))) +
        (pParent->IsFolder() ? 1 : 0);
    if (pParent->GetPlainValue(SharePointNodeTypeColumn()) == static_cast<std::int64_t>(WebFailure))
      fUrl.Params = std::string(kWebFailureQuery);
  }
}

// Enumerates the parent folder with a filter on the name, so one element is returned in the same
// form as in a full listing. Apostrophes are doubled for the quoted literal: for
// ".../Docs/it's.txt" the filter reads Name eq 'it''s.txt'. The caller still has to call Next() to
// reach the element.
std::shared_ptr<TSharepointEnumerator> TSharepointEnumerator::CreateForSingleElement(
    const TURL& pURL, const THierarchicalEnumeratorOptions& pOptions,
    const std::shared_ptr<IRemoteStorageService>& pService) {
  auto enumerator = New<TSharepointEnumerator>(pURL.GetParentFolderURL(), pService, pOptions, nullptr);
  std::string name = WithoutTrailingSlash(pURL.Path);
  name = name.substr(name.find_last_of('/') + 1);
  std::string literal;
  for (const char c : name) literal += c == '\'' ? std::string("''") : std::string(1, c);
  enumerator->fSingleElementFilter = "&$filter=Name eq '" + literal + "'";
  return enumerator;
}

bool TSharepointEnumerator::ProbeHost(const TURL& pURL) {
  // The address as given: an https target is never tried over http, and a
  // host on its own port is probed there.
  TURL probe = pURL;
  // The path of the address is replaced, so the probe asks the host's root site and says nothing
  // about whether the given folder exists.
  probe.Path = "/_api/Web/";
  probe.Params.clear();
  // The user name and password are removed first, so they are not sent to a host that has not yet
  // been recognised as SharePoint.
  probe.Username.clear();
  probe.Password.clear();
  TSharePointHTTPClient client;
  client.SetTimeouts(5000, 5000);
  const TSharePointAnswer answer = client.Send("GET", probe.AsUrl(), nullptr);
  // Redirects count as success too, since any status up to 399 is accepted.
  if (answer.StatusCode <= 399) return true;
  if (answer.StatusCode != 401 && answer.StatusCode != 403) return false;
  // Any web server that wants a password refuses the probe, a WebDAV share
  // as well: only a refusal that names SharePoint makes the address a site,
  // so that the other enumerators still get theirs.
  return answer.Headers.contains("microsoftsharepointteamservices") || answer.Headers.contains("sprequestguid");
}

// A null result means the path is not for this enumerator, which leaves it to the others. An
// unreachable host is treated the same way and is logged without its credentials.
std::shared_ptr<IHierarchicalEnumerator> TSharepointEnumerator::CreateForPath(
    const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions) {
  std::string path = pPath;
  TURL url;
  if (StartsTextAscii(path, ProtocolPrefix()) && TURL::TryParse(path, url)) {
    if (!SiteCollectionsDisabled()) return New<TSharepointSiteCollectionsEnumerator>(url, pOptions);
    // With site collections switched off the rest of the address is kept and used over https, so
    // it goes through the same probe as an ordinary web address.
    path = "https:" + path.substr(ProtocolPrefix().size());
  }
  // Other kinds of path, such as local ones, are turned away before any request is made.
  if (!(StartsTextAscii(path, "http:") || StartsTextAscii(path, "https:")) || !TURL::TryParse(path, url)) return nullptr;
  try {
    if (!ProbeHost(url)) return nullptr;
  } catch (const ENetException&) {
    TDebug::DebugLog("Host not reachable: " + TURL::StripCredentials(url.AsUrl()));
    return nullptr;
  } catch (const ERESTException&) {
    // No answer at all, or one that cannot be read.
    TDebug::DebugLog("Host not reachable: " + TURL::StripCredentials(url.AsUrl()));
    return nullptr;
  }
  return New<TSharepointEnumerator>(url, pOptions);
}

std::shared_ptr<IRemoteStorageService> TSharepointEnumerator::GetRemoteStorageService() { return fService; }

// The enumerator itself is the item whose content is read. shared_from_this() requires that it is
// already held by a shared_ptr.
std::shared_ptr<IStream> TSharepointEnumerator::GetStream() { return fService->GetFileStream(shared_from_this()); }

// Asked for once and then kept. Children in the same web receive the known value through their
// constructor and do not ask again.
const std::string& TSharepointEnumerator::WebFullURL() const {
  if (fWebFullURL.empty()) fWebFullURL = fService->GetWebFullURL(fUrl);
  return fWebFullURL;
}

// Serves one folder out of the complete list. The list is fetched again only if its ID differs
// from the one held, so subfolders that were handed the content cost no further list request. The
// phase must already be set to one of the list phases, as it decides between files and folders.
std::vector<pugi::xml_node> TSharepointEnumerator::ListEntries() {
  const std::string listID = fService->GetListID(fUrl, WebFullURL());
  if (!fLastListContent || fLastListContent->ListID() != listID)
    fLastListContent = std::make_shared<const TSharePointListContent>(listID, fService->GetListItems(listID, WebFullURL()));
  if (!fLastListContent) throw EInvalidOperation("An XMLDoc should be assigned here.");
  return fLastListContent->Entries(fUrl.Path, EnumerationTypeIsFolder(fCurrentNodeType));
}

void TSharepointEnumerator::LoadPhase() {
  // The old entries go first, so a failing request does not leave nodes of the previous phase
  // behind.
  fCurrentList = {};
  fCurrentEntries.clear();
  fNextIndex = 0;
  if (fCurrentNodeType == FoldersFromList || fCurrentNodeType == FilesFromList) {
    fCurrentEntries = ListEntries();
    return;
  }
  // The nodes copied below are handles that own nothing. The query result is therefore kept in a
  // member beside them, and the two are replaced together.
  fCurrentList = fService->QueryItems(fCurrentNodeType, fUrl, WebFullURL(), fSingleElementFilter);
  fCurrentEntries = fCurrentList.Nodes;
}

// Moves to the next phase and loads it, switching to a substitute phase where the server refuses
// the direct query. The two end phases load nothing.
void TSharepointEnumerator::Advance() {
  fCurrentNodeType = NextEnumerationType(fCurrentNodeType);
  if (fCurrentNodeType == Invalid || fCurrentNodeType == WebFailure) {
    fCurrentEntries.clear();
    fNextIndex = 0;
    return;
  }
  try {
    LoadPhase();
  } catch (const EThresholdError&) {
    // The phase has to change before loading again, because LoadPhase() chooses its source by it.
    // An error from this second attempt leaves Advance(), since the handlers below do not cover
    // code inside a handler.
    fCurrentNodeType = fCurrentNodeType == Folders ? FoldersFromList : FilesFromList;
    LoadPhase();
  } catch (const EOSError& error) {
    // A sub-site listing may be refused by the sign-in or by the web's
    // permissions: both show as the one item "Webs".
    if (fCurrentNodeType == Webs &&
        (error.ErrorCode() == ERROR_NOT_AUTHENTICATED || error.ErrorCode() == ERROR_ACCESS_DENIED)) {
      fCurrentNodeType = WebFailure;
      fCurrentEntries.clear();
      fNextIndex = 0;
      return;
    }
    // A file query answered with "not found" is repeated once as FilesNoList. Any other error, and
    // the same one in another phase, goes on to the caller.
    if (fCurrentNodeType != Files || error.ErrorCode() != ERROR_FILE_NOT_FOUND) throw;
    fCurrentNodeType = FilesNoList;
    LoadPhase();
  }
}

// Steps to the next item and resets whatever was computed for the previous one. After the last
// item it keeps returning false until Reset() is called.
bool TSharepointEnumerator::Next() {
  if (IsWebFailureTarget())
    throw EOSError(
        "Access to the list of webs was denied. Please check for the \"Browse Directory\" permission to be granted to "
        "the user.",
        ERROR_INVALID_FUNCTION);
  // The "Webs" item was returned by the previous call. Ending the enumeration here makes it appear
  // once and last.
  if (fCurrentNodeType == WebFailure) fCurrentNodeType = Invalid;
  // The smallest value means that versions have not been loaded. Zero would not do, because it is
  // the real sum for a file without older versions.
  fVersionsSize = std::numeric_limits<std::int64_t>::min();
  fVersionCount = 1;
  fMetaDataCache->Clear();
  fAttributes = kNotComputed;
  fService->Authenticate(false);
  // Cleared before a new phase may be loaded, so the current node does not point into a document
  // that is being replaced. It also makes the return value false if nothing is found.
  fCurrentNode = {};
  if (fCurrentNodeType == Initializing) Advance();
  // A loop is needed because phases may be empty: a site without sub-sites goes on to the
  // following phase until one has an entry or the end is reached.
  while (fCurrentNodeType != WebFailure && fCurrentNodeType != Invalid) {
    if (fNextIndex < fCurrentEntries.size()) {
      fCurrentNode = fCurrentEntries[fNextIndex++];
      break;
    }
    Advance();
  }
  if (fCurrentNode) StoreDescription();
  // The "Webs" item has no XML node, so the phase has to report it.
  return fCurrentNode || fCurrentNodeType == WebFailure;
}

void TSharepointEnumerator::StoreDescription() {
  // The first non-blank of these properties of the entry's expanded links,
  // their names compared without regard to case.
  static const std::vector<std::string> kNames{"vti_x005f_title", "odata__x005f_comments", "vti_x005f_description",
                                               "subject", "odata__x005f_emailsubject"};
  std::vector<pugi::xml_node> properties;
  for (const pugi::xpath_node& found :
       fCurrentNode.select_nodes(SharePointQuery("default:link/m:inline/default:entry/default:content/m:properties")))
    properties.push_back(found.node());
  // The names form the outer loop, so their order decides and not the order in the document: a
  // title found in the last group still wins over a subject in the first.
  for (const std::string& name : kNames)
    for (const pugi::xml_node& group : properties)
      for (const pugi::xml_node& property : group.children()) {
        if (property.type() != pugi::node_element) continue;
        std::string local = property.name();
        // Drops the namespace prefix, so "d:VTI_x005f_Title" is compared as "vti_x005f_title". A
        // name without a colon is used from its start.
        local = Lower(local.substr(local.find(':') == std::string::npos ? 0 : local.find(':') + 1));
        const std::string text = property.text().as_string();
        // The name has to occur somewhere in the property's name and need not equal it. Trimming
        // serves only the test for blanks, and the text is stored as it came.
        if (local.find(name) == std::string::npos || Trim(text).empty()) continue;
        fMetaDataCache->StoreValue(TViewTypeHelper::ToMetaData(TViewType::vt_Description), TVariant(text), -1);
        return;
      }
}

// Returns to the state before the first Next(). The web address and the list content are kept, so
// another pass can reuse them. Attributes and version data are reset by Next() itself.
void TSharepointEnumerator::Reset(const THierarchicalEnumeratorFlags flags) {
  fCurrentNodeType = Initializing;
  fCurrentNode = {};
  fCurrentList = {};
  fCurrentEntries.clear();
  fNextIndex = 0;
  fMetaDataCache->Clear();
  TBaseHierarchicalEnumeratorUnix::Reset(flags);
}

std::string TSharepointEnumerator::EntryText(const std::string_view pXPath) const {
  return NodeText(fCurrentNode, pXPath);
}

// The phase decides where the name is found, because entries from the list hold the file or folder
// inside a link.
std::string TSharepointEnumerator::GetObjectName() const {
  if (!fCurrentNode && fCurrentNodeType != WebFailure)
    throw EInvalidOperation("This enumerator does not have a current object. Did you call Next()?");
  switch (fCurrentNodeType) {
    case Folders:
    case Files:
    case FilesNoList: return EntryText(FieldPath(kP, "Name"));
    case FoldersFromList: return EntryText(FieldPath(kPFolder, "Name"));
    case FilesFromList: return EntryText(FieldPath(kPFile, "Name"));
    case Webs: {
      std::string address = EntryText(FieldPath(kP, "ServerRelativeUrl"));
      if (!address.empty() && (address.back() == '/' || address.back() == '\\')) address.pop_back();
      // The name of a site must be the last part of its address, or the path built from it would
      // lead elsewhere. For "/sites/a/Team/" that is "Team". The title is used if it differs in
      // case alone, such as "TEAM", while a title "Marketing" is ignored.
      const std::string segment = address.substr(address.find_last_of("/\\") + 1);
      const std::string title = EntryText(FieldPath(kP, "Title"));
      return SameTextAscii(title, segment) ? title : segment;
    }
    case WebFailure: return "Webs";
    default: return {};
  }
}

std::string TSharepointEnumerator::GetEnumeratedPath() const {
  return TURL::StripCredentials(fUrl.AsUrl());
}

std::string TSharepointEnumerator::GetFullPath() const {
  TURL item = fUrl;
  item.Params.clear();
  // An empty path is treated as the root, so the name is still separated from the host by a slash.
  item.Path = IncludeTrailingPathDelimiter(item.Path.empty() ? "/" : item.Path) + GetObjectName();
  if (fCurrentNodeType == WebFailure) item.Params = std::string(kWebFailureQuery);
  return TURL::StripCredentials(item.AsUrl());
}

// Opens the current item with the path the server gave for it, not one joined from names. The
// child receives the service, the list content and this enumerator as parent, so it must be
// created while the item is current.
std::shared_ptr<IHierarchicalEnumerator> TSharepointEnumerator::GetChildHierarchicalEnumerator() {
  TURL child = fUrl;
  if (fCurrentNodeType == WebFailure) {
    child.Params = std::string(kWebFailureQuery);
  } else {
    const std::string_view prefix =
        fCurrentNodeType == FilesFromList ? kPFile : fCurrentNodeType == FoldersFromList ? kPFolder : kP;
    child.Path = EntryText(FieldPath(prefix, "ServerRelativeUrl"));
    child.Params.clear();
  }
  // A sub-site is a web of its own, so its address becomes the child's web. Folders and files stay
  // in the web of this enumerator.
  const std::string web =
      fCurrentNodeType == Webs ? TURL::StripCredentials(child.AsUrl()) : WebFullURL();
  return New<TSharepointEnumerator>(child, fService, GetChildOptions(), this, web, fLastListContent);
}

TAttributes TSharepointEnumerator::GetAttributes() const {
  // Attributes are read once per item, and Next() puts the marker back.
  if (fAttributes != kNotComputed) return TAttributes::FromBits(fAttributes);
  std::uint32_t attributes = 0;
  const bool folder =
      fCurrentNodeType == Folders || fCurrentNodeType == FoldersFromList || fCurrentNodeType == Webs ||
      fCurrentNodeType == WebFailure;
  if (folder) attributes = kDirectory;
  // The range test relies on the order of the enumeration's values: phases with file or folder
  // entries must stay between Folders and FilesFromList.
  if (fCurrentNode && fCurrentNodeType >= Folders && fCurrentNodeType <= FilesFromList) {
    const std::string text = Trim(EntryText(kWinFileAttributes));
    // At most eight hex digits fit into 32 bits, so stoul below cannot throw and the cast loses
    // nothing. Other texts leave the plain default: directory for folders, no bits for files.
    if (!text.empty() && text.size() <= 8 &&
        text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
      const auto value = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
      // FFFFFFFF: the server has none yet; ask again next time.
      if (value == 0xFFFFFFFFU) return TAttributes::FromBits(kNotComputed);
      // A folder stays a folder whatever bits the server keeps for it.
      attributes = value | (folder ? kDirectory : 0);
    }
  }
  fAttributes = attributes;
  return TAttributes::FromBits(attributes);
}

// Folders, sites and entries whose length is missing or unreadable have size 0.
std::int64_t TSharepointEnumerator::GetSize() const {
  std::string text;
  if (fCurrentNodeType == Files || fCurrentNodeType == FilesNoList)
    text = EntryText(FieldPath(kP, "Length"));
  else if (fCurrentNodeType == FilesFromList)
    text = EntryText(FieldPath(kPFile, "Length"));
  std::int64_t size = 0;
  return TryParseInt64(text, size) ? size : 0;
}

// Fetches the older versions of the current file at first need. The values it sets belong to the
// current item and are reset by Next().
void TSharepointEnumerator::LoadVersions() const {
  if (fVersionsSize != std::numeric_limits<std::int64_t>::min()) return;
  // Set before the request, so a refused query is not repeated for the same item. The file then
  // counts as having one version and no extra size.
  fVersionsSize = 0;
  if (!fCurrentNode || (fCurrentNodeType != Files && fCurrentNodeType != FilesNoList)) return;
  TSharePointNodes versions;
  try {
    versions = fService->QueryItems(Versions, SharePointChildURL(fUrl, GetObjectName()), WebFullURL(), "");
  } catch (const EOSError& error) {
    if (error.ErrorCode() == ERROR_NOT_AUTHENTICATED || error.ErrorCode() == ERROR_ACCESS_DENIED) return;
    throw;
  }
  // The query returns older versions, so the current one is added. Two old versions of 100 and 200
  // bytes give a count of 3 and a size of 300. A version with an unreadable length is counted but
  // adds no size.
  fVersionCount = static_cast<std::int32_t>(versions.size()) + 1;
  for (const pugi::xml_node& version : versions.Nodes) {
    std::int64_t length = 0;
    if (TryParseInt64(NodeText(version, FieldPath(kP, "Length")), length)) fVersionsSize += length;
  }
}

std::int64_t TSharepointEnumerator::GetAllocated() const {
  const std::int64_t size = GetSize();
  // The version query costs a request per file, so it is made only with this flag set. A file of
  // 50 bytes with 300 bytes of old versions then takes 350.
  if (!GetFlags().Contains(THierarchicalEnumeratorFlag::heoTrackSharepointFileVersions)) return size;
  LoadVersions();
  return size + fVersionsSize;
}

TQelFileTime TSharepointEnumerator::GetCreationDate() const {
  switch (fCurrentNodeType) {
    case Folders:
    case Files:
    case FilesNoList: return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kP, "TimeCreated")});
    case FoldersFromList:
      return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kPFolder, "TimeCreated")});
    case FilesFromList:
      return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kPFile, "TimeCreated")});
    case Webs: return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kP, "Created")});
    default: return {};
  }
}

// The field depends on the phase. A plain file entry offers the list item's Modified ahead of the
// file's own TimeLastModified. In a list phase the file's entry is itself the list item, so
// Modified is read from its own properties.
TQelFileTime TSharepointEnumerator::GetLastChangeDate() const {
  switch (fCurrentNodeType) {
    case Folders:
    case FilesNoList:
      return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kP, "TimeLastModified")});
    case FoldersFromList:
      return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kPFolder, "TimeLastModified")});
    case Files:
      return TSharePointStorageService::ExtractDateValueFromXMLNode(
          fCurrentNode, {FieldPath(kPItem, "Modified"), FieldPath(kP, "TimeLastModified")});
    case FilesFromList: return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kP, "Modified")});
    case Webs:
      return TSharePointStorageService::ExtractDateValueFromXMLNode(fCurrentNode, {FieldPath(kP, "LastItemModifiedDate")});
    default: return {};
  }
}

// Looks in the cache first and loads the item's values if the column is empty. In the Files phase
// they are taken from the entry's expanded properties, in other phases they are requested by
// folder address and name. A column that stays empty after loading is looked for again at the next
// call.
std::string TSharepointEnumerator::PersonOrKeywords(const TShellColumnId& column) const {
  std::string text = fMetaDataCache->GetValue(column, nullptr, false).ToString();
  if (text.empty()) {
    if (fCurrentNodeType == Files) {
      fService->LoadMetaDataFromProperties(
          fCurrentNode ? fCurrentNode.select_node(SharePointQuery(kItemProperties)).node()
                       : pugi::xml_node(),
          WebFullURL(), fMetaDataCache);
    } else {
      fService->LoadItemMetaData(TURL::Create(GetEnumeratedPath()), GetObjectName(), fMetaDataCache);
    }
    text = fMetaDataCache->GetValue(column, nullptr, false).ToString();
  }
  return text;
}

std::string TSharepointEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  std::string text;
  const auto is = [&viewType](const TViewType type) { return viewType == TViewTypeHelper::ToMetaData(type); };
  if (is(TViewType::vt_Version)) {
    if (fCurrentNodeType == Files || fCurrentNodeType == FilesNoList) text = EntryText(FieldPath(kP, "UIVersionLabel"));
  } else if (is(TViewType::vt_Description)) {
    text = fMetaDataCache->GetValue(viewType, nullptr, false).ToString();
  } else if (is(TViewType::vt_VersionCount)) {
    text = std::to_string(GetPlainValue(viewType));
  } else if (is(TViewType::vt_Owner) || is(TViewType::vt_OfficeAuthor) || viewType == TShellColumns::Keywords() ||
             viewType == TShellColumns::LastSavedBy()) {
    // Folders, and the "Webs" item without a node, skip the lookup, as it may go to the server.
    if (fCurrentNode && !IsFolder()) text = PersonOrKeywords(viewType);
  } else {
    text = TBaseHierarchicalEnumeratorUnix::GetFormattedString(viewType);
  }
  return text == kNone ? std::string() : text;
}

// Asking for the version count may send a request. The level and the node type are also what a
// child's constructor reads from its parent.
std::int64_t TSharepointEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_VersionCount)) {
    LoadVersions();
    return fVersionCount;
  }
  if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel)) return fRelativeDirLevel;
  if (viewType == SharePointNodeTypeColumn()) return static_cast<std::int64_t>(fCurrentNodeType);
  return TBaseHierarchicalEnumeratorUnix::GetPlainValue(viewType);
}

// Keywords and the last author exist here as text, so they go through GetFormattedString(), which
// may load them. The node type is passed on as a 32-bit number.
TShellPropertyValue TSharepointEnumerator::GetMetaData(const TShellColumnId& metaData) const {
  if (metaData == TShellColumns::Keywords() || metaData == TShellColumns::LastSavedBy())
    return TShellPropertyValue::FromString(GetFormattedString(metaData));
  if (metaData == SharePointNodeTypeColumn())
    return TShellPropertyValue::FromInt32(static_cast<std::int32_t>(GetPlainValue(metaData)));
  return TBaseHierarchicalEnumeratorUnix::GetMetaData(metaData);
}

// The columns depend on the current item, so the result holds until the next call of Next().
TMetaDataArray TSharepointEnumerator::AdditionalMetaData() const {
  TMetaDataArray columns = TBaseHierarchicalEnumeratorUnix::AdditionalMetaData();
  columns.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel));
  // Must come before the return below, because the "Webs" item has no node and would otherwise
  // lose this column.
  if (fCurrentNodeType == WebFailure) columns.push_back(SharePointNodeTypeColumn());
  if (!fCurrentNode || IsFolder()) return columns;
  columns.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_Version));
  // The count is offered if the versions are already loaded, so asking for the columns does not
  // itself start a version query.
  if (fVersionsSize != std::numeric_limits<std::int64_t>::min())
    columns.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_VersionCount));
  if (fMetaDataCache->GetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Description), nullptr, false).HasValue())
    columns.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_Description));
  // In this phase the entry carries the list item's properties, from which PersonOrKeywords()
  // fills these columns. Files from the other phases would need a request by name for them.
  if (fCurrentNodeType == Files)
    for (const TShellColumnId& column :
         {TViewTypeHelper::ToMetaData(TViewType::vt_Owner), TViewTypeHelper::ToMetaData(TViewType::vt_OfficeAuthor),
          TShellColumns::Keywords(), TShellColumns::LastSavedBy()})
      columns.push_back(column);
  return columns;
}

}  // namespace qel
