/*
 * Runs the Azure storage service against an in-memory blob server over HTTP, so signing, paths,
 * retries and error codes are checked end to end. The server records each request's Authorization
 * header, recomputes the signature and refuses a mismatch with 403 before a route can touch the
 * stored blobs. The fixture points the client at this server for one test and restores the
 * endpoint afterwards. Tests call the service, then look into the blob map or catch the EOSError;
 * the URL conversions need no server.
 */
#include "cloud/AzureBlobStorageService.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "cloud/CloudTesting.h"
#include "cloud/RESTTesting.h"
#include "core/logging/SecretMask.h"
#include "core/text/TextCompare.h"
#include "model/results/HierarchicalObject.h"

namespace qel {
namespace {

using namespace qel::testing;

// The storage emulator's well-known development account.
constexpr const char* kDevAccount = "devstoreaccount1";
constexpr const char* kDevKey =
    "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==";

// A blob service written from Microsoft's description of Shared Key
// authorization, on its own: it shares no code with the client. Blobs live
// in memory; DropsLeft deletes are answered by a dropped connection.
class TFakeBlobService {
 public:
  TFakeBlobService() : fServer([this](httplib::Server& server) { Routes(server); }) {}

  // The account is the first path segment here instead of part of the host name, so requests look
  // like /devstoreaccount1/docs/x.txt.
  [[nodiscard]] std::string Base() const { return fServer.Url("/") + kDevAccount; }
  [[nodiscard]] bool Holds(const std::string& name) const {
    const std::lock_guard lock(fLock);
    return fBlobs.count(name) != 0;
  }
  // Copied under the lock, since handlers on server threads may append meanwhile. Refused requests
  // are in the list too, as recording comes before the signature check.
  [[nodiscard]] std::vector<std::string> Authorizations() const {
    const std::lock_guard lock(fLock);
    return fAuthorizations;
  }
  std::atomic<int> DropsLeft{0};

 private:
  static std::string Base64Hmac(const std::string& text) {
    unsigned char key[128];
    // 88 is the length of kDevKey. EVP_DecodeBlock counts the two "=" as bytes, so it reports 66
    // and the real key has 64; a key of another length or padding needs both numbers changed.
    const int keyLength = EVP_DecodeBlock(key, reinterpret_cast<const unsigned char*>(kDevKey), 88) - 2;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    HMAC(EVP_sha256(), key, keyLength, reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest,
         &digestLength);
    unsigned char encoded[128];
    const int length = EVP_EncodeBlock(encoded, digest, static_cast<int>(digestLength));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
  }
  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  // Rebuilds the text to sign from the request as it arrived. An absent header still adds its
  // empty line, because the positions tell the headers apart.
  static bool SignedByTheAccount(const httplib::Request& request) {
    std::string text = request.method + "\n";
    for (const char* name : {"Content-Encoding", "Content-Language", "Content-Length", "Content-MD5", "Content-Type",
                             "Date", "If-Modified-Since", "If-Match", "If-None-Match", "If-Unmodified-Since", "Range"}) {
      std::string value = request.get_header_value(name);
      if (std::string(name) == "Content-Length" && value == "0") value.clear();
      text += value + "\n";
    }
    std::vector<std::pair<std::string, std::string>> ms;
    for (const auto& [name, value] : request.headers)
      if (Lower(name).rfind("x-ms-", 0) == 0) ms.emplace_back(Lower(name), value);
    std::sort(ms.begin(), ms.end());
    for (const auto& [name, value] : ms) text += name + ":" + value + "\n";
    // request.path already starts with the account, so the name stands twice in the resource:
    // /devstoreaccount1/devstoreaccount1/docs/x.txt.
    text += std::string("/") + kDevAccount + request.path;
    std::map<std::string, std::string> query;
    for (const auto& [name, value] : request.params) query[Lower(name)] = value;
    for (const auto& [name, value] : query) text += "\n" + name + ":" + value;
    return request.get_header_value("Authorization") == std::string("SharedKey ") + kDevAccount + ":" + Base64Hmac(text);
  }
  // "container/name" of the request's path below the account.
  static std::string BlobOf(const std::string& path) {
    const std::string account = std::string("/") + kDevAccount + "/";
    return path.rfind(account, 0) == 0 ? path.substr(account.size()) : std::string();
  }

