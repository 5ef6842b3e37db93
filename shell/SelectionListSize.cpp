// The totals of a ticked file or folder tree.
#include <set>
#include <utility>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "shell/SelectionList.h"

namespace qel {

namespace {

using TSelSizeFolderId = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

bool SelSizeCancelled(const ICancellationIndicator* cancel) {
  return cancel != nullptr && cancel->IsCancellationRequested();
}

}  // namespace

TSelectionSizeTotals CalculateSelectionSize(const std::string& root, const bool followLinks,
                                            const ICancellationIndicator* cancel) {
  TSelectionSizeTotals totals;
  platform::TFileStatus status;
  if (platform::QueryFileStatus(root, followLinks, status) != 0) return totals;
  if (!status.IsFolder()) {
    if (status.IsRegular()) {
      totals.Size = static_cast<std::int64_t>(status.Size);
      totals.FileCount = 1;
    }
    return totals;
  }
  std::set<TSelSizeFolderId> visited{{status.Device, status.Inode}};
  std::vector<std::string> pending{root};
  while (!pending.empty() && !SelSizeCancelled(cancel)) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    ++totals.FolderCount;
    platform::TDirectoryHandle handle;
    if (handle.Open(folder, followLinks) != 0) continue;  // unreadable: counted, not entered
    platform::TDirectoryReader reader(handle.Get());
    platform::TDirectoryEntry entry;
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    while (reader.Next(entry) == 0) {
      platform::TFileStatus entryStatus;
      if (platform::QueryFileStatusAt(handle.Get(), entry.Name, entryStatus) != 0) continue;  // vanished
      if (entryStatus.IsSymbolicLink()) {
        if (!followLinks) continue;
        // Counted as its target; a dangling link counts as nothing.
        if (platform::QueryFileStatus(prefix + entry.Name, true, entryStatus) != 0) continue;
      }
      if (entryStatus.IsFolder()) {
        // Entered once, however many links lead to it.
        if (visited.insert({entryStatus.Device, entryStatus.Inode}).second) pending.push_back(prefix + entry.Name);
      } else if (entryStatus.IsRegular()) {
        totals.Size += static_cast<std::int64_t>(entryStatus.Size);
        ++totals.FileCount;
      }
    }
  }
  return totals;
}

}  // namespace qel
