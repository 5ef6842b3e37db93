#pragma once
// The SharePoint REST service of one target: every SharePoint request leaves
// through ExecuteRequest, which waits while the server throttles, retries
// answers that may pass, and after a 401 signs in again silently once. The
// OData Atom answers are read with pugixml; their XPaths name elements by
// local name. Listing and metadata requests, transfers and changes build on
// the same road.
//
//   auto service = New<TSharePointStorageService>(site, authTypes, nullptr);
//   service->Authenticate(false);
//   const std::string web = service->GetWebFullURL(folder);
//   for (const pugi::xml_node entry : service->QueryItems(TSharepointEnumerationType::Files, folder, web, "").Nodes)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/SharePointStorageService.h"

namespace qel {

// An upload's content: its size and a reader that may be rewound.
struct TSharePointSource {
  std::uint64_t Size = 0;
  // Fills up to the count; 0 at the end.
  std::function<std::size_t(char*, std::size_t)> Read;
  std::function<void()> Rewind;
};

// The URL of the item named in the folder.
[[nodiscard]] inline TURL SharePointChildURL(TURL pFolder, const std::string& pName) {
  pFolder.Path = TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter(pFolder.Path) + pName;
  return pFolder;
}

class TSharePointStorageService : public TBaseSharePointStorageService, public virtual ISharePointStorageService {
 public:
  TSharePointStorageService(const TURL& pURL, TAuthTypes pAuthTypesToTest,
                            const std::shared_ptr<IRemoteStorageService>& pParentService);

  // The registry key of the service and root operations.
  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "sharepoint:"; }

