/*
 * Ranks candidate folders by rules on their text; the one question about the system goes through
 * the IsVolumeRoot callback of the context. The steps run in order: ComputeSearchPathScores builds
 * the pool, FoldSearchPaths changes it in place, and SelectTopSearchPaths turns it into the final
 * list. Nesting is decided by root and whole components, so /srv/ab is not inside /srv/a. Pool
 * keys and list lookups compare the full text instead, so a path with a trailing slash would count
 * as a different folder.
 */
#include "ui/locations/SearchPathEvaluatorRules.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/logging/Debug.h"

namespace qel {

namespace {

// "/" for a local path, scheme://host for a URL, empty for anything else.
std::string SearchPathRootOf(std::string_view path) {
  if (path.starts_with('/')) return "/";
  const auto scheme = path.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return {};
  const auto hostEnd = path.find('/', scheme + 3);
  return std::string(path.substr(0, hostEnd));
}

// The components below the root, without empty ones.
std::vector<std::string_view> SearchPathComponentsBelowRoot(std::string_view path) {
  // The components are views into the caller's text and are valid only as long as that text is.
  std::vector<std::string_view> components;
  const std::string root = SearchPathRootOf(path);
  if (root.empty()) return components;
  std::string_view rest = path.substr(root == "/" ? 0 : root.size());
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    if (!component.empty()) components.push_back(component);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return components;
}

bool SearchPathListHolds(const std::vector<std::string>& list, std::string_view path) {
  return std::ranges::find(list, path) != list.end();
}

// "/", a server, a share directly below a server or a volume root; never an
// index-server path while those are included.
bool SearchPathIsRootOrShare(const std::string& path, const TSearchPathContext& context) {
  if (context.IncludeIndexServer && SearchPathListHolds(context.IndexServerPaths, path)) return false;
  const std::string root = SearchPathRootOf(path);
  if (root.empty()) return false;
  const auto components = SearchPathComponentsBelowRoot(path);
  if (components.empty()) return true;
  if (root != "/") return components.size() == 1;
  return context.IsVolumeRoot && context.IsVolumeRoot(path);
}

bool SearchPathInsideProfile(std::string_view path, const TSearchPathContext& context) {
  return !context.UserProfile.empty() && SearchPathIsInside(path, context.UserProfile);
}

}  // namespace

bool SearchPathIsInside(std::string_view path, std::string_view folder) {
  const std::string root = SearchPathRootOf(folder);
  // Text without a root is inside nothing, not even itself, and a local path is never inside a
  // URL.
  if (root.empty() || root != SearchPathRootOf(path)) return false;
  const auto folderComponents = SearchPathComponentsBelowRoot(folder);
  const auto pathComponents = SearchPathComponentsBelowRoot(path);
  // The size test must come first: std::equal reads as many components of the path as the folder
  // has.
  return pathComponents.size() >= folderComponents.size() &&
         std::equal(folderComponents.begin(), folderComponents.end(), pathComponents.begin());
}

std::string SearchPathWithoutTrailingDelimiter(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

void SortListByPaths(std::vector<std::string>& paths) {
  // Plain text order would put /a-c between /a and /a/x, because "-" sorts before "/".
  // FoldSearchPaths looks only at neighbours, so it depends on subfolders following their folder
  // directly.
  std::ranges::stable_sort(paths, [](const std::string& left, const std::string& right) {
    const std::string leftRoot = SearchPathRootOf(left);
    const std::string rightRoot = SearchPathRootOf(right);
    if (leftRoot != rightRoot) return leftRoot < rightRoot;
    const auto leftComponents = SearchPathComponentsBelowRoot(left);
    const auto rightComponents = SearchPathComponentsBelowRoot(right);
    return std::lexicographical_compare(leftComponents.begin(), leftComponents.end(), rightComponents.begin(),
                                        rightComponents.end());
  });
}

bool IsExcludedSearchPath(std::string_view path) {
  static constexpr std::array<std::string_view, 8> kSystemFolders = {"/usr", "/etc", "/var",  "/proc",
                                                                     "/sys", "/dev", "/run", "/boot"};
  // Matched alone, without what lies below it, so that the homes themselves can still be proposed.
  if (SearchPathWithoutTrailingDelimiter(path) == "/home") return true;
  return std::ranges::any_of(kSystemFolders,
                             [path](std::string_view folder) { return SearchPathIsInside(path, folder); });
}

bool IsProgramFolderPath(std::string_view path) {
  return SearchPathIsInside(path, "/opt") || SearchPathIsInside(path, "/usr/local");
}

std::string GetCommonParent(std::string_view path1, std::string_view path2) {
  const std::string root = SearchPathRootOf(path1);
  if (root.empty() || root != SearchPathRootOf(path2)) return {};
  const auto components1 = SearchPathComponentsBelowRoot(path1);
  const auto components2 = SearchPathComponentsBelowRoot(path2);
  // Counts the leading components both paths share: 2 for /srv/a/x and /srv/a/y, which gives
  // /srv/a.
  const auto common = static_cast<std::size_t>(
      std::ranges::mismatch(components1, components2).in1 - components1.begin());
  std::string parent = root;
  for (std::size_t i = 0; i < common; ++i) {
    if (!parent.ends_with('/')) parent += '/';
    parent += components1[i];
  }
  return parent;
}

TSearchPathPool ComputeSearchPathScores(const TSearchPathCandidates& candidates, const TSearchPathContext& context) {
  TSearchPathPool pool;
  // A folder named by several sources gets one entry, since emplace leaves an existing one alone.
  // The scores come from the loop below.
  for (const auto* source : {&candidates.QuickAccess, &candidates.Recent, &candidates.Typed, &candidates.CloudRoots})
    for (const std::string& path : *source) pool.emplace(path, 0);
  if (context.IncludeIndexServer)
    for (const std::string& path : context.IndexServerPaths) pool.emplace(path, 0);

  for (auto& [path, score] : pool) {
    // UserFolders only raises the score of a path that some source named; it adds none to the
    // pool.
    if (SearchPathListHolds(context.UserFolders, path) || SearchPathListHolds(candidates.CloudRoots, path)) {
      score = kUserFolderScore;
      continue;
    }
    score = 0;
    // Each source counts once, however often it lists the path. All three together give 7 + 3 + 1
    // = 11; /opt/tool from quick access alone gives 7 - 3 = 4.
    if (SearchPathListHolds(candidates.QuickAccess, path)) score += 7;
    if (SearchPathListHolds(candidates.Recent, path)) score += 3;
    if (SearchPathListHolds(candidates.Typed, path)) score += 1;
    if (IsProgramFolderPath(path)) score -= 3;
  }
  // Runs last, so that the fixed score replaces any sum the same path earned from other sources.
  if (context.IncludeIndexServer)
    for (const std::string& path : context.IndexServerPaths) pool[path] = kUserFolderScore;
  return pool;
}

// Walks the sorted list with one index, while list and pool keep holding the same paths. The index
// advances only past an entry that stays; after a drop or a fold it remains, so that whatever now
// stands there goes through all the checks again.
void FoldSearchPaths(TSearchPathPool& pool, const TSearchPathContext& context) {
  std::vector<std::string> list;
  list.reserve(pool.size());
  for (const auto& entry : pool) list.push_back(entry.first);
  SortListByPaths(list);

  const auto dropAt = [&](std::size_t index) {
    // The pool goes first, because its key is read from the list entry erased next.
    pool.erase(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  };

  // The last entry is checked for exclusions and roots too, so that none of
  // them is ever proposed; only the folding needs a neighbour.
  std::size_t i = 0;
  while (i < list.size()) {
    const std::string cur = list[i];
    if (IsExcludedSearchPath(cur)) {
      dropAt(i);
      continue;
    }
    // Comes before the root test, so a mount point inside the profile is kept.
    if (SearchPathInsideProfile(cur, context)) {
      ++i;
      continue;
    }
    const bool hasNext = i + 1 < list.size();
    if (SearchPathIsRootOrShare(cur, context)) {
      // A root passes 2 points to the entry right after it, if that lies inside: "/" followed by
      // /srv/recent at 3 leaves /srv/recent at 5.
      if (hasNext && SearchPathIsInside(list[i + 1], cur)) pool[list[i + 1]] += 2;
      dropAt(i);
      continue;
    }
    if (!hasNext) break;
    const std::string next = list[i + 1];
    // A folder of the user profile keeps its place, also as a neighbour.
    if (SearchPathInsideProfile(next, context)) {
      ++i;
      continue;
    }
    const std::string parent = GetCommonParent(cur, next);
    // Folding into a root would lose both folders, as the next round drops the root. So /data/two
    // and /srv/one, which meet only at "/", stay apart.
    if (parent.empty() || SearchPathIsRootOrShare(parent, context)) {
      ++i;
      continue;
    }
    if (parent == cur) {
      // The index stays, so further subfolders fold in too, each adding 2: a folder at 7 with two
      // subfolders at 3 goes to 9, then 11.
      pool[cur] = std::max(pool[cur], pool[next]) + 2;
      dropAt(i + 1);
      continue;
    }
    const int curScore = pool[cur];
    if (const auto found = pool.find(parent); found != pool.end())
      found->second = std::max(found->second, curScore) + 2;
    else
      pool.emplace(parent, curScore + 2);
    pool.erase(cur);
    // Only cur is replaced here; next is still listed and folds into the parent in a following
    // round.
    list[i] = parent;
    // The parent may be listed already, further up; it is one entry.
    for (std::size_t j = 0; j < list.size(); ++j) {
      if (j == i || list[j] != parent) continue;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
      // Erasing an entry above moves the current one up by one place, and the index has to follow.
      if (j < i) --i;
      break;
    }
  }
}

std::vector<std::string> SelectTopSearchPaths(const TSearchPathPool& pool, const TSearchPathContext& context,
                                              const std::vector<std::string>& sharePointPaths, bool useSharePoint) {
  const bool withSharePoint = useSharePoint && !sharePointPaths.empty();
  // With 20 sites 16 places are kept and 34 remain for folders; with 3 sites 47 remain.
  const std::size_t budget =
      kMaxSuggestedPaths -
      (withSharePoint ? std::min<std::size_t>(sharePointPaths.size(), kReservedSharePointPaths) : 0);

  std::vector<std::pair<std::string, int>> pairs(pool.begin(), pool.end());
  // Stable, so folders of equal score keep the pool's order, which is by path text.
  std::ranges::stable_sort(pairs, [](const auto& left, const auto& right) { return left.second > right.second; });

  // Of nested folders inside the user profile only the outer one stays.
  std::erase_if(pairs, [&](const auto& pair) {
    if (!SearchPathInsideProfile(pair.first, context)) return false;
    // Searches the pool and not the pairs, because erase_if is moving the pairs around while this
    // runs.
    return std::ranges::any_of(pool, [&](const auto& other) {
      return other.first != pair.first && SearchPathInsideProfile(other.first, context) &&
             SearchPathIsInside(pair.first, other.first);
    });
  });

  std::vector<std::string> result;
  for (const auto& [path, score] : pairs) {
    // The pairs are sorted by falling score, so the first one below the minimum ends the
    // selection.
    if (result.size() >= budget || score < kMinSuggestedScore) break;
    result.push_back(path);
    TDebug::DebugLog("Added " + path + " to suggested paths with score: " + std::to_string(score));
  }
  if (withSharePoint)
    for (const std::string& path : sharePointPaths) {
      // Sites also take places the folders left free: 5 folders and 20 sites give 25 paths.
      if (result.size() >= static_cast<std::size_t>(kMaxSuggestedPaths)) break;
      result.push_back(path);
    }
  if (result.empty()) result.push_back(context.UserProfile.empty() ? std::string("/") : context.UserProfile);
  return result;
}

}  // namespace qel
