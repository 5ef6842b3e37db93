#pragma once
// Thumbnails of items and the thread pool they are made on. A thumbnail comes
// from the freedesktop thumbnail cache when a valid entry is there, else it is
// made (by Qt's image readers or an installed thumbnailer), stored in the
// cache and scaled to the request; an item without one may get its icon.
// Extraction may run on any thread; the thumbnail work items run it on the
// thumbnail pool, which runs at most two at a time so that thumbnailers do
// not flood the machine.

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/threading/ThreadingTypes.h"
#include "options/common/Colors.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

// The answer of an extraction attempt while a thumbnailer for the same file runs.
inline constexpr std::int32_t WTS_E_EXTRACTIONPENDING = static_cast<std::int32_t>(0x8004B205);

struct TThumbnailOptions {
  QSize Size;  // width and height in pixels
  bool IconInstead = false;  // the item's icon when it has no thumbnail
  bool CachedOnly = false;  // from the thumbnail cache only
  TColor BackgroundColor = clNone;  // behind an icon drawn in place of a thumbnail
};

// A picture for a path, a width and a height when there is no thumbnail;
// null for none.
using TOnThumbnailUnavailable = std::function<QImage(const std::string& path, int width, int height)>;
// The item's icon at a square side (the user interface's icon theme); null for none.
using TThumbnailIconSource = std::function<QImage(const std::string& path, int side)>;

// How long a thumbnailer may run, and how the extractor waits between
// attempts at a pending extraction (tests put a clock of their own here).
struct TThumbnailTimings {
  std::chrono::milliseconds ThumbnailerTimeout{10000};
  std::function<void(std::chrono::milliseconds)> Wait;  // empty: sleep
};

class TQelThumbnailExtractor {
 public:
  TQelThumbnailExtractor() = delete;

  // The thumbnail (or icon) at the options' size; null when there is none or
  // the indicator reports cancellation. Raises EPaneviewError when memory runs out.
  [[nodiscard]] static QImage GetThumbnailBitmap(const std::shared_ptr<IItemIdList>& item,
                                                 const TThumbnailOptions& options,
                                                 const std::shared_ptr<ICancellationIndicator>& cancellationToken);
  [[nodiscard]] static QImage GetThumbnailBitmap(const std::shared_ptr<IItemIdList>& item, int width, int height,
                                                 bool iconInstead, TColor backgroundColor, bool cachedOnly);
  // The thumbnail of the file at width by height saved as a JPEG of that
  // quality (0 to 100). Raises EPaneviewError when there is no thumbnail or
  // the JPEG cannot be written.
  static void SaveThumbnailToJPEG(const std::string& sourceFilename, const std::string& thumbnailFilename, int width,
                                  int height, int quality);
  static void SetThumbnailProvider(TOnThumbnailUnavailable provider);
  static void SetIconSource(TThumbnailIconSource source);
  static void SetTimings(TThumbnailTimings timings);

  // One attempt at the thumbnail of a file: S_OK (0) with the image,
  // WTS_E_EXTRACTIONPENDING while a thumbnailer for it runs, E_FAIL otherwise.
  [[nodiscard]] static std::int32_t ExtractThumbnail(const std::string& path, QSize size, bool cachedOnly,
                                                     QImage& image);
};

class TThumbnailThreadPool {
 public:
  TThumbnailThreadPool() = delete;

  // The private pool of the thumbnail work, made on first use with at most
  // two running threads; later calls return the same pool.
  [[nodiscard]] static std::shared_ptr<IWorkerThreadPool> Instance();
};

}  // namespace qel
