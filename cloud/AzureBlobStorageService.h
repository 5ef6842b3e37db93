#pragma once
// A container of an Azure Storage account as a scan target's storage
// service ("azureblob:"): it proves the account name and key, and deletes,
// uploads, downloads and copies blobs for the file operations on results.
// The target's internal URL is azureblob://<account>:<key>@<container>/<path>;
// a service without container has the path "//" instead of a host.
//
// Blob operations retry a client-side network failure three times, waiting
// about 1, 2 and 4 seconds. The key is a registered secret: it appears in
// no log, address or message.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "cloud/AzureBlobClient.h"
#include "core/paths/URL.h"
#include "enumerators/RemoteStorageServiceBase.h"

namespace qel {

class IAzureStorageService : public virtual IRemoteStorageService {
 public:
  [[nodiscard]] virtual std::shared_ptr<IAzureStorageService> Clone() const = 0;
  virtual void SetWasCanceled(bool pValue) = 0;
  [[nodiscard]] virtual bool GetWasCanceled() const = 0;
  // The item's blob, downloaded whole.
  [[nodiscard]] virtual std::string GetBlobContent(const IHierarchicalObject& pItem) = 0;
};

class TAzureRemoteStorageService final : public TBaseUnixRemoteStorageService, public virtual IAzureStorageService {
 public:
  TAzureRemoteStorageService(const std::string& pName, const std::string& pKey, const std::string& pContainerName);
  // The target's internal URL (account and key as its user name and password).
  explicit TAzureRemoteStorageService(const std::string& pBasePath);
  ~TAzureRemoteStorageService() override;

  void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) override;
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) override;
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) override;
  // Blob storage has no folders: a folder exists through its blobs' names.
  void CreateFolder(const std::string&, const std::string&, const std::string&) override {}
  void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) override;
  // With the container as host and the account and key as credentials.
  [[nodiscard]] TURL GetBaseURL() const override;
  void PerformAuthentication(const TURL& pURL) override;

  [[nodiscard]] std::shared_ptr<IAzureStorageService> Clone() const override;
  void SetWasCanceled(bool pValue) override { fWasCanceled = pValue; }
  [[nodiscard]] bool GetWasCanceled() const override { return fWasCanceled; }
  [[nodiscard]] std::string GetBlobContent(const IHierarchicalObject& pItem) override;

  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "azureblob:"; }
  [[nodiscard]] static bool IsValid(const TURL& pUrl);
  [[nodiscard]] static TURL GetAzureUrl(const std::string& pContainerName);
  // The blob-name prefix of a folder: the path without leading "/", with a
  // trailing "/"; an empty path stays empty.
  [[nodiscard]] static std::string ExtractSubPath(const TURL& pURL);
  // The blob name of an "azureblob:" path, percent-encoded when asked;
  // EOSError "URL could not be parsed: " for another text.
  [[nodiscard]] static std::string GetFullBlobName(const std::string& pFullPath, bool pEncode);
  // A blob's web address (https://<account>.<domain>/<container>/<path>) in
  // the internal form.
  [[nodiscard]] static TURL ConvertToInternalURL(const TURL& pUrl);
  // True when a blob lies under the prefix (sub-folders do not count).
  [[nodiscard]] static bool CheckFolderPath(const std::string& pContainerName, const std::string& pPath,
                                            const TAzureBlobClient& pClient);

  // The first pause of the retries (tests shorten it); 900 ms.
  static void SetRetryBaseWait(std::chrono::milliseconds pWait);

 private:
  [[nodiscard]] TAzureBlobClient Client() const;
  void SetKey(std::string pKey);
  // The listing that proves the name and key; EOSError 12007 or 12030 for a
  // failed transfer.
  [[nodiscard]] TRESTResponse ProbeContainer() const;

  mutable std::mutex fConnectionLock;
  std::string fAccountName;
  std::string fAccountKey;
  std::string fContainerName;
  bool fWasCanceled = false;
};

// Registers the service under "IRemoteStorageService" + "azureblob:".
void RegisterAzureRemoteStorageService();

}  // namespace qel
