#include "shell/ThumbnailCache.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <utility>
#include <vector>

#include "shell/ThumbnailRules.h"

namespace qel {

namespace {

QString ThumbnailQString(const std::string& text) { return QString::fromStdString(text); }

QString ThumbnailEntryPath(const std::size_t folderIndex, const std::string& uri) {
  return ThumbnailQString(ThumbnailCacheRoot() + "/" + std::string(kThumbnailCacheFolders[folderIndex].Name) + "/" +
                          ThumbnailCacheFileName(uri));
}

// The recorded original size, when the entry names one.
QSize ThumbnailRecordedImageSize(const QImage& entry) {
  bool widthRead = false;
  bool heightRead = false;
  const int width = entry.text(QStringLiteral("Thumb::Image::Width")).toInt(&widthRead);
  const int height = entry.text(QStringLiteral("Thumb::Image::Height")).toInt(&heightRead);
  return widthRead && heightRead ? QSize(width, height) : QSize();
}

// The entry when it was made from this very file and suits the request.
// Its header is checked before any pixel is decoded; the keys are read from
// the decoded image, as QImageReader::text splits keys at their colons.
QImage ReadThumbnailEntry(const QString& entryPath, const TThumbnailSource& source, const QSize requested) {
  if (!QFileInfo(entryPath).isFile()) return {};
  QImageReader reader(entryPath, "png");
  const QSize size = reader.size();
  // Thumbnails are at most 1,024 pixels a side; a larger "entry" is not one.
  const int largest = kThumbnailCacheFolders.back().Pixels;
  if (!size.isValid() || size.width() > largest || size.height() > largest) return {};
  QImage entry = reader.read();
  if (entry.isNull() || entry.text(QStringLiteral("Thumb::URI")) != ThumbnailQString(source.Uri)) return {};
  bool read = false;
  if (entry.text(QStringLiteral("Thumb::MTime")).toLongLong(&read) != source.MTime || !read) return {};
  const QString recordedSize = entry.text(QStringLiteral("Thumb::Size"));
  if (!recordedSize.isEmpty() && recordedSize.toLongLong() != source.Size) return {};
  if (IsThumbnailTooSmall(requested, entry.size())) {
    // Small images are stored at their own size: the entry holds all there is.
    const QSize original = ThumbnailRecordedImageSize(entry);
    if (!original.isValid() || FitThumbnailInside(original, requested) != entry.size()) return {};
  }
  return entry;
}

// The PNG chunks' CRC-32 (ISO 3309), bitwise: a few short chunks per entry.
std::uint32_t ThumbnailChunkCrc(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void AppendThumbnailBigEndian(QByteArray& bytes, const std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// The encoded PNG with uncompressed tEXt chunks for the keys right after its
// header chunk. Qt's writer compresses longer texts into zTXt chunks (and its
// own text option splits keys at colons); the cache's readers and tools
// expect the keys as plain tEXt. Empty when the PNG does not begin as one must.
QByteArray WithThumbnailTextChunks(const QByteArray& png,
                                   const std::vector<std::pair<std::string, std::string>>& keys) {
  constexpr qsizetype kHeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, then IHDR's length, type, data and CRC
  if (png.size() < kHeaderEnd || png.mid(12, 4) != "IHDR") return {};
  QByteArray result = png.left(kHeaderEnd);
  for (const auto& [key, value] : keys) {
    QByteArray chunk = "tEXt";
    chunk.append(key.data(), static_cast<qsizetype>(key.size()));
    chunk.append('\0');
    chunk.append(value.data(), static_cast<qsizetype>(value.size()));
    AppendThumbnailBigEndian(result, static_cast<std::uint32_t>(chunk.size() - 4));
    result.append(chunk);
    AppendThumbnailBigEndian(result, ThumbnailChunkCrc(chunk));
  }
  result.append(png.mid(kHeaderEnd));
  return result;
}

}  // namespace

std::optional<TThumbnailSource> ReadThumbnailSource(const std::string& path) {
  const QFileInfo info(ThumbnailQString(path));
  if (!info.isFile()) return std::nullopt;
  TThumbnailSource source;
  source.Path = info.absoluteFilePath().toStdString();
  source.Uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded().toStdString();
  source.MTime = info.lastModified().toSecsSinceEpoch();
  source.Size = info.size();
  return source;
}

std::string ThumbnailCacheRoot() {
  return (QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails"))
      .toStdString();
}

std::string ThumbnailCacheFileName(const std::string& uri) {
  return QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5).toHex().toStdString() +
         ".png";
}

bool IsInsideThumbnailCache(const std::string& path) {
  const QString root = QDir::cleanPath(ThumbnailQString(ThumbnailCacheRoot())) + QLatin1Char('/');
  return QDir::cleanPath(QFileInfo(ThumbnailQString(path)).absoluteFilePath()).startsWith(root);
}

QImage ReadCachedThumbnail(const TThumbnailSource& source, const QSize requested) {
  const std::size_t first = ThumbnailCacheFolderFor(requested);
  for (std::size_t index = first; index < kThumbnailCacheFolders.size(); ++index)
    if (QImage image = ReadThumbnailEntry(ThumbnailEntryPath(index, source.Uri), source, requested); !image.isNull())
      return image;
  for (std::size_t index = first; index-- > 0;)
    if (QImage image = ReadThumbnailEntry(ThumbnailEntryPath(index, source.Uri), source, requested); !image.isNull())
      return image;
  return {};
}

bool StoreCachedThumbnail(const TThumbnailSource& source, const QImage& thumbnail, const std::size_t folderIndex,
                          const QSize original) {
  if (thumbnail.isNull() || folderIndex >= kThumbnailCacheFolders.size() || IsInsideThumbnailCache(source.Path))
    return false;
  const QString entryPath = ThumbnailEntryPath(folderIndex, source.Uri);
  const QString folder = QFileInfo(entryPath).absolutePath();
  // The cache holds what the user's files look like: for the user alone.
  if (!QDir().mkpath(folder)) return false;
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // QSaveFile writes a temporary file beside the entry and renames it into
  // place on commit, so a reader never sees half an entry.
  QSaveFile file(entryPath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // Qt maps this quality to zlib level 1: compressing harder took most of
  // the time of making a thumbnail, for entries a few per cent smaller.
  writer.setQuality(85);
  if (!writer.write(thumbnail)) return false;
  std::vector<std::pair<std::string, std::string>> keys{{"Thumb::URI", source.Uri},
                                                        {"Thumb::MTime", std::to_string(source.MTime)},
                                                        {"Thumb::Size", std::to_string(source.Size)}};
  if (original.isValid()) {
    keys.emplace_back("Thumb::Image::Width", std::to_string(original.width()));
    keys.emplace_back("Thumb::Image::Height", std::to_string(original.height()));
  }
  keys.emplace_back("Software", "Tolvane");
  const QByteArray tagged = WithThumbnailTextChunks(encoded, keys);
  if (tagged.isEmpty() || file.write(tagged) != tagged.size()) return false;
  return file.commit();
}

}  // namespace qel
