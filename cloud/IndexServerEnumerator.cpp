/*
 * Turns a search of a network folder into one POST to the index server and presents the JSON
 * answer as an enumerator of files and folders. CreateForSearch takes the settings and the query's
 * JSON, CreateEnumerator translates the path and posts through PostSearchRequest, and the
 * constructor keeps the parsed answer that the base class then walks. Next maps each hit's server
 * folder to a folder below the searched path before it filters, and the path getters read that
 * mapped folder. An empty answer text is the internal sign for "not asked or failed" and becomes a
 * null enumerator. The reachability state and the stored thumbprint are shared beyond a single
 * search, so one request can change how later ones behave.
 */
#include "cloud/IndexServerEnumerator.h"

#include <charconv>
#include <cmath>

#include "cloud/IndexServerSettings.h"
#include "cloud/JSONAnswer.h"
#include "cloud/JSONPath.h"
#include "cloud/RESTErrors.h"
#include "cloud/RESTUtils.h"
#include "columns/ViewTypes.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/security/CertificateTypes.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "model/ShellCommand.h"

namespace qel {

namespace {

TShellColumnId IndexColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

constexpr std::int32_t kSearchConnectTimeout = 10000;
constexpr std::int32_t kIndexListTimeout = 5000;

// Takes the common base class because both REST errors and certificate refusals are logged here;
// the response details are added only when the error turns out to be an ERequestError.
void LogRequestError(const std::exception& error) {
  TDebug::DebugLog(std::string("ERESTException trying to create TIndexServerEnumerator: ") + error.what());
  if (const auto* request = dynamic_cast<const ERequestError*>(&error)) {
    TDebug::DebugLog("ERequestError.ResponseContent: " + request->ResponseContent());
    TDebug::DebugLog("ERequestError.StatusText: " + request->StatusText());
    TDebug::DebugLog("ERequestError.StatusCode: " + std::to_string(request->StatusCode()));
  }
}

// A failed search: logged; a time-out stops the searches until the poll
// finds the server again.
void HandleRESTException(const std::exception& error) {
  LogRequestError(error);
  // The time-out is recognised by its error number in the message text, so rewording that message
  // would leave the server marked reachable and let each new search wait for it again.
  if (std::string_view(error.what()).find("12002") != std::string_view::npos)
    TIndexServerReachability::MarkUnreachableAndPoll();
  TDebug::DebugLog("Switching back to regular Tolvane search method.");
}

// The policy is a parameter of its own, not read from the settings, because the repeat after a
// first certificate passes the new fingerprint while the settings at hand still say "acceptfirst".
// Exceptions are left to PostSearchRequest.
std::string PostOnce(const TIndexServerSettings& settings, const std::string& url, const std::string& body,
                     const std::string& policy) {
  TDebug::DebugLog("Start TQelRESTUtils.PostJSONToREST. URL: " + url + ". Body: " + body);
  std::string answer = TQelRESTUtils::PostJSONToREST(url, body, kSearchConnectTimeout, settings.RequestReadTimeout,
                                                     true, policy, "gzip");
  TDebug::DebugLog("End TQelRESTUtils.PostJSONToREST. URL: " + url);
  return answer;
}

// The search's answer; empty when the server is not to be asked or failed.
// A first certificate is trusted once under "acceptfirst".
std::string PostSearchRequest(const TIndexServerSettings& settings, const std::string& url, const std::string& body) {
  if (!settings.UseIndexServer || !TIndexServerReachability::IsReachable()) return {};
  try {
    return PostOnce(settings, url, body, settings.CertificatePolicy);
  } catch (const ERESTException& error) {
    HandleRESTException(error);
    return {};
  } catch (const ECertValidationException& refusal) {
    // Only "acceptfirst" may go on from here. Under any other policy a refused certificate ends
    // the request, so a changed certificate is not adopted silently.
    if (settings.CertificatePolicy != kAcceptFirstThumbprint) {
      HandleRESTException(refusal);
      return {};
    }
    TIndexServerSettings::SetThumbprint(refusal.FingerPrint());
    // Reading the thumbprint back makes sure that it was really stored. Without that the next
    // search would again meet "acceptfirst" and could trust a different certificate.
    if (TIndexServerSettings::Thumbprint() != refusal.FingerPrint()) {
      HandleRESTException(refusal);
      return {};
    }
    // The handlers of the outer try do not cover code that runs inside one of them, so the repeat
    // needs its own. A second refusal ends here with an empty answer, which limits the search to
    // one repeat.
    try {
      return PostOnce(settings, url, body, refusal.FingerPrint());
    } catch (const ERESTException& error) {
      HandleRESTException(error);
    } catch (const ECertValidationException& error) {
      HandleRESTException(error);
    }
    return {};
  }
}

// An OLE Automation date (days since 1899-12-30, UTC) as text with "." or
// "," as separator; nothing for text that is no finite number of days a
// file time can hold.
std::optional<TQelFileTime> OleDateOf(std::string text) {
  // std::from_chars ignores the locale and reads only "." as the decimal separator. "45000,5" thus
  // becomes 45000.5, noon of 2023-03-15, while "1.234,5" becomes "1.234.5", leaves text unread and
  // is rejected below.
  for (char& c : text)
    if (c == ',') c = '.';
  double days = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
  // 1601-01-01 to 9999-12-31.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(days) ||
      days < -109205.0 || days > 2958465.0)
    return std::nullopt;
  // The range was checked first because the conversion gets no chance to report a value outside
  // it. The finite check is needed as well: from_chars accepts "nan", and a NaN passes both range
  // comparisons.
  return TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(days));
}

