/*
 * Serves a container as a remote storage with folders, on top of TAzureBlobClient. Paths arrive as
 * URLs whose host is the container and whose user name and password are the account and its key;
 * GetFullBlobName cuts them down to blob names. The key comes from a constructor or from
 * PerformAuthentication, and Client copies it under fConnectionLock into a new client for each
 * request. Upload, download, copy and delete run in WithRetries, whereas listing, probing and
 * reading content try once and turn client failures into EOSError.
 */
#include "cloud/AzureBlobStorageService.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "cloud/HTTPStatus.h"
#include "cloud/RESTErrors.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "core/net/InternetErrors.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "model/ResultObjects.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {

namespace {

using namespace platform::winerror;

constexpr std::string_view kCredentialsRefused =
    "The connection to the chosen container could not be established with the provided credentials. Please make "
    "sure to use the correct storage account name and access key.";

std::atomic<std::int64_t> gRetryBaseWaitMs{900};

// Runs the operation; a client-side network failure is tried again three
// times, each wait twice the one before.
template <class TOperation>
void WithRetries(TOperation&& operation) {
  // One generator per thread needs no lock, and the random part keeps parallel workers from
  // retrying in step.
  static thread_local std::minstd_rand random(std::random_device{}());
  // With a random part of 100 the waits are 1000, 2000 and 4000 ms, so the operation runs at most
  // four times. It must therefore be repeatable and not move from what it captures.
  auto wait = std::chrono::milliseconds(gRetryBaseWaitMs.load() + static_cast<std::int64_t>(random() % 200));
  for (int retries = 3;; --retries) {
    try {
      operation();
      return;
    } catch (const ENetHTTPClientException& failure) {
      if (retries == 0) {
        // Callers get an EOSError after the last attempt; the network failure stays reachable as
        // its inner exception.
        EOSError error(failure.Message(), interneterror::ERROR_INTERNET_NAME_NOT_RESOLVED);
        error.SetInnerException(std::current_exception());
        throw error;
      }
      TDebug::DebugLog("Retry: " + std::to_string(retries));
      std::this_thread::sleep_for(wait);
      wait *= 2;
    }
  }
}

std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Any failure to open is reported as a missing file, a refused access too.
  if (!file) throw EOSError(ERROR_FILE_NOT_FOUND, path);
  std::ostringstream content;
  // An empty file sets the fail bit of content, but str() still returns the empty string that is
  // wanted.
  content << file.rdbuf();
  return content.str();
}

}  // namespace

// An empty key leaves the service unauthenticated, so that PerformAuthentication can supply one
// later. The base class gets a URL without account or key; GetBaseURL adds them.
TAzureRemoteStorageService::TAzureRemoteStorageService(const std::string& pName, const std::string& pKey,
                                                       const std::string& pContainerName)
    : TBaseUnixRemoteStorageService(GetAzureUrl(pContainerName)), fAccountName(pName), fContainerName(pContainerName) {
  if (!pKey.empty()) SetKey(pKey);
}

// Expects the form ConvertToInternalURL produces: the container as host, the account as user name
// and the key as password.
TAzureRemoteStorageService::TAzureRemoteStorageService(const std::string& pBasePath)
    : TBaseUnixRemoteStorageService(GetAzureUrl(BaseURLOf(pBasePath).Host)) {
  const TURL url = BaseURLOf(pBasePath);
  fAccountName = url.Username;
  fContainerName = url.Host;
  if (!url.Password.empty()) SetKey(url.Password);
}

// Takes the key off the list of registered secrets.
TAzureRemoteStorageService::~TAzureRemoteStorageService() { SetKey({}); }

void TAzureRemoteStorageService::SetKey(std::string pKey) {
  const std::lock_guard lock(fConnectionLock);
  // The old key must be unregistered while fAccountKey still holds it; after the move its value is
  // gone.
  if (!fAccountKey.empty()) UnregisterSecret(fAccountKey);
  fAccountKey = std::move(pKey);
  if (!fAccountKey.empty()) RegisterSecret(fAccountKey);
}

// The client owns copies of account and key, so a SetKey during a running request doesn't disturb
// it.
TAzureBlobClient TAzureRemoteStorageService::Client() const {
  const std::lock_guard lock(fConnectionLock);
  return {fAccountName, fAccountKey};
}

void TAzureRemoteStorageService::SetRetryBaseWait(const std::chrono::milliseconds pWait) {
  gRetryBaseWaitMs = pWait.count();
}

TURL TAzureRemoteStorageService::GetAzureUrl(const std::string& pContainerName) {
  TURL url = TURL::Empty();
  url.Protocol = "azureblob";
  if (!pContainerName.empty())
    url.Host = pContainerName;
  else
    url.Path = "//";
  url.Port = 0;
  url.UseSSL = false;
  return url;
}

