#include <gtest/gtest.h>

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <filesystem>

#include "core/threading/QuietEnvironment.h"
#include "shell/Paneview.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(PaneviewThumbnailsTest, TheObjectsThumbnailFitsTheBox) {
  testing::TTemporaryFolder root;
  const testing::TQuietScopedEnvironment cacheHome("XDG_CACHE_HOME", root / "cache");
  // Red on the left, blue on the right, twice as wide as high.
  QImage picture(400, 200, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, x < 200 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  ASSERT_TRUE(picture.save(QString::fromStdString(root / "picture.png"), "PNG"));

  TPaneview navigator;
  navigator.SetFolder(root.Path());
  navigator.SetObjectName("picture.png");
  const QImage thumbnail = navigator.GetThumbnailBitmap(64, 64, false, clNone);
  ASSERT_FALSE(thumbnail.isNull());
  EXPECT_EQ(thumbnail.width(), 64);
  EXPECT_EQ(thumbnail.height(), 32);
  EXPECT_EQ(QColor(thumbnail.pixel(4, 16)).red(), 255);
  EXPECT_EQ(QColor(thumbnail.pixel(60, 16)).blue(), 255);

  // Into an image of a size of its own.
  QImage image(32, 32, QImage::Format_RGB32);
  ASSERT_TRUE(navigator.GetThumbnailImage(image));
  EXPECT_EQ(image.size(), QSize(32, 16));

  // A folder has no thumbnail, and without an object there is nothing.
  std::filesystem::create_directories(root / "sub");
  navigator.SetObjectName("sub");
  EXPECT_TRUE(navigator.GetThumbnailBitmap(64, 64, false, clNone).isNull());
  TPaneview empty;
  EXPECT_TRUE(empty.GetThumbnailBitmap(64, 64, false, clNone).isNull());
}

}  // namespace
}  // namespace qel
