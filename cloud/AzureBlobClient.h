#pragma once
// The blob requests of one storage account over our REST client, each
// signed with the account's Shared Key. The account's address is
// https://<account>.<domain> (the domain a setting, "blob.core.windows.net"
// by default) or, for emulators and tests, a path-style base address
// ("http://127.0.0.1:10000/<account>"). Transfer failures arrive as the REST
// client raises them; answers of 400 and more as CheckHTTPStatus raises
// them, a missing blob as EOSError 2.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cloud/RESTClient.h"

namespace qel {

struct TAzureBlobEndpoint {
  std::string Domain = "blob.core.windows.net";
  // Used instead of the domain when not empty.
  std::string PathStyleBase;
};

// The endpoint of every new client; an empty value brings the default back.
void SetAzureBlobEndpoint(TAzureBlobEndpoint endpoint);
[[nodiscard]] TAzureBlobEndpoint AzureBlobEndpoint();

class TAzureBlobClient {
 public:
  TAzureBlobClient(std::string account, std::string key);

  // The names of the container's blobs under the prefix (not the prefixes
  // of sub-folders), at most maxResults; the answer's status too.
  [[nodiscard]] TRESTResponse ListBlobs(const std::string& container, const std::string& prefix,
                                        std::int32_t maxResults, std::vector<std::string>* names = nullptr) const;
  void PutBlockBlob(const std::string& container, const std::string& blobName, std::string content) const;
  [[nodiscard]] std::string GetBlob(const std::string& container, const std::string& blobName) const;
  void DeleteBlob(const std::string& container, const std::string& blobName) const;
  // sourceBlob is percent-encoded already, targetBlob is not.
  void CopyBlob(const std::string& container, const std::string& encodedSourceBlob, const std::string& targetBlob) const;

  // The address of the blob (its name percent-encoded here unless encoded).
  [[nodiscard]] std::string BlobAddress(const std::string& container, const std::string& blobName,
                                        bool encoded = false) const;

 private:
  struct TCall {
    std::string Method;
    std::string Path;  // encoded, from "/<container>" on
    std::vector<std::pair<std::string, std::string>> Query;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::optional<std::string> Body;
  };
  [[nodiscard]] TRESTResponse Run(const TCall& call) const;
  // Raises for an answer of 400 and more; 404 of a blob as EOSError 2.
  static void Check(const TRESTResponse& response, bool blob);

  std::string fAccount;
  std::string fKey;
  TAzureBlobEndpoint fEndpoint;
};

}  // namespace qel
