/*
 * Finds icon indexes, resolves paths to items and measures the space of volumes away from the main
 * thread. In each work item DoWork leaves its results in fields and WorkDone passes them to a
 * viewer that is held weakly. Terminate clears the viewer under the lock that WorkDone takes to
 * turn it into a shared pointer; the viewer itself is called with no lock held. A viewer that is
 * gone or a Canceled status means that nothing is delivered. The icon item can also report the
 * item it resolved, wrapped in a TQelItemIdListWorkItem.
 */
#include "shell/WorkItems.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>

#include "columns/ShellColumns.h"
#include "core/paths/ShellPaths.h"
#include "enumerators/VolumeSpaceQuery.h"
#include "platform/VolumeStatistics.h"
#include "shell/DriveChecks.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// How long a space query may take before the drive counts as unreadable; a
// hung network mount keeps one pool worker, not this one.
constexpr std::chrono::milliseconds kWorkItemSpaceQueryTimeout{5000};

// Reads a volume figure from an item's property; -1 when it is missing or does not fit. A value of
// 2^63, one more than INT64_MAX, would turn negative in the cast, so it gives -1 instead.
std::int64_t WorkItemVolumeValue(const std::shared_ptr<IItemIdList>& item, const TShellColumnId& column) {
  const std::optional<std::uint64_t> value = item->GetPropertyValue(column).AsUInt64();
  if (!value || *value > static_cast<std::uint64_t>(INT64_MAX)) return -1;
  return static_cast<std::int64_t>(*value);
}

}  // namespace

// ---- TIconWorkItem

TIconWorkItem::TIconWorkItem(std::string path, const TQelIconTypes iconTypes, std::weak_ptr<IIconViewer> iconViewer,
                             const std::int64_t tag, std::shared_ptr<ICancellationIndicator> cancellationToken,
                             std::weak_ptr<IItemIdListViewer> itemIdListViewer)
    : TBasicWorkItem(std::move(cancellationToken)),
      fIconViewer(std::move(iconViewer)),
      fItemIdListViewer(std::move(itemIdListViewer)),
      fIconTypes(iconTypes),
      fPath(std::move(path)) {
  SetTag(tag);
}

// Delegates with an empty path: DoWork then has nothing to parse and uses the item handed in, or
// stops at once when that is null.
TIconWorkItem::TIconWorkItem(std::shared_ptr<IItemIdList> absoluteItemIdList, const TQelIconTypes iconTypes,
                             std::weak_ptr<IIconViewer> iconViewer, const std::int64_t tag,
                             std::shared_ptr<ICancellationIndicator> cancellationToken,
                             std::weak_ptr<IItemIdListViewer> itemIdListViewer)
    : TIconWorkItem(std::string(), iconTypes, std::move(iconViewer), tag, std::move(cancellationToken),
                    std::move(itemIdListViewer)) {
  fItem = std::move(absoluteItemIdList);
}

void TIconWorkItem::DoWork() {
  if (!fItem && !fPath.empty()) fItem = TQelItemIdList::Parse(fPath);
  // The indexes keep their initial values here, and WorkDone still reports them for the types
  // asked for.
  if (!fItem) return;
  if (fIconTypes.Contains(TQelIconType::itSelected))
    fSelectedIndex = SystemIconIndexOfItem(fItem, TQelImageListSize::si_Small, true);
  if (fIconTypes.Contains(TQelIconType::itNormal))
    fNormalIndex = SystemIconIndexOfItem(fItem, TQelImageListSize::si_Small, false);
  if (fIconTypes.Contains(TQelIconType::itOverlay)) {
    // An exception that left DoWork would cost the viewer the normal and selected indexes found
    // above as well; caught here, it costs only the overlay, reported as -1.
    try {
      TPaneview paneview(fItem);
      fOverlayIndex = paneview.GetOverlayIndex();
    } catch (const std::exception&) {
      fOverlayIndex = -1;
    }
  }
}

