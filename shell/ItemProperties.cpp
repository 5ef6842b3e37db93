/*
 * Reads, formats and writes single properties of the object at a path, picked by a column key. A
 * read takes the object's status first and then branches to the source that can answer the column:
 * the path text, the status, the MIME database, the mount table, the volume statistics or the
 * header of an image. The read side turns failure into an empty value, while the write side
 * answers with a result code. The functions share no state of their own, so their order does not
 * matter.
 */
#include "shell/ItemProperties.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/files/FileAttributes.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "platform/FileSystem.h"
#include "platform/VolumeStatistics.h"

namespace qel {

namespace {

constexpr std::int32_t kItemPropNotImplemented = static_cast<std::int32_t>(0x80004001);
constexpr std::int32_t kItemPropInvalidArgument = static_cast<std::int32_t>(0x80070057);

// A Windows error number as a result code (HRESULT_FROM_WIN32).
std::int32_t ItemPropResultOfError(const std::uint32_t error) {
  // Zero must stay zero, or success would turn into a failure code. Any other number keeps its low
  // 16 bits under 0x8007: error 5 becomes 0x80070005, which is negative as a signed number, so
  // callers can test for < 0.
  if (error == 0) return 0;
  return static_cast<std::int32_t>((error & 0xFFFFu) | 0x80070000u);
}

QString ItemPropQString(const std::string_view text) {
  // The length is passed along because a string_view need not end in a NUL.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool ItemPropIsTimeColumn(const TShellColumnId& column) {
  return column == TShellColumns::WriteTime() || column == TShellColumns::AccessTime() ||
         column == TShellColumns::CreateTime();
}

bool ItemPropIsImageColumn(const TShellColumnId& column) {
  return column == TShellColumns::Image_HorizontalSize() || column == TShellColumns::Image_VerticalSize() ||
         column == TShellColumns::Image_Dimensions() || column == TShellColumns::Image_BitDepth();
}

bool ItemPropIsVolumeColumn(const TShellColumnId& column) {
  return column == TShellColumns::Volume_FreeSpace() || column == TShellColumns::Volume_TotalSpace() ||
         column == TShellColumns::FileSystem();
}

TShellPropertyValue ItemPropFileTime(const TQelFileTime time) {
  // An invalid time becomes an empty value, so a birth time that was never kept shows as nothing
  // and not as some odd date.
  return time.IsValid() ? TShellPropertyValue::FromFileTime(time) : TShellPropertyValue();
}

// What the header of an image tells; nothing for other files (the reader
// decodes no pixels for size and format).
TShellPropertyValue ItemPropImageValue(const std::string_view path, const TShellColumnId& column) {
  QImageReader reader(ItemPropQString(path));
  const QSize size = reader.size();
  // A file that is no readable image ends here, since the reader has no valid size for it.
  if (!size.isValid()) return {};
  const auto width = static_cast<std::uint64_t>(size.width());
  const auto height = static_cast<std::uint64_t>(size.height());
  if (column == TShellColumns::Image_HorizontalSize()) return TShellPropertyValue::FromUInt64(width);
  if (column == TShellColumns::Image_VerticalSize()) return TShellPropertyValue::FromUInt64(height);
  if (column == TShellColumns::Image_Dimensions())
    return TShellPropertyValue::FromString(std::to_string(width) + " x " + std::to_string(height));
  // Only the bit depth gets this far; the other three image columns have returned above. The
  // format can be unknown even when the size is known, and then there is no depth to tell.
  const QImage::Format format = reader.imageFormat();
  if (format == QImage::Format_Invalid) return {};
  return TShellPropertyValue::FromUInt64(QImage::toPixelFormat(format).bitsPerPixel());
}

TShellPropertyValue ItemPropVolumeValue(const std::string_view path, const TShellColumnId& column) {
  if (column == TShellColumns::FileSystem()) {
    // Held in a local so that the table outlives the use of the entry found in it.
    const std::shared_ptr<const TMountEntries> mounts = CurrentMountTable();
    const platform::TMountEntry* const mount = mounts ? FindMountOf(path, *mounts) : nullptr;
    return mount ? TShellPropertyValue::FromString(mount->FileSystemType) : TShellPropertyValue();
  }
  const std::optional<platform::TFileSystemStatistics> statistics = platform::QueryFileSystemStatistics(path);
  if (!statistics) return {};
  // The file-system name has returned above, so a column that is not the free space is the total
  // here.
  return TShellPropertyValue::FromUInt64(column == TShellColumns::Volume_FreeSpace() ? statistics->AvailableBytes
                                                                                     : statistics->TotalBytes);
}

TShellPropertyValue ItemPropMimeValue(const std::string_view path, const TShellColumnId& column) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(ItemPropQString(path));
  if (!type.isValid()) return {};
  // The MIME name is a fixed key for programs, the comment is a description for people.
  const QString text = column == ContentTypeColumn() ? type.name() : type.comment();
  return TShellPropertyValue::FromString(text.toStdString());
}

}  // namespace

