#pragma once
// The rules behind the suggested paths, free of disk and environment: how
// candidate folders score, how related folders fold onto a common parent,
// which places are never proposed, and which of the scored folders are
// handed out. TSearchPathEvaluator feeds them what it read from the desktop.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Most paths handed out; places left for shared-site locations come off it.
inline constexpr int kMaxSuggestedPaths = 50;
// Shared-site locations that always find a place when there are any.
inline constexpr int kReservedSharePointPaths = 16;
// The least score a folder needs to be proposed.
inline constexpr int kMinSuggestedScore = 3;
// The score of the user's own folders and of index-server paths.
inline constexpr int kUserFolderScore = 100;

// Candidate path -> score.
using TSearchPathPool = std::map<std::string, int, std::less<>>;

// The candidate folders by source, each as read (trailing "/" removed).
struct TSearchPathCandidates {
  std::vector<std::string> QuickAccess;  // the file manager's sidebar: user folders and bookmarks
  std::vector<std::string> Recent;       // folders of recently used documents
  std::vector<std::string> Typed;        // folders typed into a file manager (none on Linux)
  std::vector<std::string> CloudRoots;   // roots of synchronised cloud folders (none on Linux)
};

// What the folding and selection rules need to know of the user and system.
struct TSearchPathContext {
  std::string UserProfile;                   // the home folder
  std::vector<std::string> UserFolders;      // Documents, Desktop, Downloads, Videos, Pictures, Music
  std::vector<std::string> IndexServerPaths; // used only when IncludeIndexServer
  bool IncludeIndexServer = false;
  // True for a volume root (a mount point); "/" and share roots are roots anyway.
  std::function<bool(const std::string&)> IsVolumeRoot;
};

// The path is the folder or lies below it (whole components compared).
[[nodiscard]] bool SearchPathIsInside(std::string_view path, std::string_view folder);

// The path without trailing "/" ("/" stays "/").
[[nodiscard]] std::string SearchPathWithoutTrailingDelimiter(std::string_view path);

// Sorts so that a folder comes right before all of its subfolders: by path
// components, each compared as text.
void SortListByPaths(std::vector<std::string>& paths);

// A place never proposed: the folder of all homes and the system folders
// (/usr, /etc, /var, /proc, /sys, /dev, /run, /boot) with everything below.
[[nodiscard]] bool IsExcludedSearchPath(std::string_view path);
// Folders of installed programs (/opt, /usr/local and below) score less.
[[nodiscard]] bool IsProgramFolderPath(std::string_view path);

// The deepest folder that holds both paths: "/" for two local paths without
// a common component, scheme://host for two URLs of one server with none;
// empty when the paths have no root in common.
[[nodiscard]] std::string GetCommonParent(std::string_view path1, std::string_view path2);

// The candidate pool, scored: user folders and cloud roots 100; others 7 for
// quick access, 3 for recent and 1 for typed, added up, 3 less for program
// folders; index-server paths 100 when included.
[[nodiscard]] TSearchPathPool ComputeSearchPathScores(const TSearchPathCandidates& candidates,
                                                      const TSearchPathContext& context);

// Drops excluded places, roots and shares from the pool and folds folders
// that share a parent (not a root) into it, the parent scoring 2 more than
// the best of them. Folders inside the user profile are never folded.
void FoldSearchPaths(TSearchPathPool& pool, const TSearchPathContext& context);

// The proposals, best first: at most kMaxSuggestedPaths, each scoring at
// least kMinSuggestedScore, nested folders of the user profile left to the
// outer one; the shared-site locations (when useSharePoint) appended with at
// least kReservedSharePointPaths places kept for them. The user profile, or
// "/" without one, when nothing qualifies.
[[nodiscard]] std::vector<std::string> SelectTopSearchPaths(const TSearchPathPool& pool,
                                                            const TSearchPathContext& context,
                                                            const std::vector<std::string>& sharePointPaths,
                                                            bool useSharePoint);

}  // namespace qel