void TIconWorkItem::Terminate() {
  {
    std::lock_guard lock(fViewerLock);
    fIconViewer.reset();
    fItemIdListViewer.reset();
  }
  TBasicWorkItem::Terminate();
}

void TIconWorkItem::WorkDone() {
  std::shared_ptr<IIconViewer> iconViewer;
  std::shared_ptr<IItemIdListViewer> itemIdListViewer;
  {
    std::lock_guard lock(fViewerLock);
    iconViewer = fIconViewer.lock();
    itemIdListViewer = fItemIdListViewer.lock();
  }
  // The icon viewer decides for both: once it is gone, the resolved item is not reported either,
  // even if its own viewer is still alive.
  if (!iconViewer || GetStatus() == TTaskStatus::Canceled) return;
  if (itemIdListViewer && fItem && fItem->IsResolved()) {
    // Only a carrier for the result: it is not queued here, but lets the viewer read the item and
    // the tag in the same way as from a work item that did the resolving itself. The viewer gets
    // it before the icon indexes.
    const auto resolved = New<TQelItemIdListWorkItem>(fItem, itemIdListViewer, GetTag(), CancellationIndicator());
    itemIdListViewer->SetResolvedItemIdList(resolved);
  }
  if (fIconTypes.Contains(TQelIconType::itNormal))
    iconViewer->SetIconIndex(fNormalIndex, TQelIconType::itNormal, GetTag());
  if (fIconTypes.Contains(TQelIconType::itSelected))
    iconViewer->SetIconIndex(fSelectedIndex, TQelIconType::itSelected, GetTag());
  if (fIconTypes.Contains(TQelIconType::itOverlay))
    iconViewer->SetIconIndex(fOverlayIndex, TQelIconType::itOverlay, GetTag());
}

// ---- TQelItemIdListWorkItem

TQelItemIdListWorkItem::TQelItemIdListWorkItem(std::string path, std::weak_ptr<IItemIdListViewer> viewer,
                                               const std::int64_t tag,
                                               std::shared_ptr<ICancellationIndicator> cancellationToken,
                                               const bool checkIfExists)
    : TBasicWorkItem(std::move(cancellationToken)),
      fViewer(std::move(viewer)),
      fPath(std::move(path)),
      fCheckIfExists(checkIfExists) {
  SetTag(tag);
}

TQelItemIdListWorkItem::TQelItemIdListWorkItem(std::shared_ptr<IItemIdList> itemIdList,
                                               std::weak_ptr<IItemIdListViewer> viewer, const std::int64_t tag,
                                               std::shared_ptr<ICancellationIndicator> cancellationToken,
                                               const bool checkIfExists)
    : TQelItemIdListWorkItem(std::string(), std::move(viewer), tag, std::move(cancellationToken), checkIfExists) {
  fItem = std::move(itemIdList);
}

// Locked because DoWork replaces fItem on a worker thread; the returned pointer keeps its item
// alive even if that happens right afterwards.
std::shared_ptr<IItemIdList> TQelItemIdListWorkItem::ItemIdList() const {
  std::lock_guard lock(fLock);
  return fItem;
}

void TQelItemIdListWorkItem::DoWork() {
  // When the wait reports false the work is given up, and fItem stays as the constructor left it.
  if (!WaitWhilePaused()) return;
  std::shared_ptr<IItemIdList> item = ItemIdList();
  if (!item) item = TQelItemIdList::Parse(fPath);
  if (item && !item->IsInvalid()) {
    // Loads the properties the lists show, here rather than on the main thread.
    const std::array<TShellColumnId, 4> columns{TShellColumns::ElementType(), TShellColumns::Size(),
                                                TShellColumns::FreeSize(), TShellColumns::Name()};
    (void)item->GetShellInformation(columns, false);
  }
  // Only a work item made from a path asks the file system: an item handed
  // in stays as it is.
  if (fCheckIfExists && item && IsDriveOrUNCPath(fPath)) {
    // An item without a path of its own is not tested and stays. One whose path does not exist is
    // replaced by NullItem(), so the viewer can still be told the outcome.
    const std::string itemPath = item->Path();
    if (!itemPath.empty() && !PathExists(itemPath)) item = TQelItemIdList::NullItem();
  }
  // The work above ran on a local pointer, so neither Terminate nor ItemIdList() had to wait for
  // the file system; readers see the earlier item or the finished one, nothing between.
  std::lock_guard lock(fLock);
  fItem = std::move(item);
}

