/*
 * Checks what the list draws by reading pixels, either from the decoration pixmaps its model hands
 * out or from a grab of the viewport. A plain red square supplied through the global custom-icon
 * handler makes the list's own pictures easy to tell from others. The handler is shared by the
 * whole process, so the tests that use it create it before the list, and it is removed again after
 * the list is gone. The column test works on the header alone and compares the order of its
 * sections.
 */
#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellControlTypes.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// One picture: a square of the colour, 16 pixels wide.
class TDrawingTestImages final : public TCustomImageList {
 public:
  explicit TDrawingTestImages(QColor color) : TCustomImageList(nullptr), fColor(color) {}
  [[nodiscard]] int Width() const override { return 16; }
  [[nodiscard]] int Height() const override { return 16; }
  [[nodiscard]] int Count() const override { return 1; }
  [[nodiscard]] QPixmap GetPixmap(int index, bool /*enabled*/) const override {
    // Any other index gives a null pixmap, which the list treats as no custom picture.
    if (index != 0) return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(fColor);
    return pixmap;
  }

 private:
  QColor fColor;
};

// Installs a handler that gives paths ending in "special" the red square, "/special" also a caption.
class TDrawingTestHandler {
 public:
  // The installed function holds a pointer to this object and hands out its image list, so the
  // object must live as long as the function can be called.
  TDrawingTestHandler() {
    TGlobalCustomIconHandler::SetOnGetCustomIconForPath(
        [this](QObject*, const std::string& path, TCustomizeIconEventArgs& args) {
          // Counted before the path is looked at, so a call for a plain path shows up too.
          ++Calls;
          if (!path.ends_with("special")) return;
          args.SetImageList(&fImages);
          args.SetImageIndex(0);
          // The slash makes this the stricter test: "/tmp/special" gets picture and caption,
          // "/tmp/.hidden-special" only the picture.
          if (path.ends_with("/special")) args.SetCaption("Special place");
        });
  }
  ~TDrawingTestHandler() { TGlobalCustomIconHandler::SetOnGetCustomIconForPath({}); }
  // A copy's destructor would uninstall the handler while the first object still relied on it.
  TDrawingTestHandler(const TDrawingTestHandler&) = delete;
  TDrawingTestHandler& operator=(const TDrawingTestHandler&) = delete;
  int Calls = 0;

 private:
  TDrawingTestImages fImages{QColor(Qt::red)};
};

// Asks the model for the decoration, which is also what makes the list call the custom-icon
// handler. If the answer holds no pixmap, the result is a null one.
QPixmap DrawingTestDecoration(TQelBaseShellListView& list, int row) {
  return list.Model().data(list.Model().index(row, 0), Qt::DecorationRole).value<QPixmap>();
}

// The rows of the viewport that hold pixels of the text colour.
std::vector<int> DrawingTestInkRows(const QImage& image, QColor ink) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == ink) {
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST(ShellListDrawing, TheEmptyTextStandsOnOneLineTenPixelsBelowTheHeaderAndGoesWithTheFirstItem) {
  testing::TTestShellList list;
  list.resize(400, 200);
  list.AddColumn(TShellColumns::Name(), "Name", 200);
  list.SetEmptyText("Nothing was found in this folder, not a single file or folder at all");
  list.show();
  QWidget& viewport = *list.ReportView().viewport();
  // Pure black ink, so the text's pixels are told from the background.
  QPalette palette = list.ReportView().palette();
  // The empty text is drawn in the palette's disabled text colour, so that is the entry to change.
  palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
  list.ReportView().setPalette(palette);
  const QImage empty = viewport.grab().toImage();
  const auto rows = DrawingTestInkRows(empty, Qt::black);
  ASSERT_FALSE(rows.empty());
  // With a line height of 16 at 96 dpi, the ink has to lie between rows 10 and 26; a second line
  // would go beyond that.
  const int lineHeight = QFontMetrics(list.ReportView().font()).height();
  EXPECT_GE(rows.front(), ScaleValue(list, 10));
  EXPECT_LE(rows.back(), ScaleValue(list, 10) + lineHeight) << "one line, not wrapped";
  // Centred: the ink leaves about as much room at the left as at the right.
  int left = empty.width();
  int right = 0;
  for (const int y : rows)
    for (int x = 0; x < empty.width(); ++x)
      if (empty.pixelColor(x, y).lightness() < 160) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Columns count from 0, hence the 1: in a width of 400, ink from column 20 to 379 leaves 20 on
  // either side.
  EXPECT_NEAR(left, empty.width() - 1 - right, 6) << left << " " << right << " " << empty.width();
  testing::SaveScreenshot(list, "shell_list_empty_text");

  list.Add("one");
  // Compared with the earlier count, not with zero, because the new item's own caption may contain
  // black pixels.
  EXPECT_TRUE(DrawingTestInkRows(viewport.grab().toImage(), Qt::black).size() < rows.size());
}

TEST(ShellListDrawing, TheCustomIconHandlerGivesPicturesAndCaptionsOnlyWhileCustomIconsIsOn) {
  const TDrawingTestHandler handler;
  testing::TTestShellList list;
  list.resize(300, 200);
  list.AddColumn(TShellColumns::Name(), "Name", 200);
  list.Add("special").SetAbsoluteItemIdList(TQelItemIdList::Parse("/tmp/special"));
  list.Add("plain").SetAbsoluteItemIdList(TQelItemIdList::Parse("/tmp/plain"));
  // The centre is the place to look, since a picture smaller than the icon box is centred in it
  // with a transparent margin. Without a picture the colour is invalid, which also differs from
  // red.
  const auto centreOf = [&](int row) {
    const QImage image = DrawingTestDecoration(list, row).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  };
  EXPECT_NE(centreOf(0), QColor(Qt::red));
  EXPECT_EQ(handler.Calls, 0) << "not asked while off";

  list.SetCustomIcons(true);
  // This request must come before the caption checks: the list takes over the handler's caption
  // while it fetches the picture.
  EXPECT_EQ(centreOf(0), QColor(Qt::red));
  EXPECT_NE(centreOf(1), QColor(Qt::red));
  // The picture keeps the box of the other icons, and the caption follows the handler.
  EXPECT_EQ(DrawingTestDecoration(list, 0).size(), DrawingTestDecoration(list, 1).size());
  // The caption is changed within the picture request and only the model's notice is queued, so no
  // events need to run first.
  EXPECT_EQ(list.Item(0).GetCaption(), "Special place");
  EXPECT_EQ(list.Item(1).GetCaption(), "plain");

  list.SetCustomIcons(false);
  EXPECT_NE(centreOf(0), QColor(Qt::red));
}

TEST(ShellListDrawing, AGhostedItemShowsItsPictureAtHalfStrength) {
  const TDrawingTestHandler handler;
  testing::TTestShellList list;
  // The opaque red square gives a known alpha of 255 to start from, whatever icons the system
  // would supply.
  list.SetCustomIcons(true);
  list.AddColumn(TShellColumns::Name(), "Name", 200);
  auto& item = list.Add("special");
  item.SetAbsoluteItemIdList(TQelItemIdList::Parse("/tmp/special"));
  const auto centreAlpha = [&] {
    const QImage image = DrawingTestDecoration(list, 0).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2).alpha();
  };
  EXPECT_EQ(centreAlpha(), 255);
  list.SetItemGhosted(item, true);
  EXPECT_TRUE(list.IsItemGhosted(item));
  EXPECT_NEAR(centreAlpha(), 128, 2);
  list.SetItemGhosted(item, false);
  EXPECT_EQ(centreAlpha(), 255);
}