  // IRemoteStorageService
  void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) override;
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) override;
  // With the local file's dates written to the uploaded file, the target
  // folder keeping its own.
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget,
                  bool pKeepTimes);
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) override;
  void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) override;
  void CreateFolder(const std::string& pParentPath, const std::string& pName,
                    const std::string& pTemplateFolder) override;

  // Column values of the target's items; the SharePoint columns (people,
  // keywords, versions, free space) only while signed in and only for roots
  // that allow it, so that showing results never starts a sign-in.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                     const TShellColumnId& pColumn, bool& pIsFinal) override;

  // ISharePointStorageService
  void LoadItemMetaData(const TURL& pFolderURL, const std::string& pItemName,
                        const std::shared_ptr<IMetaDataCache>& pCache) override;
  void LoadMetaDataFromProperties(const pugi::xml_node& pProperties, const std::string& pWebURL,
                                  const std::shared_ptr<IMetaDataCache>& pCache) override;
  [[nodiscard]] std::string GetWebFullURL(const TURL& pURL) override;
  [[nodiscard]] TSharePointNodes QueryItems(TSharepointEnumerationType pKind, const TURL& pURL,
                                            const std::string& pWebURL, const std::string& pFilter) override;
  [[nodiscard]] TSharePointNodes GetSiteCollections(const TURL& pURL, std::int32_t pStartRow) override;
  [[nodiscard]] bool Exists(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  [[nodiscard]] bool ElementExists(const TURL& pURL, bool pIsFolder) override;
  [[nodiscard]] std::shared_ptr<IStream> GetFileStream(const std::shared_ptr<IHierarchicalBase>& pItem) override;
  void Rename(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName) override;
  [[nodiscard]] std::int32_t GetVersionCount(const TURL& pFolderURL, const std::string& pItemName) override;
  [[nodiscard]] TURL GetBaseURL() const override { return TBaseSharePointStorageService::GetBaseURL(); }
  void GetSiteUsage(const std::string& pURL, std::int64_t& pFree, std::int64_t& pTotal) override;
  void AuthenticateSite(const TURL& pSiteURL) override;
  [[nodiscard]] TSharePointXMLDocument GetListItems(const std::string& pListID, const std::string& pWebURL) override;
  [[nodiscard]] std::string GetListID(const TURL& pURL, const std::string& pWebURL) override;

  // The method of a further site whose address the URL starts with, else
  // the target's.
  [[nodiscard]] std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& pURL) override;

  // The web's title, cached per web address; empty for text that is no URL.
  [[nodiscard]] std::string GetSiteTitle(const std::string& pURL);
  // The user's display name, cached by id for all webs.
  [[nodiscard]] std::string GetUserName(const std::string& pWebURL, const std::string& pUserID);
  // The first of the XPaths whose ISO 8601 text is set, as a file time; the
  // empty time when none is. EConvertError for a text that is no date.
  [[nodiscard]] static TQelFileTime ExtractDateValueFromXMLNode(const pugi::xml_node& pNode,
                                                                const std::vector<std::string>& pXPaths);
  // Long or awkward server-relative paths travel as the parameter alias @v.
  [[nodiscard]] static std::string ApplyParameterAlias(const std::string& pURL);
  // "GetFolderByServerRelativeUrl('...')" and the like for the path.
  [[nodiscard]] static std::string ServerRelativeAccessor(const std::string& pPath, bool pFolder);
  // The answer as a document; text with characters XML forbids is read
  // without them. Never expands entities.
  [[nodiscard]] static TSharePointXMLDocument LoadXMLDocument(const std::string& pText);
  // A prefixed XPath ("//d:WebFullUrl") as one by local names.
  [[nodiscard]] static std::string LocalXPath(std::string_view pXPath);

  // One request with the throttling rules; the answer's status is not
  // checked. pBody and pSink may be empty.
  [[nodiscard]] TSharePointAnswer ExecuteRequest(const std::string& pURL, bool pPost, TSharePointHTTPClient& pClient,
                                                 const TSharePointSource* pBody, const TSharePointSink& pSink);
  // GET or POST without body through the alias, status checked, one silent
  // re-sign-in after a 401; the answer's text.
  [[nodiscard]] std::string SendRequest(const std::string& pURL, bool pPost);
  [[nodiscard]] std::string GetRequest(const std::string& pURL) { return SendRequest(pURL, false); }
  [[nodiscard]] std::string PostRequest(const std::string& pURL) { return SendRequest(pURL, true); }

  // The content of the item into the sink.
  void DownloadToSink(const IHierarchicalBase& pItem, const TSharePointSink& pSink);
  // Uploads the content as the file pName into the folder pFolderURL.
  void UploadStream(const TSharePointSource& pSource, const std::string& pFolderURL, const std::string& pName);

 private:
  void DownloadURLToSink(const std::string& pFullPath, const TSharePointSink& pSink);
  [[nodiscard]] std::string SendRequestOnce(const std::string& pURL, bool pPost);
  // The item's own answer (folder or file fields); empty without URL.
  [[nodiscard]] std::string GetItemXML(const IMetaDataFormatter& pItem);
  // Ticks of the item's last change or creation; 0 when unknown.
  [[nodiscard]] TQelFileTime GetDateValue(const std::shared_ptr<IMetaDataFormatter>& pItem, TViewType pColumn);
  [[nodiscard]] TVariant ComputeMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject, TViewType pViewType,
                                         const TShellColumnId& pColumn, bool& pIsFinal);
  [[nodiscard]] std::string GetXMLValue(const std::string& pRequest, const std::string& pXPath);
  [[nodiscard]] std::string ItemAPI(const std::string& pWebURL);
  void ChunkedUpload(const TSharePointSource& pSource, const std::string& pFileAccessor, TSharePointHTTPClient& pClient);
  void EnsureFolder(const std::string& pFolderURL, const std::string& pLocalFolder);
  void SetItemTimes(const std::string& pItemURL, TQelFileTime pCreated, TQelFileTime pModified, bool pFolder);
  void PostJSON(const std::string& pURL, const std::string& pBody, bool pAlias,
                const std::vector<std::pair<std::string, std::string>>& pHeaders);
};

}  // namespace qel
