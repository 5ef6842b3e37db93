#pragma once
// Test support for the SharePoint service: a fake site on 127.0.0.1 over
// HTTPS that answers the REST requests with OData Atom XML built from the
// members and XPaths the service reads, keeps uploaded files, folders and
// renames, records every request, and plays scripted answers (throttling,
// errors) before its own; a sign-in method that counts its silent
// re-sign-ins; a service whose clock and sleeper the test drives.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cloud/RESTTesting.h"
#include "cloud/SharePointService.h"
#include "core/security/Certificate.h"
#include "platform/RegistryTesting.h"

namespace qel::testing {

struct TRecordedRequest {
  std::string Method;
  // Decoded, without the query.
  std::string Path;
  httplib::Params Params;
  httplib::Headers Headers;
  std::string Body;

  [[nodiscard]] std::string Param(const std::string& name) const {
    const auto found = Params.find(name);
    return found == Params.end() ? std::string() : found->second;
  }
  [[nodiscard]] std::string Header(const std::string& name) const {
    for (const auto& [key, value] : Headers)
      if (AsciiLowerCaseText(key) == AsciiLowerCaseText(name)) return value;
    return {};
  }
  // The path with the "@v" alias put back in place.
  [[nodiscard]] std::string Target() const {
    std::string text = Path;
    if (const auto at = text.find("@v"); at != std::string::npos && !Param("@v").empty())
      text.replace(at, 2, Param("@v"));
    return text;
  }
  static std::string AsciiLowerCaseText(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
};

struct TScriptedAnswer {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
};

struct TFakeFile {
  std::string Content;
  std::int64_t AuthorID = 7;
  int Versions = 0;
  std::string Modified = "2024-05-01T10:20:30Z";
};

inline constexpr const char* kAtomHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><feed xmlns=\"http://www.w3.org/2005/Atom\" "
    "xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\" "
    "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\">";

// A site /sites/a with the document library Docs, a sub-web /sites/a/sub
// that denies its listing, and a list L1 of ListItems items.
class TFakeSharePoint {
 public:
  std::mutex Lock;
  std::vector<TRecordedRequest> Requests;
  // Answers played first for a decoded path ending in the key, or holding
  // it when the key ends with "(".
  std::map<std::string, std::deque<TScriptedAnswer>> Script;
  std::map<std::string, TFakeFile> Files{{"/sites/a/Docs/report.docx", {"0123456789", 7, 2, "2024-05-01T10:20:30Z"}},
                                         {"/sites/a/Docs/notes.txt", {"notes", 8, 0, "2023-01-02T03:04:05Z"}}};
  std::set<std::string> Folders{"/sites/a/Docs", "/sites/a/Docs/Archive", "/sites/a/sub/Docs"};
  std::map<std::string, std::string> Users{{"7", "Alice Author"}, {"8", "Ed Editor"}};
  int ListItems = 0;
  std::string Origin;
  // Chunked uploads by id.
  std::map<std::string, std::string> Uploads;

  void Routes(httplib::Server& server) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      Handle(request, response);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.set_payload_max_length(1024ULL * 1024 * 1024);
  }

  [[nodiscard]] std::vector<TRecordedRequest> Recorded() {
    const std::lock_guard lock(Lock);
    return Requests;
  }
  // Requests whose decoded path contains the text.
  [[nodiscard]] int Count(const std::string& text) {
    const std::lock_guard lock(Lock);
    int count = 0;
    for (const TRecordedRequest& request : Requests)
      if (request.Path.find(text) != std::string::npos) ++count;
    return count;
  }
  void Clear() {
    const std::lock_guard lock(Lock);
    Requests.clear();
  }
  void Push(const std::string& pathEnd, TScriptedAnswer answer) {
    const std::lock_guard lock(Lock);
    Script[pathEnd].push_back(std::move(answer));
  }

  [[nodiscard]] static std::string WebOf(const std::string& path) {
    return path.starts_with("/sites/a/sub") ? "/sites/a/sub" : "/sites/a";
  }

  static std::string Escape(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
      if (c == '<') escaped += "&lt;";
      else if (c == '>') escaped += "&gt;";
      else if (c == '&') escaped += "&amp;";
      else if (c == '"') escaped += "&quot;";
      else escaped += c;
    }
    return escaped;
  }