TEST(ShellListDrawing, TheCaptionColumnKeepsTheFirstPlaceInTheHeader) {
  testing::TTestShellList list;
  list.resize(500, 200);
  list.AddColumn(TShellColumns::Name(), "Name", 150);
  list.AddColumn(TShellColumns::Size(), "Size", 100);
  list.AddColumn(TShellColumns::ElementType(), "Type", 100);
  list.show();
  QHeaderView& header = *list.ReportView().header();
  struct Case {
    const char* name;
    int from;  // visual positions
    int to;
    std::vector<int> order;  // logical index at each visual position afterwards
  };
  // Moving 0 to 2 takes the caption column away and moving 2 to 0 puts another column before it,
  // so both are moved back. Moving 2 to 1 involves neither and stays.
  const std::vector<Case> cases = {
      {"the caption column is not dragged away", 0, 2, {0, 1, 2}},
      {"no column goes before the caption column", 2, 0, {0, 1, 2}},
      {"the others move freely", 2, 1, {0, 2, 1}},
  };
  // The cases share one header, so each starts from the order the last one left. The free move
  // comes last because it changes that order for good.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    header.moveSection(c.from, c.to);
    std::vector<int> order;
    for (int visual = 0; visual < header.count(); ++visual) order.push_back(header.logicalIndex(visual));
    EXPECT_EQ(order, c.order);
  }
}

TEST(ShellListDrawing, ScreenshotOfAGhostedItemAndACustomIcon) {
  const TDrawingTestHandler handler;
  testing::TTestShellList list;
  list.resize(360, 140);
  list.SetCustomIcons(true);
  list.AddColumn(TShellColumns::Name(), "Name", 200);
  list.AddColumn(TShellColumns::Size(), "Size", 100);
  list.Add("special", {"1 KB"}).SetAbsoluteItemIdList(TQelItemIdList::Parse("/tmp/special"));
  // The name ends in "special" without a slash before it, so this item gets the red picture but
  // keeps its own caption.
  auto& ghost = list.Add(".hidden-special", {"2 KB"});
  ghost.SetAbsoluteItemIdList(TQelItemIdList::Parse("/tmp/.hidden-special"));
  list.SetItemGhosted(ghost, true);
  list.Add("plain.txt", {"3 KB"}).SetAbsoluteItemIdList(TQelItemIdList::Parse("/tmp/plain.txt"));
  list.show();
  // The caption changes only when painting asks for the icon, so events have to run before the
  // screenshot can show it.
  static_cast<void>(testing::ProcessEventsUntil([&] { return list.Item(0).GetCaption() == "Special place"; }));
  EXPECT_TRUE(testing::SaveScreenshot(list, "shell_list_ghosted_and_custom_icon"));
}

}  // namespace
}  // namespace qel
