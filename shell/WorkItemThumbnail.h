#pragma once
// The thumbnail work item: a thumbnail of an item made on a worker thread
// (callers queue it on the thumbnail pool) and handed to the viewer on the
// main thread. The thumbnails themselves come from a source installed by the
// thumbnail extraction at start-up; until then every thumbnail is empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QImage>

#include "core/threading/WorkItem.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

struct TThumbnailWorkRequest {
  int Width = 0;
  int Height = 0;
  // The item's icon where it has no thumbnail.
  bool IconInstead = false;
  // 0x00BBGGRR, the colour behind transparent parts.
  std::int32_t BackgroundColor = 0xFFFFFF;
  // Only a thumbnail found in the cache; nothing is extracted.
  bool CachedOnly = false;
};

// Makes the thumbnail of an item; a null image when there is none. Runs on
// worker threads; may watch the indicator and give up.
using TThumbnailBitmapSource =
    std::function<QImage(const std::shared_ptr<IItemIdList>& item, const TThumbnailWorkRequest& request,
                         const std::shared_ptr<ICancellationIndicator>& cancellation)>;

// Installs the source; an empty one brings back the default, the thumbnail
// extractor.
// Safe on any thread.
void SetThumbnailBitmapSource(TThumbnailBitmapSource source);

class IThumbnailViewer {
 public:
  virtual ~IThumbnailViewer() = default;
  // The bitmap (null when the item has no thumbnail), the caller's image
  // index and tag.
  virtual void SetThumbnailBitmap(QImage bitmap, int index, std::int64_t tag) = 0;
};

class TThumbnailWorkItem : public TBasicWorkItem {
 public:
  TThumbnailWorkItem(std::shared_ptr<IItemIdList> absoluteItemIdList, TThumbnailWorkRequest request,
                     std::weak_ptr<IThumbnailViewer> viewer, int index, std::int64_t tag,
                     std::shared_ptr<ICancellationIndicator> cancellationToken);

  void DoWork() override;
  void Terminate() override;

 protected:
  void WorkDone() override;

 private:
  std::mutex fViewerLock;
  std::weak_ptr<IThumbnailViewer> fViewer;
  const std::shared_ptr<IItemIdList> fItem;
  const TThumbnailWorkRequest fRequest;
  const int fIndex;
  // Made by DoWork, handed over (and dropped here) by WorkDone.
  QImage fBitmap;
};

}  // namespace qel
