// The write side of the SharePoint service and its downloads: uploads as a
// stub and then the content (in chunks for large files), downloads,
// copies within one host, new folders parent first, deletes, renames and
// the dates of uploaded items.
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "cloud/HTTPStatus.h"
#include "cloud/RESTErrors.h"
#include "cloud/SharePointService.h"
#include "columns/MetaDataHelper.h"
#include "columns/PropertyValue.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/files/TemporaryFiles.h"
#include "core/logging/Debug.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "model/results/DerivedColumns.h"
#include "platform/OsError.h"

namespace qel {

namespace sharepointtransfers {

using namespace platform::winerror;

constexpr std::string_view kExistingFileMarker = "<m:code>-2130575257, Microsoft.SharePoint.SPException</m:code>";
constexpr std::string_view kBlankNameMarker = "<m:code>-2130575245, Microsoft.SharePoint.SPException</m:code>";
constexpr std::string_view kBlankNameHint =
    "The filename may also not start or end with a blank character, like a space.";
constexpr std::string_view kOtherHostText =
    "Moving files between different hosts is not yet possible. Please create a local copy of the data first.";
constexpr std::string_view kJSONContentType = "application/json;odata=verbose";

// A new GUID as text without braces.
std::string NewUploadID() {
  static thread_local std::mt19937_64 random(std::random_device{}());
  TGUID guid;
  const std::uint64_t high = random();
  const std::uint64_t low = random();
  guid.D1 = static_cast<std::uint32_t>(high >> 32);
  guid.D2 = static_cast<std::uint16_t>(high >> 16);
  guid.D3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) guid.D4[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(low >> (8 * i));
  guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
  const std::string text = GUIDToString(guid);
  return text.substr(1, text.size() - 2);
}

// The name as the last part of an encoded path, "'" doubled.
std::string EncodedName(const std::string& name) {
  std::string encoded = TURL::EncodePath(StringReplace(name, "'", "''", {TReplaceFlag::rfReplaceAll}), "&+");
  if (encoded.ends_with('/')) encoded.pop_back();
  if (encoded.starts_with('/')) encoded.erase(0, 1);
  return encoded;
}

std::string EncodedPath(const std::string& path) {
  std::string encoded = TURL::EncodePath(StringReplace(path, "'", "''", {TReplaceFlag::rfReplaceAll}), "&+");
  if (encoded.ends_with('/')) encoded.pop_back();
  return encoded;
}

std::string LastSegment(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TURL ParentOf(const TURL& url) {
  TURL parent = url;
  std::string path = url.Path;
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  const auto slash = path.find_last_of('/');
  parent.Path = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  return parent;
}

TSharePointSource TextSource(const std::string& text) {
  auto position = std::make_shared<std::size_t>(0);
  return TSharePointSource{text.size(),
                           [&text, position](char* buffer, std::size_t count) {
                             const std::size_t given = std::min(count, text.size() - *position);
                             std::memcpy(buffer, text.data() + *position, given);
                             *position += given;
                             return given;
                           },
                           [position] { *position = 0; }};
}

// A file read from its start on each rewind.
struct TFileSource {
  explicit TFileSource(const std::string& path) : Stream(path, std::ios::binary) {
    if (!Stream) throw EOSError("Cannot open file \"" + path + "\". " + std::strerror(errno), ERROR_FILE_NOT_FOUND);
    Stream.seekg(0, std::ios::end);
    Size = static_cast<std::uint64_t>(Stream.tellg());
    Stream.seekg(0);
  }
  [[nodiscard]] TSharePointSource Source() {
    return TSharePointSource{Size,
                             [this](char* buffer, std::size_t count) {
                               Stream.read(buffer, static_cast<std::streamsize>(count));
                               return static_cast<std::size_t>(Stream.gcount());
                             },
                             [this] {
                               Stream.clear();
                               Stream.seekg(0);
                             }};
  }
  std::ifstream Stream;
  std::uint64_t Size = 0;
};

struct TLocalTimes {
  TQelFileTime Created;
  TQelFileTime Modified;
  [[nodiscard]] bool IsSet() const noexcept { return Created.Date() != 0 || Modified.Date() != 0; }
};

constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

TQelFileTime FileTimeOfTimespec(const timespec& time) {
  return TQelFileTime::FromInt64(static_cast<std::int64_t>(time.tv_sec) * 10000000LL + time.tv_nsec / 100 +
                                 kTicksFrom1601To1970);
}

// Linux keeps no creation time that stat reports: the change of the
// content stands for both.
TLocalTimes LocalTimesOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return TLocalTimes{FileTimeOfTimespec(status.st_mtim), FileTimeOfTimespec(status.st_mtim)};
}

// "yyyy-MM-dd HH:mm:ss" in local time, as the site shows its dates.
std::string FormValueOfTime(const TQelFileTime time) {
  const std::time_t seconds = static_cast<std::time_t>((static_cast<std::int64_t>(time.Date()) - kTicksFrom1601To1970) / 10000000LL);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string JSONText(const nlohmann::ordered_json& json) { return json.dump(-1, ' ', true); }

// Folder dates read before a change, so that they can be put back.
TLocalTimes RemoteTimesOf(TSharePointStorageService& service, const std::string& folderURL) {
  try {
    const TURL url = TURL::Create(folderURL);
    const std::string web = service.GetWebFullURL(url);
    const TSharePointXMLDocument document = TSharePointStorageService::LoadXMLDocument(service.GetRequest(
        TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter(web) + "_api/Web/" +
        TSharePointStorageService::ServerRelativeAccessor(url.Path, true) + "?$select=TimeCreated,TimeLastModified"));
    const pugi::xml_node root = document->document_element();
    return TLocalTimes{TSharePointStorageService::ExtractDateValueFromXMLNode(
                           root, {"default:content/m:properties/d:TimeCreated"}),
                       TSharePointStorageService::ExtractDateValueFromXMLNode(
                           root, {"default:content/m:properties/d:TimeLastModified"})};
  } catch (const EOSError& error) {
    TDebug::DebugLogException(error);
    return {};
  }
}

// An in-memory stream over a downloaded file's content.
class TSharePointMemoryStream final : public TDisposableObject, public virtual IStream {
 public:
  explicit TSharePointMemoryStream(std::string content) : fContent(std::move(content)) {}

  void Dispose() override { std::string().swap(fContent); }

  HRESULT Read(void* buffer, const std::uint32_t count, std::uint32_t* read) override {
    const std::size_t given = std::min<std::size_t>(count, fContent.size() - std::min(fPosition, fContent.size()));
    if (given > 0) std::memcpy(buffer, fContent.data() + fPosition, given);
    fPosition += given;
    if (read != nullptr) *read = static_cast<std::uint32_t>(given);
    return S_OK;
  }
  HRESULT Write(const void*, std::uint32_t, std::uint32_t*) override { return STG_E_ACCESSDENIED; }
  HRESULT Seek(const std::int64_t move, const std::uint32_t origin, std::uint64_t* newPosition) override {
    const std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(fPosition)
                                                          : static_cast<std::int64_t>(fContent.size());
    if (base + move < 0) return STG_E_INVALIDFUNCTION;
    fPosition = static_cast<std::size_t>(base + move);
    if (newPosition != nullptr) *newPosition = fPosition;
    return S_OK;
  }
  HRESULT SetSize(std::uint64_t) override { return STG_E_ACCESSDENIED; }
  HRESULT CopyTo(IStream&, std::uint64_t, std::uint64_t*, std::uint64_t*) override { return E_NOTIMPL; }
  HRESULT Commit(std::uint32_t) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT Stat(TStatStg& stat, std::uint32_t) override {
    stat = TStatStg{};
    stat.Size = fContent.size();
    return S_OK;
  }
  HRESULT Clone(std::shared_ptr<IStream>&) override { return E_NOTIMPL; }

 private:
  std::string fContent;
  std::size_t fPosition = 0;
};

// A download held in memory up to the limit, then in a private temporary
// file, which goes with the object.
class TSpillingBuffer {
 public:
  explicit TSpillingBuffer(const std::uint64_t limit) : fLimit(limit) {}
  ~TSpillingBuffer() {
    fFile.close();
    if (!fPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(fPath, ignored);
    }
  }
  TSpillingBuffer(const TSpillingBuffer&) = delete;
  TSpillingBuffer& operator=(const TSpillingBuffer&) = delete;

  void Append(const std::string_view data) {
    if (fPath.empty() && fMemory.size() + data.size() <= fLimit) {
      fMemory.append(data);
      return;
    }
    if (fPath.empty()) {
      fPath = TTemporaryFiles::Get("tmp");
      fFile.open(fPath, std::ios::binary | std::ios::trunc | std::ios::in | std::ios::out);
      if (!fFile) throw EOSError("Cannot write the temporary file \"" + fPath + "\"", ERROR_ACCESS_DENIED);
      fFile.write(fMemory.data(), static_cast<std::streamsize>(fMemory.size()));
      fSize = fMemory.size();
      std::string().swap(fMemory);
    }
    fFile.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!fFile) throw EOSError("Cannot write the temporary file \"" + fPath + "\"", ERROR_ACCESS_DENIED);
    fSize += data.size();
  }
  void Restart() {
    fMemory.clear();
    if (!fPath.empty()) {
      fFile.clear();
      fFile.seekp(0);
      fSize = 0;
      std::filesystem::resize_file(fPath, 0);
    }
  }
  [[nodiscard]] bool InFile() const noexcept { return !fPath.empty(); }
  [[nodiscard]] TSharePointSource Source() {
    if (!InFile()) return TextSource(fMemory);
    fFile.flush();
    return TSharePointSource{fSize,
                             [this](char* buffer, std::size_t count) {
                               fFile.read(buffer, static_cast<std::streamsize>(count));
                               return static_cast<std::size_t>(fFile.gcount());
                             },
                             [this] {
                               fFile.clear();
                               fFile.seekg(0);
                             }};
  }

 private:
  std::uint64_t fLimit;
  std::string fMemory;
  std::string fPath;
  std::fstream fFile;
  std::uint64_t fSize = 0;
};

}  // namespace sharepointtransfers

using namespace sharepointtransfers;

void TSharePointStorageService::DownloadToSink(const IHierarchicalBase& pItem, const TSharePointSink& pSink) {
  DownloadURLToSink(pItem.GetFullPath(), pSink);
}

void TSharePointStorageService::DownloadURLToSink(const std::string& pFullPath, const TSharePointSink& pSink) {
  Authenticate(false);
  const TURL url = TURL::Create(pFullPath);
  const std::string web = GetWebFullURL(ParentOf(url));
  const std::string request = ItemAPI(web) + ServerRelativeAccessor(url.Path, false) + "/$value";
  const std::unique_ptr<TSharePointHTTPClient> client = CreateHTTPClient(request);
  const TSharePointAnswer answer = ExecuteRequest(request, false, *client, nullptr, pSink);
  CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
}

std::shared_ptr<IStream> TSharePointStorageService::GetFileStream(const std::shared_ptr<IHierarchicalBase>& pItem) {
  std::string content;
  DownloadToSink(*pItem, [&content](const std::string_view data) { content.append(data); });
  return New<TSharePointMemoryStream>(std::move(content));
}

void TSharePointStorageService::DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject,
                                             const std::string& pLocalPath) {
  Authenticate(false);
  const std::filesystem::path local(pLocalPath);
  if (local.has_parent_path()) std::filesystem::create_directories(local.parent_path());
  // The content goes to a file beside the target, which replaces the target
  // only when it is whole: a failed download keeps the file there was.
  const std::filesystem::path partial = local.string() + ".download-" + NewUploadID();
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  if (!file) throw EOSError(ERROR_ACCESS_DENIED, pLocalPath);
  try {
    DownloadToSink(*pObject, [&file](const std::string_view data) {
      file.write(data.data(), static_cast<std::streamsize>(data.size()));
      if (!file) throw EOSError(ERROR_WRITE_FAULT);
    });
    file.close();
    if (!file) throw EOSError(ERROR_WRITE_FAULT);
    std::filesystem::rename(partial, local);
  } catch (...) {
    file.close();
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw;
  }
}

