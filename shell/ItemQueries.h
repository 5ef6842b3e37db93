#pragma once
// Questions about items that may hang (a network share that does not
// answer, a slow namespace folder) asked on a worker thread with a time-out:
// the caller gets the answer when it came in time, else a pessimistic one,
// so trees, lists and the preview never freeze. A question that overran is
// cancelled, so one still waiting in the pool's queue never runs late. Also
// the small item tests that go with them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/threading/Future.h"
#include "core/threading/ThreadingTypes.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

// The pool the item questions run on, made on first use and kept.
[[nodiscard]] std::shared_ptr<IWorkerThreadPool> ItemQueryPool();

// What became of one question.
template <class T>
struct TItemQueryAnswer {
  TTaskStatus Status = TTaskStatus::Created;
  std::optional<T> Value;  // set only when the question completed in time
};

// Asks the question on the pool (the global pool when none is given) and
// waits about timeoutMs at most, looking every 40 ms (below 40 ms it looks
// once). A question that has not completed by then is cancelled: it does
// not start later, and a running one's answer is dropped.
template <class T>
TItemQueryAnswer<T> AskItemQuery(std::function<T()> question, const std::uint32_t timeoutMs,
                                 std::shared_ptr<ICancellationIndicator> cancellationIndicator,
                                 std::shared_ptr<IWorkerThreadPool> pool) {
  const std::shared_ptr<IFuture<T>> future =
      TFuture<T>::CreateAndQueue(std::move(question), std::move(cancellationIndicator), std::move(pool));
  TItemQueryAnswer<T> answer;
  T value{};
  answer.Status = future->TryGetValue(timeoutMs, value);
  if (answer.Status == TTaskStatus::Completed) {
    answer.Value = std::move(value);
  } else if (const auto terminatable = std::dynamic_pointer_cast<ITerminatable>(future)) {
    terminatable->Terminate();
  }
  return answer;
}

class TItemIdListHelper {
 public:
  TItemIdListHelper() = delete;

  // Reloads the item and answers whether it is invalid (true when it cannot
  // be reloaded); asked on the global pool; true when the time runs out.
  [[nodiscard]] static bool TryIsInvalid(const std::shared_ptr<IItemIdList>& item, std::uint32_t stopAfterMs,
                                         std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr);
  // The item's Reload; false, with finished false and a debug line, when the
  // time runs out.
  [[nodiscard]] static bool TryReload(const std::shared_ptr<IItemIdList>& item, std::uint32_t stopAfterMs,
                                      bool& finished,
                                      std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr);
  // HasSubFolders; false with finished false when the time runs out. A ".zip"
  // file is answered at once, without any question asked.
  [[nodiscard]] static bool TryHasSubFolders(const std::shared_ptr<IItemIdList>& item, std::uint32_t stopAfterMs,
                                             bool fileSystemOnly, bool& finished,
                                             std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr);
  // The item's special folder; SF_UNKNOWN with finished false when the time
  // runs out.
  [[nodiscard]] static TQelShellFolder TryGetSpecialFolder(
      const std::shared_ptr<IItemIdList>& item, std::uint32_t stopAfterMs, bool& finished,
      std::shared_ptr<ICancellationIndicator> cancellationIndicator = nullptr);

  // Whether the item's folder lists a folder (its shell folder is bound and
  // enumerated). A ".zip" file answers !fileSystemOnly; with fileSystemOnly
  // the item must be a file-system object or hold some.
  [[nodiscard]] static bool HasSubFolders(const std::shared_ptr<IItemIdList>& item, bool fileSystemOnly);
  [[nodiscard]] static bool IsNullOrInvalid(const std::shared_ptr<IItemIdList>& item);
  // A search-results location: with checkSelf the item itself when it is a
  // search folder (TQelSearchFolder) or its display path is a "search-ms:"
  // location; otherwise (or then) when the item lies below a search folder
  // or its first part names such a location.
  [[nodiscard]] static bool IsSearchResultsItem(const std::shared_ptr<IItemIdList>& item, bool checkSelf);
  // A folder that is also a stream (an archive such as a ZIP file).
  [[nodiscard]] static bool IsFileAndFolder(const std::shared_ptr<IItemIdList>& item);
  [[nodiscard]] static bool IsUNCPath(const std::shared_ptr<IItemIdList>& item);
  // The item's path lies on a network share (or names one).
  [[nodiscard]] static bool IsNetworkPath(const std::shared_ptr<IItemIdList>& item);
  // A UNC item when it is valid within the time-out; a path on a network
  // share when its file system answers a statistics query within the
  // time-out (asked on the item pool); any other item is reachable.
  [[nodiscard]] static bool IsNetworkPathReachable(const std::shared_ptr<IItemIdList>& item,
                                                   std::uint32_t timeoutMs,
                                                   std::shared_ptr<ICancellationIndicator> cancellationIndicator);
  // Folders kept in step with a cloud service have no counterpart here:
  // false, and none.
  [[nodiscard]] static bool IsSynchronizedCloudPath(const std::shared_ptr<IItemIdList>& item);
  [[nodiscard]] static std::vector<std::shared_ptr<IItemIdList>> GetSynchronizedCloudPaths();
  // Writes message, ": " and the item's verbose debug text ("-nil-" for none)
  // to the debug log.
  static void WriteDebugInfo(const std::shared_ptr<IItemIdList>& item, std::string_view message);
  // The line WriteDebugInfo writes.
  [[nodiscard]] static std::string DebugInfoLine(const std::shared_ptr<IItemIdList>& item,
                                                 std::string_view message);

  // Whether a folder should be enumerated in the background: false for none
  // or an invalid one, true for a search location, false for a folder that is
  // not slow, true for a slow UNC folder; otherwise a trial enumeration of at
  // most 101 entries on the global pool decides (10 ms or more per entry is
  // slow), true when it does not end within waitMs.
  [[nodiscard]] static bool ShouldEnumerateAsync(const std::shared_ptr<IItemIdList>& folder,
                                                 std::shared_ptr<ICancellationIndicator> cancellationIndicator,
                                                 std::uint32_t waitMs = 1000);

  // A search-results folder for the query over the scope
  // (TQelSearchFolder::Create). An empty query (after trimming) or a missing
  // or invalid scope gives an invalid item.
  [[nodiscard]] static std::shared_ptr<IItemIdList> CreateSearchFolder(std::string_view query,
                                                                       const std::shared_ptr<IItemIdList>& scope);
};

}  // namespace qel
