#pragma once
// The computers of the network (smb://, or \\ and \\* as typed), found by
// browsing: the workgroups, then the servers of each. A browse that finds
// nothing is tried again for a while (the browse lists fill slowly after a
// computer starts); when the computers found are used up, one more browse
// after a short pause returns those that have appeared since.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "enumerators/NetworkShareEnumerator.h"

namespace qel {

// The names of the computers in a domain or workgroup, or in the whole
// network for an empty domain; one browse.
using TNetworkBrowser = std::function<std::vector<std::string>(const std::string& domain)>;

struct TNetworkBrowseTiming {
  // How long an empty browse is tried again, and the pause between tries.
  std::chrono::milliseconds RetryWindow{15000};
  std::chrono::milliseconds RetryPause{1000};
  // The pause before the browse that follows the end of the computers found,
  // plus a random share of up to RandomPause.
  std::chrono::milliseconds EndPause{1000};
  std::chrono::milliseconds RandomPause{999};
};

// The browse through libsmbclient.
[[nodiscard]] std::vector<std::string> BrowseNetworkComputers(const std::string& domain);

class TNetworkComputerEnumerator : public TBaseHierarchicalEnumerator {
 public:
  explicit TNetworkComputerEnumerator(std::string domain,
                                      THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty(),
                                      TNetworkBrowser browser = &BrowseNetworkComputers,
                                      TNetworkBrowseTiming timing = {});

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  // An enumerator of the whole network for \\, \\*, smb:// and smb://*; nil otherwise.
  [[nodiscard]] static std::shared_ptr<TNetworkComputerEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  // smb:// followed by the domain.
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  bool Next() override;
  // Drops the computers found; the next Next browses afresh.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  // The shares of the current computer.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  [[nodiscard]] std::string GetObjectName() const override;
  // smb://name
  [[nodiscard]] std::string GetFullPath() const override;
  // Always a directory.
  [[nodiscard]] TAttributes GetAttributes() const override;

 private:
  // One browse; with recordSeen the computers already returned in this run
  // are left out and the new ones remembered.
  [[nodiscard]] std::vector<std::string> Browse(bool recordSeen);
  void Pause(std::chrono::milliseconds duration) const;
  bool TakeComputers(std::vector<std::string> computers);

  const std::string fDomain;
  const TNetworkBrowser fBrowser;
  const TNetworkBrowseTiming fTiming;
  bool fStarted = false;
  std::vector<std::string> fComputers;
  std::int64_t fIndex = -1;
  std::set<std::string> fSeenServers;
};

}  // namespace qel
