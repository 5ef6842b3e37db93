#include "shell/ExplorerSettingsAsyncEnumeration.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/Slot.h"
#include "core/files/ComStream.h"
#include "core/logging/DebugLog.h"
#include "core/paths/ShellPaths.h"
#include "core/threading/Future.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ShellFolder.h"
#include "shell/ShellFolderBase.h"

namespace qel {

namespace {

constinit TSlot<TEnumerationTrial> gExplorerEnumerationTrial;

TEnumerationTrialResult ExplorerDefaultEnumerationTrial(const TItemIdList& folder,
                                                       const std::shared_ptr<ICancellationIndicator>&) {
  const auto start = std::chrono::steady_clock::now();
  TEnumerationTrialResult result;
  std::shared_ptr<IShellFolder> shellFolder;
  std::vector<TItemIdList> children;
  if (!Succeeded(BindFromDesktopRoot(folder, shellFolder)) || !shellFolder ||
      !Succeeded(shellFolder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, children))) {
    TDebugLog::LogMessage("ShouldEnumerateAsync: Unable to enumerate: " + ItemIdListToPath(folder));
  }
  result.Items = static_cast<int>(std::min<std::size_t>(children.size(), kEnumerationTrialItems));
  result.Elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return result;
}

}  // namespace

void SetEnumerationTrial(TEnumerationTrial trial) { gExplorerEnumerationTrial.Install(std::move(trial)); }

bool EnumerationTrialIsSlow(const TEnumerationTrialResult& result) noexcept {
  return result.Items > 0 && result.Elapsed.count() / result.Items >= 10;
}

bool IsSearchResultsPath(const std::string_view displayPath) {
  std::string path;
  std::ranges::copy_if(displayPath, std::back_inserter(path), [](const char c) { return c != '\''; });
  const auto first = path.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  constexpr std::string_view kPrefix = "search-ms:";
  const std::string_view rest = std::string_view(path).substr(first);
  return rest.size() >= kPrefix.size() &&
         std::equal(kPrefix.begin(), kPrefix.end(), rest.begin(), [](const char a, const char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

bool ShouldEnumerateAsync(const std::shared_ptr<IItemIdList>& folder,
                          const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  if (!folder || folder->IsInvalid()) return false;
  const std::string displayPath = folder->DisplayPath();
  // Cheap questions first: the list is only needed for a trial.
  if (IsSearchResultsPath(displayPath)) return true;
  if (!folder->IsSlow()) return false;
  return DecideEnumerateAsync({displayPath, true, folder->WindowsPointer()}, cancellationToken);
}

bool DecideEnumerateAsync(const TEnumerationFolderFacts& folder,
                          const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  const std::string& displayPath = folder.DisplayPath;
  if (IsSearchResultsPath(displayPath)) return true;
  if (!folder.IsSlow) return false;
  if (IsUNCPath(displayPath) || IsUncServer(displayPath)) return true;

  const TItemIdList* const list = folder.List;
  if (list == nullptr) return false;
  TEnumerationTrial trial = gExplorerEnumerationTrial.Get();
  if (!trial) trial = ExplorerDefaultEnumerationTrial;
  // The worker gets copies of everything it uses.
  const auto future = TFuture<bool>::CreateAndQueue(
      [trial = std::move(trial), copy = *list, cancellationToken] {
        return EnumerationTrialIsSlow(trial(copy, cancellationToken));
      },
      cancellationToken);
  bool slow = true;
  switch (future->TryGetValue(kEnumerationTrialWaitMs, slow)) {
    case TTaskStatus::Completed:
      return slow;
    case TTaskStatus::Running:
      TDebugLog::LogMessage("ShouldEnumerateAsync timed out. Folder: " + displayPath);
      return true;
    default:
      return true;
  }
}

}  // namespace qel