void TSharePointStorageService::UploadStream(const TSharePointSource& pSource, const std::string& pFolderURL,
                                             const std::string& pName) {
  TURL target = TURL::TrimBrowserURL(TURL::Create(pFolderURL));
  const std::string api = ItemAPI(GetWebFullURL(target));
  TDebug::DebugLog("Uploading stream to \"" + pFolderURL + "\", Filename: \"" + pName +
                   "\", Size: " + std::to_string(pSource.Size));
  const std::unique_ptr<TSharePointHTTPClient> client = CreateHTTPClient(api);
  client->SetTimeouts(300000, -1);
  const std::string stub = api + ServerRelativeAccessor(target.Path, true) + "/Files/AddStubUsingPath(decodedurl='" +
                           EncodedName(pName) + "',overwrite=false)";
  TSharePointAnswer answer = ExecuteRequest(ApplyParameterAlias(stub), true, *client, nullptr, {});
  if (answer.StatusCode == 404) {
    EnsureFolder(pFolderURL, "");
    answer = ExecuteRequest(ApplyParameterAlias(stub), true, *client, nullptr, {});
  }
  // A 400 for an existing file lets the upload replace its content.
  if (answer.StatusCode > 400 ||
      (answer.StatusCode == 400 && answer.Text.find(kExistingFileMarker) == std::string::npos)) {
    const bool odataError = answer.Text.find("<m:error") != std::string::npos &&
                            answer.Text.find("http://schemas.microsoft.com/ado/2007/08/dataservices/metadata") !=
                                std::string::npos;
    if ((answer.StatusCode == 401 || answer.StatusCode == 500) && odataError) {
      std::string message =
          LoadXMLDocument(answer.Text)->select_node(LocalXPath("//m:message").c_str()).node().text().as_string();
      if (answer.Text.find(kBlankNameMarker) != std::string::npos) message += ". " + std::string(kBlankNameHint);
      CheckHTTPStatus(400, message, "");
    }
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
  }
  TDebug::DebugLog("Uploading stream: Folder path and file do exist");
  target.Path = IncludeTrailingPathDelimiter(target.Path) + pName;
  const std::string fileAccessor = api + ServerRelativeAccessor(target.Path, false);
  if (pSource.Size >= fTuning.ChunkedUploadThreshold) {
    ChunkedUpload(pSource, fileAccessor, *client);
    return;
  }
  client->SetHeader("X-HTTP-Method", "PUT");
  answer = ExecuteRequest(ApplyParameterAlias(fileAccessor + "/$value"), true, *client, &pSource, {});
  if (answer.StatusCode > 399) {
    TDebug::DebugLog("Upload failed with code " + std::to_string(answer.StatusCode) + ": " + answer.StatusText);
    CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
  }
}

