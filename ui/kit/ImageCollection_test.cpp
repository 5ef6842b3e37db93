/*
 * Checks the image collection and the virtual list that draws from it. Most cases share a fixture
 * whose collection holds one item with two sizes and one without pictures, and whose counter shows
 * how many changes were announced. The list cases then follow a picture from the collection
 * through scaling and greying, and check what is left once the collection is destroyed.
 */
#include "ui/kit/ImageCollection.h"

#include <gtest/gtest.h>

#include <vector>

#include <QtGui/QColor>

#include "core/Exceptions.h"
#include "ui/kit/DrawingImages.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

QImage FilledImage(int size, QColor color) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// A collection of one opaque item at 16 and 32 pixels and one item without
// pictures, counting its change announcements.
class ImageCollectionTest : public ::testing::Test {
 protected:
  // The counter is attached after both items are added, so each test starts with fChanges at 0.
  // The 32-pixel picture has alpha 200, which lets tests see whether transparency survives a
  // conversion.
  void SetUp() override {
    fCollection.Add("Square", {FilledImage(16, QColor(10, 200, 60, 255)), FilledImage(32, QColor(10, 200, 60, 200))});
    fCollection.Add("Empty", {});
    (void)fCollection.SubscribeChange([this] { ++fChanges; });
  }
  TQelImageCollection fCollection;
  int fChanges = 0;
};

// The first EndUpdate closes only the inner bracket, so both inserts stay unannounced until the
// second one. The later insert stands outside any bracket and is announced by itself, taking the
// count from 1 to 2.
TEST_F(ImageCollectionTest, NestedUpdateBracketsAnnounceOneChangeWhenTheOutermostCloses) {
  fCollection.BeginUpdate();
  fCollection.BeginUpdate();
  fCollection.InsertImage(FilledImage(8, Qt::red), -1);
  fCollection.InsertImage(FilledImage(4, Qt::red), 0);
  fCollection.EndUpdate();
  EXPECT_TRUE(fCollection.IsUpdating());
  EXPECT_EQ(fChanges, 0);
  fCollection.EndUpdate();
  EXPECT_FALSE(fCollection.IsUpdating());
  EXPECT_EQ(fChanges, 1);
  fCollection.InsertImage(FilledImage(8, Qt::red), 0);
  EXPECT_EQ(fChanges, 2);
}

// Index -1 makes a new item, a valid index adds a size to that item. The fixture fills 0 and 1, so
// the new item gets index 2 and the name NewItem_2. Index 3 is then the first one past the end and
// must throw.
TEST_F(ImageCollectionTest, InsertedPicturesMakeNamedItemsOrJoinAnItemAsFurtherSizes) {
  const int added = fCollection.InsertImage(FilledImage(8, Qt::red), -1);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(fCollection.Name(added), "NewItem_2");
  EXPECT_EQ(fCollection.InsertImage(FilledImage(24, Qt::red), added), added);
  EXPECT_EQ(fCollection.Sources(added).size(), 2U);
  EXPECT_THROW((void)fCollection.InsertImage(FilledImage(8, Qt::red), 3), EArgumentOutOfRangeException);
  EXPECT_THROW((void)fCollection.Name(-2), EArgumentOutOfRangeException);
}

// Asked for 17, the 16-pixel source is too small and 32 is taken; asked for 64, no source is large
// enough and the largest, 32, serves. The scaled picture has the asked size in every case, so it
// may also be enlarged.
TEST_F(ImageCollectionTest, TheBestFittingSourceIsTheSmallestLargeEnoughElseTheLargest) {
  struct Case {
    int Asked;
    int Expected;
  };
  for (const Case c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{32, 32}, Case{64, 32}}) {
    SCOPED_TRACE(c.Asked);
    EXPECT_EQ(fCollection.GetSourceImage(0, c.Asked, c.Asked).width(), c.Expected);
    EXPECT_EQ(fCollection.GetScaledImage(0, c.Asked, c.Asked).size(), QSize(c.Asked, c.Asked));
  }
  EXPECT_TRUE(fCollection.GetSourceImage(1, 16, 16).isNull());
}

// Adding the item must not run the callback; reading its sources does. The insert afterwards joins
// the picture already drawn, giving two sources while the callback count stays at 1.
TEST_F(ImageCollectionTest, ALazyItemDrawsItsPicturesOnceOnFirstUse) {
  int drawn = 0;
  const int lazy = fCollection.AddLazy("Lazy", [&drawn] {
    ++drawn;
    return std::vector<QImage>{FilledImage(16, Qt::blue)};
  });
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(fCollection.Sources(lazy).size(), 1U);
  EXPECT_EQ(fCollection.InsertImage(FilledImage(32, Qt::blue), lazy), lazy);
  EXPECT_EQ(fCollection.Sources(lazy).size(), 2U);
  EXPECT_EQ(drawn, 1);
}

