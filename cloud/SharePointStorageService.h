#pragma once
// What every SharePoint storage service shares: the sign-in method in force
// (which makes the HTTP client of every request), the form digest of write
// requests, the throttle delay all threads of the service wait, the sign-ins
// of further site collections and the caches of web titles and user names.
// ISharePointStorageService is the REST service's own interface; the Graph
// search service derives from the same base.
//
//   auto service = New<TSharePointStorageService>(url, options.GetAuthTypesToTest(), nullptr);
//   service->Authenticate(false);
//   const TSharePointNodes entries = service->QueryItems(TSharepointEnumerationType::Files, folder, web, "");

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cloud/SharePointAuthentication.h"
#include "cloud/SharePointHTTPClient.h"
#include "core/EnumTexts.h"
#include "core/files/ComStream.h"
#include "enumerators/RemoteStorageServiceBase.h"
#include "model/MetaDataCache.h"
#include "model/ResultObjects.h"
#include "product/DiskSpaceOptionTypes.h"

namespace qel {

// The phases of a SharePoint folder's enumeration; the ordinal is the value
// of the node-type column.
QEL_ENUM_TYPED(TSharepointEnumerationType, std::uint8_t, Initializing, Folders, FoldersFromList, Files, FilesNoList,
               FilesFromList, Webs, WebFailure, Invalid, Versions, SiteCollection);

// The text of a phase for messages and targets; SiteCollection has none.
[[nodiscard]] std::string EnumerationTypeToText(TSharepointEnumerationType pType);
[[nodiscard]] TSharepointEnumerationType NextEnumerationType(TSharepointEnumerationType pType) noexcept;
// True for the folder phases, false for the file phases; EUnknownEnumException
// for every other phase.
[[nodiscard]] bool EnumerationTypeIsFolder(TSharepointEnumerationType pType);

// The private column whose plain value is an item's TSharepointEnumerationType.
[[nodiscard]] TShellColumnId SharePointNodeTypeColumn();

// A loaded answer. Every XPath of the SharePoint code matches elements by
// local-name() because pugixml knows no namespace prefixes.
using TSharePointXMLDocument = std::shared_ptr<pugi::xml_document>;

// Nodes of one answer; the document lives as long as the list.
struct TSharePointNodes {
  TSharePointXMLDocument Document;
  std::vector<pugi::xml_node> Nodes;

  [[nodiscard]] std::size_t size() const noexcept { return Nodes.size(); }
  [[nodiscard]] bool empty() const noexcept { return Nodes.empty(); }
};

// What tests replace: the clock and sleeper of the throttling waits, the
// thread test, the throttle limit and the size thresholds.
struct TSharePointServiceTuning {
  // Waits on the calling thread; returns early when the service is cancelled.
  std::function<void(std::chrono::milliseconds)> Sleep;
  // For "Retry-After" dates.
  std::function<std::chrono::system_clock::time_point()> Now;
  std::function<bool()> IsMainThread;
  // Ends the waits and retries of a request with EOSError 1223; may be empty.
  std::function<bool()> IsCancelled;
  // Minutes; negative: wait for a throttling server without end. Default:
  // the program option "MaxThrottleWaitTime".
  std::function<std::int32_t()> MaxThrottleWaitTime;
  // Uploads of this size or more go in chunks.
  std::uint64_t ChunkedUploadThreshold = 262144000;
  std::size_t UploadChunkSize = 8388608;
  // Items per page of a whole-list read.
  std::uint32_t ListPageSize = 5000;
  // Copies larger than this pass through a private temporary file.
  std::uint64_t CopyInMemoryLimit = 64ULL * 1024 * 1024;

