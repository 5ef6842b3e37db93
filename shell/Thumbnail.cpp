#include "shell/Thumbnail.h"

#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <thread>

#include "core/ShellErrors.h"
#include "core/Slot.h"
#include "core/logging/DebugLog.h"
#include "core/threading/WorkerPool.h"
#include "shell/QelItemIdList.h"
#include "shell/ThumbnailCache.h"
#include "shell/ThumbnailDecoding.h"
#include "shell/ThumbnailRules.h"
#include "shell/ThumbnailThumbnailers.h"

namespace qel {

namespace {

constexpr std::int32_t kThumbnailSuccess = 0;
constexpr auto kThumbnailFailure = static_cast<std::int32_t>(0x80004005);  // E_FAIL
constexpr int kThumbnailPendingRetries = 5;
constexpr std::chrono::milliseconds kThumbnailPendingPause{500};
constexpr TColor kThumbnailFrameColor = 0xC0C0C0;  // silver

constinit TSlot<TOnThumbnailUnavailable> gThumbnailProvider;
constinit TSlot<TThumbnailIconSource> gThumbnailIconSource;
constinit TSlot<TThumbnailTimings> gThumbnailTimings;

bool ThumbnailCancelled(const std::shared_ptr<ICancellationIndicator>& token) {
  return token && token->IsCancellationRequested();
}

// A plain colour; clNone and the system's colour numbers are transparent here.
QColor ThumbnailQColor(const TColor color) {
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0) return Qt::transparent;
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A new thumbnail of the file into the cache folder's size (the request's
// size when it is beyond the cache's largest), stored in the cache.
std::int32_t MakeThumbnail(const TThumbnailSource& source, const QSize size, QImage& image) {
  const std::size_t folder = ThumbnailCacheFolderFor(size);
  const int pixels = kThumbnailCacheFolders[folder].Pixels;
  const bool cacheable = std::max(size.width(), size.height()) <= pixels;
  const QSize box = cacheable ? QSize(pixels, pixels) : size;
  QSize original;
  if (CanDecodeThumbnailSource(source.Path)) {
    image = DecodeThumbnailSource(source.Path, box, &original);
  } else {
    const std::optional<TThumbnailer> thumbnailer = FindThumbnailer(source.Path);
    if (!thumbnailer) return kThumbnailFailure;
    const TThumbnailTimings timings = gThumbnailTimings.Get();
    TThumbnailerRun run = RunThumbnailer(*thumbnailer, source, std::max(box.width(), box.height()),
                                         timings.ThumbnailerTimeout);
    if (run.Outcome == TThumbnailerOutcome::Pending) return WTS_E_EXTRACTIONPENDING;
    image = std::move(run.Image);
  }
  if (image.isNull()) return kThumbnailFailure;
  if (cacheable) StoreCachedThumbnail(source, image, folder, original);
  return kThumbnailSuccess;
}

void LogThumbnailFailure(const std::shared_ptr<IItemIdList>& item, const std::int32_t result, const int flags,
                         const bool iconInstead) {
  TDebugLog::LogDebugMessage("ThumbnailFactory.GetImage for file " + item->DisplayPath() +
                             " failed. hr: " + std::to_string(result) + " (" +
                             GetErrorMessageText(static_cast<std::uint32_t>(result)) + "). Flags: " +
                             std::to_string(flags) + ". IconInstead: " + (iconInstead ? "True" : "False"));
}

QImage ThumbnailIcon(const std::string& path, const int side) {
  const TThumbnailIconSource source = gThumbnailIconSource.Get();
  return source && side > 0 ? source(path, side) : QImage();
}

// The thumbnail from the cache or made anew, the provider's picture, or
// (with IconInstead or CachedOnly) the icon; scaled down when it exceeds the
// request by more than 1 per cent.
QImage ExtractThumbnailImage(const std::shared_ptr<IItemIdList>& item, const TThumbnailOptions& options,
                             const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  const std::string path = item->Path();
  QImage image;
  if (options.CachedOnly) {
    (void)TQelThumbnailExtractor::ExtractThumbnail(path, options.Size, true, image);
  } else {
    std::int32_t result = TQelThumbnailExtractor::ExtractThumbnail(path, options.Size, false, image);
    const TThumbnailTimings timings = gThumbnailTimings.Get();
    for (int attempt = 0; result == WTS_E_EXTRACTIONPENDING && attempt < kThumbnailPendingRetries &&
                          !ThumbnailCancelled(cancellationToken);
         ++attempt) {
      if (timings.Wait) timings.Wait(kThumbnailPendingPause);
      else std::this_thread::sleep_for(kThumbnailPendingPause);
      if (ThumbnailCancelled(cancellationToken)) break;
      result = TQelThumbnailExtractor::ExtractThumbnail(path, options.Size, false, image);
    }
    if (ThumbnailCancelled(cancellationToken)) return {};
    if (result != kThumbnailSuccess) LogThumbnailFailure(item, result, 8, options.IconInstead);
  }
  if (image.isNull()) {
    if (const TOnThumbnailUnavailable provider = gThumbnailProvider.Get(); provider && !path.empty())
      image = provider(path, options.Size.width(), options.Size.height());
  }
  if (image.isNull() && (options.IconInstead || options.CachedOnly))
    image = ThumbnailIcon(path, std::min(options.Size.width(), options.Size.height()));
  if (image.isNull()) return {};
  if (IsThumbnailTooLarge(options.Size, image.size()))
    image = ScaleThumbnailImage(image, RescaledThumbnailSize(options.Size, image.size()));
  return image;
}

// The icon centred on a picture of the requested size in the background
// colour, framed by one silver pixel.
QImage FramedThumbnailIcon(const std::string& path, const QSize size, const TColor background) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) throw EPaneviewError(0x8007000Eu, "Out of memory for a thumbnail");
  picture.fill(ThumbnailQColor(background));
  QPainter painter(&picture);
  if (const QImage icon = ThumbnailIcon(path, std::min(size.width(), size.height())); !icon.isNull())
    painter.drawImage((size.width() - icon.width()) / 2, (size.height() - icon.height()) / 2, icon);
  painter.setPen(ThumbnailQColor(kThumbnailFrameColor));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return picture;
}

}  // namespace

