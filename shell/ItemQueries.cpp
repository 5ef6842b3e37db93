/*
 * Answers questions about shell items, many of which can block on a slow drive or network. The Try
 * methods hand the blocking call to a worker pool, wait for a limited time and replace a missing
 * answer with a fixed one; where there is a "finished" result, it tells a real answer from that
 * replacement. Looking for subfolders and timing a trial enumeration both bind the item's shell
 * folder from the desktop and list its children. Other methods look at paths and attributes on the
 * caller's own thread.
 */
#include "shell/ItemQueries.h"

#include <mutex>

#include "core/DebugInfo.h"
#include "core/ShellErrors.h"
#include "core/logging/DebugLog.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "core/threading/WorkerPool.h"
#include "platform/VolumeStatistics.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/QelItemIdList.h"
#include "shell/SearchFolder.h"
#include "shell/ShellFolder.h"

namespace qel {
namespace {

// The trial enumeration reads this many entries at most.
constexpr std::size_t kItemQueriesTrialEntries = 101;
// A trial that takes this long per entry marks the folder as slow.
constexpr std::int64_t kItemQueriesSlowMsPerEntry = 10;

// Goes by the name alone and never by the content.
bool ItemQueriesIsZip(const std::shared_ptr<IItemIdList>& item) { return HasFileExtension(item->Name(), ".zip"); }

// The item's own shell folder, bound from the desktop; nullptr when it
// cannot be bound.
std::shared_ptr<IShellFolder> ItemQueriesBindFolder(const std::shared_ptr<IItemIdList>& item) {
  const TItemIdList* const list = item->WindowsPointer();
  if (list == nullptr) return nullptr;
  auto desktop = std::dynamic_pointer_cast<IShellFolder>(GetDesktopFolder());
  // The desktop is the root from which the others are bound, so it is returned as it is. A missing
  // desktop leaves through the same line as nullptr.
  if (!desktop || list->IsDesktop()) return desktop;
  std::shared_ptr<IShellFolder> folder;
  if (desktop->BindToObject(*list, folder) < 0) return nullptr;
  return folder;
}

// The trial enumeration's verdict: slow when it read entries at 10 ms or
// more each.
bool ItemQueriesTrialIsSlow(const std::shared_ptr<IItemIdList>& folder) {
  // Started before the binding, so a folder that is slow to open counts as slow too.
  const auto started = std::chrono::steady_clock::now();
  std::vector<TItemIdList> children;
  try {
    const std::shared_ptr<IShellFolder> shellFolder = ItemQueriesBindFolder(folder);
    // Thrown to share the handling below with a failed enumeration: a line in the log and no
    // children.
    if (!shellFolder) throw EPaneviewError(static_cast<std::uint32_t>(E_FAIL));
    CheckShellResult(shellFolder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children));
  } catch (const EPaneviewError&) {
    TDebugLog::LogMessage("ShouldEnumerateAsync: Unable to enumerate: " + folder->DisplayPath());
    children.clear();
  }
  const std::size_t entries = std::min(children.size(), kItemQueriesTrialEntries);
  // Keeps the division below from dividing by zero. A folder that is empty or could not be read is
  // not called slow.
  if (entries == 0) return false;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  // Whole-number division drops the rest: 20 entries in 199 ms give 9 and pass as fast, in 200 ms
  // they give 10 and count as slow.
  return elapsed / static_cast<std::int64_t>(entries) >= kItemQueriesSlowMsPerEntry;
}

}  // namespace

std::shared_ptr<IWorkerThreadPool> ItemQueryPool() {
  // The pool is made at the first call; call_once lets threads that arrive together wait for the
  // same one.
  static std::once_flag made;
  static std::shared_ptr<IWorkerThreadPool> pool;
  std::call_once(made, [] { pool = TWorkerPool::CreateInstance(TWorkerPoolConfig::Create()); });
  return pool;
}

bool TItemIdListHelper::TryIsInvalid(const std::shared_ptr<IItemIdList>& item, const std::uint32_t stopAfterMs,
                                     std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  if (!item) return true;
  // The lambda holds its own shared pointer, so the item stays alive even if the query runs on
  // after the caller has stopped waiting. A reload comes first, so that validity is judged on
  // fresh data.
  const auto answer = AskItemQuery<bool>([item] { return !item->Reload() || item->IsInvalid(); }, stopAfterMs,
                                         std::move(cancellationIndicator), TWorkerPool::GlobalInstance());
  // No answer in time counts as invalid, so a caller does not go on with an item that may block
  // again.
  return answer.Value.value_or(true);
}