  void Routes(httplib::Server& server) {
    const std::string pattern = std::string("/") + kDevAccount + "/.*";
    // Runs before routing: Unhandled passes the request on to the matching route, Handled sends
    // the 403 as it stands.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      {
        const std::lock_guard lock(fLock);
        fAuthorizations.push_back(request.get_header_value("Authorization"));
      }
      if (SignedByTheAccount(request)) return httplib::Server::HandlerResponse::Unhandled;
      response.status = 403;
      response.set_content("<Error><Code>AuthenticationFailed</Code></Error>", "application/xml");
      return httplib::Server::HandlerResponse::Handled;
    });
    server.Get(pattern, [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(fLock);
      const std::string blob = BlobOf(request.path);
      if (request.get_param_value("comp") == "list") {
        // For a listing the path names just the container. With blob "docs" and prefix "2024/",
        // the stored "docs/2024/report.bin" matches and is listed as "2024/report.bin". An unknown
        // or empty container gives an empty list, not a 404, so signing in works before the first
        // upload.
        const std::string prefix = blob + "/" + request.get_param_value("prefix");
        std::string names;
        for (const auto& [name, content] : fBlobs)
          if (name.rfind(prefix, 0) == 0) names += "<Blob><Name>" + name.substr(blob.size() + 1) + "</Name></Blob>";
        response.set_content("<?xml version=\"1.0\"?><EnumerationResults><Blobs>" + names + "</Blobs></EnumerationResults>",
                             "application/xml");
        return;
      }
      const auto found = fBlobs.find(blob);
      if (found == fBlobs.end()) {
        response.status = 404;
        return;
      }
      response.set_content(found->second, "application/octet-stream");
    });
    server.Put(pattern, [this](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard lock(fLock);
      // One route serves both kinds of PUT: with a copy source it duplicates a stored blob and
      // answers 202, without one it stores the body and answers 201.
      const std::string source = request.get_header_value("x-ms-copy-source");
      if (source.empty()) {
        fBlobs[BlobOf(request.path)] = request.body;
        response.status = 201;
        return;
      }
      const auto account = source.find(std::string("/") + kDevAccount + "/");
      const auto found = account == std::string::npos ? fBlobs.end()
                                                      : fBlobs.find(BlobOf(source.substr(account)));
      if (found == fBlobs.end()) {
        response.status = 404;
        return;
      }
      fBlobs[BlobOf(request.path)] = found->second;
      response.status = 202;
    });
    server.Delete(pattern, [this](const httplib::Request& request, httplib::Response& response) {
      // Checked before the map is touched, so a dropped delete leaves the blob in place. With
      // DropsLeft at 3, three requests break off and the fourth erases.
      if (DropsLeft > 0) {
        --DropsLeft;
        // Headers go out, then the connection ends before the promised body.
        response.set_content_provider(10, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
      }
      const std::lock_guard lock(fLock);
      response.status = fBlobs.erase(BlobOf(request.path)) != 0 ? 202 : 404;
    });
  }

  mutable std::mutex fLock;
  std::map<std::string, std::string> fBlobs;
  std::vector<std::string> fAuthorizations;
  // Declared last so that the lock and the containers exist before the server is built and outlive
  // it on destruction; its handlers use them through this.
  TTestRESTServer fServer;
};

std::shared_ptr<IHierarchicalObject> Item(const std::string& path) {
  auto item = THierarchicalObject::Create(nullptr);
  item->SetFullPath(path);
  return item;
}

// sha256sum prints the digest, a space and the file name. Only the digest is kept, so equal
// contents compare equal under different paths.
std::string Sha256Of(const std::string& file) {
  const std::string output = RunToolForOutput({"sha256sum", file}).Output;
  return output.substr(0, output.find(' '));
}