  // The real clock, sleeper, thread test and option.
  [[nodiscard]] static TSharePointServiceTuning Defaults();
};

// The SharePoint REST service of one target.
class ISharePointStorageService : public virtual IRemoteStorageService {
 public:
  // Stores the author, editor, keywords and version of the file n in folder u.
  virtual void LoadItemMetaData(const TURL& pFolderURL, const std::string& pItemName,
                                const std::shared_ptr<IMetaDataCache>& pCache) = 0;
  // From a list item's "m:properties" element (may be empty).
  virtual void LoadMetaDataFromProperties(const pugi::xml_node& pProperties, const std::string& pWebURL,
                                          const std::shared_ptr<IMetaDataCache>& pCache) = 0;
  // The address of the web that holds the URL; refreshes the form digest.
  [[nodiscard]] virtual std::string GetWebFullURL(const TURL& pURL) = 0;
  // The "entry" elements of a folder's folders, files, webs or versions.
  [[nodiscard]] virtual TSharePointNodes QueryItems(TSharepointEnumerationType pKind, const TURL& pURL,
                                                    const std::string& pWebURL, const std::string& pFilter) = 0;
  // One page of at most 100 search rows of site collections from pStartRow.
  [[nodiscard]] virtual TSharePointNodes GetSiteCollections(const TURL& pURL, std::int32_t pStartRow) = 0;
  [[nodiscard]] virtual bool Exists(const std::shared_ptr<IHierarchicalObject>& pItem) = 0;
  [[nodiscard]] virtual bool ElementExists(const TURL& pURL, bool pIsFolder) = 0;
  // The whole content, in memory.
  [[nodiscard]] virtual std::shared_ptr<IStream> GetFileStream(const std::shared_ptr<IHierarchicalBase>& pItem) = 0;
  virtual void Rename(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName) = 0;
  // The earlier versions plus the current one.
  [[nodiscard]] virtual std::int32_t GetVersionCount(const TURL& pFolderURL, const std::string& pItemName) = 0;
  [[nodiscard]] virtual TURL GetBaseURL() const = 0;
  // pURL empty: the target's site.
  virtual void GetSiteUsage(const std::string& pURL, std::int64_t& pFree, std::int64_t& pTotal) = 0;
  // Signs in to a further site collection silently, once per service.
  virtual void AuthenticateSite(const TURL& pSiteURL) = 0;
  // Every item of the list, read in pages; the entries under one "feed".
  [[nodiscard]] virtual TSharePointXMLDocument GetListItems(const std::string& pListID, const std::string& pWebURL) = 0;
  [[nodiscard]] virtual std::string GetListID(const TURL& pURL, const std::string& pWebURL) = 0;
};

class TBaseSharePointStorageService : public TBaseUnixRemoteStorageService {
 public:
  // pParentService: a signed-in SharePoint service whose sign-in this one
  // shares (a child service starts signed in); may be empty.
  TBaseSharePointStorageService(const TURL& pURL, TAuthTypes pAuthTypesToTest,
                                const std::shared_ptr<IRemoteStorageService>& pParentService);

  // Signs in with the SharePoint authenticator and keeps the method that
  // succeeded; EOSError 1244 when none did or the network failed.
  void PerformAuthentication(const TURL& pURL) override;
  // The target as the sign-in method rewrote it.
  void SetBaseURL(const TURL& pURL) override;

  // A new client for one request with the method's credentials and the
  // digest; EOSError 1244 while signed out.
  [[nodiscard]] virtual std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& pURL);
  // Scheme "://" host: what the sign-in asks a token for.
  [[nodiscard]] virtual std::string GetScope(const TURL& pURL) const;

  [[nodiscard]] std::string GetXRequestDigest() const;
  // EOSError 1244 when no sign-in method is in force.
  void CheckAuthenticated() const;
  // Empty until signed in.
  [[nodiscard]] std::shared_ptr<IAuthenticationType> GetSharePointAuthenticationType() const;

  // Before the service is shared; empty functions keep the real ones.
  void SetTuning(TSharePointServiceTuning pTuning);
  [[nodiscard]] const TSharePointServiceTuning& Tuning() const noexcept { return fTuning; }
  // The wait before each request while the server throttles; 0: none.
  [[nodiscard]] std::uint32_t GetThrottleDelay() const noexcept { return fThrottleDelay.load(); }

 protected:
  void SetSharePointAuthenticationType(std::shared_ptr<IAuthenticationType> pMethod);

  // Guards the digest, the web-address cache, the sign-in method and the
  // silent re-sign-in.
  mutable std::shared_mutex fAuthLock;
  std::string fXRequestDigest;
  std::string fLastWebFullURLQuery;
  std::string fLastWebFullURLResult;
  // User id -> display name and web address -> title; never emptied.
  std::mutex fCacheLock;
  std::map<std::string, std::string> fUserNames;
  std::map<std::string, std::string> fSiteTitles;
  // Shared by all threads of the service: one thread's back-off delays all.
  std::atomic<std::uint32_t> fThrottleDelay{0};
  std::shared_ptr<IAuthenticationType> fSharePointAuthentiontype;
  // A further site's address -> its method; empty when its sign-in failed.
  std::mutex fSiteAuthenticatorsLock;
  std::map<std::string, std::shared_ptr<IAuthenticationType>> fSiteAuthenticators;
  TAuthTypes fAuthTypesToTest;
  bool fSilentAuth = false;
  TSharePointServiceTuning fTuning;
};

}  // namespace qel