// A share of 0.5 adds 128 to each colour channel, capped at 255. An item without pictures has
// nothing to lighten and gives -1 without adding an item, so the count is 3: two from the fixture
// and the dark one.
TEST_F(ImageCollectionTest, ADarkVariantLightensEverySizeByHalfKeepsAlphaAndAnnouncesOnce) {
  const int dark = fCollection.AddDarkModeIcon(0, 0.5);
  EXPECT_EQ(dark, 2);
  EXPECT_EQ(fChanges, 1);
  const std::vector<QImage>& sources = fCollection.Sources(dark);
  ASSERT_EQ(sources.size(), 2U);
  EXPECT_EQ(sources[0].width(), 16);
  EXPECT_EQ(sources[1].width(), 32);
  const QColor pixel = sources[1].pixelColor(5, 5);
  EXPECT_EQ(pixel.red(), 10 + 128);
  EXPECT_EQ(pixel.green(), 255);  // 200 + 128 kept at 255
  EXPECT_EQ(pixel.blue(), 60 + 128);
  EXPECT_EQ(pixel.alpha(), 200);
  EXPECT_EQ(fCollection.AddDarkModeIcon(1, 0.5), -1);
  EXPECT_EQ(fCollection.Count(), 3);
  EXPECT_THROW((void)fCollection.AddDarkModeIcon(7, 0.5), EArgumentOutOfRangeException);
}

// At 0.5 the 32-pixel picture shrinks to 16 pixels, so a top left copy covers 0 to 15 in both
// directions: (2, 2) lies inside and (30, 30) outside. A share of 1.5 throws and must leave the
// count as it was.
TEST_F(ImageCollectionTest, AnOverlayShowsTheShrunkenIconInTheChosenCornerOfAFullSizePicture) {
  struct Case {
    TOverlayPosition Position;
    QPoint Inside;   // in the 32-pixel picture, within the shrunken copy
    QPoint Outside;  // transparent
  };
  const Case cases[] = {
      {TOverlayPosition::topLeft, {2, 2}, {30, 30}},
      {TOverlayPosition::topRight, {30, 2}, {2, 30}},
      {TOverlayPosition::bottomLeft, {2, 30}, {30, 2}},
      {TOverlayPosition::bottomRight, {30, 30}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Position));
    const int overlay = fCollection.AddOverlayIcon(0, 0.5, c.Position);
    const std::vector<QImage>& sources = fCollection.Sources(overlay);
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_EQ(sources[0].size(), QSize(16, 16));
    EXPECT_EQ(sources[1].size(), QSize(32, 32));
    EXPECT_GT(sources[1].pixelColor(c.Inside).alpha(), 0);
    EXPECT_EQ(sources[1].pixelColor(c.Outside).alpha(), 0);
    EXPECT_EQ(sources[1].pixelColor(c.Inside).green(), 200);
  }
  EXPECT_EQ(fCollection.AddOverlayIcon(1, 0.5, TOverlayPosition::topLeft), -1);
  const int before = fCollection.Count();
  EXPECT_THROW((void)fCollection.AddOverlayIcon(0, 1.5, TOverlayPosition::topLeft), EInvalidGraphicOperation);
  EXPECT_EQ(fCollection.Count(), before);
}

TEST_F(ImageCollectionTest, AListShowsTheCollectionAtItsSizeGreysDisabledPicturesAndFollowsChanges) {
  TVirtualImageList list(fCollection, 24, 24, nullptr);
  EXPECT_EQ(list.Count(), 2);
  const QPixmap normal = list.GetPixmap(0);
  EXPECT_EQ(normal.size(), QSize(24, 24));
  const QColor disabled = list.GetPixmap(0, false).toImage().pixelColor(3, 3);
  EXPECT_EQ(disabled.red(), disabled.green());
  EXPECT_EQ(disabled.green(), disabled.blue());
  EXPECT_LT(disabled.alpha(), 200);
  EXPECT_TRUE(list.GetPixmap(1).isNull());
  EXPECT_TRUE(list.GetPixmap(5).isNull());
  EXPECT_FALSE(list.GetIcon(0).isNull());

  // A 24-pixel source now fits the list's size exactly and is preferred to the 32-pixel one. The
  // list has already cached the old picture, so red appears only if the change emptied the cache.
  fCollection.InsertImage(FilledImage(24, Qt::red), 0);
  EXPECT_EQ(list.RebuildCount(), 1);
  EXPECT_EQ(list.GetPixmap(0).toImage().pixelColor(3, 3), QColor(Qt::red));
}

TEST(ImageCollectionList, AListThatOutlivesItsCollectionIsEmpty) {
  auto collection = std::make_unique<TQelImageCollection>();
  collection->Add("One", {FilledImage(16, Qt::red)});
  TVirtualImageList list(*collection, 16, 16, nullptr);
  EXPECT_FALSE(list.GetPixmap(0).isNull());
  // The picture for index 0 is already cached here, yet the list must return null, because
  // GetPixmap checks for the collection before it looks in the cache.
  collection.reset();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.GetPixmap(0).isNull());
}

}  // namespace
}  // namespace qel
