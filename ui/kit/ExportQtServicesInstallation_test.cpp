/*
 * Checks the exporters' services through their free functions: MIME types by extension, picture
 * sizes, and a file-type icon asked for by a worker. The fixture installs the system image list
 * before the services and takes both away in the opposite order. The icon test runs the event loop
 * by hand, because the worker's request is served on the GUI thread.
 */
#include "ui/kit/ExportQtServicesInstallation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include "columns/SystemImageList.h"
#include "export/ExportQtServices.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

class ExportQtServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fFolder.isValid());
    InstallSystemImageList();
    InstallExportQtServices();
  }
  void TearDown() override {
    SetExportQtServices({});
    UninstallSystemImageList();
  }
  [[nodiscard]] std::string PathOf(const char* pName) const { return fFolder.filePath(pName).toStdString(); }

  QTemporaryDir fFolder;
};

TEST_F(ExportQtServicesTest, TypesAndSizesComeFromQt) {
  EXPECT_EQ(ExportMimeTypeOfExtension("png"), "image/png");
  EXPECT_EQ(ExportMimeTypeOfExtension("PNG"), "image/png");
  // An extension the database does not know gives an empty string, not a generic binary type.
  EXPECT_EQ(ExportMimeTypeOfExtension("zzqqxy"), "");
  EXPECT_EQ(ExportMimeTypeOfExtension(""), "");

  QImage picture(16, 12, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(PathOf("picture.png"))));
  const auto size = ExportImageSize(PathOf("picture.png"));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->Width, 16);
  EXPECT_EQ(size->Height, 12);
  EXPECT_FALSE(ExportImageSize(PathOf("missing.png")).has_value());
}

TEST_F(ExportQtServicesTest, AWorkerGetsTheIconWrittenOnTheGuiThread) {
  const int index = TQelSystemImageList::GetIndexFromExtension("txt", TQelImageListSize::si_Small);
  ASSERT_GE(index, 0);
  std::atomic<bool> done = false;
  bool written = false;
  // Starts as true so that the expected false can only come from the call; written starts as false
  // for the same reason.
  bool missing = true;
  std::thread worker([&] {
    written = ExportWriteFileTypeIcon(index, PathOf("icon.png"));
    missing = ExportWriteFileTypeIcon(-1, PathOf("none.png"));
    // Set last, after both results are stored: the loop below stops handling events once it sees
    // true, and a request still waiting then would never be served.
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_TRUE(written);
  EXPECT_FALSE(missing);
  const QImage icon(QString::fromStdString(PathOf("icon.png")));
  EXPECT_FALSE(icon.isNull());
  EXPECT_GE(icon.width(), 16);
}

}  // namespace
}  // namespace qel
