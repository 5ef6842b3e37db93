/*
 * Tests the installed icon lists against the real MIME database and icon theme of the machine. A
 * lookup turns an extension or path into an index, and that index then fetches an icon, pixmap or
 * image from a list of some size; the tests follow both halves and compare lookups with each
 * other, since the actual numbers and pictures depend on the system. The fixture installs the
 * implementation before each test and removes it afterwards, so lookups belong inside a test body.
 * One test drives the same calls from worker threads while the GUI thread processes events.
 */
#include "ui/kit/SystemImageList.h"

#include <gtest/gtest.h>

#include <map>

#include <QtCore/QMimeDatabase>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "shell/QelItemIdList.h"
#include "shell/Thumbnail.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

class SystemImageListTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallSystemImageList(); }
  void TearDown() override { UninstallSystemImageList(); }
};

TEST_F(SystemImageListTest, InstalledLookUpsAnswerFromTheMimeDatabaseAndTheTheme) {
  // The expected text is read at run time because MIME comments depend on the locale and the
  // installed database.
  const QString pdfComment = QMimeDatabase().mimeTypeForName("application/pdf").comment();
  ASSERT_FALSE(pdfComment.isEmpty());
  EXPECT_EQ(TQelSystemImageList::GetFileType("pdf"), pdfComment.toStdString());
  EXPECT_EQ(TQelSystemImageList::GetFileType(".pdf"), pdfComment.toStdString());

  const int pdf = TQelSystemImageList::GetIndexFromExtension("pdf", TQelImageListSize::si_Small);
  EXPECT_GE(pdf, 0);
  // The file doesn't exist, so only its name can decide. The index asked for with si_Large equals
  // the one for si_Small: an index names a picture, not a size.
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPathByExt("/nonexistent/a.pdf", TQelImageListSize::si_Large), pdf);
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPath("/nonexistent/a.pdf", TQelImageListSize::si_Large), pdf);
  EXPECT_FALSE(TQtSystemImageList::Icon(pdf).isNull());

  const int closed = TQelSystemImageList::GetFolderIconNumber(false);
  const int opened = TQelSystemImageList::GetFolderIconNumber(true);
  ASSERT_NE(closed, -1);
  ASSERT_NE(opened, -1);
  EXPECT_NE(closed, opened);
  EXPECT_FALSE(TQtSystemImageList::Icon(closed).isNull());
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPath(QDir::tempPath().toStdString(), TQelImageListSize::si_Small), closed);
  // The two folder numbers must differ under any theme, but their pictures are compared only when
  // the theme really has both icons.
  if (QIcon::hasThemeIcon("folder") && QIcon::hasThemeIcon("folder-open")) {
    const TQtSystemImageList& list = TQtSystemImageList::GetInstance(TQelImageListSize::si_ExtraLarge);
    EXPECT_NE(list.Pixmap(closed).toImage(), list.Pixmap(opened).toImage());
  }
  // An index below or beyond the catalog gives a null icon instead of failing.
  EXPECT_TRUE(TQtSystemImageList::Icon(-1).isNull());
  EXPECT_TRUE(TQtSystemImageList::Icon(SystemIconCatalog().Count() + 10).isNull());
}

// A file without a thumbnail gets its type's icon from the theme, at the
// side asked for.
TEST_F(SystemImageListTest, ThumbnailsFallBackToTheTypeIconOfTheTheme) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Moves the cache folder into the temporary one, so a thumbnail from the user's own cache can't
  // take the place of the icon.
  const testing::TScopedEnvironment cache("XDG_CACHE_HOME", folder.filePath("cache").toStdString());
  const QString path = folder.filePath("notes.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("plain words\n");
  file.close();
  const auto item = TQelItemIdList::Parse(path.toStdString());
  ASSERT_NE(item, nullptr);
  const QImage icon = TQelThumbnailExtractor::GetThumbnailBitmap(item, 48, 48, true, clNone, false);
  ASSERT_EQ(icon.size(), QSize(48, 48));
  const int index = TQelSystemImageList::GetIndexFromPath(path.toStdString(), TQelImageListSize::si_Large);
  // Both sides are converted to one format first, because comparing QImages also takes their
  // formats into account.
  EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
            TQtSystemImageList::GetInstance(48).GetAsImage(index, 48, 48, clNone, clNone, true).convertToFormat(
                QImage::Format_ARGB32));
  // Two equally blank images would pass the comparison above; an opaque or half-opaque centre
  // shows that something was painted.
  EXPECT_GT(qAlpha(icon.pixel(24, 24)), 0) << "the icon is drawn";
}

