// Query parameters, wildcards in URL paths and browser addresses of
// SharePoint and OneDrive pages.
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// The query of a web page is a real query; elsewhere a "?" is a wildcard.
bool IsRealQuery(std::string_view pathBefore, std::string_view query) {
  const bool isPage =
      EndsTextAscii(pathBefore, ".aspx") || EndsTextAscii(pathBefore, ".html") || EndsTextAscii(pathBefore, ".php");
  return isPage && IsRegExMatch("([a-zA-Z0-9]+=[a-zA-Z0-9\\%\\(\\)\\-\\_])(\\&)*", query);
}

std::string RemoveSuffixAscii(std::string_view text, std::string_view suffix) {
  if (EndsTextAscii(text, suffix)) return std::string(text.substr(0, text.size() - suffix.size()));
  return std::string(text);
}

// The decoded parameter when it lies below the library path; else nothing.
bool TakeFolderParameter(TURL& url, const std::string& value) {
  if (value.empty()) return false;
  try {
    const std::string decoded = PercentDecode(value);
    if (!decoded.starts_with(url.Path)) return false;
    url.Path = decoded;
    return true;
  } catch (const EEncodingError&) {
    return false;
  }
}

}  // namespace

std::string TURL::GetParameterValueByName(std::string_view name) const {
  if (name.empty() || Params.empty()) return {};
  std::string key = "&" + std::string(name) + "=";
  auto start = Params.find(key);
  if (start == std::string::npos) {
    key[0] = '?';
    start = Params.find(key);
  }
  if (start == std::string::npos) return {};
  start += key.size();
  const auto end = Params.find('&', start);
  std::string value = Params.substr(start, end == std::string::npos ? end : end - start);
  const auto first = value.find_first_not_of('=');
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of('=') - first + 1);
}

TURL TURL::CreateWithWildcards(std::string_view url) {
  TURL result = Create(url);
  result.Path += result.Params;
  result.Params.clear();
  const auto question = result.Path.rfind('?');
  if (question != std::string::npos) {
    const std::string before = result.Path.substr(0, question);
    const std::string query = result.Path.substr(question);
    if (IsRealQuery(before, query)) {
      result.Path = before;
      result.Params = query;
    }
  }
  return result;
}

std::string TURL::SplitWithWildcards(std::string& wildcardPart) const {
  TURL copy = *this;
  const bool rooted = copy.Path.starts_with('/');
  const std::string relative = rooted ? copy.Path.substr(1) : copy.Path;
  const std::string folder = TPath::SplitPathWithWildcards(relative, wildcardPart);
  copy.Path = TPath::ExcludeTrailingPathDelimiter(folder);
  if (rooted) copy.Path.insert(0, "/");
  if (!wildcardPart.empty()) {
    const bool backslashed = copy.Path.find('\\') != std::string::npos && copy.Path.find('/') == std::string::npos;
    const char delimiter = backslashed ? '\\' : '/';
    if (copy.Path.empty() || copy.Path.back() != delimiter) copy.Path += delimiter;
  }
  return copy.AsUrl({});
}

std::string TURL::SplitPathWithWildCards(std::string_view url, std::string& wildCardPath) {
  return CreateWithWildcards(url).SplitWithWildcards(wildCardPath);
}

TURL TURL::TrimBrowserURL(const TURL& url) {
  TURL result = url;
  if (result.Path.find("/AllItems.aspx") != std::string::npos) {
    result.Params.clear();
    result.Path = RemoveSuffixAscii(RemoveSuffixAscii(result.Path, "/Forms/AllItems.aspx"), "/AllItems.aspx");
    std::string folder = url.GetParameterValueByName("id");
    if (folder.empty()) folder = url.GetParameterValueByName("RootFolder");
    TakeFolderParameter(result, folder);
  } else if (result.Path.find("/onedrive.aspx") != std::string::npos) {
    result.Params.clear();
    result.Path =
        RegExReplace(RemoveSuffixAscii(result.Path, "/onedrive.aspx"), "\\/\\_layouts\\/\\d\\d", "", false, false);
    const std::string folder = url.GetParameterValueByName("id");
    if (folder.empty()) {
      if (!result.Path.ends_with('/')) result.Path += '/';
      result.Path += "Documents";
    } else {
      TakeFolderParameter(result, folder);
    }
  } else if (result.Path.starts_with("/:f")) {
    result.Params.clear();
    std::string path = result.Path.substr(3);
    if (path.starts_with(":/r/")) path.erase(0, 3);
    if (path.starts_with(":/e/")) path.erase(0, 3);
    if (path.starts_with(":/s/")) path = "/sites/" + path.substr(4);
    if (path.starts_with("/s/")) path = "/sites/" + path.substr(3);
    result.Path = path;
  } else if (const auto layouts = result.Path.find("/_layouts"); layouts != std::string::npos) {
    result.Params.clear();
    result.Path.erase(layouts);
  }
  return result;
}

}  // namespace qel