  static std::string FileEntry(const std::string& path, const TFakeFile& file) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return "<entry><content type=\"application/xml\"><m:properties><d:Name>" + Escape(name) +
           "</d:Name><d:Length m:type=\"Edm.Int64\">" + std::to_string(file.Content.size()) +
           "</d:Length><d:ServerRelativeUrl>" + Escape(path) +
           "</d:ServerRelativeUrl><d:TimeCreated m:type=\"Edm.DateTime\">2020-02-03T04:05:06Z</d:TimeCreated>"
           "<d:TimeLastModified m:type=\"Edm.DateTime\">" +
           file.Modified +
           "</d:TimeLastModified></m:properties></content><link rel=\"http://schemas.microsoft.com/ado/2007/08/"
           "dataservices/related/Properties\" title=\"Properties\"><m:inline><entry><content><m:properties>"
           "<d:vti_x005f_winfileattribs>00000020</d:vti_x005f_winfileattribs></m:properties></content></entry>"
           "</m:inline></link><link rel=\"http://schemas.microsoft.com/ado/2007/08/dataservices/related/"
           "ListItemAllFields\" title=\"ListItemAllFields\"><m:inline><entry><content><m:properties><d:AuthorId "
           "m:type=\"Edm.Int32\">" +
           std::to_string(file.AuthorID) + "</d:AuthorId><d:EditorId m:type=\"Edm.Int32\">8</d:EditorId>"
           "</m:properties></content></entry></m:inline></link></entry>";
  }

 private:
  static std::string Feed(const std::string& entries, const std::string& next = {}) {
    return std::string(kAtomHead) + entries + next + "</feed>";
  }
  static std::string Entry(const std::string& properties) {
    return "<entry xmlns=\"http://www.w3.org/2005/Atom\" "
           "xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\" "
           "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"><category term=\"SP.Data."
           "DocsItem\"/><content type=\"application/xml\"><m:properties>" +
           properties + "</m:properties></content></entry>";
  }
  static std::string Unquote(std::string text) {
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    std::string single;
    for (std::size_t i = 0; i < text.size(); ++i) {
      single += text[i];
      if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
    }
    return single;
  }

  // The server-relative path of the accessor in the request and what follows it.
  static bool SplitAccessor(const TRecordedRequest& request, std::string& path, std::string& rest, bool& folder) {
    const std::string target = request.Target();
    static const std::vector<std::string> kAccessors{"GetFolderByServerRelativeUrl(", "GetFileByServerRelativeUrl(",
                                                     "GetFolderByServerRelativePath(decodedurl=",
                                                     "GetFileByServerRelativePath(decodedurl="};
    for (const std::string& accessor : kAccessors) {
      const auto at = target.find(accessor);
      if (at == std::string::npos) continue;
      folder = accessor.find("Folder") != std::string::npos;
      std::size_t close = at + accessor.size() + 1;
      for (; close < target.size(); ++close) {
        if (target[close] != '\'') continue;
        if (close + 1 < target.size() && target[close + 1] == '\'') {
          ++close;
          continue;
        }
        break;
      }
      path = Unquote(target.substr(at + accessor.size(), close + 1 - at - accessor.size()));
      rest = target.substr(close + 2);
      return true;
    }
    return false;
  }

  void Handle(const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard lock(Lock);
    TRecordedRequest recorded{request.method, request.path, request.params, request.headers, request.body};
    Requests.push_back(recorded);
    for (auto& [pathEnd, answers] : Script) {
      if (answers.empty()) continue;
      if (!request.path.ends_with(pathEnd) &&
          !(pathEnd.ends_with('(') && request.path.find(pathEnd) != std::string::npos))
        continue;
      const TScriptedAnswer answer = answers.front();
      answers.pop_front();
      response.status = answer.Status;
      for (const auto& [name, value] : answer.Headers) response.set_header(name, value);
      response.set_content(answer.Body, "application/atom+xml");
      return;
    }
    Answer(recorded, response);
  }

  void Answer(const TRecordedRequest& request, httplib::Response& response) {
    const std::string& path = request.Path;
    const auto xml = [&response](const std::string& text) { response.set_content(text, "application/atom+xml"); };
    if (path.ends_with("/_api/contextinfo")) {
      const std::string site = path.substr(0, path.size() - std::string("/_api/contextinfo").size());
      xml("<d:GetContextWebInformation xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\">"
          "<d:FormDigestValue>digest-" + std::to_string(Requests.size()) + "</d:FormDigestValue><d:WebFullUrl>" +
          Origin + WebOf(site) + "</d:WebFullUrl></d:GetContextWebInformation>");
      return;
    }
    const auto api = path.find("/_api/Web/");
    if (path.ends_with("/_api/site/usage")) {
      xml(Entry("<d:Usage><d:Storage>1000</d:Storage><d:StoragePercentageUsed>0.25</d:StoragePercentageUsed>"
                "</d:Usage>"));
      return;
    }
    if (api == std::string::npos) {
      response.status = 404;
      return;
    }
    const std::string web = path.substr(0, api);
    const std::string call = path.substr(api + std::string("/_api/Web/").size());
    if (call == "webs") {
      if (web == "/sites/a/sub") {
        response.status = 403;
        return;
      }
      xml(Feed(Entry("<d:Name>sub</d:Name><d:ServerRelativeUrl>/sites/a/sub</d:ServerRelativeUrl>")));
      return;
    }
    if (call == "folders" && request.Method == "POST") {
      const std::string wanted = Unquote(JsonValue(request.Body, "ServerRelativeUrl"));
      const std::string parent = wanted.substr(0, wanted.find_last_of('/'));
      if (!Folders.contains(parent) && parent != "/sites/a") {
        response.status = 404;
        return;
      }
      Folders.insert(wanted);
      xml(Entry("<d:ServerRelativeUrl>" + Escape(wanted) + "</d:ServerRelativeUrl>"));
      return;
    }
    if (call.starts_with("GetUserById(")) {
      const std::string id = call.substr(12, call.find(')') - 12);
      xml(Entry("<d:Title>" + Escape(Users[id]) + "</d:Title>"));
      return;
    }
    if (call.starts_with("Lists(")) {
      ListPage(request, web, response);
      return;
    }
    std::string item, rest;
    bool folder = false;
    if (!SplitAccessor(request, item, rest, folder)) {
      response.status = 400;
      return;
    }
    AnswerItem(request, item, rest, folder, response);
  }

  static std::string JsonValue(const std::string& body, const std::string& name) {
    const auto at = body.find("\"" + name + "\":\"");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 4;
    return "'" + body.substr(start, body.find('"', start) - start) + "'";
  }

  void ListPage(const TRecordedRequest& request, const std::string& web, httplib::Response& response) {
    const int top = std::stoi(request.Param("$top"));
    const int skip = request.Param("$skiptoken").empty() ? 0 : std::stoi(request.Param("$skiptoken"));
    std::string entries;
    for (int id = skip + 1; id <= std::min(skip + top, ListItems); ++id)
      entries += "<entry><content type=\"application/xml\"><m:properties><d:Id m:type=\"Edm.Int32\">" +
                 std::to_string(id) + "</d:Id><d:FileDirRef>" + web + "/Big/f" + std::to_string(id % 50) +
                 "</d:FileDirRef></m:properties></content></entry>";
    std::string next;
    if (skip + top < ListItems)
      next = "<link rel=\"next\" href=\"" + Origin + web + "/_api/Web/Lists(guid'L1')/Items?%24skiptoken=" +
             std::to_string(skip + top) + "&amp;%24top=" + std::to_string(top) + "\"/>";
    response.set_content(Feed(entries, next), "application/atom+xml");
  }

  void AnswerItem(const TRecordedRequest& request, const std::string& item, const std::string& rest, const bool folder,
                  httplib::Response& response) {
    const auto xml = [&response](const std::string& text) { response.set_content(text, "application/atom+xml"); };
    const auto file = Files.find(item);
    const bool exists = folder ? Folders.contains(item) : file != Files.end();
    if (rest.starts_with("/Files/AddStubUsingPath(decodedurl=")) {
      if (!Folders.contains(item)) {
        response.status = 404;
        return;
      }
      const auto start = rest.find('\'');
      const std::string name = Unquote(rest.substr(start, rest.find("',overwrite") - start + 1));
      const std::string full = item + "/" + name;
      if (Files.contains(full)) {
        response.status = 400;
        xml("<m:error xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"><m:code>"
            "-2130575257, Microsoft.SharePoint.SPException</m:code><m:message>exists</m:message></m:error>");
        return;
      }
      Files[full] = TFakeFile{"", 7, 0};
      xml(Entry(""));
      return;
    }
    if (rest == "/$value" && request.Method == "POST") {
      Files[item].Content = request.Body;
      return;
    }
    if (rest.starts_with("/startupload(") || rest.starts_with("/continueupload(") ||
        rest.starts_with("/finishupload(")) {
      const auto idStart = rest.find("guid'") + 5;
      const std::string id = rest.substr(idStart, rest.find('\'', idStart) - idStart);
      if (rest.starts_with("/startupload(")) Uploads[id].clear();
      Uploads[id] += request.Body;
      if (rest.starts_with("/finishupload(")) {
        Files[item].Content = Uploads[id];
        xml(Entry("<d:Name>done</d:Name>"));
        return;
      }
      const std::string tag = rest.starts_with("/startupload(") ? "StartUpload" : "ContinueUpload";
      xml("<d:" + tag + " xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\">" +
          std::to_string(Uploads[id].size()) + "</d:" + tag + ">");
      return;
    }
    if (rest.starts_with("/cancelupload(")) return;
    if (!exists) {
      response.status = 404;
      xml("<m:error xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"><m:code>"
          "-2147024894, System.IO.FileNotFoundException</m:code><m:message>File Not Found.</m:message></m:error>");
      return;
    }
    if (rest.empty() || rest == "/" || rest.starts_with("?")) {
      xml(Entry("<d:Exists m:type=\"Edm.Boolean\">true</d:Exists><d:TimeCreated>2020-02-03T04:05:06Z</d:TimeCreated>"
                "<d:TimeLastModified>2021-03-04T05:06:07Z</d:TimeLastModified>"));
      return;
    }
    if (rest == "/Files") {
      std::string entries;
      for (const auto& [path, data] : Files)
        if (path.substr(0, path.find_last_of('/')) == item) entries += FileEntry(path, data);
      xml(Feed(entries));
      return;
    }
    if (rest == "/Folders") {
      std::string entries;
      for (const std::string& path : Folders)
        if (path.substr(0, path.find_last_of('/')) == item)
          entries += "<entry><content type=\"application/xml\"><m:properties><d:Name>" +
                     Escape(path.substr(path.find_last_of('/') + 1)) + "</d:Name><d:ServerRelativeUrl>" +
                     Escape(path) + "</d:ServerRelativeUrl></m:properties></content></entry>";
      xml(Feed(entries));
      return;
    }
    if (rest == "/Versions") {
      std::string entries;
      for (int version = 1; version <= file->second.Versions; ++version)
        entries += "<entry><content type=\"application/xml\"><m:properties><d:Length>" +
                   std::to_string(10 * version) + "</d:Length></m:properties></content></entry>";
      xml(Feed(entries));
      return;
    }
    if (rest == "/$value") {
      response.set_content(file->second.Content, "application/octet-stream");
      return;
    }
    if (rest == "/ListItemAllFields" && request.Method == "GET" &&
        request.Param("$select").find("AuthorId") == std::string::npos) {
      xml(Entry("") + "<link rel=\"edit\" href=\"Web/Lists(guid'L1')/Items(3)\"/>");
      return;
    }
    if (rest.starts_with("/ListItemAllFields")) {
      if (request.Method == "POST" && rest == "/ListItemAllFields") {
        const std::string name = Unquote(JsonValue(request.Body, "FileLeafRef"));
        RenameItem(item, name, folder);
        return;
      }
      if (rest.starts_with("/ListItemAllFields/ValidateUpdateListItem")) return;
      xml(Entry("<d:AuthorId>" + std::to_string(file == Files.end() ? 7 : file->second.AuthorID) +
                "</d:AuthorId><d:EditorId>8</d:EditorId><d:Keywords>a, b</d:Keywords><d:TaxKeyword><d:element>"
                "<d:label>b</d:label></d:element><d:element><d:label>c</d:label></d:element></d:TaxKeyword>"
                "<d:OData__UIVersionString>3.0</d:OData__UIVersionString>"));
      return;
    }
    if (rest.starts_with("/MoveTo(newurl=")) {
      const auto start = rest.find('\'');
      const std::string target = Unquote(rest.substr(start, rest.rfind('\'') - start + 1));
      RenameItem(item, target.substr(target.find_last_of('/') + 1), folder);
      return;
    }
    if (rest == "/recycle()" || (rest.empty() && request.Header("X-HTTP-Method") == "DELETE")) {
      if (folder)
        Folders.erase(item);
      else
        Files.erase(item);
      return;
    }
    response.status = 400;
  }

  void RenameItem(const std::string& item, const std::string& name, const bool folder) {
    const std::string renamed = item.substr(0, item.find_last_of('/') + 1) + name;
    if (folder) {
      Folders.erase(item);
      Folders.insert(renamed);
    } else {
      const TFakeFile data = Files[item];
      Files.erase(item);
      Files[renamed] = data;
    }
  }
};