TEST_F(SystemImageListTest, ExistingFileIsKnownByItsContent) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("no-extension");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The name has no extension, so the PDF signature at the start of the content is all that can
  // lead to the pdf index.
  file.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  file.close();
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPath(path.toStdString(), TQelImageListSize::si_Small),
            TQelSystemImageList::GetIndexFromExtension("pdf", TQelImageListSize::si_Small));
  EXPECT_EQ(TQelSystemImageList::GetIndexFromPath(folder.path().toStdString(), TQelImageListSize::si_Small),
            TQelSystemImageList::GetFolderIconNumber(false));
}

TEST_F(SystemImageListTest, SharedListsPerSizeAndHeight) {
  const int small = TQtSystemImageList::ScaledSmallPixels();
  EXPECT_EQ(&TQtSystemImageList::GetInstance(TQelImageListSize::si_FreeScaled), &TQtSystemImageList::GetInstance(small));
  // Up to 3 pixels above the scaled small size the very same list object comes back; 4 pixels
  // above is a list of its own. With a small size of 16, 19 shares and 20 doesn't.
  EXPECT_EQ(&TQtSystemImageList::GetInstance(small + 3), &TQtSystemImageList::GetInstance(small));
  EXPECT_NE(&TQtSystemImageList::GetInstance(small + 4), &TQtSystemImageList::GetInstance(small));
  EXPECT_EQ(TQtSystemImageList::GetInstance(1000).Height(), 256);
  EXPECT_EQ(TQtSystemImageList::GetInstance(TQelImageListSize::si_Large).Width(), 32);
  EXPECT_EQ(&TQtSystemImageList::GetInstance(TQelImageListSize::si_Jumbo),
            &TQtSystemImageList::GetInstance(TQelImageListSize::si_Jumbo));
}

TEST_F(SystemImageListTest, ImagesAtTheListsSizeStretchedOrFramed) {
  const TQtSystemImageList& list = TQtSystemImageList::GetInstance(TQelImageListSize::si_Large);
  const int pdf = TQelSystemImageList::GetIndexFromExtension("pdf", TQelImageListSize::si_Large);
  // A width and height of -1 ask for the list's own size, here 32 by 32.
  const QImage own = list.GetAsImage(pdf, -1, -1, clNone, clNone, false);
  EXPECT_EQ(own.size(), QSize(32, 32));
  EXPECT_GT(qAlpha(own.pixel(16, 16)), 0) << "the icon is drawn";

  // Centred at its own size in a larger image: the corners keep the background.
  const QImage centred = list.GetAsImage(pdf, 64, 64, clNone, RGBToColor(0, 0, 255), false);
  // A 32 pixel icon centred in 64 leaves a border of 16 pixels, so the point (2, 2) lies well
  // outside it.
  EXPECT_EQ(centred.pixelColor(2, 2), QColor(0, 0, 255));
  // Below the centred icon, the stretched one covers the image.
  EXPECT_EQ(qAlpha(list.GetAsImage(pdf, 64, 64, clNone, clNone, false).pixel(32, 52)), 0);
  // Centred, the icon fills rows 16 to 47, which leaves row 52 transparent; stretched over all 64
  // rows it reaches that point.
  EXPECT_GT(qAlpha(list.GetAsImage(pdf, 64, 64, clNone, clNone, true).pixel(32, 52)), 0);

  const QImage framed = list.GetAsImage(pdf, 40, 40, RGBToColor(255, 0, 0), RGBToColor(255, 255, 255), false);
  // The icon takes columns 4 to 35 of 40. The frame shows at columns 1 and 38, while the outermost
  // column keeps the background.
  EXPECT_EQ(framed.pixelColor(1, 20), QColor(255, 0, 0));
  EXPECT_EQ(framed.pixelColor(38, 20), QColor(255, 0, 0));
  EXPECT_EQ(framed.pixelColor(0, 20), QColor(255, 255, 255));

  // Without a picture for the index the image still has the list's size and is filled with the
  // background.
  EXPECT_EQ(list.GetAsImage(-1, -1, -1, clNone, RGBToColor(0, 255, 0), false).pixelColor(16, 16), QColor(0, 255, 0));
}

