/*
 * Builds, signs and sends the blob requests of one account. Each operation fills a TCall with an
 * encoded path, raw query values and its own headers; Run adds the date and version, signs the
 * whole and sends it through a new REST client. Run hands back the answer whatever its status:
 * ListBlobs passes that on for its caller to judge, the other operations put it through Check. The
 * endpoint is process-wide state behind a lock, and a client copies it once, when it is
 * constructed.
 */
#include "cloud/AzureBlobClient.h"

#include <pugixml.hpp>

#include <mutex>

#include "cloud/AzureSharedKey.h"
#include "cloud/HTTPStatus.h"
#include "core/Exceptions.h"
#include "core/paths/URL.h"
#include "platform/OsError.h"

namespace qel {

namespace {

std::mutex gEndpointLock;
TAzureBlobEndpoint gEndpoint;

// A query value as it goes into the address.
std::string QueryEncoded(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // The unsigned type matters for bytes from 128 on: a negative value would be invalid for isalnum
  // and would index before kHex. "a/b c" becomes "a%2Fb%20c".
  for (const unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

}  // namespace

void SetAzureBlobEndpoint(TAzureBlobEndpoint endpoint) {
  const std::lock_guard lock(gEndpointLock);
  // The default returns only when both fields are empty; a path-style base with an empty domain is
  // kept.
  gEndpoint = endpoint.Domain.empty() && endpoint.PathStyleBase.empty() ? TAzureBlobEndpoint{} : std::move(endpoint);
}

TAzureBlobEndpoint AzureBlobEndpoint() {
  const std::lock_guard lock(gEndpointLock);
  return gEndpoint;
}

// The endpoint is a snapshot: a later SetAzureBlobEndpoint doesn't reach clients that exist
// already.
TAzureBlobClient::TAzureBlobClient(std::string account, std::string key)
    : fAccount(std::move(account)), fKey(std::move(key)), fEndpoint(AzureBlobEndpoint()) {}

std::string TAzureBlobClient::BlobAddress(const std::string& container, const std::string& blobName,
                                          const bool encoded) const {
  const std::string base =
      fEndpoint.PathStyleBase.empty() ? "https://" + fAccount + "." + fEndpoint.Domain : fEndpoint.PathStyleBase;
  // Only the encoded branch adds the slash before the name; in the other one it has to come from
  // EncodePath. Without a blob name the address ends at the container.
  return base + "/" + container + (blobName.empty() ? "" : encoded ? "/" + blobName : TURL::EncodePath(blobName));
}

TRESTResponse TAzureBlobClient::Run(const TCall& call) const {
  TAzureSignedParts parts;
  parts.Method = call.Method;
  parts.Account = fAccount;
  // A path-style address names the account in its path as well.
  std::string basePath;
  if (!fEndpoint.PathStyleBase.empty()) {
    TURL base;
    if (TURL::TryParse(fEndpoint.PathStyleBase, base)) basePath = TURL::EncodePath(base.Path);
    while (!basePath.empty() && basePath.back() == '/') basePath.pop_back();
  }
  parts.Path = basePath + call.Path;
  // The signature gets the query values raw, while the address below carries them percent-encoded.
  parts.Query = call.Query;
  TRESTRequest request;
  request.Method = call.Method;
  request.Body = call.Body;
  // Tests for the presence of a body, not its length: the empty string of CopyBlob counts and puts
  // a Content-Length of 0 among the signed headers.
  if (call.Body) {
    // libcurl would otherwise name a form type, which the signature must hold.
    request.ContentType = "application/octet-stream";
    parts.Headers.emplace_back("Content-Type", request.ContentType);
    parts.Headers.emplace_back("Content-Length", std::to_string(call.Body->size()));
  }
  // One list feeds both the signature and the request, so the two can't differ, in the date for
  // instance. A header that is to be signed must be in it before the Authorization line is made.
  std::vector<std::pair<std::string, std::string>> headers = call.Headers;
  headers.emplace_back("x-ms-date", AzureRequestDate());
  headers.emplace_back("x-ms-version", std::string(kAzureStorageVersion));
  for (const auto& header : headers) parts.Headers.push_back(header);
  for (const auto& [name, value] : headers) request.Headers.push_back(name + ": " + value);
  // The key never leaves this process: only the signature goes out.
  request.Headers.push_back("Authorization: " + AzureSharedKeyAuthorization(parts, fKey));
  request.Secrets.push_back(fKey);
  std::string address = BlobAddress("", "");
  address.pop_back();  // the container's "/": the call's path follows
  address += call.Path;
  for (std::size_t i = 0; i < call.Query.size(); ++i)
    address += (i == 0 ? "?" : "&") + call.Query[i].first + "=" + QueryEncoded(call.Query[i].second);
  const auto client = CreateRESTClient(address, "");
  return client->Execute(request);
}

void TAzureBlobClient::Check(const TRESTResponse& response, const bool blob) {
  // Must precede the general check, which would raise its own error for a 404. PutBlockBlob passes
  // false, since a blob it is about to write need not exist.
  if (blob && response.StatusCode == 404)
    throw EOSError("The blob does not exist.", platform::winerror::ERROR_FILE_NOT_FOUND);
  CheckHTTPStatus(response.StatusCode, response.StatusText, response.Content);
}

TRESTResponse TAzureBlobClient::ListBlobs(const std::string& container, const std::string& prefix,
                                          const std::int32_t maxResults, std::vector<std::string>* names) const {
  // The delimiter makes the service fold deeper names into prefix elements, which the XPath below
  // doesn't select.
  TCall call{"GET", "/" + container, {{"restype", "container"}, {"comp", "list"}, {"delimiter", "/"}}, {}, {}};
  call.Query.emplace_back("maxresults", std::to_string(maxResults));
  if (!prefix.empty()) call.Query.emplace_back("prefix", prefix);
  TRESTResponse response = Run(call);
  // Found names are appended to what the vector holds. Any other status, or a body that isn't XML,
  // leaves it as it was, so the caller has to look at the status to tell a failure from an empty
  // container.
  if (names != nullptr && response.StatusCode == 200) {
    pugi::xml_document document;
    if (document.load_buffer(response.Content.data(), response.Content.size()))
      for (const auto& blob : document.select_nodes("/EnumerationResults/Blobs/Blob/Name"))
        names->push_back(blob.node().text().get());
  }
  return response;
}

void TAzureBlobClient::PutBlockBlob(const std::string& container, const std::string& blobName,
                                    std::string content) const {
  const TCall call{"PUT", "/" + container + TURL::EncodePath(blobName), {}, {{"x-ms-blob-type", "BlockBlob"}},
                   std::move(content)};
  Check(Run(call), false);
}

std::string TAzureBlobClient::GetBlob(const std::string& container, const std::string& blobName) const {
  TRESTResponse response = Run({"GET", "/" + container + TURL::EncodePath(blobName), {}, {}, {}});
  Check(response, true);
  // The move is spelled out because a member of a local object would be copied on return.
  return std::move(response.Content);
}

void TAzureBlobClient::DeleteBlob(const std::string& container, const std::string& blobName) const {
  Check(Run({"DELETE", "/" + container + TURL::EncodePath(blobName), {}, {}, {}}), true);
}

void TAzureBlobClient::CopyBlob(const std::string& container, const std::string& encodedSourceBlob,
                                const std::string& targetBlob) const {
  // The source travels as a full address in a header and the body is empty, so the content doesn't
  // pass through this process.
  const TCall call{"PUT", "/" + container + TURL::EncodePath(targetBlob), {},
                   {{"x-ms-copy-source", BlobAddress(container, encodedSourceBlob, true)}}, std::string()};
  Check(Run(call), true);
}

}  // namespace qel
