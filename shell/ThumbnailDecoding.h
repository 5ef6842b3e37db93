#pragma once
// New thumbnails from Qt's image readers: the picture is decoded straight at
// the thumbnail's size (the JPEG reader then decodes at a fraction of the
// full size), and pictures whose header claims an absurd size are refused
// before a pixel is decoded, so a hostile file cannot make the reader
// allocate gigabytes.

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <cstdint>
#include <string>

namespace qel {

// Headers claiming more pixels than this (a 100-megapixel picture) are refused.
inline constexpr std::int64_t kThumbnailMaxSourcePixels = 100'000'000;

// Whether one of Qt's image readers knows the file's format (by its content).
[[nodiscard]] bool CanDecodeThumbnailSource(const std::string& path);

// The picture scaled into the box (never enlarged); original receives the
// picture's full size. Null when the file cannot be read or is refused.
[[nodiscard]] QImage DecodeThumbnailSource(const std::string& path, QSize box, QSize* original = nullptr);

// The picture smoothly scaled to the size. Pictures with a colour table
// (one-bit and indexed ones: small PNGs and GIFs, and the cache entries
// made from them at full size) are scaled as 32-bit pictures, since Qt's
// smooth scaling keeps a one-bit picture one-bit and dithers its colours
// to black and white.
[[nodiscard]] QImage ScaleThumbnailImage(const QImage& image, QSize size);

// How many pictures have been decoded or handed to thumbnailers since the
// program started: tests and benchmarks tell a cache hit from new work by it.
[[nodiscard]] std::uint64_t ThumbnailSourceDecodeCount() noexcept;
void CountThumbnailSourceDecode() noexcept;

}  // namespace qel
