#pragma once
// The SharePoint sites the signed-in user worked with lately, from
// Microsoft Graph, for the scan-target selection to offer. The sign-in is
// silent (the Windows account through Azure AD); a failed sign-in, an HTTP
// error or a broken answer gives what could be read, never an error. A
// cancelled sign-in (EOSError 1223) reaches the caller.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qel {

class TSharepointLists {
 public:
  TSharepointLists() = delete;

  // The sites of the documents the user used recently; pDefaultUrl: any
  // SharePoint address of the tenant (empty: no sites). At most 15, each once.
  [[nodiscard]] static std::vector<std::string> InsightsUsed(const std::string& pDefaultUrl);
  // The sites of the drive items the user opened recently.
  [[nodiscard]] static std::vector<std::string> RecentElements(const std::string& pDefaultUrl);

  // The site items of an insights answer, in order of first appearance.
  [[nodiscard]] static std::vector<std::string> SitesOfInsights(const nlohmann::json& pAnswer);
};

// InsightsUsed of one tenant address, asked once per process on the global
// worker pool, for callers on the main thread: Get never waits for Graph;
// it answers what has arrived (nothing while the lookup runs or after it
// failed or was cancelled).
class TRecentSharePointSites {
 public:
  TRecentSharePointSites() = delete;

  [[nodiscard]] static std::vector<std::string> Get(const std::string& pDefaultUrl);
};

}  // namespace qel