std::int32_t TQelThumbnailExtractor::ExtractThumbnail(const std::string& path, const QSize size, const bool cachedOnly,
                                                      QImage& image) {
  image = QImage();
  const std::optional<TThumbnailSource> source = path.empty() ? std::nullopt : ReadThumbnailSource(path);
  if (!source) return kThumbnailFailure;
  image = ReadCachedThumbnail(*source, size);
  if (!image.isNull()) return kThumbnailSuccess;
  if (cachedOnly) return kThumbnailFailure;
  return MakeThumbnail(*source, size, image);
}

QImage TQelThumbnailExtractor::GetThumbnailBitmap(const std::shared_ptr<IItemIdList>& item,
                                                  const TThumbnailOptions& options,
                                                  const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  if (!item) return {};
  TThumbnailOptions sized = options;
  sized.Size = ThumbnailRequestSize(options.Size);
  QImage image = ExtractThumbnailImage(item, sized, cancellationToken);
  if (image.isNull() && sized.IconInstead && !ThumbnailCancelled(cancellationToken))
    image = FramedThumbnailIcon(item->Path(), sized.Size, sized.BackgroundColor);
  return image;
}

QImage TQelThumbnailExtractor::GetThumbnailBitmap(const std::shared_ptr<IItemIdList>& item, const int width,
                                                  const int height, const bool iconInstead,
                                                  const TColor backgroundColor, const bool cachedOnly) {
  return GetThumbnailBitmap(item, {QSize(width, height), iconInstead, cachedOnly, backgroundColor}, nullptr);
}

void TQelThumbnailExtractor::SaveThumbnailToJPEG(const std::string& sourceFilename,
                                                 const std::string& thumbnailFilename, const int width,
                                                 const int height, const int quality) {
  const QImage thumbnail = GetThumbnailBitmap(TQelItemIdList::CreateFromPath(sourceFilename), width, height, false,
                                              clNone, false);
  if (thumbnail.isNull())
    throw EPaneviewError(static_cast<std::uint32_t>(kThumbnailFailure), "No thumbnail of " + sourceFilename);
  // JPEG has no transparency: transparent parts become white, not black.
  QImage opaque(thumbnail.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, thumbnail);
  QImageWriter writer(QString::fromStdString(thumbnailFilename), "jpeg");
  writer.setQuality(std::clamp(quality, 0, 100));
  if (!writer.write(opaque))
    throw EPaneviewError(static_cast<std::uint32_t>(kThumbnailFailure),
                         "Cannot write " + thumbnailFilename + ": " + writer.errorString().toStdString());
}

void TQelThumbnailExtractor::SetThumbnailProvider(TOnThumbnailUnavailable provider) {
  gThumbnailProvider.Install(std::move(provider));
}

void TQelThumbnailExtractor::SetIconSource(TThumbnailIconSource source) {
  gThumbnailIconSource.Install(std::move(source));
}

void TQelThumbnailExtractor::SetTimings(TThumbnailTimings timings) { gThumbnailTimings.Install(std::move(timings)); }

std::shared_ptr<IWorkerThreadPool> TThumbnailThreadPool::Instance() {
  static const std::shared_ptr<IWorkerThreadPool> pool = [] {
    TWorkerPoolConfig config = TWorkerPoolConfig::Create();
    config.MaxRunningThreads = 2;
    return TWorkerPool::CreateInstance(config);
  }();
  return pool;
}

}  // namespace qel