TEST_F(SystemImageListTest, WorkersLookUpAndDrawWhileTheGuiThreadServesThem) {
  const std::vector<std::string> extensions = {"pdf", "txt", "png", "zip", "mp3", "html", "odt", "cpp"};
  std::map<std::string, int> expected;
  // Filled for every extension before the workers start, so their expected[extension] finds an
  // existing key and inserts nothing.
  for (const std::string& extension : extensions)
    expected[extension] = TQelSystemImageList::GetIndexFromExtension(extension, TQelImageListSize::si_Small);
  std::atomic<int> mismatches = 0;
  std::atomic<int> drawn = 0;
  std::atomic<bool> done = false;
  // The six workers are run from a separate thread because the GUI thread must stay free to
  // process events below. Declared after the map and the counters, this thread is joined before
  // they are destroyed.
  std::jthread workers([&] {
    testing::RunConcurrently(6, [&](int thread) {
      for (int round = 0; round < 20; ++round)
        for (const std::string& extension : extensions) {
          const int index = TQelSystemImageList::GetIndexFromPathByExt("/x/a." + extension, TQelImageListSize::si_Small);
          if (index != expected[extension]) ++mismatches;
          if (TQelSystemImageList::GetFileType(extension).empty()) ++mismatches;
          // Only one thread draws, and only in its first round, so the count must end at exactly
          // one image per extension, here 8.
          if (round == 0 && thread == 0 &&
              !TQtSystemImageList::GetInstance(16).GetAsImage(index, -1, -1, clNone, clNone, false).isNull())
            ++drawn;
        }
    });
    done = true;
  });
  // The GUI thread keeps serving the workers' pictures until they finish.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Still false here means that the 60 seconds ran out before the workers finished.
  ASSERT_TRUE(done);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(drawn, static_cast<int>(extensions.size()));
}

TEST_F(SystemImageListTest, ScreenshotOfFileTypeIconsPerSize) {
  // None of these needs to exist, since the lookup goes by the name. The trailing slash makes the
  // last one a folder.
  const std::vector<std::string> paths = {"a.pdf", "a.txt", "a.png", "a.zip", "a.mp3", "a.html", "a.xyz", "folder/"};
  const TQelImageListSize sizes[] = {TQelImageListSize::si_Small, TQelImageListSize::si_Large,
                                     TQelImageListSize::si_ExtraLarge};
  QWidget grid;
  auto* const layout = new QGridLayout(&grid);
  int row = 0;
  for (const TQelImageListSize size : sizes) {
    int column = 0;
    for (const std::string& path : paths) {
      auto* const label = new QLabel(&grid);
      const int index = TQelSystemImageList::GetIndexFromPathByExt(path, size);
      label->setPixmap(TQtSystemImageList::GetInstance(size).Pixmap(index));
      label->setToolTip(QString::fromStdString(path));
      layout->addWidget(label, row, column++);
    }
    // No path in the list leads to the opened folder, so it is fetched by its number and closes
    // the row; row++ here starts the next size.
    auto* const open = new QLabel(&grid);
    open->setPixmap(TQtSystemImageList::GetInstance(size).Pixmap(TQelSystemImageList::GetFolderIconNumber(true)));
    layout->addWidget(open, row++, column);
  }
  grid.adjustSize();
  EXPECT_TRUE(testing::SaveScreenshot(grid, "system_image_list_icons"));
}

}  // namespace
}  // namespace qel