void TSharePointStorageService::ChunkedUpload(const TSharePointSource& pSource, const std::string& pFileAccessor,
                                              TSharePointHTTPClient& pClient) {
  const std::string id = NewUploadID();
  std::string chunk(fTuning.UploadChunkSize, '\0');
  if (pSource.Rewind) pSource.Rewind();
  const auto readChunk = [&] {
    std::size_t filled = 0;
    while (filled < chunk.size()) {
      const std::size_t given = pSource.Read(chunk.data() + filled, chunk.size() - filled);
      if (given == 0) break;
      filled += given;
    }
    return filled;
  };
  const auto send = [&](const std::string& request, const std::size_t size) {
    const std::string body = chunk.substr(0, size);
    const TSharePointSource source = TextSource(body);
    const TSharePointAnswer answer = ExecuteRequest(ApplyParameterAlias(request), true, pClient, &source, {});
    if (answer.StatusCode > 399) {
      TDebug::DebugLog("Upload failed with code " + std::to_string(answer.StatusCode) + ": " + answer.StatusText +
                       " - " + answer.Text);
      CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
    }
    return answer.Text;
  };
  const auto offsetOf = [](const std::string& answer) -> std::uint64_t {
    const std::string digits = GetRegExGroup(R"(\>(\d+)\<\/d\:.*Upload\>)", answer, 1);
    if (digits.empty()) throw EConvertError("The upload's answer holds no offset");
    return std::stoull(digits);
  };
  try {
    std::size_t read = readChunk();
    TDebug::DebugLog("Uploading first chunk. Size: " + std::to_string(read));
    std::uint64_t offset = offsetOf(send(pFileAccessor + "/startupload(uploadId=guid'" + id + "')", read));
    read = readChunk();
    while (read == chunk.size()) {
      TDebug::DebugLog("Uploading next chunk. Size: " + std::to_string(read));
      offset = offsetOf(send(pFileAccessor + "/continueupload(uploadId=guid'" + id +
                                 "',fileOffset=" + std::to_string(offset) + ")",
                             read));
      read = readChunk();
    }
    TDebug::DebugLog("Uploading final chunk. Size: " + std::to_string(read));
    static_cast<void>(
        send(pFileAccessor + "/finishupload(uploadId=guid'" + id + "',fileOffset=" + std::to_string(offset) + ")", read));
  } catch (...) {
    try {
      static_cast<void>(ExecuteRequest(ApplyParameterAlias(pFileAccessor + "/cancelupload(uploadId=guid'" + id + "')"),
                                       true, pClient, nullptr, {}));
    } catch (const std::exception& error) {
      TDebug::DebugLogException(error);
    }
    throw;
  }
}

