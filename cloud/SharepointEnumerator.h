#pragma once
// The enumerator of one folder level of a SharePoint site. It lists the
// sub-folders, then the documents, then the sub-sites (webs) from the REST
// service's Atom entries. A folder above the list-view threshold is read from
// its whole list instead, which is fetched once, indexed by folder once and
// shared with the child enumerators. A denied sub-site listing shows as one
// folder "Webs" whose enumeration raises the access error.
//
//   auto root = TSharepointEnumerator::CreateForPath("https://host/sites/a", options);
//   while (root->Next()) use(root->GetFullPath(), root->GetSize());

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cloud/SharePointStorageService.h"
#include "core/Core.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "model/MetaDataCache.h"

namespace qel {

// The compiled query of a prefixed XPath, made once per thread: turning the
// prefixes into local-name() tests costs far more than reading a field.
[[nodiscard]] const pugi::xpath_query& SharePointQuery(std::string_view pPrefixedXPath);
// The text of the first node at the prefixed XPath below the node; empty
// for an empty node.
[[nodiscard]] std::string SharePointNodeText(const pugi::xml_node& pNode, std::string_view pPrefixedXPath);

// The whole list of a library, its entries indexed by the folder that holds
// them (FileDirRef without a trailing "/"), files and folders apart.
class TSharePointListContent {
 public:
  TSharePointListContent(std::string pListID, TSharePointXMLDocument pDocument);

  [[nodiscard]] const std::string& ListID() const noexcept { return fListID; }
  // The entries of the folder in list order; pFolders: the folders, else the files.
  [[nodiscard]] const std::vector<pugi::xml_node>& Entries(std::string_view pFolderPath, bool pFolders) const;

 private:
  std::string fListID;
  TSharePointXMLDocument fDocument;
  std::unordered_map<std::string, std::array<std::vector<pugi::xml_node>, 2>> fByFolder;
};

// Column values of the current item, stored by the service.
class TSharePointItemValues final : public TDisposableObject, public virtual IMetaDataCache {
 public:
  void StoreValue(const TShellColumnId& column, TVariant value, std::int64_t timeToLive) override;
  void Clear() override { fValues.clear(); }
  void Invalidate(const TShellColumnId& column) override { fValues.erase(column); }
  [[nodiscard]] TVariant GetValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>& object,
                                  bool wait) override;
  void SetOnMetaDataUpdated(TMetaDataUpdated) override {}
  void Dispose() override { fValues.clear(); }

 private:
  std::map<TShellColumnId, TVariant> fValues;
};

class TSharepointEnumerator : public TBaseHierarchicalEnumeratorUnix {
 public:
  // A root enumerator: the service of the options' root enumerator when it
  // is a SharePoint service, else a new one for the URL.
  TSharepointEnumerator(const TURL& pUrl, const THierarchicalEnumeratorOptions& pOptions);
  // pParent: the enumerator whose current item this folder is; may be empty.
  TSharepointEnumerator(const TURL& pUrl, const std::shared_ptr<IRemoteStorageService>& pService,
                        const THierarchicalEnumeratorOptions& pOptions, const IHierarchicalBase* pParent,
                        std::string pWebFullURL = {}, std::shared_ptr<const TSharePointListContent> pList = {});

  // An enumerator of the URL's parent folder that yields the URL's element alone.
  [[nodiscard]] static std::shared_ptr<TSharepointEnumerator> CreateForSingleElement(
      const TURL& pURL, const THierarchicalEnumeratorOptions& pOptions,
      const std::shared_ptr<IRemoteStorageService>& pService);

  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "sharepoint:"; }
  // "sharepoint:" addresses (a host's site collections unless they are
  // switched off) and http(s) addresses whose host answers as SharePoint;
  // empty for every other path and for a host that does not answer.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions);
  // Whether the host of the http(s) address answers the anonymous probe as a
  // SharePoint host: a status up to 399, 401 or 403. The probe keeps the
  // scheme and the port.
  [[nodiscard]] static bool ProbeHost(const TURL& pURL);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return std::string(ProtocolPrefix()); }
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override;
  [[nodiscard]] TSharepointEnumerationType GetEnumerationType() const noexcept { return fCurrentNodeType; }
  // The current file's content.
  [[nodiscard]] std::shared_ptr<IStream> GetStream();
  [[nodiscard]] const std::string& GetSingleElementFilter() const noexcept { return fSingleElementFilter; }

  [[nodiscard]] TShellPropertyValue GetMetaData(const TShellColumnId& metaData) const override;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;

 private:
  [[nodiscard]] const std::string& WebFullURL() const;
  void Advance();
  void LoadPhase();
  [[nodiscard]] std::vector<pugi::xml_node> ListEntries();
  void StoreDescription();
  void LoadVersions() const;
  [[nodiscard]] bool IsWebFailureTarget() const noexcept { return fUrl.Params == "?WebFailure"; }
  [[nodiscard]] std::string PersonOrKeywords(const TShellColumnId& column) const;
  // The text at the XPath below the current entry.
  [[nodiscard]] std::string EntryText(std::string_view pXPath) const;

  TURL fUrl;
  mutable std::string fWebFullURL;
  mutable std::int32_t fVersionCount = 1;
  // The minimum: not loaded yet.
  mutable std::int64_t fVersionsSize = std::numeric_limits<std::int64_t>::min();
  std::int32_t fRelativeDirLevel = 1;
  // 0x80000000: not computed yet.
  mutable std::uint32_t fAttributes = 0x80000000U;
  std::string fSingleElementFilter;
  pugi::xml_node fCurrentNode;
  TSharePointNodes fCurrentList;
  std::vector<pugi::xml_node> fCurrentEntries;
  std::size_t fNextIndex = 0;
  TSharepointEnumerationType fCurrentNodeType = TSharepointEnumerationType::Initializing;
  std::shared_ptr<TSharePointItemValues> fMetaDataCache;
  std::shared_ptr<ISharePointStorageService> fService;
  std::shared_ptr<const TSharePointListContent> fLastListContent;
};

}  // namespace qel
