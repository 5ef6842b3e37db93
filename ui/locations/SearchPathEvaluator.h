#pragma once
// The folders behind the suggested-paths entry of the drive list: the places
// the user most likely wants to search. Candidates come from the file
// manager's sidebar (the XDG user folders and the GTK bookmarks), the folders
// of recently used documents and, when the caller hands them in, the index
// server's paths; they are scored, folded onto common parents and cleared of
// system places (SearchPathEvaluatorRules.h). One evaluator serves one
// computation on the main thread; each source is read once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/locations/SearchPathEvaluatorRules.h"

namespace qel {

class TSearchPathEvaluator {
 public:
  // includeNetworkPaths: network locations may be proposed and shared-site
  // locations are merged; indexServerPaths count only with it.
  TSearchPathEvaluator(bool includeNetworkPaths, std::vector<std::string> indexServerPaths);
  virtual ~TSearchPathEvaluator() = default;
  TSearchPathEvaluator(const TSearchPathEvaluator&) = delete;
  TSearchPathEvaluator& operator=(const TSearchPathEvaluator&) = delete;

  // The proposals, best first, at most kMaxSuggestedPaths; never empty.
  [[nodiscard]] std::vector<std::string> GetTopPaths(const std::string& sharePointDefaultUrl);
  // The pool's score of the path; 0 when it is not in the pool.
  [[nodiscard]] int GetScore(std::string_view path) const;

  // Sorts the list (unless it is sorted already) so that folders precede
  // their subfolders and removes every path that lies below an earlier one.
  static std::vector<std::string>& CleanUpUpdatedPaths(std::vector<std::string>& paths, bool isSortedAlready);

 protected:
  // The sources; the desktop's by default. Shared-site locations, typed
  // paths and cloud roots have no source on this system.
  [[nodiscard]] virtual std::vector<std::string> ReadQuickAccessPaths();
  [[nodiscard]] virtual std::vector<std::string> ReadRecentPaths();
  [[nodiscard]] virtual std::vector<std::string> ReadTypedPaths() { return {}; }
  [[nodiscard]] virtual std::vector<std::string> ReadCloudRoots() { return {}; }
  // The tenant's recently used sites as far as the background lookup has
  // brought them (nothing at the first call): this runs on the main thread.
  [[nodiscard]] virtual std::vector<std::string> ReadSharePointPaths(const std::string& defaultUrl);

  // A quick-access, recent or typed path is kept: no file extension; a
  // network location only when network paths are included, a local one when
  // its volume answers in time and the folder has entries.
  [[nodiscard]] virtual bool PassesLocationFilter(const std::string& path) const;

 private:
  void DetermineUserFolders();
  void ComputeScores();
  [[nodiscard]] std::vector<std::string> Filtered(std::vector<std::string> paths) const;

  const bool fIncludeNetworkPaths;
  TSearchPathContext fContext;
  std::optional<TSearchPathPool> fPathsWithScore;
  std::optional<std::vector<std::string>> fQuickAccessPaths;
  std::optional<std::vector<std::string>> fRecentPaths;
  std::optional<std::vector<std::string>> fTypedPaths;
  std::optional<std::vector<std::string>> fCloudRoots;
  std::optional<std::vector<std::string>> fSharePointPaths;
};

}  // namespace qel
