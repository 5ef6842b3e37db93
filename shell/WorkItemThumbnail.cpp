#include "shell/WorkItemThumbnail.h"

#include <mutex>
#include <utility>

namespace qel {

namespace {

std::mutex gThumbnailSourceLock;
TThumbnailBitmapSource gThumbnailSource;

TThumbnailBitmapSource ThumbnailWorkItemSource() {
  const std::lock_guard lock(gThumbnailSourceLock);
  return gThumbnailSource;
}

}  // namespace

void SetThumbnailBitmapSource(TThumbnailBitmapSource source) {
  const std::lock_guard lock(gThumbnailSourceLock);
  gThumbnailSource = std::move(source);
}

TThumbnailWorkItem::TThumbnailWorkItem(std::shared_ptr<IItemIdList> absoluteItemIdList,
                                       const TThumbnailWorkRequest request, std::weak_ptr<IThumbnailViewer> viewer,
                                       const int index, const std::int64_t tag,
                                       std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TBasicWorkItem(std::move(cancellationToken)),
      fViewer(std::move(viewer)),
      fItem(std::move(absoluteItemIdList)),
      fRequest(request),
      fIndex(index) {
  SetTag(tag);
}

void TThumbnailWorkItem::DoWork() {
  if (!fItem) return;
  if (const TThumbnailBitmapSource source = ThumbnailWorkItemSource())
    fBitmap = source(fItem, fRequest, std::dynamic_pointer_cast<ICancellationIndicator>(shared_from_this()));
}

void TThumbnailWorkItem::Terminate() {
  {
    const std::lock_guard lock(fViewerLock);
    fViewer.reset();
  }
  TBasicWorkItem::Terminate();
}

void TThumbnailWorkItem::WorkDone() {
  std::shared_ptr<IThumbnailViewer> viewer;
  {
    const std::lock_guard lock(fViewerLock);
    viewer = fViewer.lock();
  }
  // The item keeps no copy: the viewer owns what it was given.
  QImage bitmap = std::exchange(fBitmap, QImage());
  if (!viewer || GetStatus() == TTaskStatus::Canceled) return;
  viewer->SetThumbnailBitmap(std::move(bitmap), fIndex, GetTag());
}

}  // namespace qel
