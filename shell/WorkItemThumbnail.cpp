/*
 * Makes one thumbnail on a worker thread and hands it to its viewer. DoWork asks the installed
 * source, or the extractor when none is installed, and leaves the image in fBitmap; WorkDone moves
 * it out and passes it on with the index and tag. The source is process-wide state behind one
 * mutex, while each item guards its weak viewer pointer with a lock of its own, because Terminate
 * may clear it while WorkDone reads it.
 */
#include "shell/WorkItemThumbnail.h"

#include <mutex>
#include <utility>

#include "shell/Thumbnail.h"

namespace qel {

namespace {

std::mutex gThumbnailSourceLock;
TThumbnailBitmapSource gThumbnailSource;

// The thumbnail extractor: the cache, Qt's image readers, the thumbnailers.
QImage ThumbnailWorkItemExtract(const std::shared_ptr<IItemIdList>& item, const TThumbnailWorkRequest& request,
                                const std::shared_ptr<ICancellationIndicator>& cancellation) {
  TThumbnailOptions options;
  options.Size = QSize(request.Width, request.Height);
  options.IconInstead = request.IconInstead;
  options.CachedOnly = request.CachedOnly;
  options.BackgroundColor = request.BackgroundColor;
  return TQelThumbnailExtractor::GetThumbnailBitmap(item, options, cancellation);
}

// Returns a copy, so the lock is free again while the source runs and a slow extraction does not
// hold up SetThumbnailBitmapSource.
TThumbnailBitmapSource ThumbnailWorkItemSource() {
  const std::lock_guard lock(gThumbnailSourceLock);
  return gThumbnailSource ? gThumbnailSource : ThumbnailWorkItemExtract;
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
  // The item passes itself as the indicator, so that its own Terminate reaches a source that polls
  // for cancellation.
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
  // Tested after the exchange, so the image is let go even when nobody receives it.
  if (!viewer || GetStatus() == TTaskStatus::Canceled) return;
  viewer->SetThumbnailBitmap(std::move(bitmap), fIndex, GetTag());
}

}  // namespace qel