// A sign-in that is always granted; counts the re-sign-ins and answers with
// the result the test sets. Its clients send a bearer token.
class TFakeSharePointSignIn final : public IAuthenticationType {
 public:
  explicit TFakeSharePointSignIn(TURL baseURL) : fBaseURL(std::move(baseURL)) {}

  bool Authenticate(const TURL& url, const std::string& scope, bool silent) override {
    const std::lock_guard lock(fLock);
    SignIns.push_back({url.AsUrl(), scope, silent});
    return Grant;
  }
  std::unique_ptr<TSharePointHTTPClient> CreateHTTPClient(const std::string& requestDigest) override {
    auto client = std::make_unique<TSharePointHTTPClient>();
    client->SetHeader("Authorization", "Bearer fake-token");
    client->SetHeader("X-RequestDigest", requestDigest);
    return client;
  }
  [[nodiscard]] TURL GetBaseURL() const override { return fBaseURL; }
  [[nodiscard]] std::shared_ptr<IAuthenticationType> Clone() const override {
    auto clone = std::make_shared<TFakeSharePointSignIn>(fBaseURL);
    clone->Grant = Grant;
    return clone;
  }

  struct TSignIn {
    std::string URL;
    std::string Scope;
    bool Silent;
  };
  std::mutex fLock;
  std::vector<TSignIn> SignIns;
  bool Grant = true;

