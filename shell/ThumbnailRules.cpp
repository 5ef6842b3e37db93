/*
 * Settles thumbnail sizes by arithmetic alone, keeping no state between calls. The two tolerance
 * checks are not opposites: too small needs both sides to fall short, too large needs only one
 * side to exceed. RescaledThumbnailSize works in floating point and can enlarge, while
 * FitThumbnailInside works in integers and returns an image that already fits unchanged.
 */
#include "shell/ThumbnailRules.h"

#include <algorithm>
#include <cmath>

namespace qel {

QSize ThumbnailRequestSize(const QSize requested) noexcept {
  if (requested.width() < 1 || requested.height() < 1) return {200, 200};
  return requested;
}

bool IsThumbnailTooSmall(const QSize requested, const QSize actual) noexcept {
  return requested.height() > actual.height() * 1.01 && requested.width() > actual.width() * 1.01;
}

bool IsThumbnailTooLarge(const QSize requested, const QSize actual) noexcept {
  return actual.height() > requested.height() * 1.01 || actual.width() > requested.width() * 1.01;
}

QSize RescaledThumbnailSize(const QSize requested, const QSize actual) noexcept {
  if (actual.width() < 1 || actual.height() < 1) return requested;
  // For 256 by 192 in 200 by 200 the ratios are about 1.04 by height and 0.78125 by width; the
  // smaller gives 200 by 150.
  const float scale = std::min(static_cast<float>(requested.height()) / static_cast<float>(actual.height()),
                               static_cast<float>(requested.width()) / static_cast<float>(actual.width()));
  // nearbyint rounds halves to even in the default rounding mode.
  const auto scaled = [scale](const int side) {
    return std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(side) * static_cast<double>(scale))));
  };
  return {scaled(actual.width()), scaled(actual.height())};
}

QSize FitThumbnailInside(const QSize image, const QSize box) noexcept {
  if (image.width() < 1 || image.height() < 1 || box.width() < 1 || box.height() < 1) return {};
  if (image.width() <= box.width() && image.height() <= box.height()) return image;
  // Compared in 64 bits: sides of hostile headers multiply beyond 32 bits.
  const auto imageWidth = static_cast<long long>(image.width());
  const auto imageHeight = static_cast<long long>(image.height());
  // Compares proportions without dividing: true when the image is at least as wide for its height
  // as the box, so the width is the limit.
  if (imageWidth * box.height() >= imageHeight * box.width()) {
    // Adding half the divisor rounds to nearest: 800 by 600 in 256 by 256 gives 154,000 / 800, so
    // 192. A very flat image would come to 0, hence the minimum of 1.
    const long long height = std::max(1LL, (imageHeight * box.width() + imageWidth / 2) / imageWidth);
    return {box.width(), static_cast<int>(std::min<long long>(height, box.height()))};
  }
  const long long width = std::max(1LL, (imageWidth * box.height() + imageHeight / 2) / imageHeight);
  return {static_cast<int>(std::min<long long>(width, box.width())), box.height()};
}

std::size_t ThumbnailCacheFolderFor(const QSize requested) noexcept {
  const int longer = std::max(requested.width(), requested.height());
  // The first match is the smallest folder only because the table ascends by pixels.
  for (std::size_t index = 0; index < kThumbnailCacheFolders.size(); ++index)
    if (kThumbnailCacheFolders[index].Pixels >= longer) return index;
  return kThumbnailCacheFolders.size() - 1;
}

}  // namespace qel
