#include "enumerators/WebDavEnumerator.h"

#include <optional>
#include <string_view>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

constexpr std::uint32_t kWebDavFolderAttribute = 0x10;
constexpr std::uint32_t kWebDavHiddenAttribute = 0x2;
constexpr std::uint32_t kWebDavHttpPort = 80;
constexpr std::uint32_t kWebDavHttpsPort = 443;

// What the enumerator shows and what it asks the server.
struct TWebDavTarget {
  std::string EnumeratedPath;
  TURL Folder;
};

// \\host[@SSL][@port]\[DavWWWRoot\]path as the http(s) address it stands for.
std::optional<TURL> WebDavUrlOfUncPath(std::string_view path) {
  if (!path.starts_with("\\\\")) return std::nullopt;
  path.remove_prefix(2);
  const auto serverEnd = path.find('\\');
  const std::string_view server = path.substr(0, serverEnd);
  std::string remainder(serverEnd == std::string_view::npos ? std::string_view() : path.substr(serverEnd + 1));
  const auto hostEnd = server.find('@');
  const std::string_view host = server.substr(0, hostEnd);
  if (host.empty()) return std::nullopt;
  bool ssl = false;
  std::uint32_t port = 0;
  for (std::string_view marks = hostEnd == std::string_view::npos ? std::string_view() : server.substr(hostEnd + 1);
       !marks.empty();) {
    const auto markEnd = marks.find('@');
    const std::string_view mark = marks.substr(0, markEnd);
    if (SameTextAscii(mark, "SSL")) {
      ssl = true;
    } else {
      std::uint32_t value = 0;
      for (const char digit : mark) {
        if (digit < '0' || digit > '9' || value > 65535) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
      }
      if (value == 0 || value > 65535) return std::nullopt;
      port = value;
    }
    marks = markEnd == std::string_view::npos ? std::string_view() : marks.substr(markEnd + 1);
  }
  for (auto& character : remainder)
    if (character == '\\') character = '/';
  constexpr std::string_view kDavRoot = "DavWWWRoot";
  if (StartsTextAscii(remainder, kDavRoot) && (remainder.size() == kDavRoot.size() || remainder[kDavRoot.size()] == '/'))
    remainder.erase(0, kDavRoot.size());
  if (!remainder.starts_with('/')) remainder.insert(0, "/");
  if (port == 0) port = ssl ? kWebDavHttpsPort : kWebDavHttpPort;
  return TURL::Construct(host, remainder, port, ssl ? "https" : "http", "", "", "");
}

std::optional<TURL> WebDavParsedUrl(std::string_view text) {
  TURL url;
  try {
    if (!TURL::TryParse(text, url)) return std::nullopt;
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
  // Schemes ignore letter case; the addresses of the items show them in lower case.
  if (SameTextAscii(url.Protocol, "http")) {
    url.Protocol = "http";
  } else if (SameTextAscii(url.Protocol, "https")) {
    url.Protocol = "https";
    url.UseSSL = true;
  } else {
    return std::nullopt;
  }
  return url;
}

std::optional<TWebDavTarget> WebDavTargetOfPath(const std::string& path) {
  if (path.starts_with('/')) {
    // A folder of a mounted share keeps its local path; the listing comes
    // from the address the share is mounted from.
    const auto url = WebDavParsedUrl(TPath::MappedDriveToUNC(path, false));
    if (!url) return std::nullopt;
    return TWebDavTarget{TPathUtils::IncludeTrailingPathDelimiter(path), *url};
  }
  auto url = path.starts_with("\\\\") ? WebDavUrlOfUncPath(path) : WebDavParsedUrl(path);
  if (!url) return std::nullopt;
  return TWebDavTarget{{}, std::move(*url)};
}

}  // namespace

TWebDavEnumerator::TWebDavEnumerator(std::string enumeratedPath, TWebDavClient client,
                                     THierarchicalEnumeratorOptions options)
    : TBaseVisualHierarchicalEnumerator(std::move(options)),
      fEnumeratedPath(enumeratedPath.empty() ? client.FolderUrl()
                                             : TPathUtils::IncludeTrailingPathDelimiter(std::move(enumeratedPath))),
      fClient(std::move(client)),
      fUrlPaths(TURL::IsURL(fEnumeratedPath)) {}

std::shared_ptr<TWebDavEnumerator> TWebDavEnumerator::CreateForPath(const std::string& path,
                                                                    const THierarchicalEnumeratorOptions& options) {
  // An http(s) address in any letter case is taken; other forms only when
  // they look like WebDAV (a UNC form, a folder of a mounted share).
  if (!StartsTextAscii(path, "http") && !TURL::LooksLikeWebDavOrHTTP(path)) return nullptr;
  auto target = WebDavTargetOfPath(path);
  if (!target) return nullptr;
  return New<TWebDavEnumerator>(std::move(target->EnumeratedPath), TWebDavClient(std::move(target->Folder)),
                                options);
}

std::optional<TWebDavClient> TWebDavEnumerator::ClientForAddress(const std::string& path) {
  if (path.starts_with('/')) return std::nullopt;
  if (!StartsTextAscii(path, "http") && !TURL::LooksLikeWebDavOrHTTP(path)) return std::nullopt;
  auto target = WebDavTargetOfPath(path);
  if (!target) return std::nullopt;
  return TWebDavClient(std::move(target->Folder));
}

bool TWebDavEnumerator::Next() {
  return fItems.Next([this] { return fClient.ListFolder().Items; });
}

void TWebDavEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseVisualHierarchicalEnumerator::Reset(flags);
  fItems.Clear();
}

std::shared_ptr<IHierarchicalEnumerator> TWebDavEnumerator::GetChildHierarchicalEnumerator() {
  const TWebDavItem& item = Current();
  if (!item.IsFolder) return nullptr;
  return New<TWebDavEnumerator>(fEnumeratedPath + PathSegmentOf(item.Name), fClient.ForChild(item.Name),
                                GetChildOptions());
}

const TWebDavItem& TWebDavEnumerator::Current() const { return fItems.Current(); }

std::string TWebDavEnumerator::PathSegmentOf(const std::string& name) const {
  // EncodePath gives the segment with a leading "/".
  return fUrlPaths ? TURL::EncodePath(name).substr(1) : name;
}

std::string TWebDavEnumerator::GetObjectName() const { return Current().Name; }

std::string TWebDavEnumerator::GetFullPath() const {
  const TWebDavItem& item = Current();
  std::string path = fEnumeratedPath + PathSegmentOf(item.Name);
  if (item.IsFolder) path += '/';
  return path;
}

TAttributes TWebDavEnumerator::GetAttributes() const {
  const TWebDavItem& item = Current();
  std::uint32_t bits = item.IsFolder ? kWebDavFolderAttribute : 0;
  if (item.Name.starts_with('.')) bits |= kWebDavHiddenAttribute;
  return TAttributes::FromBits(bits);
}

std::int64_t TWebDavEnumerator::GetSize() const { return Current().Size; }

TQelFileTime TWebDavEnumerator::GetLastChangeDate() const { return Current().LastChange; }

TQelFileTime TWebDavEnumerator::GetCreationDate() const { return Current().Creation; }

}  // namespace qel