void TQelItemIdListWorkItem::Terminate() {
  {
    std::lock_guard lock(fLock);
    fViewer.reset();
  }
  TBasicWorkItem::Terminate();
}

void TQelItemIdListWorkItem::WorkDone() {
  std::shared_ptr<IItemIdListViewer> viewer;
  {
    std::lock_guard lock(fLock);
    viewer = fViewer.lock();
  }
  if (!viewer || GetStatus() == TTaskStatus::Canceled) return;
  // Hands over the work item itself, so the viewer may keep it and read the results later.
  viewer->SetResolvedItemIdList(std::dynamic_pointer_cast<IItemIdListWorkItem>(shared_from_this()));
}

// ---- TCalculateSpaceWorkItem

TCalculateSpaceWorkItem::TCalculateSpaceWorkItem(std::string path, std::weak_ptr<IDiskSpaceViewer> viewer,
                                                 const std::int64_t tag,
                                                 std::shared_ptr<ICancellationIndicator> cancellationToken,
                                                 std::shared_ptr<IItemIdList> itemIdList)
    : TBasicWorkItem(std::move(cancellationToken)),
      fViewer(std::move(viewer)),
      fPath(std::move(path)),
      fItem(std::move(itemIdList)) {
  SetTag(tag);
}

// Sets both figures to -1 first, so that an empty path, or a query without an answer within the
// 5000 ms, leaves them that way.
void TCalculateSpaceWorkItem::CalculateDriveSpace(const std::string& path, std::int64_t& totalSpace,
                                                  std::int64_t& freeSpace) {
  totalSpace = -1;
  freeSpace = -1;
  if (path.empty()) return;
  // The lambda holds its own copy of the path, because a query that hangs can go on after this
  // call has timed out and the caller's string is gone.
  TVolumeSpaceQuery query([path] {
    TVolumeSpace space;
    if (const auto statistics = platform::QueryFileSystemStatistics(path)) {
      space.TotalBytes = static_cast<std::int64_t>(statistics->TotalBytes);
      space.FreeBytes = static_cast<std::int64_t>(statistics->AvailableBytes);
    }
    return space;
  });
  if (const std::optional<TVolumeSpace> space = query.Ask(kWorkItemSpaceQueryTimeout)) {
    totalSpace = space->TotalBytes;
    freeSpace = space->FreeBytes;
  }
}

void TCalculateSpaceWorkItem::DoWork() {
  std::int64_t total = -1;
  std::int64_t free = -1;
  CalculateDriveSpace(fPath, total, free);
  // Only the total is tested, but both figures are replaced, so they come from one source. If the
  // item gives a total of 1000 and no free space, the result is 1000 and -1.
  if (total == -1 && fItem) {
    total = WorkItemVolumeValue(fItem, TShellColumns::Volume_TotalSpace());
    free = WorkItemVolumeValue(fItem, TShellColumns::Volume_FreeSpace());
  }
  SetSpace(total, free);
}

void TCalculateSpaceWorkItem::Terminate() {
  {
    std::lock_guard lock(fViewerLock);
    fViewer.reset();
  }
  TBasicWorkItem::Terminate();
}

void TCalculateSpaceWorkItem::WorkDone() {
  std::shared_ptr<IDiskSpaceViewer> viewer;
  {
    std::lock_guard lock(fViewerLock);
    viewer = fViewer.lock();
  }
  // Unreadable figures are no reason to stay silent: the viewer is called with -1, and can tell a
  // failed query from one still running.
  if (!viewer || GetStatus() == TTaskStatus::Canceled) return;
  viewer->SetDiskSpace(fPath, fTotalSpace, fFreeSpace);
}

}  // namespace qel