void TSharePointStorageService::UploadFile(const std::string& pLocalFile,
                                           const std::shared_ptr<IHierarchicalObject>& pTarget) {
  UploadFile(pLocalFile, pTarget, false);
}

void TSharePointStorageService::UploadFile(const std::string& pLocalFile,
                                           const std::shared_ptr<IHierarchicalObject>& pTarget, const bool pKeepTimes) {
  Authenticate(false);
  const std::string folder = pTarget->GetFullPath();
  TLocalTimes folderTimes;
  if (pKeepTimes) {
    EnsureFolder(folder, std::filesystem::path(pLocalFile).parent_path().string());
    folderTimes = RemoteTimesOf(*this, folder);
  }
  TDebug::DebugLog("Uploading file from: \"" + pLocalFile + "\" to \"" + folder + "\"");
  const std::string name = std::filesystem::path(pLocalFile).filename().string();
  {
    TFileSource file(pLocalFile);
    UploadStream(file.Source(), folder, name);
  }
  if (pKeepTimes) {
    const TLocalTimes times = LocalTimesOf(pLocalFile);
    SetItemTimes(SharePointChildURL(TURL::Create(folder), name).AsUrl(), times.Created, times.Modified, false);
    if (folderTimes.IsSet()) SetItemTimes(folder, folderTimes.Created, folderTimes.Modified, true);
  }
}