// \\host\share\a as smb://host/share/a; other text unchanged.
std::string URLOfServerPath(const std::string& path) {
  if (!path.starts_with("\\\\")) return path;
  std::string url = "smb://" + path.substr(2);
  for (char& c : url)
    if (c == '\\') c = '/';
  return url;
}

}  // namespace

// --- requests ---

std::string TIndexServerEnumerator::SearchType(const TIndexServerSearchKinds kinds) {
  if (kinds.Files && kinds.Folders) return "Files,Folders";
  if (kinds.Files) return "Files";
  if (kinds.Folders) return "Folders";
  return {};
}

// The query is inserted as it stands, so it must already be valid JSON text; quoting it like the
// other two values would send the server a string in place of an object.
std::string TIndexServerEnumerator::SearchBody(const std::string& uncPath, const TIndexServerSearchKinds kinds,
                                               const std::string& queryJSON) {
  // The values are encoded as JSON strings: a share's names may hold quotes.
  return "{ \"searchPath\": " + nlohmann::json(uncPath).dump() + ", \"searchType\": " +
         nlohmann::json(SearchType(kinds)).dump() + ", \"query\": " + queryJSON + "}";
}

std::string TIndexServerEnumerator::ServerPathOf(const std::string& path) {
  const std::string url = TPath::ToUNC(path, true);
  TURL parsed;
  if (url.empty() || !TURL::TryParse(url, parsed) || !SameTextAscii(parsed.Protocol, "smb") || parsed.Host.empty())
    return {};
  std::string unc = "\\\\" + parsed.Host + parsed.Path;
  for (char& c : unc)
    if (c == '/') c = '\\';
  while (unc.size() > 2 && unc.back() == '\\') unc.pop_back();
  return unc;
}

std::shared_ptr<IHierarchicalEnumerator> TIndexServerEnumerator::CreateForSearch(
    const TExpressionPtr& searchExpression, const TExpressionPtr& excludeExpression, const std::string& path,
    const TIndexServerSearchKinds kinds) {
  const TIndexServerSettings settings = TIndexServerSettings::Current();
  if (!settings.IsConfigured()) return nullptr;
  const std::string query = searchExpression ? searchExpression->ToJSON() : std::string();
  // A query without conditions has no JSON form for the server to read.
  if (query.empty()) {
    TDebug::DebugLog("The search has no query for the Corehold service; switching back to regular Tolvane search method.");
    return nullptr;
  }
  return CreateEnumerator(settings.ServerName, settings.Port, path, query, excludeExpression, kinds);
}

