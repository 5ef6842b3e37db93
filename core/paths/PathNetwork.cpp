// The network forms of paths: the URLs of mounted shares, the cache of
// volume roots behind them, and the servers of paths.
#include <atomic>
#include <chrono>
#include <mutex>

#include "core/paths/HostNames.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/PathComparer.h"
#include "core/paths/PathForms.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "platform/PathsEnvironment.h"

namespace qel {
namespace {

struct TLocalSharesSlot {
  std::mutex Lock;
  TLocalSharesSource Source;
};

// Never destroyed, as the cache below: pool workers may ask at exit.
TLocalSharesSlot& LocalSharesSlot() {
  static auto* const slot = new TLocalSharesSlot();
  return *slot;
}

std::vector<TLocalShare> CurrentLocalShares() {
  TLocalSharesSource source;
  {
    auto& slot = LocalSharesSlot();
    std::lock_guard lock(slot.Lock);
    source = slot.Source;
  }
  return source ? source() : std::vector<TLocalShare>{};
}

// A mutex rather than std::atomic<std::shared_ptr>: libstdc++ 12 builds the
// latter on a lock bit that ThreadSanitizer cannot see, so every test run
// under it may report a race that is none.
struct TUNCPathCacheSlot {
  std::mutex Lock;
  std::shared_ptr<TPath::TLocalToUNCPathCache> Cache;
};

// Never destroyed: a fill still running on a pool worker may turn a path
// into its share while the program's statics are torn down at exit.
TUNCPathCacheSlot& CacheSlot() {
  static auto* const slot = new TUNCPathCacheSlot();
  return *slot;
}

bool IsLocalHost(std::string_view host) {
  return SameTextAscii(host, "localhost") || SameTextAscii(host, paths_detail::LocalHostName());
}

// The local path that a URL of this computer names: its path for schemes
// that carry one, below the home folder for sftp's "~".
std::string LocalPathOfURL(const TURL& url) {
  if (!SameTextAscii(url.Protocol, "sftp") && !SameTextAscii(url.Protocol, "ssh") &&
      !SameTextAscii(url.Protocol, "nfs") && !SameTextAscii(url.Protocol, "nfs4") &&
      !SameTextAscii(url.Protocol, "file"))
    return {};
  if (url.Path == "/~" || url.Path.starts_with("/~/")) {
    const std::string home = platform::GetHomeFolder();
    return home.empty() ? std::string() : home + url.Path.substr(2);
  }
  return url.Path.starts_with('/') ? url.Path : std::string();
}

// The host of a URL or of a typed UNC name; empty for other text.
std::string HostOfNetworkPath(std::string_view path) {
  if (path.starts_with("\\\\")) {
    const std::string_view rest = path.substr(2);
    return std::string(rest.substr(0, rest.find('\\')));
  }
  TURL url;
  try {
    if (TURL::IsURL(path) && TURL::TryParse(path, url)) return url.Host;
  } catch (const Exception&) {
  }
  return {};
}

}  // namespace

void SetLocalSharesSource(TLocalSharesSource source) {
  auto& slot = LocalSharesSlot();
  std::lock_guard lock(slot.Lock);
  slot.Source = std::move(source);
}

// --- The cache ----------------------------------------------------------------------------

TPath::TLocalToUNCPathCache::TLocalToUNCPathCache(std::function<std::uint64_t()> tickCount)
    : TConcurrentCache(kDefaultLifetimeMs, 0, TComparerHash{TConcurrentPathComparer::Instance()},
                       TComparerEqual{TConcurrentPathComparer::Instance()}),
      fTickCount(std::move(tickCount)) {}

void TPath::TLocalToUNCPathCache::AfterConstruction() {
  TConcurrentCache::AfterConstruction();
  // Runs on the looking thread without the cache's lock; the lookup then
  // misses, and its caller fills the entry again.
  SetOnCacheItemExpired([this](const std::string& value) { LoadShares(value); });
  LoadShares({});
}

std::vector<std::string> TPath::TLocalToUNCPathCache::Keys() {
  std::vector<std::string> keys;
  const auto enumerator = GetEnumerator();
  while (enumerator->MoveNext()) keys.push_back(enumerator->GetCurrent());
  return keys;
}

std::uint64_t TPath::TLocalToUNCPathCache::CurrentTickCount() const {
  return fTickCount ? fTickCount() : TConcurrentCache::CurrentTickCount();
}

// The mount table costs nothing to read, so mounted shares are known from
// the start and ToLocal finds them without an earlier ToUNC.
void TPath::TLocalToUNCPathCache::LoadShares(const std::string& keyToRemove) {
  Remove(keyToRemove);
  const auto mounts = CurrentMountTable();
  for (const auto& mount : *mounts) {
    const std::string url = NetworkMountURL(mount);
    if (!url.empty())
      Add(TPathUtils::IncludeTrailingPathDelimiter(platform::NormalizeVolumePath(mount.MountPoint)), TPathUtils::IncludeTrailingPathDelimiter(url), 0);
  }
  try {
    for (const auto& share : CurrentLocalShares())
      if (!share.LocalFolder.empty() && !share.URL.empty())
        Add(TPathUtils::IncludeTrailingPathDelimiter(share.LocalFolder), TPathUtils::IncludeTrailingPathDelimiter(share.URL), 0);
  } catch (const EOSError&) {
    // A failing enumeration ends quietly; what was added stays.
  }
}

std::shared_ptr<TPath::TLocalToUNCPathCache> TPath::LocalToUNCPathCache() {
  auto& slot = CacheSlot();
  std::lock_guard lock(slot.Lock);
  if (!slot.Cache) slot.Cache = New<TLocalToUNCPathCache>();
  return slot.Cache;
}

void TPath::ReplaceLocalToUNCPathCache(std::shared_ptr<TLocalToUNCPathCache> cache) {
  auto& slot = CacheSlot();
  std::lock_guard lock(slot.Lock);
  slot.Cache = std::move(cache);
}

// --- Conversions --------------------------------------------------------------------------

std::string TPath::ToUNC(std::string_view path, bool returnEmptyStringIfFails, bool refreshCacheForTheGivenPath) {
  if (path.empty() || IsUNCPath(path) || IsNetworkRoot(path) || TURL::IsURL(path)) return std::string(path);
  const std::string drive = GetDrive(path, false);
  if (drive.empty()) return std::string(path);
  const auto cache = LocalToUNCPathCache();
  std::string value;
  if (refreshCacheForTheGivenPath || !cache->TryGetValue(drive, value)) {
    value = MappedDriveToUNC(drive, false);
    if (value.empty()) value = drive;
    cache->Add(drive, value, 0);
  }
  if (TURL::IsURL(value)) {
    const std::string driveRoot = drive == "/" ? std::string() : ExcludeTrailingPathDelimiter(drive);
    return ExcludeTrailingPathDelimiter(value) + std::string(path.substr(driveRoot.size()));
  }
  return returnEmptyStringIfFails ? std::string() : std::string(path);
}

std::string TPath::MappedDriveToUNC(std::string_view path, bool returnInitialPathOnFailure) {
  if (TURL::IsURL(path) || path.starts_with("\\\\")) return std::string(path);
  const std::string failed = returnInitialPathOnFailure ? std::string(path) : std::string();
  if (!path.starts_with('/')) return failed;
  const auto mounts = CurrentMountTable();
  const auto* mount = FindMountOf(path, *mounts);
  const std::string url = mount ? NetworkMountURL(*mount) : std::string();
  if (url.empty()) return failed;
  const std::string mountPoint = platform::NormalizeVolumePath(mount->MountPoint);
  return url + std::string(path.substr(mountPoint == "/" ? 0 : mountPoint.size()));
}

std::string TPath::ToLocal(std::string_view path, bool returnEmptyStringIfFails, bool forceConversion) {
  const std::string failed = returnEmptyStringIfFails ? std::string() : std::string(path);
  if (!TURL::IsURL(path) || IsShadowCopy(path)) return failed;
  const auto cache = LocalToUNCPathCache();
  for (const auto& key : cache->Keys()) {
    std::string value;
    if (!cache->TryGetValue(key, value) || !TURL::IsURL(value)) continue;
    if (IsSamePath(value, path)) return path.ends_with('/') ? key : ExcludeTrailingPathDelimiter(key);
    if (IsSubPathOf(value, path, false))
      return key + std::string(path.substr(ExcludeTrailingPathDelimiter(value).size() + 1));
  }
  TURL url;
  try {
    if (!TURL::TryParse(path, url)) return failed;
  } catch (const Exception&) {
    return failed;
  }
  if (!forceConversion && !IsLocalHost(url.Host)) return failed;
  const std::string local = LocalPathOfURL(url);
  return local.empty() ? failed : local;
}

std::string TPath::UNCToMappedDrive(std::string_view uncPath, bool returnEmptyStringIfFails) {
  const std::string failed = returnEmptyStringIfFails ? std::string() : std::string(uncPath);
  if (!TURL::IsURL(uncPath)) return failed;
  const auto mounts = CurrentMountTable();
  for (const auto& mount : *mounts) {
    if (NetworkMountURL(mount).empty()) continue;
    const std::string root = TPathUtils::IncludeTrailingPathDelimiter(platform::NormalizeVolumePath(mount.MountPoint));
    if (Equals(ToUNC(root, true, false), uncPath)) return root;
  }
  return failed;
}

std::string TPath::ToUNCCanonic(std::string_view path, std::string_view hostName) {
  if (IsUNCPath(path) || TURL::IsURL(path)) return std::string(path);
  std::string result = MappedDriveToUNC(path, false);
  if (!result.empty()) return result;
  if (!path.starts_with('/')) return {};
  std::string host(hostName);
  if (host.starts_with("//") || host.starts_with("\\\\")) host.erase(0, 2);
  if (host.empty()) host = paths_detail::LocalHostName();
  return "sftp://" + host + std::string(path);
}

std::string TPath::GetServerName(std::string_view path) {
  if (path.empty()) return {};
  if (!IsRooted(path) && !path.starts_with("\\\\")) return GetServerName(GetCurrentDir());
  if (const std::string host = HostOfNetworkPath(path); !host.empty()) return host;
  const std::string url = MappedDriveToUNC(path, false);
  if (!url.empty()) return HostOfNetworkPath(url);
  return paths_detail::LocalHostName();
}

bool TPath::ServerEquals(std::string_view uncPath1, std::string_view uncPath2) {
  const auto networkForm = [](std::string_view path) {
    return TURL::IsURL(path) || IsUNCPath(path) ? std::string(path) : ToUNC(path);
  };
  return SameTextAscii(GetServerName(networkForm(uncPath1)), GetServerName(networkForm(uncPath2)));
}

std::string TPath::GetAlternativeUNCPath(std::string_view uncPath) {
  const std::string server = HostOfNetworkPath(uncPath);
  if (server.empty()) return {};
  std::string bare = server;
  if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
  const std::string replacement = IsValidIPAddress(bare) ? IPAddressToHostName(bare) : HostNameToIPAddress(bare);
  // The host is the first occurrence of its text in the authority, behind any user information.
  const auto slashes = uncPath.starts_with("\\\\") ? std::size_t{0} : uncPath.find("//");
  if (slashes == std::string_view::npos) return {};
  const std::size_t start = slashes + 2;
  const auto at = uncPath.substr(start).find('@');
  const auto authorityEnd = uncPath.find_first_of("/\\", start);
  const std::size_t hostSearch = at != std::string_view::npos && start + at < authorityEnd ? start + at + 1 : start;
  const auto position = uncPath.find(server, hostSearch);
  if (position == std::string_view::npos) return {};
  return std::string(uncPath.substr(0, position)) + replacement + std::string(uncPath.substr(position + server.size()));
}

}  // namespace qel
