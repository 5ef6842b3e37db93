/*
 * Checks the fitting of thumbnails pixel by pixel, and then the icons and thumbnails of a whole
 * list filled with real files. The fixture puts a system image list in place before each test and
 * builds a folder, two plain files and a picture in a temporary folder. Asking the model for a
 * decoration starts the work, and the results arrive only while events are processed, so the tests
 * wait in ProcessEventsUntil before they look at indices or pixels.
 */
#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "core/threading/QuietEnvironment.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

// Each pixel of the picture tells where it came from: red its column, green its row.
QImage IconsTestPicture(int width, int height) {
  // Coordinates serve as colour values, so neither side may exceed 256. The constant blue of 200
  // keeps every pixel different from the white background.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x, y, 200));
  return image;
}

TEST(FitThumbnailTest, KeepsTheBottomEdgeAndCentresHorizontally) {
  struct Case {
    const char* name;
    QSize picture;
    QSize box;
    QPoint offset;  // where the picture's top-left lands in the box
  };
  const std::vector<Case> cases = {
      {"smaller: bottom-aligned, centred", {20, 10}, {40, 30}, {10, 20}},
      {"odd surplus goes to the right", {21, 30}, {40, 30}, {9, 0}},
      {"wider: cropped equally at both sides", {60, 30}, {40, 30}, {-10, 0}},
      {"taller: loses rows at the top", {40, 50}, {40, 30}, {0, -20}},
      {"exact fit", {40, 30}, {40, 30}, {0, 0}},
  };
  const QColor background(Qt::white);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage picture = IconsTestPicture(c.picture.width(), c.picture.height());
    const QImage fitted = FitThumbnail(picture, c.box, background, clNone);
    // Fatal on purpose: the loops below read every pixel of the box, which makes sense only if the
    // result has that size.
    ASSERT_EQ(fitted.size(), c.box);
    int wrong = 0;
    for (int y = 0; y < c.box.height(); ++y)
      for (int x = 0; x < c.box.width(); ++x) {
        // Maps a box pixel back into the picture. With the offset (10, 20), box pixel (10, 20)
        // comes from (0, 0), while (9, 20) gives (-1, 0), lies outside and must be background.
        const QPoint source = QPoint(x, y) - c.offset;
        const QColor expected = picture.rect().contains(source) ? picture.pixelColor(source) : background;
        // Wrong pixels are counted, not reported one by one; a 40 x 30 box could otherwise give
        // 1200 messages.
        if (fitted.pixelColor(x, y) != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(FitThumbnailTest, ABorderColourFramesTheBoxAndClNoneDrawsNone) {
  const QImage picture = IconsTestPicture(10, 10);
  const QImage framed = FitThumbnail(picture, {30, 20}, Qt::white, 0x0000FF);  // red as 0x00BBGGRR
  // The picture covers columns 10 to 19 and rows 10 to 19, so none of these points lies on it.
  // Column 29 and row 19 are the last of the box and would lose their line if the frame were drawn
  // one pixel too large.
  for (const QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 19), QPoint(29, 19), QPoint(15, 0)})
    EXPECT_EQ(framed.pixelColor(corner), QColor(Qt::red)) << corner.x() << "," << corner.y();
  EXPECT_EQ(FitThumbnail(picture, {30, 20}, Qt::white, clNone).pixelColor(0, 0), QColor(Qt::white));
  EXPECT_TRUE(FitThumbnail(QImage(), {30, 20}, Qt::white, clNone).isNull());
}

class ShellListIconsTest : public ::testing::Test {
 protected:
  // The image list must be there before a test body creates its list. The four entries differ in
  // kind so that their icons can differ, and only wide.png is a picture.
  void SetUp() override {
    InstallSystemImageList();
    fFolder.WriteFile("notes.txt", "text");
    fFolder.WriteFile("data.bin", std::string(64, '\0'));
    std::filesystem::create_directory(fFolder / "folder");
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test waits for a
    // thumbnail of a file that was not written.
    ASSERT_TRUE(picture.save(QString::fromStdString(fFolder / "wide.png")));
  }
  // The lists are locals of the test bodies and are destroyed before this runs, so none of them
  // outlives the image list.
  void TearDown() override { UninstallSystemImageList(); }

  void Fill(testing::TTestShellList& list) {
    list.resize(500, 300);
    list.AddColumn(TShellColumns::Name(), "Name", 200);
    // The order fixes the rows the tests rely on: 0 is the folder, 2 the text file and 3 the
    // picture. The ID lists are needed because a request for an item without one ends before any
    // work is queued.
    for (const char* name : {"folder", "data.bin", "notes.txt", "wide.png"}) {
      auto& item = list.Add(name);
      item.SetAbsoluteItemIdList(TQelItemIdList::Parse(fFolder / name));
    }
  }

  // Must stay declared before fCache, whose initializer uses it; members are built in the order of
  // their declaration.
  testing::TTemporaryFolder fFolder;
  testing::TQuietScopedEnvironment fCache{"XDG_CACHE_HOME", fFolder / "cache"};
};

TEST_F(ShellListIconsTest, IconsArriveFromWorkersAfterAPlaceholderIsShown) {
  testing::TTestShellList list;
  Fill(list);
  list.show();
  // The first paint asks for the pictures and gets blank placeholders at once.
  const QVariant first = list.Model().data(list.Model().index(2, 0), Qt::DecorationRole);
  ASSERT_TRUE(first.canConvert<QPixmap>());
  // The request has been made, but its result has not been delivered yet.
  EXPECT_EQ(list.Item(2).ImageIndex(), -1);
  EXPECT_FALSE(first.value<QPixmap>().isNull());
  // The call above asked for row 2 only; rendering the list paints the visible rows and so
  // requests the other icons too.
  static_cast<void>(list.grab());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    for (int i = 0; i < list.ItemCount(); ++i)
      if (list.Item(i).ImageIndex() < 0) return false;
    return true;
  }));
  // A folder and a text file look different.
  EXPECT_NE(list.Item(0).ImageIndex(), list.Item(2).ImageIndex());
  const QPixmap icon = list.Model().data(list.Model().index(2, 0), Qt::DecorationRole).value<QPixmap>();
  EXPECT_FALSE(icon.toImage() == first.value<QPixmap>().toImage());
  EXPECT_TRUE(testing::SaveScreenshot(list, "shell_list_report_icons"));
}

