/*
 * Lists computers in rounds of browsing. Next hands out the names of one round from fComputers,
 * with fIndex at the current one, and browses again when they are used up. fSeenServers holds back
 * names that earlier rounds returned, so the listing ends with the first later round that brings
 * nothing new. Both the browsing and the pauses between rounds run on the caller's thread, so a
 * call of Next can block for a while.
 */
#include "enumerators/NetworkComputerEnumerator.h"

#include <random>
#include <thread>

#include "core/Core.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "enumerators/NetworkPaths.h"
#include "platform/SmbClient.h"

namespace qel {
namespace {

constexpr std::uint32_t kComputerFolderAttribute = 0x10;

std::vector<std::string> BrowseNames(platform::TSmbClient& client, const std::string& url,
                                     platform::TSmbEntryType type) {
  std::vector<platform::TSmbEntry> entries;
  std::vector<std::string> names;
  // A failed listing looks like an empty one: a workgroup that cannot be browsed does not stop the
  // others, but the caller cannot tell an error from an absence of computers.
  if (client.List(url, entries) != platform::winerror::ERROR_SUCCESS) return names;
  for (auto& entry : entries)
    if (entry.Type == type) names.push_back(std::move(entry.Name));
  return names;
}

}  // namespace

std::vector<std::string> BrowseNetworkComputers(const std::string& domain) {
  // Browsing signs in with no one's credentials.
  platform::TSmbClient client;
  if (!domain.empty())
    return BrowseNames(client, std::string(kSmbScheme) + domain, platform::TSmbEntryType::Server);
  // Without a domain the search takes two levels, first the workgroups and then the servers of
  // each. A computer listed in two workgroups appears twice in this result.
  std::vector<std::string> computers;
  for (const auto& workgroup :
       BrowseNames(client, std::string(kSmbScheme), platform::TSmbEntryType::Workgroup))
    for (auto& computer :
         BrowseNames(client, std::string(kSmbScheme) + workgroup, platform::TSmbEntryType::Server))
      computers.push_back(std::move(computer));
  return computers;
}

TNetworkComputerEnumerator::TNetworkComputerEnumerator(std::string domain, THierarchicalEnumeratorOptions options,
                                                       TNetworkBrowser browser, TNetworkBrowseTiming timing)
    : TBaseHierarchicalEnumerator(std::move(options)),
      fDomain(std::move(domain)),
      fBrowser(std::move(browser)),
      fTiming(timing) {}

std::shared_ptr<TNetworkComputerEnumerator> TNetworkComputerEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  if (!TPath::IsNetworkRoot(path)) return nullptr;
  return New<TNetworkComputerEnumerator>(std::string(), options);
}

std::string TNetworkComputerEnumerator::GetEnumeratedPath() const { return std::string(kSmbScheme) + fDomain; }

// With recordSeen, a name is returned only if it was not yet in fSeenServers, and is entered
// there: after a round of A and B, a round of A, B and C returns just C. Without it the names come
// back unfiltered and the set stays as it is.
std::vector<std::string> TNetworkComputerEnumerator::Browse(bool recordSeen) {
  std::vector<std::string> found;
  for (auto& computer : fBrowser(fDomain)) {
    if (!recordSeen) {
      found.push_back(std::move(computer));
    } else if (fSeenServers.insert(computer).second) {
      found.push_back(std::move(computer));
    }
  }
  return found;
}

void TNetworkComputerEnumerator::Pause(std::chrono::milliseconds duration) const {
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

bool TNetworkComputerEnumerator::TakeComputers(std::vector<std::string> computers) {
  fComputers = std::move(computers);
  // -1 means that there is no current computer; GetObjectName then returns an empty name.
  fIndex = fComputers.empty() ? -1 : 0;
  return !fComputers.empty();
}

bool TNetworkComputerEnumerator::Next() {
  if (!fStarted) {
    fStarted = true;
    fSeenServers.clear();
    // The steady clock keeps the retry window independent of changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    auto computers = Browse(true);
    // The window is checked only before a retry, so a slow browse can run past it. The first
    // browse counts as try 1, hence the first message reports try 2.
    for (int tries = 1; computers.empty() && std::chrono::steady_clock::now() - start < fTiming.RetryWindow;) {
      ++tries;
      TDebug::DebugLogFmt("TNetworkComputerEnumerator.Next: browsing found no computers (%d try); trying again",
                          {tries});
      Pause(fTiming.RetryPause);
      computers = Browse(true);
    }
    if (!computers.empty()) return TakeComputers(std::move(computers));
    // The last try: what it finds is not remembered, so the browse that
    // follows its end may return those computers again.
    TDebug::DebugLog("TNetworkComputerEnumerator.Next: browsing found no computers; one last browse");
    if (TakeComputers(Browse(false))) return true;
    Reset({});
    return false;
  }
  if (fIndex >= 0 && fIndex + 1 < static_cast<std::int64_t>(fComputers.size())) {
    ++fIndex;
    return true;
  }
  // Both bounds are inclusive and the upper one must not be negative. With an EndPause of 1000 ms
  // and a RandomPause count of 500, the wait is 1000 to 1500 ms.
  std::uniform_int_distribution<std::int64_t> random(0, fTiming.RandomPause.count());
  std::random_device entropy;
  std::mt19937 generator(entropy());
  Pause(fTiming.EndPause + std::chrono::milliseconds(random(generator)));
  if (TakeComputers(Browse(true))) return true;
  // Clears fStarted and the seen names, so a further Next begins a new listing that may return the
  // same computers again.
  Reset({});
  return false;
}

void TNetworkComputerEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseHierarchicalEnumerator::Reset(flags);
  fStarted = false;
  fComputers.clear();
  fIndex = -1;
  fSeenServers.clear();
}

std::shared_ptr<IHierarchicalEnumerator> TNetworkComputerEnumerator::GetChildHierarchicalEnumerator() {
  return New<TShareEnumerator>(GetObjectName(), GetChildOptions());
}

std::string TNetworkComputerEnumerator::GetObjectName() const {
  // Covers the time before the first Next and after the end, when GetFullPath consequently returns
  // the bare scheme.
  if (fIndex < 0 || fIndex >= static_cast<std::int64_t>(fComputers.size())) return {};
  return fComputers[static_cast<std::size_t>(fIndex)];
}

std::string TNetworkComputerEnumerator::GetFullPath() const { return std::string(kSmbScheme) + GetObjectName(); }

TAttributes TNetworkComputerEnumerator::GetAttributes() const {
  return TAttributes::FromBits(kComputerFolderAttribute);
}

}  // namespace qel
