#include "cloud/SharepointLists.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "cloud/JSONPath.h"
#include "cloud/SharePointSearchService.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/threading/Future.h"
#include "core/threading/ThreadingTypes.h"
#include "enumerators/UserLoginHelper.h"
#include "platform/OsError.h"

namespace qel {

namespace sharepointlists {

constexpr std::size_t kMaxSites = 15;

// A silently signed-in service, and its answer of the Graph path.
std::optional<nlohmann::json> AskGraph(const std::string& defaultUrl, const std::string& graphPath,
                                       std::shared_ptr<TSharePointSearchService>& service) {
  TURL url = TURL::Create(defaultUrl);
  url.Username = std::string(kMsalUser);
  url.Password.clear();
  service = New<TSharePointSearchService>(url, TAuthTypes{TAuthType::atADAL}, nullptr);
  service->SetSilent(true);
  try {
    service->EnsureSignedIn();
  } catch (const EOSError& error) {
    if (error.ErrorCode() == platform::winerror::ERROR_CANCELLED) throw;
  }
  return service->GetJSON(graphPath, false);
}

}  // namespace sharepointlists

std::vector<std::string> TRecentSharePointSites::Get(const std::string& pDefaultUrl) {
  if (pDefaultUrl.empty()) return {};
  using TLookup = std::shared_ptr<IFuture<std::vector<std::string>>>;
  static std::mutex lock;
  static std::map<std::string, TLookup> lookups;
  TLookup lookup;
  {
    const std::lock_guard guard(lock);
    TLookup& entry = lookups[pDefaultUrl];
    if (!entry)
      entry = TFuture<std::vector<std::string>>::CreateAndQueue([pDefaultUrl]() -> std::vector<std::string> {
        try {
          return TSharepointLists::InsightsUsed(pDefaultUrl);
        } catch (const std::exception& error) {
          TDebug::DebugLog(std::string("Recently used SharePoint sites: ") + error.what());
          return {};
        }
      });
    lookup = entry;
  }
  std::vector<std::string> sites;
  if (lookup->TryGetValue(0, sites) != TTaskStatus::Completed) return {};
  return sites;
}

std::vector<std::string> TSharepointLists::SitesOfInsights(const nlohmann::json& pAnswer) {
  std::vector<std::string> sites;
  const nlohmann::json* const elements = FindJSONPath(pAnswer, "value");
  if (elements == nullptr || !elements->is_array()) return sites;
  for (const nlohmann::json& element : *elements) {
    if (sites.size() >= sharepointlists::kMaxSites) break;
    const nlohmann::json* const reference = FindJSONPath(element, "resourceReference");
    // An element without the reference ends the list with what was gathered.
    if (reference == nullptr || !reference->is_object()) break;
    std::string type;
    if (!TryGetJSONText(*reference, "type", type) || type != "microsoft.graph.siteItem") continue;
    std::string address;
    if (!TryGetJSONText(*reference, "webUrl", address)) break;
    while (address.ends_with('/')) address.pop_back();
    if (std::find(sites.begin(), sites.end(), address) == sites.end()) sites.push_back(std::move(address));
  }
  return sites;
}

std::vector<std::string> TSharepointLists::InsightsUsed(const std::string& pDefaultUrl) {
  if (pDefaultUrl.empty()) return {};
  std::shared_ptr<TSharePointSearchService> service;
  const auto answer = sharepointlists::AskGraph(pDefaultUrl, "/v1.0/me/insights/used", service);
  return answer ? SitesOfInsights(*answer) : std::vector<std::string>{};
}

std::vector<std::string> TSharepointLists::RecentElements(const std::string& pDefaultUrl) {
  if (pDefaultUrl.empty()) return {};
  std::shared_ptr<TSharePointSearchService> service;
  const auto answer = sharepointlists::AskGraph(pDefaultUrl, "/v1.0/me/drive/recent", service);
  return answer ? service->GetRecentSiteURLs(*answer) : std::vector<std::string>{};
}

}  // namespace qel