TEST_F(ShellListIconsTest, ThumbnailsAreFittedIntoTheBoxKeepingTheirProportions) {
  testing::TTestShellList list;
  Fill(list);
  // Box and border are set while thumbnails are still off, so the first requests already carry the
  // final size.
  list.SetThumbnailWidth(96);
  list.SetThumbnailHeight(64);
  list.SetThumbnailBorderColor(0x808080);
  list.SetThumbnails(true);
  EXPECT_EQ(list.ViewStyle(), TQelViewStyle::vsIcon);
  list.show();
  // Asks for the picture of row 3 directly, so the wait below does not depend on whether that item
  // has been painted.
  static_cast<void>(list.Model().data(list.Model().index(3, 0), Qt::DecorationRole));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemThumbnail(list.Item(3)) != nullptr; }));
  const QImage thumbnail = list.ItemThumbnail(list.Item(3))->toImage();
  ASSERT_EQ(thumbnail.size(), QSize(96, 64));
  // 200 x 100 scaled into 96 x 64 is 96 x 48: background above, the picture below.
  EXPECT_EQ(thumbnail.pixelColor(48, 1), list.palette().color(QPalette::Base));
  // The picture stands on rows 16 to 63 (64 - 48 = 16), so row 40 lies inside it; row 1 is
  // background just below the border line.
  EXPECT_EQ(thumbnail.pixelColor(48, 40), QColor(Qt::darkGreen));
  EXPECT_EQ(thumbnail.pixelColor(0, 0), QColor(0x80, 0x80, 0x80));
  // Items without a thumbnail show their icon in the box.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    // Icons are requested in thumbnail mode as well, since ItemDecoration looks at the image index
    // before it chooses the picture.
    for (int i = 0; i < list.ItemCount(); ++i)
      if (list.Item(i).ImageIndex() < 0) return false;
    return true;
  }));
  const QImage folderPicture =
      list.Model().data(list.Model().index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage();
  ASSERT_EQ(folderPicture.size(), QSize(96, 64));
  EXPECT_NE(folderPicture.pixelColor(48, 32), list.palette().color(QPalette::Base));
  EXPECT_TRUE(testing::SaveScreenshot(list, "shell_list_icon_thumbnails"));

  // Another view style shows icons again.
  list.SetViewStyle(TQelViewStyle::vsReport);
  // Leaving the icon style turns the mode off and also drops the stored thumbnails, so the lookup
  // for the same item finds nothing.
  EXPECT_FALSE(list.Thumbnails());
  EXPECT_EQ(list.ItemThumbnail(list.Item(3)), nullptr);
}

TEST_F(ShellListIconsTest, ExtraLargeAndJumboSwitchToIconModeAtTheirSize) {
  testing::TTestShellList list;
  // Starts in thumbnail mode so that the switch to jumbo icons has something to turn off.
  list.SetThumbnails(true);
  list.SetShowJumboIcons(true);
  EXPECT_TRUE(list.ShowJumboIcons());
  EXPECT_FALSE(list.Thumbnails());
  EXPECT_EQ(list.IconView().iconSize(), list.LargeImageSize());
  list.SetShowExtraLargeIcons(true);
  EXPECT_TRUE(list.ShowExtraLargeIcons());
  EXPECT_FALSE(list.ShowJumboIcons());
  // Less than the scaled 256 plus one, that is, at most the scaled 256.
  EXPECT_LT(list.LargeImageSize().width(), ScaleValue(list, 256) + 1);
  list.SetIconSpacing(10);
  // Only the width is compared; the height of the cell also depends on the font.
  EXPECT_EQ(list.IconView().gridSize().width(), list.LargeImageSize().width() + 10);
  list.SetShowExtraLargeIcons(false);  // false changes nothing
  EXPECT_TRUE(list.ShowExtraLargeIcons());
}

}  // namespace
}  // namespace qel