// Shares its key with the StorageType column, so a request under either name gets the MIME
// comment.
TShellColumnId ItemTypeTextColumn() noexcept { return TShellColumns::StorageType(); }

TShellColumnId ContentTypeColumn() noexcept {
  return {GuidLiteral("{D5CDD502-2E9C-101B-9397-08002B2CF9AE}"), 26};
}

TShellPropertyValue GetPathPropertyValue(const std::string_view path, const TShellColumnId& column) {
  if (path.empty()) return {};
  try {
    platform::TFileStatus status;
    // The status is a gate for all columns: an object that is not there has no value even for its
    // name, which the path text alone could give.
    if (platform::QueryFileStatus(path, false, status) != 0) return {};
    if (column == TShellColumns::Name()) return TShellPropertyValue::FromString(TPath::ExtractFileName(path));
    if (column == TShellColumns::ParentFolder()) return TShellPropertyValue::FromString(TPath::GetParentFolder(path));
    if (column == TShellColumns::FileExtension()) {
      const std::string name = TPath::ExtractFileName(path);
      const std::size_t dot = name.find_last_of('.');
      // A leading dot marks a hidden name and starts no extension: ".profile" has none, "a.tar.gz"
      // has ".gz". Folders have none even with a dot in the name.
      if (status.IsFolder() || dot == std::string::npos || dot == 0) return {};
      return TShellPropertyValue::FromString(name.substr(dot));
    }
    if (column == TShellColumns::Size())
      return status.IsFolder() ? TShellPropertyValue() : TShellPropertyValue::FromUInt64(status.Size);
    if (column == TShellColumns::Attributes()) {
      const std::uint32_t word = TFile::GetAttributes(path);
      return word == fileattr::INVALID_FILE_ATTRIBUTES ? TShellPropertyValue() : TShellPropertyValue::FromUInt64(word);
    }
    if (ItemPropIsTimeColumn(column)) {
      const TFileTimes times = TFile::TryGetTimes(path);
      if (column == TShellColumns::WriteTime()) return ItemPropFileTime(times.LastWriteTime);
      if (column == TShellColumns::AccessTime()) return ItemPropFileTime(times.LastAccessTime);
      // The caller of this branch asked for one of three times, so the creation time is what
      // remains.
      return ItemPropFileTime(times.CreationTime);
    }
    if (column == TShellColumns::Owner()) {
      const std::optional<std::string> owner = platform::UserNameOf(status.OwnerId);
      return owner ? TShellPropertyValue::FromString(*owner) : TShellPropertyValue();
    }
    if (column == ItemTypeTextColumn() || column == ContentTypeColumn()) return ItemPropMimeValue(path, column);
    if (ItemPropIsVolumeColumn(column)) return ItemPropVolumeValue(path, column);
    // The status describes a link itself, so a link to a picture is not regular and has no image
    // values.
    if (ItemPropIsImageColumn(column) && status.IsRegular()) return ItemPropImageValue(path, column);
  } catch (const std::exception&) {
    // A property read never raises: what cannot be read has no value.
  }
  return {};
}

std::string FormatPropertyForDisplay(const TShellColumnId& column, const TShellPropertyValue& value) {
  if (value.AsFileTime()) return TShellPropertyValue::FromDate(value.ToDateTime()).ToString();
  // The column decides as well as the type: 2048 as a size becomes a file size, while 2048 as an
  // image width stays a plain number.
  if (const std::optional<std::uint64_t> number = value.AsUInt64();
      number && (column == TShellColumns::Size() || ItemPropIsVolumeColumn(column)))
    return FormatFileSize(static_cast<std::int64_t>(*number));
  return value.ToString();
}

std::int32_t SetPathPropertyValue(const std::string_view path, const TShellColumnId& column,
                                  const TShellPropertyValue& value) {
  // The column is checked before the value, so a column that cannot be written gives this code
  // whatever the value is.
  if (column != TShellColumns::WriteTime() && column != TShellColumns::AccessTime()) return kItemPropNotImplemented;
  TQelFileTime time;
  if (const std::optional<TQelFileTime> fileTime = value.AsFileTime()) {
    time = *fileTime;
  } else if (value.AsDate()) {
    // A date is the user's local time; the file system keeps UTC.
    time = TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(value.ToFileDateTime()));
  } else {
    return kItemPropInvalidArgument;
  }
  // Covers both branches above, a file time passed in and a converted date.
  if (!time.IsValid()) return kItemPropInvalidArgument;
  // Just one member is filled. The others keep their defaults, which leave those times of the file
  // as they are, so setting the access time does not disturb the write time.
  TFileTimes times;
  (column == TShellColumns::WriteTime() ? times.LastWriteTime : times.LastAccessTime) = time;
  try {
    TFile::SetTimeStamps(path, times, false, 0);
  } catch (const EOSError& error) {
    // An error without a number must not come back as 0, which would read as success.
    return error.ErrorCode() == 0 ? kItemPropInvalidArgument : ItemPropResultOfError(error.ErrorCode());
  }
  return 0;
}

}  // namespace qel
