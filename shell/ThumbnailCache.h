#pragma once
// The freedesktop thumbnail cache: $XDG_CACHE_HOME/thumbnails/<size>/ holds
// one PNG per file, named by the MD5 of the file's file:// URI, which records
// the URI and the file's modification time (and size) it was made from. An
// entry counts only while those match the file; a forged or stale one is
// ignored. Entries are written with mode 0600 under a temporary name and
// renamed into place, never for files inside the cache itself.

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

// What a cache entry is checked against: the file as it is now.
struct TThumbnailSource {
  std::string Path;
  std::string Uri;  // file:// URI, percent-encoded
  std::int64_t MTime = 0;  // seconds since the epoch
  std::int64_t Size = 0;
};

// The file at path (a regular file), or nothing.
[[nodiscard]] std::optional<TThumbnailSource> ReadThumbnailSource(const std::string& path);

// $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails without the variable).
[[nodiscard]] std::string ThumbnailCacheRoot();
// The entry's file name: 32 lower-case hexadecimal digits of the URI's MD5 and ".png".
[[nodiscard]] std::string ThumbnailCacheFileName(const std::string& uri);
// Whether path lies inside the cache (whose files get no entries of their own).
[[nodiscard]] bool IsInsideThumbnailCache(const std::string& path);

// A valid entry for the request: the size folders from the request's one
// upwards, then downwards; an entry too small for the request in both
// directions counts only when it holds the whole image. Null when none.
[[nodiscard]] QImage ReadCachedThumbnail(const TThumbnailSource& source, QSize requested);

// Writes the thumbnail into the size folder of that index; original is the
// full image's size when known. False when it could not be written or the
// file lies inside the cache.
bool StoreCachedThumbnail(const TThumbnailSource& source, const QImage& thumbnail, std::size_t folderIndex,
                          QSize original = {});

}  // namespace qel