// Endpoint and retry wait are process-wide settings, so TearDown puts back the default endpoint
// and the usual 900 ms; otherwise later tests would address a server that is gone.
class AzureBlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAzureBlobEndpoint({"blob.core.windows.net", fService.Base()});
    TAzureRemoteStorageService::SetRetryBaseWait(std::chrono::milliseconds(10));
  }
  void TearDown() override {
    SetAzureBlobEndpoint({});
    TAzureRemoteStorageService::SetRetryBaseWait(std::chrono::milliseconds(900));
  }

  TNoProxyForLoopback fNoProxy;
  TFakeBlobService fService;
  TTemporaryFolder fFolder;
};

TEST(AzureBlobURLs, WebAddressesBecomeInternalOnes) {
  struct TCase {
    std::string Address;
    std::string Container;
    std::string Path;
  };
  // A container with or without a closing slash gives the same empty path. The last case shows
  // that the host is matched without regard to letter case.
  for (const TCase& c : {TCase{"https://acct.blob.core.windows.net/docs/2024/report.pdf", "docs", "/2024/report.pdf"},
                         TCase{"https://acct.blob.core.windows.net/docs", "docs", ""},
                         TCase{"https://ACCT.BLOB.CORE.WINDOWS.NET/docs/", "docs", ""}}) {
    SCOPED_TRACE(c.Address);
    const TURL internal = TAzureRemoteStorageService::ConvertToInternalURL(TURL::Create(c.Address));
    EXPECT_EQ(internal.Protocol, "azureblob");
    EXPECT_EQ(internal.Host, c.Container);
    EXPECT_EQ(internal.Path, c.Path);
    EXPECT_TRUE(SameTextAscii(internal.Username, "acct")) << internal.Username;
  }
  EXPECT_TRUE(TAzureRemoteStorageService::IsValid(TURL::Construct("docs", "", 0, "AzureBlob", "", "", "")));
  EXPECT_TRUE(TAzureRemoteStorageService::IsValid(TURL::Create("https://acct.blob.core.windows.net/docs")));
  EXPECT_FALSE(TAzureRemoteStorageService::IsValid(TURL::Construct("", "/x", 0, "azureblob", "", "", "")));
  EXPECT_FALSE(TAzureRemoteStorageService::IsValid(TURL::Create("https://example.com/docs")));
  EXPECT_EQ(TAzureRemoteStorageService::ExtractSubPath(TURL::Construct("c", "/", 0, "azureblob", "", "", "")), "");
  EXPECT_EQ(TAzureRemoteStorageService::ExtractSubPath(TURL::Construct("c", "/a/b", 0, "azureblob", "", "", "")), "a/b/");
  // Encoding changes the space to %20 but leaves the slash, which separates the parts of the name.
  EXPECT_EQ(TAzureRemoteStorageService::GetFullBlobName("azureblob://acct@docs/a b/c.txt", true), "a%20b/c.txt");
  EXPECT_EQ(TAzureRemoteStorageService::GetFullBlobName("azureblob://acct@docs/a b/c.txt", false), "a b/c.txt");
}

TEST_F(AzureBlobTest, AWrongKeyIsRefusedAndForgotten) {
  const auto service = New<TAzureRemoteStorageService>(kDevAccount, "", "docs");
  TURL credentials = service->GetBaseURL();
  // Well-formed Base64, so DecodedKey accepts it and the refusal comes from the server's 403. A
  // malformed key would give the same code 1244 without a signed request.
  credentials.Password = "d3Lxqugrk4Z8AM3vTYGfUQR1HBJ4ez==";
  try {
    service->PerformAuthentication(credentials);
    FAIL() << "signed in";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), 1244u);
  }
  EXPECT_EQ(service->GetBaseURL().Password, "");
  credentials.Password = kDevKey;
  EXPECT_NO_THROW(service->PerformAuthentication(credentials));
  EXPECT_EQ(service->GetBaseURL().Password, kDevKey);
  // Covers the refused and the accepted sign-in: the header may carry the signature, but not the
  // key that made it.
  for (const std::string& header : fService.Authorizations()) EXPECT_EQ(header.find(kDevKey), std::string::npos);
}