std::shared_ptr<IHierarchicalEnumerator> TIndexServerEnumerator::CreateEnumerator(
    const std::string& serverName, const std::int32_t port, const std::string& searchPath,
    const std::string& searchText, const TExpressionPtr& excludeExpression, const TIndexServerSearchKinds kinds) {
  // The path is translated before the settings are read, so a local path returns null without the
  // argument checks below and without touching the network.
  const std::string unc = ServerPathOf(searchPath);
  if (unc.empty()) {
    TDebug::DebugLog(FormatPlaceholders("Prevent request to Corehold service for local path \"{0}\".", searchPath));
    return nullptr;
  }
  TIndexServerSettings settings = TIndexServerSettings::Current();
  std::string answer;
  if (settings.UseIndexServer && TIndexServerReachability::IsReachable()) {
    if (serverName.empty()) throw EInvalidArgumentValue("pServerName", serverName, "must not be empty");
    if (port == 0) throw EInvalidArgumentValue("pPort", "0", "must not be 0");
    if (searchPath.empty()) throw EInvalidArgumentValue("pSearchPath", searchPath, "must not be empty");
    if (searchText.empty()) throw EInvalidArgumentValue("pSearchText", searchText, "must not be empty");
    // The given server and port replace the stored ones in this local copy only; the certificate
    // policy and the read time-out still come from the current settings.
    settings.ServerName = serverName;
    settings.Port = port;
    const std::string url = settings.Url("/api/v1/search");
    const std::string body = SearchBody(unc, kinds, searchText);
    TDebug::DebugLog("Search Query POST URL: " + url);
    TDebug::DebugLog("Search Query JSON Body: " + body);
    answer = PostSearchRequest(settings, url, body);
  }
  if (answer.empty()) return nullptr;
  try {
    TDebug::DebugLog("Start TIndexServerEnumerator.Create.");
    auto enumerator = New<TIndexServerEnumerator>(answer, excludeExpression, unc, searchPath);
    TDebug::DebugLog("End TIndexServerEnumerator.Create.");
    // Text that is not JSON at all also arrives here, as an enumerator without hits. Only JSON of
    // the wrong kind, such as an array, throws and ends in null.
    return enumerator;
  } catch (const EInvalidCast& error) {
    TDebug::DebugLog("EInvalidcast trying to create TIndexServerEnumerator: " + error.Message());
    TDebug::DebugLog("Result is not a JSON object: " + answer);
    TDebug::DebugLog("Switching back to regular Tolvane search method.");
    return nullptr;
  }
}

// The list is cleared first, so a False result leaves no paths from an earlier call. Connection
// and certificate errors give False, but an answer of the wrong shape throws, and callers have to
// be ready for both.
bool TIndexServerEnumerator::GetIndexedPaths(std::vector<std::string>& indexedPaths) {
  indexedPaths.clear();
  const TIndexServerSettings settings = TIndexServerSettings::Current();
  if (!settings.IsConfigured()) return false;
  std::string body;
  try {
    body = TQelRESTUtils::GetDataFromREST(settings.Url("/api/v1/index"), kIndexListTimeout, kIndexListTimeout,
                                          settings.CertificatePolicy, false);
  } catch (const ERESTException& error) {
    TDebug::DebugLog(std::string("Index server paths: ") + error.what());
    return false;
  } catch (const ENetURIException& error) {
    TDebug::DebugLog(std::string("Index server paths: ") + error.what());
    return false;
  } catch (const ECertValidationException& refusal) {
    TDebug::DebugLog(std::string("Index server paths: ") + refusal.what());
    if (settings.CertificatePolicy != kAcceptFirstThumbprint) return false;
    TIndexServerSettings::SetThumbprint(refusal.FingerPrint());
    if (TIndexServerSettings::Thumbprint() != refusal.FingerPrint()) return false;
    // The repeat starts from the top so that it reads the settings again, now with the stored
    // thumbprint; the copy held here still carries the old policy.
    return GetIndexedPaths(indexedPaths);
  }
  const auto parsed = ParseJSONAnswer(body);
  if (!parsed || !parsed->is_array()) throw EInvalidCast("The index server's paths are no JSON array");
  for (const nlohmann::json& element : *parsed) {
    if (!element.is_object()) throw EInvalidCast("The index server's paths are no JSON array of objects");
    std::string path;
    // An entry without a usable scanPath is skipped and does not spoil the rest of the list,
    // unlike an entry that is no object.
    if (!TryGetJSONText(element, "scanPath", path) || path.empty()) continue;
    indexedPaths.push_back(URLOfServerPath(RemoveSuffix(path, "\\")));
  }
  return true;
}