 private:
  TURL fBaseURL;
};

// A service signed in with the fake method; sleeps only count.
class TTestSharePointService final : public TSharePointStorageService {
 public:
  TTestSharePointService(const TURL& url, std::shared_ptr<TFakeSharePointSignIn> signIn)
      : TSharePointStorageService(url, TAuthTypes{TAuthType::atHTTP}, nullptr), SignIn(std::move(signIn)) {
    SetSharePointAuthenticationType(SignIn);
    SetAuthenticationState(TAuthenticationState::Authenticated);
    TSharePointServiceTuning tuning;
    tuning.Sleep = [this](const std::chrono::milliseconds wait) {
      const std::lock_guard lock(fSleepLock);
      Sleeps.push_back(wait.count());
    };
    tuning.Now = [this] { return Now; };
    tuning.IsMainThread = [this] { return MainThread; };
    tuning.MaxThrottleWaitTime = [this] { return MaxThrottleWaitTime; };
    SetTuning(std::move(tuning));
  }

  [[nodiscard]] std::vector<std::int64_t> TakeSleeps() {
    const std::lock_guard lock(fSleepLock);
    return std::exchange(Sleeps, {});
  }

  std::shared_ptr<TFakeSharePointSignIn> SignIn;
  std::vector<std::int64_t> Sleeps;
  std::chrono::system_clock::time_point Now = std::chrono::system_clock::from_time_t(1700000000);
  bool MainThread = false;
  std::int32_t MaxThrottleWaitTime = 10;

