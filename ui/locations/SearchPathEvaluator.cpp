#include "ui/locations/SearchPathEvaluator.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cloud/SharepointLists.h"
#include "core/logging/Debug.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "enumerators/FolderHelpers.h"
#include "platform/PathsFileSystem.h"
#include "ui/locations/SearchPathEvaluatorReachability.h"
#include "ui/locations/SearchPathEvaluatorSources.h"

namespace qel {

namespace {

// The source file's text, once its volume answered in time.
std::optional<std::string> ReadSearchSourceFile(const std::string& fileName) {
  if (!TAccessibleDrives::IsDriveAccessible(fileName)) return std::nullopt;
  return platform::ReadFileStart(fileName, kMaxSearchPathSourceBytes);
}

// A URL, or a folder on a mounted network share.
bool IsNetworkSearchLocation(const std::string& path) {
  if (!path.starts_with('/')) return true;
  const auto mounts = CurrentMountTable();
  const auto* mount = mounts ? FindMountOf(path, *mounts) : nullptr;
  return mount && !NetworkMountURL(*mount).empty();
}

bool IsLocalVolumeRoot(const std::string& path) {
  const auto mounts = CurrentMountTable();
  const auto* mount = mounts ? FindMountOf(path, *mounts) : nullptr;
  return mount && SearchPathWithoutTrailingDelimiter(mount->MountPoint) == path;
}

}  // namespace

TSearchPathEvaluator::TSearchPathEvaluator(bool includeNetworkPaths, std::vector<std::string> indexServerPaths)
    : fIncludeNetworkPaths(includeNetworkPaths) {
  fContext.IncludeIndexServer = includeNetworkPaths && !indexServerPaths.empty();
  fContext.IndexServerPaths = std::move(indexServerPaths);
  fContext.IsVolumeRoot = IsLocalVolumeRoot;
}

std::vector<std::string>& TSearchPathEvaluator::CleanUpUpdatedPaths(std::vector<std::string>& paths,
                                                                    bool isSortedAlready) {
  if (!isSortedAlready) SortListByPaths(paths);
  std::vector<std::string> kept;
  kept.reserve(paths.size());
  for (std::string& path : paths)
    if (std::ranges::none_of(kept, [&](const std::string& outer) {
          return outer != path && SearchPathIsInside(path, outer);
        }))
      kept.push_back(std::move(path));
  paths = std::move(kept);
  return paths;
}

int TSearchPathEvaluator::GetScore(std::string_view path) const {
  if (!fPathsWithScore) return 0;
  const auto found = fPathsWithScore->find(path);
  return found == fPathsWithScore->end() ? 0 : found->second;
}

bool TSearchPathEvaluator::PassesLocationFilter(const std::string& path) const {
  if (!TPath::ExtractFileExtension(path, 0).empty()) return false;
  if (IsNetworkSearchLocation(path)) return fIncludeNetworkPaths;
  return TAccessibleDrives::IsDriveAccessible(path) && GetFolderContentState(path, false) == kFolderHasEntries;
}

std::vector<std::string> TSearchPathEvaluator::Filtered(std::vector<std::string> paths) const {
  std::erase_if(paths, [this](const std::string& path) { return !PassesLocationFilter(path); });
  return paths;
}

std::vector<std::string> TSearchPathEvaluator::ReadQuickAccessPaths() {
  // The file manager's sidebar: the user folders, then the bookmarks.
  std::vector<std::string> paths = fContext.UserFolders;
  if (!TAccessibleDrives::IsSpecialFolderAccessible(TQelShellFolder::SF_APPDATA)) return paths;
  const std::string fileName = ReadXdgFolders().ConfigHome + "/gtk-3.0/bookmarks";
  if (const auto text = ReadSearchSourceFile(fileName))
    for (std::string& path : ParseGtkBookmarks(*text))
      if (std::ranges::find(paths, path) == paths.end()) paths.push_back(std::move(path));
  return paths;
}

std::vector<std::string> TSearchPathEvaluator::ReadSharePointPaths(const std::string& defaultUrl) {
  return TRecentSharePointSites::Get(defaultUrl);
}

std::vector<std::string> TSearchPathEvaluator::ReadRecentPaths() {
  if (!TAccessibleDrives::IsSpecialFolderAccessible(TQelShellFolder::SF_LOCAL_APPDATA)) return {};
  const std::string fileName = ReadXdgFolders().DataHome + "/recently-used.xbel";
  const auto text = ReadSearchSourceFile(fileName);
  if (!text) return {};
  const auto files = ParseRecentlyUsedFiles(*text);
  return files ? FoldersOfRecentFiles(*files) : std::vector<std::string>();
}

void TSearchPathEvaluator::DetermineUserFolders() {
  const TXdgFolders folders = ReadXdgFolders();
  fContext.UserProfile = SearchPathWithoutTrailingDelimiter(folders.Home);
  fContext.UserFolders.clear();
  TDebug::DebugLog("Determining user profile paths:");
  TDebug::DebugLog("Profile: " + fContext.UserProfile);
  for (const char* key : {"DOCUMENTS", "DESKTOP", "DOWNLOAD", "VIDEOS", "PICTURES", "MUSIC"}) {
    const auto found = folders.UserDirs.find(key);
    if (found == folders.UserDirs.end()) continue;
    const std::string path = SearchPathWithoutTrailingDelimiter(found->second);
    TDebug::DebugLog(std::string(key) + ": " + path);
    if (std::ranges::find(fContext.UserFolders, path) == fContext.UserFolders.end())
      fContext.UserFolders.push_back(path);
  }
}

void TSearchPathEvaluator::ComputeScores() {
  DetermineUserFolders();
  if (!fQuickAccessPaths) fQuickAccessPaths = Filtered(ReadQuickAccessPaths());
  if (!fRecentPaths) fRecentPaths = Filtered(ReadRecentPaths());
  if (!fTypedPaths) fTypedPaths = Filtered(ReadTypedPaths());
  if (!fCloudRoots) fCloudRoots = ReadCloudRoots();
  TSearchPathCandidates candidates;
  candidates.QuickAccess = *fQuickAccessPaths;
  candidates.Recent = *fRecentPaths;
  candidates.Typed = *fTypedPaths;
  candidates.CloudRoots = *fCloudRoots;
  fPathsWithScore = ComputeSearchPathScores(candidates, fContext);
}

std::vector<std::string> TSearchPathEvaluator::GetTopPaths(const std::string& sharePointDefaultUrl) {
  const bool useSharePoint = !sharePointDefaultUrl.empty() && fIncludeNetworkPaths;
  if (useSharePoint && !fSharePointPaths) fSharePointPaths = ReadSharePointPaths(sharePointDefaultUrl);
  if (!fPathsWithScore) ComputeScores();
  FoldSearchPaths(*fPathsWithScore, fContext);
  return SelectTopSearchPaths(*fPathsWithScore, fContext,
                              fSharePointPaths ? *fSharePointPaths : std::vector<std::string>(), useSharePoint);
}

}  // namespace qel