// --- the enumerator ---

TIndexServerEnumerator::TIndexServerEnumerator(const std::string& answer, TExpressionPtr excludeExpression,
                                               std::string searchPath, std::string originalPath)
    : TQelJSONEnumerator(nullptr),
      fExcludeExpression(std::move(excludeExpression)),
      fSearchPath(std::move(searchPath)),
      fOriginalPath(std::move(originalPath)) {
  TDebug::DebugLog("TIndexServerEnumerator: start parsing JSON results...");
  if (auto parsed = ParseJSONAnswer(answer)) {
    if (!parsed->is_object()) throw EInvalidCast("The index server's answer is no JSON object");
    fAnswer = std::move(*parsed);
    // The base class receives the address of the member, so this must follow the move into
    // fAnswer, and fAnswer has to stay in place while hits are read. The base constructor gets
    // nullptr because fAnswer does not exist yet at that point.
    SetAnswer(&fAnswer);
  }
  TDebug::DebugLog("TIndexServerEnumerator: end parsing JSON results.");
}

TIndexServerEnumerator::~TIndexServerEnumerator() {
  TDebug::DebugLog(FormatPlaceholders("---- Result recieved from the indexing server: {0} Results. ---",
                                      static_cast<std::int64_t>(fResultCounter)));
}

nlohmann::json TIndexServerEnumerator::CreateResultItem(nlohmann::json& element) const {
  // The answer is enumerated once: the hits are taken, not copied.
  if (!element.is_object()) throw EJSONException("A hit is no JSON object");
  // Moving empties the element inside the stored answer, so a second pass would find nothing
  // there. The "total" beside the hits is untouched and can still be read by GetPlainValue.
  return std::move(element);
}

std::string TIndexServerEnumerator::MetadataToField(const TShellColumnId& column) const {
  if (column == IndexColumn(TViewType::vt_Name)) return "name";
  if (column == IndexColumn(TViewType::vt_CreationDate)) return "creationDate";
  if (column == IndexColumn(TViewType::vt_LastChange)) return "lastChange";
  if (column == IndexColumn(TViewType::vt_Owner)) return "owner";
  return TQelJSONEnumerator::MetadataToField(column);
}

bool TIndexServerEnumerator::MapCurrentHit() {
  const std::string name = GetObjectName();
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return false;
  std::string folder;
  // Reads the raw field. GetFormattedString would answer this column with fCurrentFolder, which
  // still belongs to the hit before.
  if (!TryReadText(IndexColumn(TViewType::vt_PathWithoutName), folder)) folder.clear();
  // The server names folders by their UNC form below the sent path.
  if (folder.size() < fSearchPath.size() || !SameTextAscii(std::string_view(folder).substr(0, fSearchPath.size()), fSearchPath))
    return false;
  std::string rest = folder.substr(fSearchPath.size());
  // The prefix must end at a folder boundary: \\srv\share\docs2 also starts with \\srv\share\docs,
  // but its rest is "2" and the hit is dropped.
  if (!rest.empty() && rest.front() != '\\') return false;
  for (char& c : rest)
    if (c == '\\') c = '/';
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  if (rest.find("/../") != std::string::npos || rest.starts_with("../") || rest == "..") return false;
  fCurrentFolder = IncludeTrailingPathDelimiter(fOriginalPath) + rest;
  fCurrentFolder = IncludeTrailingPathDelimiter(fCurrentFolder);
  return true;
}

