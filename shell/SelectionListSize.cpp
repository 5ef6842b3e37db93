// The totals of a ticked file or folder tree, counted by the folder-size
// work item on the calling thread.
#include "platform/FileSystem.h"
#include "shell/SelectionList.h"
#include "shell/WorkItemFolderSize.h"

namespace qel {

TSelectionSizeTotals SelectionFileTotals(const std::string& path, const bool followLinks) {
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, followLinks, status) != 0 || !status.IsRegular()) return {};
  return {static_cast<std::int64_t>(status.Size), 1, 0};
}

TSelectionSizeTotals CalculateSelectionSize(const std::string& root, const bool followLinks,
                                            std::shared_ptr<ICancellationIndicator> cancel) {
  TQelFolderSizeWorkItem counter(root, 0, std::move(cancel), true, followLinks);
  counter.DoWork();
  return {counter.Size(), counter.FileCount(), counter.FolderCount()};
}

}  // namespace qel
