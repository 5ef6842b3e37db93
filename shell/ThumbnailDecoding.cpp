/*
 * Settles a thumbnail's size from the file's header first and decodes pixels last.
 * DecodeThumbnailSource takes its target from FitThumbnailInside and hands a result that still
 * overflows the box to ScaleThumbnailImage. One atomic count serves the whole process, so
 * concurrent decodes lose no increments.
 */
#include "shell/ThumbnailDecoding.h"

#include <QtGui/QImageReader>

#include <atomic>

#include "shell/ThumbnailRules.h"

namespace qel {

namespace {

constinit std::atomic<std::uint64_t> gThumbnailDecodeCount{0};

}  // namespace

bool CanDecodeThumbnailSource(const std::string& path) {
  return !QImageReader::imageFormat(QString::fromStdString(path)).isEmpty();
}

QImage DecodeThumbnailSource(const std::string& path, const QSize box, QSize* original) {
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  // Widening one side first keeps the product in 64 bits: 50,000 by 50,000 is 2,500,000,000, more
  // than a 32-bit int holds.
  if (static_cast<std::int64_t>(size.width()) * size.height() > kThumbnailMaxSourcePixels) return {};
  if (original) *original = size;
  // The size is the stored one, before any turn: 4000 by 3000 in a 256 by 128 box gives 171 by
  // 128, which turned is 128 by 171 and is refitted below to 96 by 128.
  const QSize scaled = FitThumbnailInside(size, box);
  if (scaled.isEmpty()) return {};
  if (scaled != size) reader.setScaledSize(scaled);
  // Counted before the read, so a failed decode counts too, while the refusals above do not.
  CountThumbnailSourceDecode();
  QImage image = reader.read();
  // A picture that shows on its side comes back turned: fit it once more.
  if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
    image = ScaleThumbnailImage(image, FitThumbnailInside(image.size(), box));
  return image;
}

QImage ScaleThumbnailImage(const QImage& image, const QSize size) {
  if (image.colorCount() == 0) return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage::Format truecolour = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  return image.convertToFormat(truecolour).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::uint64_t ThumbnailSourceDecodeCount() noexcept { return gThumbnailDecodeCount.load(); }

void CountThumbnailSourceDecode() noexcept { gThumbnailDecodeCount.fetch_add(1); }

}  // namespace qel