bool TAzureRemoteStorageService::IsValid(const TURL& pUrl) {
  if (pUrl.Host.empty()) return false;
  if (SameTextAscii(pUrl.Protocol, "azureblob")) return true;
  return StartsTextAscii(pUrl.Protocol, "http") && EndsTextAscii(pUrl.Host, AzureBlobEndpoint().Domain);
}

TURL TAzureRemoteStorageService::ConvertToInternalURL(const TURL& pUrl) {
  std::string container = pUrl.Path;
  std::string subPath;
  const auto first = pUrl.Path.find('/');
  const auto second = first == std::string::npos ? std::string::npos : pUrl.Path.find('/', first + 1);
  if (second != std::string::npos) {
    subPath = pUrl.Path.substr(second);
    if (subPath == "/") subPath.clear();
    container = pUrl.Path.substr(0, second);
  }
  while (!container.empty() && container.front() == '/') container.erase(0, 1);
  TURL internal;
  internal.Host = container;
  internal.Path = subPath;
  internal.Protocol = "azureblob";
  std::string account = pUrl.Host;
  const std::string suffix = "." + AzureBlobEndpoint().Domain;
  // A host outside the domain is taken whole as the account name.
  if (EndsTextAscii(account, suffix)) account.resize(account.size() - suffix.size());
  internal.Username = account;
  internal.Password = pUrl.Password;
  return internal;
}

// Gives a folder prefix in the form of blob names, without a leading slash and with a closing one:
// "/2024/jan" becomes "2024/jan/", and the root becomes empty.
std::string TAzureRemoteStorageService::ExtractSubPath(const TURL& pURL) {
  std::string path = pURL.Path;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) return {};
  return path.back() == '/' ? path : path + "/";
}

// Encoding is asked for only by CopyFile, for its source; the client encodes the other names
// itself, so they must arrive plain.
std::string TAzureRemoteStorageService::GetFullBlobName(const std::string& pFullPath, const bool pEncode) {
  TURL url;
  if (!TURL::TryParse(pFullPath, url))
    throw EOSError("URL could not be parsed: " + TURL::StripCredentials(pFullPath), ERROR_INVALID_FUNCTION);
  std::string path = pEncode ? TURL::EncodePath(url.Path) : url.Path;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return path;
}

bool TAzureRemoteStorageService::CheckFolderPath(const std::string& pContainerName, const std::string& pPath,
                                                 const TAzureBlobClient& pClient) {
  std::vector<std::string> names;
  try {
    const TRESTResponse response = pClient.ListBlobs(pContainerName, pPath, 1, &names);
    // ListBlobs doesn't raise for a refused request; without this check it would look like an
    // empty folder. Inside the try, what it raises meets the same handlers.
    CheckHTTPStatus(response.StatusCode, response.StatusText, response.Content);
  } catch (const ENetHTTPClientException& failure) {
    throw EOSError(failure.Message(), interneterror::ERROR_INTERNET_NAME_NOT_RESOLVED);
  } catch (const ERESTException& failure) {
    throw EOSError(failure.Message(), interneterror::ERROR_INTERNET_CONNECTION_ABORTED);
  }
  return !names.empty();
}

// The result carries the account key in plain text, so it has to go through StripCredentials
// before it gets into a message or a log.
TURL TAzureRemoteStorageService::GetBaseURL() const {
  TURL url = TBaseUnixRemoteStorageService::GetBaseURL();
  const std::lock_guard lock(fConnectionLock);
  url.Host = fContainerName;
  url.Username = fAccountName;
  url.Password = fAccountKey;
  return url;
}

// Asks for a single blob, just to get a status. Only client failures raise here; judging the
// status is left to the caller.
TRESTResponse TAzureRemoteStorageService::ProbeContainer() const {
  try {
    return Client().ListBlobs(fContainerName, {}, 1);
  } catch (const ENetHTTPClientException& failure) {
    throw EOSError(failure.Message(), interneterror::ERROR_INTERNET_NAME_NOT_RESOLVED);
  } catch (const ERESTException& failure) {
    throw EOSError(failure.Message(), interneterror::ERROR_INTERNET_CONNECTION_ABORTED);
  }
}

