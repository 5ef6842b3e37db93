#pragma once
// The size rules of thumbnails: the default size of an empty request, when a
// thumbnail is too small or too large for a request (with 1 per cent of
// tolerance), the size a too-large one is scaled to, and the freedesktop
// cache's size folders. Pure functions.

#include <QtCore/QSize>

#include <array>
#include <string_view>

namespace qel {

// A width or height below 1 asks for 200 by 200 pixels.
[[nodiscard]] QSize ThumbnailRequestSize(QSize requested) noexcept;

// A cached thumbnail is too small only when it falls short of the request by
// more than 1 per cent in both directions.
[[nodiscard]] bool IsThumbnailTooSmall(QSize requested, QSize actual) noexcept;

// A thumbnail is too large when it exceeds the request by more than 1 per
// cent in either direction.
[[nodiscard]] bool IsThumbnailTooLarge(QSize requested, QSize actual) noexcept;

// The size a too-large thumbnail is scaled to: both sides times the smaller
// of the two ratios (held in single precision), rounded half to even, at
// least 1 pixel.
[[nodiscard]] QSize RescaledThumbnailSize(QSize requested, QSize actual) noexcept;

// The largest size of the image's proportions inside the box, never larger
// than the image itself; empty for an empty image or box.
[[nodiscard]] QSize FitThumbnailInside(QSize image, QSize box) noexcept;

// One size folder of the freedesktop thumbnail cache and the longest side of
// the thumbnails it holds.
struct TThumbnailCacheFolder {
  std::string_view Name;
  int Pixels;
};

inline constexpr std::array<TThumbnailCacheFolder, 4> kThumbnailCacheFolders{
    {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

// The index of the smallest size folder whose thumbnails cover the request's
// longer side; the largest folder for requests beyond it.
[[nodiscard]] std::size_t ThumbnailCacheFolderFor(QSize requested) noexcept;

}  // namespace qel
