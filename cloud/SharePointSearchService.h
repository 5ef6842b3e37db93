#pragma once
// The Microsoft Graph side of a SharePoint target: searches of the site's
// documents and folders, previews and thumbnails of the hits, and the
// user's recently used sites. The service signs in through Azure AD only
// (the bearer token's scope is the Graph root, a policy value) and sends
// every request to the Graph root over a client that validates the
// server's certificate.
//
//   auto service = New<TSharePointSearchService>(url, TAuthTypes{TAuthType::atADAL}, nullptr);
//   service->EnsureSignedIn();
//   const std::string body = service->BuildSearchRequest(query, fields, {"listItem"}, 0, 500);
//   nlohmann::json page = service->ExecuteSearch(body, url, true);

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cloud/SharePointStorageService.h"
#include "model/MetaDataSupplier.h"
#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TThumbnailSize, small, medium, large);

// The private columns of a search hit: the drive it lies on and its id.
[[nodiscard]] TShellColumnId SharePointDriveIDColumn();
[[nodiscard]] TShellColumnId SharePointHitIDColumn();
// The number of hits the search service found in all.
[[nodiscard]] TShellColumnId SharePointSearchTotalColumn();

class ISharePointSearchService : public virtual IRemoteStorageService {
 public:
  // A preview address of the item; empty when Graph gives none.
  [[nodiscard]] virtual std::string GetPreview(const std::string& pDriveID, const std::string& pItemID) = 0;
  // The thumbnail address of that size; empty when Graph gives none.
  [[nodiscard]] virtual std::string GetThumbnail(const std::string& pDriveID, const std::string& pItemID,
                                                 TThumbnailSize pSize) = 0;
  // The JSON body of one search request.
  [[nodiscard]] virtual std::string BuildSearchRequest(const std::string& pQuery,
                                                       const std::vector<std::string>& pFields,
                                                       const std::vector<std::string>& pEntityTypes,
                                                       std::int32_t pFrom, std::int32_t pSize) = 0;
  // The answer of one search request as a JSON object.
  [[nodiscard]] virtual nlohmann::json ExecuteSearch(const std::string& pBody, const TURL& pTarget,
                                                     bool pRetry) = 0;
  // A Graph GET, or POST without body; nothing when it fails.
  [[nodiscard]] virtual std::optional<nlohmann::json> GetJSON(const std::string& pAddress, bool pPost) = 0;
  // The sites of a drive-items answer's elements, at most 15.
  [[nodiscard]] virtual std::vector<std::string> GetRecentSiteURLs(const nlohmann::json& pAnswer) = 0;
  virtual void EnsureSignedIn() = 0;
  [[nodiscard]] virtual bool GetSilent() const = 0;
  // Silent: one sign-in attempt and no sign-in dialogs.
  virtual void SetSilent(bool pSilent) = 0;
};

// The file operations and the listing go to the SharePoint REST service of
// the same target, made on first use with this service's sign-in.
class TSharePointSearchService final : public TBaseSharePointStorageService,
                                       public virtual ISharePointSearchService,
                                       public virtual ISharePointStorageService {
 public:
  TSharePointSearchService(const TURL& pURL, TAuthTypes pAuthTypesToTest,
                           const std::shared_ptr<IRemoteStorageService>& pParentService);

  void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) override;
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) override;
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) override;
  void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) override;
  void CreateFolder(const std::string& pParentPath, const std::string& pName,
                    const std::string& pTemplateFolder) override;

  // ISharePointStorageService, passed to the REST service.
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

  // The REST service; made once, also when threads race for it.
  [[nodiscard]] std::shared_ptr<ISharePointStorageService> StorageService();

  // ThumbnailLargeUri and ThumbnailSmallUri of a hit from its drive id and
  // hit id columns (not final); other columns as the REST service gives them.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                     const TShellColumnId& pColumn, bool& pIsFinal) override;

  // The Graph root.
  [[nodiscard]] std::string GetScope(const TURL& pURL) const override;

  [[nodiscard]] std::string GetPreview(const std::string& pDriveID, const std::string& pItemID) override;
  [[nodiscard]] std::string GetThumbnail(const std::string& pDriveID, const std::string& pItemID,
                                         TThumbnailSize pSize) override;
  // A certificate login (application permissions) needs the region: the
  // first body of the service finds it.
  [[nodiscard]] std::string BuildSearchRequest(const std::string& pQuery, const std::vector<std::string>& pFields,
                                               const std::vector<std::string>& pEntityTypes, std::int32_t pFrom,
                                               std::int32_t pSize) override;
  // A refusal makes one silent sign-in and, with pRetry, one repetition;
  // region errors are no failure (the answer is returned as it is).
  [[nodiscard]] nlohmann::json ExecuteSearch(const std::string& pBody, const TURL& pTarget, bool pRetry) override;
  [[nodiscard]] std::optional<nlohmann::json> GetJSON(const std::string& pAddress, bool pPost) override;
  [[nodiscard]] std::vector<std::string> GetRecentSiteURLs(const nlohmann::json& pAnswer) override;
  // A target without a user signs in as the Windows account ("auth:MSAL").
  void EnsureSignedIn() override;
  [[nodiscard]] bool GetSilent() const override { return fSilentAuth; }
  void SetSilent(bool pSilent) override { fSilentAuth = pSilent; }

  // The region of the service; empty until a certificate login needed it.
  [[nodiscard]] std::string GetRegion() const;

  // The body's JSON; a region only when not empty. Characters outside
  // printable ASCII are escaped.
  [[nodiscard]] static std::string SearchRequestBody(const std::string& pQuery,
                                                     const std::vector<std::string>& pFields,
                                                     const std::vector<std::string>& pEntityTypes,
                                                     std::int32_t pFrom, std::int32_t pSize,
                                                     const std::string& pRegion);
  // The site addresses of an answer at one member path of each "value"
  // element, without a trailing "/", each once, at most 15.
  [[nodiscard]] static std::vector<std::string> CollectSiteURLs(const nlohmann::json& pAnswer,
                                                                const std::string& pMemberPath);

 private:
  struct TGraphAnswer {
    std::int32_t StatusCode = 0;
    std::string StatusText;
    std::string Content;
  };
  // pAddress: a Graph path ("/v1.0/...") or an absolute address.
  [[nodiscard]] TGraphAnswer SendGraphRequest(const std::string& pMethod, const std::string& pAddress,
                                              const std::optional<std::string>& pBody);
  [[nodiscard]] std::string FindRegion(const std::string& pQuery, const std::vector<std::string>& pFields,
                                       const std::vector<std::string>& pEntityTypes);
  // One silent sign-in again; a refusal sets the state Failed.
  void RenewSignIn();

  mutable std::mutex fRegionLock;
  std::string fRegion;
  std::mutex fStorageServiceLock;
  std::shared_ptr<ISharePointStorageService> fStorageService;
};

}  // namespace qel