bool TItemIdListHelper::TryReload(const std::shared_ptr<IItemIdList>& item, const std::uint32_t stopAfterMs,
                                  bool& finished, std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  // Set before the first return, so the caller finds a defined value on every path.
  finished = false;
  if (!item) return false;
  const auto answer = AskItemQuery<bool>([item] { return item->Reload(); }, stopAfterMs,
                                         std::move(cancellationIndicator), ItemQueryPool());
  // Tells a reload that failed (finished, false) from one that gave no answer (not finished,
  // false).
  finished = answer.Value.has_value();
  if (!finished) WriteDebugInfo(item, "ItemIdList.Reload timed out.");
  return answer.Value.value_or(false);
}

bool TItemIdListHelper::TryHasSubFolders(const std::shared_ptr<IItemIdList>& item, const std::uint32_t stopAfterMs,
                                         const bool fileSystemOnly, bool& finished,
                                         std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  finished = false;
  if (!item) return false;
  // Decided by name without a worker, so it cannot time out. An archive counts as having
  // subfolders unless only those of the file system are wanted.
  if (ItemQueriesIsZip(item)) {
    finished = true;
    return !fileSystemOnly;
  }
  const auto answer = AskItemQuery<bool>([item, fileSystemOnly] { return HasSubFolders(item, fileSystemOnly); },
                                         stopAfterMs, std::move(cancellationIndicator), ItemQueryPool());
  finished = answer.Value.has_value();
  return answer.Value.value_or(false);
}

TQelShellFolder TItemIdListHelper::TryGetSpecialFolder(const std::shared_ptr<IItemIdList>& item,
                                                       const std::uint32_t stopAfterMs, bool& finished,
                                                       std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  finished = false;
  if (!item) return TQelShellFolder::SF_UNKNOWN;
  const auto answer = AskItemQuery<TQelShellFolder>([item] { return item->SpecialFolder(); }, stopAfterMs,
                                                    std::move(cancellationIndicator), ItemQueryPool());
  // SF_UNKNOWN can be a real answer as well as the fallback; only this flag tells which.
  finished = answer.Value.has_value();
  return answer.Value.value_or(TQelShellFolder::SF_UNKNOWN);
}