void TAzureRemoteStorageService::PerformAuthentication(const TURL& pURL) {
  {
    const std::lock_guard lock(fConnectionLock);
    // A key that is present counts as accepted and isn't probed again, which is why each failure
    // below has to clear it: otherwise the next call would return here with a refused key.
    if (!fAccountKey.empty()) return;
    fAccountName = pURL.Username;
  }
  // Comes after the block because SetKey takes the lock itself, and before the probe because
  // Client reads the stored key.
  SetKey(pURL.Password);
  TRESTResponse response;
  try {
    response = ProbeContainer();
  } catch (const EOSError&) {
    SetKey({});
    throw EOSError(std::string(kCredentialsRefused), ERROR_NOT_AUTHENTICATED);
  }
  if (response.StatusCode == 200) return;
  TDebug::DebugLog("TCloudResponseInfo.StatusMessage: " + response.StatusText +
                   " Code: " + std::to_string(response.StatusCode));
  SetKey({});
  // Azure answers 403 to a signature made with the wrong key; it is raised as 401 with the text
  // about credentials. Other errors, such as 404 for a missing container, keep their own status.
  if (response.StatusCode == 403) CheckHTTPStatus(401, kCredentialsRefused, {});
  CheckHTTPStatus(response.StatusCode, response.StatusText, response.Content);
}

void TAzureRemoteStorageService::DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool) {
  if (!pObject || pObject->GetFullPath().empty()) return;
  // Worked out before the retries, so a path that can't be parsed fails at once.
  const std::string name = GetFullBlobName(pObject->GetFullPath(), false);
  WithRetries([&] { Client().DeleteBlob(fContainerName, name); });
}

void TAzureRemoteStorageService::UploadFile(const std::string& pLocalFile,
                                            const std::shared_ptr<IHierarchicalObject>& pTarget) {
  // The file is read once into memory, and each attempt sends a copy of that same content.
  const std::string content = ReadWholeFile(pLocalFile);
  // The target is a folder: "2024" and "/tmp/a.jpg" give "2024/a.jpg". Without a target the file
  // lands at the top of the container.
  const std::string name = pTarget ? EnsureSuffix(GetFullBlobName(pTarget->GetFullPath(), false), "/") + FileName(pLocalFile)
                                   : FileName(pLocalFile);
  WithRetries([&] { Client().PutBlockBlob(fContainerName, name, content); });
}

void TAzureRemoteStorageService::DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject,
                                              const std::string& pLocalPath) {
  if (!pObject) return;
  const std::string name = GetFullBlobName(pObject->GetFullPath(), false);
  CreateFolderPath(TPath::GetParentFolder(pLocalPath));
  WithRetries([&] {
    // The blob is fetched completely before the local file is opened, so a failed request doesn't
    // truncate an existing file.
    const std::string content = Client().GetBlob(fContainerName, name);
    std::ofstream file(pLocalPath, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Catches a failed open too, since the stream keeps its error state through the write.
    if (!file) throw EOSError(ERROR_WRITE_FAULT, pLocalPath);
  });
}

// Both paths must lie in this service's container: only their path parts are used, with
// fContainerName for source and target.
void TAzureRemoteStorageService::CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) {
  TURL source;
  try {
    source = TURL::Create(pSourcePath);
  } catch (const Exception&) {
    throw EOSError(ERROR_NOT_SUPPORTED, TURL::StripCredentials(pSourcePath));
  }
  if (!SameTextAscii(source.Protocol, "azureblob")) throw EOSError(ERROR_INVALID_DATA, TURL::StripCredentials(pSourcePath));
  const std::string sourceName = GetFullBlobName(pSourcePath, true);
  const std::string targetName = GetFullBlobName(pTargetPath, false);
  WithRetries([&] { Client().CopyBlob(fContainerName, sourceName, targetName); });
}

// Makes a single attempt. The EOSError for a missing blob passes through both handlers unchanged.
std::string TAzureRemoteStorageService::GetBlobContent(const IHierarchicalObject& pItem) {
  const std::string name = GetFullBlobName(pItem.GetFullPath(), false);
  try {
    return Client().GetBlob(fContainerName, name);
  } catch (const ENetHTTPClientException& failure) {
    throw EOSError(failure.Message(), interneterror::ERROR_INTERNET_NAME_NOT_RESOLVED);
  } catch (const ERESTException& failure) {
    throw EOSError(failure.Message(), interneterror::ERROR_INTERNET_CONNECTION_ABORTED);
  }
}

// The clone has its own key and lock, so a later SetKey on either doesn't reach the other. The
// cancel state is carried over as it is now.
std::shared_ptr<IAzureStorageService> TAzureRemoteStorageService::Clone() const {
  std::string name, key;
  {
    const std::lock_guard lock(fConnectionLock);
    name = fAccountName;
    key = fAccountKey;
  }
  auto clone = New<TAzureRemoteStorageService>(name, key, fContainerName);
  clone->SetWasCanceled(fWasCanceled);
  return clone;
}

void RegisterAzureRemoteStorageService() {
  // The std::string argument selects the constructor that takes a base path, so account and
  // container have to be in that path.
  TQelGlobalContainer::RegisterType<IRemoteStorageService, TAzureRemoteStorageService, std::string>(
      std::string(TAzureRemoteStorageService::ProtocolPrefix()));
}

}  // namespace qel
