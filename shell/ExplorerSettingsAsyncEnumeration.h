#pragma once
// Whether a folder is slow enough that the shell controls enumerate it in
// the background: search results always are, folders the shell does not
// mark slow never are, slow network folders always are, and other slow
// folders are tried: a trial enumeration on the global worker pool, given a
// second, decides by the time it takes per item.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/threading/ThreadingTypes.h"
#include "shell/ItemIdList.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

// The most items a trial reads, and the time it may take before the folder
// counts as slow.
inline constexpr int kEnumerationTrialItems = 101;
inline constexpr std::uint32_t kEnumerationTrialWaitMs = 1000;

// What a trial found: the items read and how long that took.
struct TEnumerationTrialResult {
  int Items = 0;
  std::chrono::milliseconds Elapsed{0};
};
// A trial over a copy of the folder's list, run on a worker thread; it
// touches nothing the caller holds.
using TEnumerationTrial = std::function<TEnumerationTrialResult(const TItemIdList& folder,
                                                                const std::shared_ptr<ICancellationIndicator>& cancel)>;
// Installs the trial; an empty function brings the default back, which
// reads the folder through the shell folder layer.
void SetEnumerationTrial(TEnumerationTrial trial);

// The verdict of a trial: slow when it read something and took 10 ms or
// more per item.
[[nodiscard]] bool EnumerationTrialIsSlow(const TEnumerationTrialResult& result) noexcept;
// A display path of search results ("search-ms:", quotes and leading blanks
// ignored, letter case too).
[[nodiscard]] bool IsSearchResultsPath(std::string_view displayPath);

// What the decision asks of a valid folder. List is borrowed for the call.
struct TEnumerationFolderFacts {
  std::string DisplayPath;
  bool IsSlow = false;
  const TItemIdList* List = nullptr;
};
// The decision over what a valid folder answered; no list means not slow.
[[nodiscard]] bool DecideEnumerateAsync(const TEnumerationFolderFacts& folder,
                                        const std::shared_ptr<ICancellationIndicator>& cancellationToken);

// A missing or invalid folder is not enumerated in the background.
[[nodiscard]] bool ShouldEnumerateAsync(const std::shared_ptr<IItemIdList>& folder,
                                        const std::shared_ptr<ICancellationIndicator>& cancellationToken);

}  // namespace qel
