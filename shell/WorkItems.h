#pragma once
// Work items that compute, off the main thread, what the shell controls show
// per entry and may be slow to get: icon indexes, a fully resolved item, the
// space of a drive. DoWork runs on a pool thread; the result reaches the
// viewer on the main thread unless the item was terminated or cancelled
// first. Terminate drops the viewers, so a control that goes away terminates
// its pending items and nothing reaches it afterwards.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/threading/WorkItem.h"
#include "shell/ItemIdListTypes.h"
#include "shell/WorkItemViewers.h"

namespace qel {

class TIconWorkItem : public TBasicWorkItem {
 public:
  // The item is parsed from the path on the worker thread.
  TIconWorkItem(std::string path, TQelIconTypes iconTypes, std::weak_ptr<IIconViewer> iconViewer, std::int64_t tag,
                std::shared_ptr<ICancellationIndicator> cancellationToken,
                std::weak_ptr<IItemIdListViewer> itemIdListViewer = {});
  TIconWorkItem(std::shared_ptr<IItemIdList> absoluteItemIdList, TQelIconTypes iconTypes,
                std::weak_ptr<IIconViewer> iconViewer, std::int64_t tag,
                std::shared_ptr<ICancellationIndicator> cancellationToken,
                std::weak_ptr<IItemIdListViewer> itemIdListViewer = {});

  void DoWork() override;
  void Terminate() override;

 protected:
  void WorkDone() override;

 private:
  std::mutex fViewerLock;
  std::weak_ptr<IIconViewer> fIconViewer;
  std::weak_ptr<IItemIdListViewer> fItemIdListViewer;
  const TQelIconTypes fIconTypes;
  const std::string fPath;
  std::shared_ptr<IItemIdList> fItem;
  int fNormalIndex = -1;
  int fSelectedIndex = -1;
  int fOverlayIndex = -1;
};

// Resolves an item fully on the worker thread and loads the properties the
// lists show. checkIfExists: an item made from a local or network path whose
// file is gone becomes the null item.
class TQelItemIdListWorkItem : public TBasicWorkItem, public virtual IItemIdListWorkItem {
 public:
  TQelItemIdListWorkItem(std::string path, std::weak_ptr<IItemIdListViewer> viewer, std::int64_t tag,
                         std::shared_ptr<ICancellationIndicator> cancellationToken, bool checkIfExists = false);
  TQelItemIdListWorkItem(std::shared_ptr<IItemIdList> itemIdList, std::weak_ptr<IItemIdListViewer> viewer,
                         std::int64_t tag, std::shared_ptr<ICancellationIndicator> cancellationToken,
                         bool checkIfExists = false);

  [[nodiscard]] bool CheckIfExists() const noexcept { return fCheckIfExists; }
  [[nodiscard]] std::string Path() const override { return fPath; }
  // Set while DoWork runs; read on the main thread once it has finished.
  [[nodiscard]] std::shared_ptr<IItemIdList> ItemIdList() const override;

  void DoWork() override;
  void Terminate() override;

 protected:
  void WorkDone() override;

 private:
  mutable std::mutex fLock;
  std::weak_ptr<IItemIdListViewer> fViewer;
  const std::string fPath;
  std::shared_ptr<IItemIdList> fItem;
  const bool fCheckIfExists;
};

class TCalculateSpaceWorkItem : public TBasicWorkItem {
 public:
  // The item, when given, answers for volumes that the file system cannot
  // tell about (its volume properties).
  TCalculateSpaceWorkItem(std::string path, std::weak_ptr<IDiskSpaceViewer> viewer, std::int64_t tag,
                          std::shared_ptr<ICancellationIndicator> cancellationToken,
                          std::shared_ptr<IItemIdList> itemIdList = nullptr);

  // The size of the file system that holds the path and the space free to
  // the caller; both -1 when it cannot be examined within a bounded time.
  static void CalculateDriveSpace(const std::string& path, std::int64_t& totalSpace, std::int64_t& freeSpace);

  void DoWork() override;
  void Terminate() override;

  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }
  [[nodiscard]] std::int64_t TotalSpace() const noexcept { return fTotalSpace; }
  [[nodiscard]] std::int64_t FreeSpace() const noexcept { return fFreeSpace; }

 protected:
  void WorkDone() override;
  void SetSpace(std::int64_t totalSpace, std::int64_t freeSpace) noexcept {
    fTotalSpace = totalSpace;
    fFreeSpace = freeSpace;
  }

 private:
  std::mutex fViewerLock;
  std::weak_ptr<IDiskSpaceViewer> fViewer;
  const std::string fPath;
  const std::shared_ptr<IItemIdList> fItem;
  std::int64_t fTotalSpace = -1;
  std::int64_t fFreeSpace = -1;
};

}  // namespace qel