void TSharePointStorageService::PostJSON(const std::string& pURL, const std::string& pBody, const bool pAlias,
                                         const std::vector<std::pair<std::string, std::string>>& pHeaders) {
  const std::unique_ptr<TSharePointHTTPClient> client = CreateHTTPClient(pURL);
  client->SetHeader("Content-Type", std::string(kJSONContentType));
  for (const auto& [name, value] : pHeaders) client->SetHeader(name, value);
  const TSharePointSource body = TextSource(pBody);
  const TSharePointAnswer answer = ExecuteRequest(pAlias ? ApplyParameterAlias(pURL) : pURL, true, *client, &body, {});
  CheckHTTPStatus(answer.StatusCode, answer.StatusText, answer.Text);
}

void TSharePointStorageService::SetItemTimes(const std::string& pItemURL, const TQelFileTime pCreated,
                                             const TQelFileTime pModified, const bool pFolder) {
  const TURL item = TURL::Create(pItemURL);
  const std::string web = GetWebFullURL(ParentOf(item));
  const std::string request =
      ItemAPI(web) + ServerRelativeAccessor(item.Path, pFolder) + "/ListItemAllFields/ValidateUpdateListItem";
  nlohmann::ordered_json body;
  body["formValues"] = nlohmann::ordered_json::array(
      {nlohmann::ordered_json{{"FieldName", "Created"}, {"FieldValue", FormValueOfTime(pCreated)}},
       nlohmann::ordered_json{{"FieldName", "Modified"}, {"FieldValue", FormValueOfTime(pModified)}}});
  body["bNewDocumentUpdate"] = false;
  PostJSON(request, JSONText(body), false, {});
}

void TSharePointStorageService::CreateFolder(const std::string& pParentPath, const std::string& pName,
                                             const std::string& pTemplateFolder) {
  Authenticate(false);
  TLocalTimes parentTimes;
  if (!pTemplateFolder.empty()) parentTimes = RemoteTimesOf(*this, pParentPath);
  const TURL parent = TURL::Create(pParentPath);
  nlohmann::ordered_json body;
  body["__metadata"] = nlohmann::ordered_json{{"type", "SP.Folder"}};
  body["ServerRelativeUrl"] = IncludeTrailingPathDelimiter(parent.Path) + pName;
  PostJSON(ItemAPI(GetWebFullURL(parent)) + "folders", JSONText(body), true, {});
  if (!pTemplateFolder.empty()) {
    const TLocalTimes times = LocalTimesOf(pTemplateFolder);
    SetItemTimes(SharePointChildURL(parent, pName).AsUrl(), times.Created, times.Modified, true);
    if (parentTimes.IsSet()) SetItemTimes(pParentPath, parentTimes.Created, parentTimes.Modified, true);
  }
}