// Runs on the calling thread and can block while it enumerates; TryHasSubFolders is the form with
// a time limit. The tests that need no enumeration come first.
bool TItemIdListHelper::HasSubFolders(const std::shared_ptr<IItemIdList>& item, const bool fileSystemOnly) {
  if (IsNullOrInvalid(item)) return false;
  if (ItemQueriesIsZip(item)) return !fileSystemOnly;
  if (fileSystemOnly && !item->HasAttributes(SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) return false;
  const std::shared_ptr<IShellFolder> folder = ItemQueriesBindFolder(item);
  if (!folder) return false;
  std::vector<TItemIdList> children;
  // The code must be exactly S_OK; another success code such as S_FALSE counts as no subfolders.
  return folder->EnumObjects(SHCONTF_FOLDERS, children) == S_OK && !children.empty();
}

bool TItemIdListHelper::IsSearchResultsItem(const std::shared_ptr<IItemIdList>& item, const bool checkSelf) {
  if (!item) return false;
  // A search folder of the program's own is known by its list at once.
  const TItemIdList* const list = item->WindowsPointer();
  // A list of depth 1 is the search folder itself and counts here only with checkSelf; deeper
  // lists are items inside it.
  if (list != nullptr && IsSearchFolderList(*list) && (checkSelf || list->Depth() > 1)) return true;
  if (checkSelf && IsSearchMsPath(item->DisplayPath())) return true;
  if (item->Depth() < 1) return false;
  // An item at any depth below a search folder is recognised by its topmost element. Depth 0 has
  // no such element and has returned above.
  const std::shared_ptr<IItemIdList> first = item->GetStartItemIdList(1);
  return first && IsSearchMsPath(first->DisplayPath());
}

bool TItemIdListHelper::IsNullOrInvalid(const std::shared_ptr<IItemIdList>& item) {
  return !item || item->IsInvalid();
}

bool TItemIdListHelper::IsFileAndFolder(const std::shared_ptr<IItemIdList>& item) {
  // A folder that also has a stream is a file that can be opened like a folder, as an archive can.
  return item && item->IsFolder() && item->HasAttributes(SFGAO_STREAM);
}

bool TItemIdListHelper::IsUNCPath(const std::shared_ptr<IItemIdList>& item) {
  if (!item) return false;
  const std::string path = item->Path();
  return path.size() > 1 && path.starts_with("\\\\");
}

bool TItemIdListHelper::IsNetworkPath(const std::shared_ptr<IItemIdList>& item) {
  // The qualifier is needed: inside the class, the plain name finds this method and hides the free
  // function.
  return item && qel::IsNetworkPath(item->Path());
}

bool TItemIdListHelper::IsNetworkPathReachable(const std::shared_ptr<IItemIdList>& item,
                                               const std::uint32_t timeoutMs,
                                               std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  // No item means nothing to wait for, so it counts as reachable, as local paths do below.
  if (!item) return true;
  if (IsUNCPath(item)) return !TryIsInvalid(item, timeoutMs, std::move(cancellationIndicator));
  if (!IsNetworkPath(item)) return true;
  // The path is copied on the caller's thread, so the worker needs no item. Asking for the
  // statistics makes the file system respond, which is the actual test.
  const auto answer = AskItemQuery<bool>(
      [path = item->Path()] { return platform::QueryFileSystemStatistics(path).has_value(); }, timeoutMs,
      std::move(cancellationIndicator), ItemQueryPool());
  // A share that does not answer in time counts as unreachable.
  return answer.Value.value_or(false);
}

// No path counts as synchronized, and the list of such paths below is empty to match.
bool TItemIdListHelper::IsSynchronizedCloudPath(const std::shared_ptr<IItemIdList>& /*item*/) { return false; }

std::vector<std::shared_ptr<IItemIdList>> TItemIdListHelper::GetSynchronizedCloudPaths() { return {}; }

std::string TItemIdListHelper::DebugInfoLine(const std::shared_ptr<IItemIdList>& item,
                                             const std::string_view message) {
  std::string text;
  if (!item)
    text = "-nil-";
  else if (const auto info = std::dynamic_pointer_cast<IHasDebugInfo>(item))
    text = info->GetInfo(TItemIdListInfoLevel::Verbose);
  // A missing item gives "message: -nil-"; an item without debug information leaves nothing after
  // the colon.
  return std::string(message) + ": " + text;
}

void TItemIdListHelper::WriteDebugInfo(const std::shared_ptr<IItemIdList>& item, const std::string_view message) {
  TDebugLog::LogMessage(DebugInfoLine(item, message));
}

// Goes from cheap to costly: the paths and the item's own slow flag settle most cases, and only a
// slow item that is no network path gets a timed trial.
bool TItemIdListHelper::ShouldEnumerateAsync(const std::shared_ptr<IItemIdList>& folder,
                                             std::shared_ptr<ICancellationIndicator> cancellationIndicator,
                                             const std::uint32_t waitMs) {
  if (IsNullOrInvalid(folder)) return false;
  const std::string displayPath = folder->DisplayPath();
  if (IsSearchMsPath(displayPath)) return true;
  if (!folder->IsSlow()) return false;
  if (qel::IsUNCPath(displayPath) || IsUncServer(displayPath)) return true;
  const auto answer = AskItemQuery<bool>([folder] { return ItemQueriesTrialIsSlow(folder); }, waitMs,
                                         std::move(cancellationIndicator), TWorkerPool::GlobalInstance());
  if (answer.Value) return *answer.Value;
  // Only a trial that is still running is logged as a timeout; one that ended without a value, for
  // instance by cancelling, is not.
  if (answer.Status == TTaskStatus::Running) WriteDebugInfo(folder, "ShouldEnumerateAsync timed out.");
  // Without a verdict the folder is treated as slow, since enumerating it directly could block the
  // caller.
  return true;
}

std::shared_ptr<IItemIdList> TItemIdListHelper::CreateSearchFolder(const std::string_view query,
                                                                   const std::shared_ptr<IItemIdList>& scope) {
  return TQelSearchFolder::Create(query, scope);
}

}  // namespace qel
