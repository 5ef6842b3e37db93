#pragma once
// The size of a folder, counted on a worker thread: its files' bytes, its
// files and its folders, the root folder included. Symbolic links are
// skipped unless they are followed; a followed link whose target lies in the
// tree already, or that leads to a folder or file counted before, is skipped
// too, so that links back into the tree neither loop nor count twice. The caller
// reads the figures in its OnWorkDone handler.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/threading/WorkItem.h"

namespace qel {

class TQelFolderSizeWorkItem : public TBasicWorkItem {
 public:
  // factor: carried for the caller (the sign with which it adds the result
  // to a running total); the work item does not use it.
  TQelFolderSizeWorkItem(std::string rootPath, std::int64_t tag,
                         std::shared_ptr<ICancellationIndicator> cancellationToken, bool recursive,
                         bool followSymbolicLinks, int factor = 1);

  void DoWork() override;

  [[nodiscard]] int Factor() const noexcept { return fFactor; }
  [[nodiscard]] const std::string& Path() const noexcept { return fRootPath; }
  [[nodiscard]] std::int64_t Size() const noexcept { return fSize.load(); }
  [[nodiscard]] std::int64_t FileCount() const noexcept { return fFileCount.load(); }
  [[nodiscard]] std::int64_t FolderCount() const noexcept { return fFolderCount.load(); }

 private:
  struct TScanState;
  void ScanTree(TScanState& state);

  const std::string fRootPath;
  const int fFactor;
  const bool fRecursive;
  const bool fFollowSymbolicLinks;
  std::atomic<std::int64_t> fSize{0};
  std::atomic<std::int64_t> fFileCount{0};
  std::atomic<std::int64_t> fFolderCount{0};
};

}  // namespace qel