 private:
  std::mutex fSleepLock;
};

// The fake site over HTTPS with a certificate of a trusted test CA.
class SharePointServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sCertificates = new TTestCertificates(); }
  static void TearDownTestSuite() {
    delete sCertificates;
    sCertificates = nullptr;
  }
  void SetUp() override {
    if (!sCertificates->IsReady()) GTEST_SKIP() << "the openssl command made no certificates";
    ASSERT_TRUE(fRoot.IsReady());
    ASSERT_FALSE(TCertificate::InstallCertFromFile(sCertificates->Authority.CertificateFile,
                                                   TCertStore::csTrustedRootCertificationAuthorities, false)
                     .FingerPrint.empty());
    fServer = std::make_unique<TTestRESTServer>([this](httplib::Server& server) { fFake.Routes(server); },
                                                &sCertificates->Signed);
    fFake.Origin = Url("");
    fSignIn = std::make_shared<TFakeSharePointSignIn>(TURL::Create(Url("/sites/a")));
    fService = New<TTestSharePointService>(TURL::Create(Url("/sites/a")), fSignIn);
  }

  [[nodiscard]] std::string Url(const std::string& path) const { return fServer->Url(path); }
  [[nodiscard]] TURL Site(const std::string& path = "/sites/a/Docs") const { return TURL::Create(Url(path)); }

  static inline TTestCertificates* sCertificates = nullptr;
  platform::testing::TScopedRegistryRoot fRoot;
  TNoProxyForLoopback fNoProxy;
  TFakeSharePoint fFake;
  std::unique_ptr<TTestRESTServer> fServer;
  std::shared_ptr<TFakeSharePointSignIn> fSignIn;
  std::shared_ptr<TTestSharePointService> fService;
};

}  // namespace qel::testing