TEST_F(AzureBlobTest, UploadDownloadCopyAndDeleteKeepTheBytes) {
  const auto service = New<TAzureRemoteStorageService>(kDevAccount, kDevKey, "docs");
  std::string content;
  // Runs through the values from 0 to 250, zero bytes and line ends included, so a text conversion
  // on the way would change the hash.
  for (int i = 0; i < 100000; ++i) content += static_cast<char>(i * 7 % 251);
  const std::string upload = fFolder.WriteFile("report.bin", content);
  // The target is a folder, and the local file's name is added to it; with nullptr below, the file
  // lands at the container's root.
  service->UploadFile(upload, Item("azureblob://devstoreaccount1@docs/2024"));
  EXPECT_TRUE(fService.Holds("docs/2024/report.bin"));
  service->UploadFile(upload, nullptr);
  EXPECT_TRUE(fService.Holds("docs/report.bin"));

  const std::string download = fFolder / "back/report.bin";
  service->DownloadFile(Item("azureblob://devstoreaccount1@docs/2024/report.bin"), download);
  EXPECT_EQ(Sha256Of(download), Sha256Of(upload));

  service->CopyFile("azureblob://devstoreaccount1@docs/2024/report.bin", "azureblob://devstoreaccount1@docs/copy.bin");
  EXPECT_TRUE(fService.Holds("docs/copy.bin"));
  EXPECT_TRUE(TAzureRemoteStorageService::CheckFolderPath("docs", "2024/", TAzureBlobClient(kDevAccount, kDevKey)));
  EXPECT_FALSE(TAzureRemoteStorageService::CheckFolderPath("docs", "2025/", TAzureBlobClient(kDevAccount, kDevKey)));

  service->DeleteObject(Item("azureblob://devstoreaccount1@docs/copy.bin"), true);
  EXPECT_FALSE(fService.Holds("docs/copy.bin"));
  // A missing blob is an error, not a silent success.
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { service->DeleteObject(Item("azureblob://devstoreaccount1@docs/copy.bin"), true); },
           [&] { service->DownloadFile(Item("azureblob://devstoreaccount1@docs/copy.bin"), fFolder / "missing"); }}) {
    try {
      attempt();
      ADD_FAILURE() << "no error";
    } catch (const EOSError& error) {
      // The server's 404 arrives as 2, the system code for a file not found. copy.bin was deleted
      // just above, so both calls meet a missing blob.
      EXPECT_EQ(error.ErrorCode(), 2u);
    }
  }
  try {
    service->CopyFile("https://example.com/x", "azureblob://devstoreaccount1@docs/y");
    FAIL() << "copied";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), 13u);
  }
}

TEST_F(AzureBlobTest, ADeleteSurvivesThreeDroppedConnections) {
  const auto service = New<TAzureRemoteStorageService>(kDevAccount, kDevKey, "docs");
  const std::string file = fFolder.WriteFile("x.txt", "x");
  service->UploadFile(file, nullptr);
  const TDebugLogCapture log;
  fService.DropsLeft = 3;
  EXPECT_NO_THROW(service->DeleteObject(Item("azureblob://devstoreaccount1@docs/x.txt"), true));
  EXPECT_FALSE(fService.Holds("docs/x.txt"));
  std::vector<std::string> retries;
  for (const std::string& message : log.Messages())
    if (message.find("Retry: ") != std::string::npos) retries.push_back(message.substr(message.find("Retry: ")));
  // The number counts the retries left, so three drops log 3, 2 and 1 before the fourth attempt
  // succeeds.
  EXPECT_EQ(retries, (std::vector<std::string>{"Retry: 3", "Retry: 2", "Retry: 1"}));
  // One drop more than the retries cover: the first attempt and all three retries fail, and 12007
  // reaches the caller. The upload that follows is unaffected, as DropsLeft is read for deletes
  // alone.
  fService.DropsLeft = 4;
  service->UploadFile(file, nullptr);
  try {
    service->DeleteObject(Item("azureblob://devstoreaccount1@docs/x.txt"), true);
    FAIL() << "deleted";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), 12007u);
  }
}

}  // namespace
}  // namespace qel