void TSharePointStorageService::EnsureFolder(const std::string& pFolderURL, const std::string& pLocalFolder) {
  const TURL folder = TURL::Create(pFolderURL);
  const TURL parent = ParentOf(folder);
  const std::string name = LastSegment(folder.Path);
  // The site's root has no parent to create.
  if (name.empty() || folder.Path == parent.Path) throw EOSError(ERROR_PATH_NOT_FOUND, pFolderURL);
  try {
    CreateFolder(parent.AsUrl(), name, pLocalFolder);
  } catch (const EOSError& error) {
    if (error.ErrorCode() != ERROR_FILE_NOT_FOUND) throw;
    EnsureFolder(parent.AsUrl(),
                 pLocalFolder.empty() ? std::string() : std::filesystem::path(pLocalFolder).parent_path().string());
    CreateFolder(parent.AsUrl(), name, pLocalFolder);
  }
}

void TSharePointStorageService::CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) {
  const TURL source = TURL::TrimBrowserURL(TURL::Create(pSourcePath));
  const TURL target = TURL::TrimBrowserURL(TURL::Create(pTargetPath));
  if (!SameTextAscii(source.Host, target.Host)) throw EOSError(std::string(kOtherHostText), 0);
  TSpillingBuffer content(fTuning.CopyInMemoryLimit);
  DownloadURLToSink(source.AsUrl({TURLCompareOption::IgnoreCredentials}), [&content](const std::string_view data) { content.Append(data); });
  UploadStream(content.Source(), ParentOf(target).AsUrl({TURLCompareOption::IgnoreCredentials}),
               LastSegment(target.Path));
}

void TSharePointStorageService::DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, const bool pNoUndo) {
  const bool folder = pObject->IsFolder();
  const std::string path =
      folder ? pObject->GetFullPath() : TDerivedColumns::Text(*pObject, TViewType::vt_PathWithoutName);
  if (path.empty()) return;
  TURL url = TURL::Create(path);
  const std::string web = GetWebFullURL(url);
  if (!folder) url = SharePointChildURL(url, pObject->GetObjectName());
  const std::string request = ItemAPI(web) + ServerRelativeAccessor(url.Path, folder) + (pNoUndo ? "" : "/recycle()");
  const std::unique_ptr<TSharePointHTTPClient> client = CreateHTTPClient(request);
  client->SetHeader("IF-MATCH", "*");
  client->SetHeader("X-HTTP-Method", "DELETE");
  const TSharePointAnswer answer = ExecuteRequest(ApplyParameterAlias(request), true, *client, nullptr, {});
  CheckHTTPStatus(answer.StatusCode, answer.StatusText, "");
}

void TSharePointStorageService::Rename(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName) {
  if (pNewName == pItem->GetObjectName()) return;
  const bool folder = pItem->IsFolder();
  const std::string parentText = TDerivedColumns::Text(*pItem, TViewType::vt_PathWithoutName);
  std::string itemAPI;
  try {
    if (folder) {
      const TURL url = TURL::Create(pItem->GetFullPath());
      itemAPI = ItemAPI(GetWebFullURL(url)) + ServerRelativeAccessor(url.Path, true);
    } else {
      const TURL parent = TURL::Create(parentText);
      itemAPI = ItemAPI(GetWebFullURL(parent)) +
                ServerRelativeAccessor(IncludeTrailingPathDelimiter(parent.Path) + pItem->GetObjectName(), false);
    }
    const std::string itemURL = itemAPI + "/ListItemAllFields";
    const TSharePointXMLDocument document = LoadXMLDocument(GetRequest(itemURL + "?$select=category"));
    const pugi::xml_node category = document->select_node(LocalXPath("//default:category").c_str()).node();
    if (!category)
      throw EOSError(pItem->GetObjectName() + " can not be renamed, as it is not part of a list.", 1);
    nlohmann::ordered_json body;
    body["__metadata"] = nlohmann::ordered_json{{"type", category.attribute("term").as_string()}};
    body["Title"] = pNewName;
    body["FileLeafRef"] = pNewName;
    PostJSON(itemURL, JSONText(body), false, {{"IF-MATCH", "*"}, {"X-HTTP-Method", "MERGE"}});
  } catch (const EOSError&) {
    // Outside a list: a move to the new name.
    if (itemAPI.empty()) throw;
    const std::string newPath = EncodedPath(IncludeTrailingPathDelimiter(TURL::Create(parentText).Path) + pNewName);
    static_cast<void>(PostRequest(itemAPI + "/MoveTo(newurl='" + newPath + "')"));
  }
  if (const auto setter = Supports<IViewTypeSetter>(pItem))
    setter->SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Name), TShellPropertyValue::FromString(pNewName));
}

}  // namespace qel
