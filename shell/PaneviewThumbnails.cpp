// The navigator's thumbnail members: each hands the absolute object over to
// the thumbnail extractor, which decides where the picture comes from.

#include <QtGui/QImage>

#include "shell/Paneview.h"
#include "shell/Thumbnail.h"

namespace qel {

namespace {

// The side asked for when the caller's image has no size of its own.
constexpr int kPaneviewThumbnailDefaultSide = 96;

}  // namespace

QImage TPaneview::GetThumbnailBitmap(const int width, const int height, const bool iconInstead,
                                     const TColor backgroundColor) {
  if (!HasValidObject()) return {};
  return TQelThumbnailExtractor::GetThumbnailBitmap(GetAbsoluteItemIdList(), width, height, iconInstead,
                                                    backgroundColor, false);
}

bool TPaneview::GetThumbnailImage(QImage& image) {
  const int width = image.isNull() ? kPaneviewThumbnailDefaultSide : image.width();
  const int height = image.isNull() ? kPaneviewThumbnailDefaultSide : image.height();
  QImage thumbnail = GetThumbnailBitmap(width, height, false, clNone);
  if (thumbnail.isNull()) return false;
  image = std::move(thumbnail);
  return true;
}

void TPaneview::SaveThumbnailToJPEG(const std::string& sourceFilename, const std::string& thumbnailFilename,
                                    const int width, const int height, const int quality) {
  TQelThumbnailExtractor::SaveThumbnailToJPEG(sourceFilename, thumbnailFilename, width, height, quality);
}

void TPaneview::SetThumbnailProvider(TOnThumbnailUnavailable provider) {
  TQelThumbnailExtractor::SetThumbnailProvider(std::move(provider));
}

}  // namespace qel