bool TIndexServerEnumerator::Next() {
  while (TQelJSONEnumerator::Next()) {
    // Mapping comes before the filter because the expression reads its values from this object,
    // and the path columns would otherwise still show the previous hit's folder.
    if (!MapCurrentHit()) continue;
    // Despite the parameter's name, a hit is kept only when the expression yields Match; any other
    // result skips it. A null expression keeps all mapped hits.
    if (fExcludeExpression && fExcludeExpression->Matches(*this)->Value() != TMatchResultValue::Match) continue;
    // Counts the hits handed out, after mapping and filtering, so the number logged by the
    // destructor can be lower than the server's "total".
    ++fResultCounter;
    return true;
  }
  fCurrentFolder.clear();
  return false;
}

std::string TIndexServerEnumerator::GetFullPath() const { return fCurrentFolder + GetObjectName(); }

std::string TIndexServerEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  // The path columns come from the mapped folder, so the result list shows the path the user
  // searched and not the server's UNC form.
  if (viewType == IndexColumn(TViewType::vt_PathWithoutName) || viewType == IndexColumn(TViewType::vt_DisplayPathWithoutName))
    return fCurrentFolder;
  if (viewType == IndexColumn(TViewType::vt_FullPath) || viewType == IndexColumn(TViewType::vt_DisplayPath))
    return GetFullPath();
  return TQelJSONEnumerator::GetFormattedString(viewType);
}

std::int64_t TIndexServerEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  // The total describes the whole answer and not the current hit, so it is read from the top level
  // of fAnswer; a missing or unreadable value counts as 0.
  if (viewType == kIndexServerTotalColumn) {
    std::int64_t total = 0;
    return TryGetJSONInt64(fAnswer, "total", total) ? total : 0;
  }
  return TQelJSONEnumerator::GetPlainValue(viewType);
}

TAttributes TIndexServerEnumerator::GetAttributes() const {
  std::int64_t attributes = 0;
  // A missing field gives no attribute bits at all, which callers can tell apart from the unknown
  // marker below: 32 stays 0x20, while -1 and 4294967296 both become 0x80000000.
  if (!TryReadInt64(IndexColumn(TViewType::vt_Attributes), attributes)) return TAttributes::FromBits(0);
  // -1 (and anything else outside 32 bits) means unknown: the top bit alone.
  if (attributes < 0 || attributes > 0xFFFFFFFFLL) return TAttributes::FromBits(0x80000000u);
  return TAttributes::FromBits(static_cast<std::uint32_t>(attributes));
}

bool TIndexServerEnumerator::IsFolder() const {
  return GetFormattedString(IndexColumn(TViewType::vt_Extension)).empty();
}

// A missing field and an unusable date both give a default-constructed file time, so a bad date in
// one hit does not stop the enumeration.
TQelFileTime TIndexServerEnumerator::DateOf(const TViewType viewType) const {
  std::string text;
  if (!TryReadText(IndexColumn(viewType), text)) return {};
  return OleDateOf(text).value_or(TQelFileTime{});
}

TQelFileTime TIndexServerEnumerator::GetLastAccessDate() const { return DateOf(TViewType::vt_LastAccess); }
TQelFileTime TIndexServerEnumerator::GetLastChangeDate() const { return DateOf(TViewType::vt_LastChange); }
TQelFileTime TIndexServerEnumerator::GetCreationDate() const { return DateOf(TViewType::vt_CreationDate); }

// Of these columns only the owner has its field name set in this class; the others get theirs from
// the base class's MetadataToField.
TMetaDataArray TIndexServerEnumerator::AdditionalMetaData() const {
  return {IndexColumn(TViewType::vt_Owner), IndexColumn(TViewType::vt_Hardlinks), IndexColumn(TViewType::vt_MD5),
          IndexColumn(TViewType::vt_FileType)};
}

}  // namespace qel
