/*
 * Runs thumbnail work items on the real worker pool and checks what reaches a recording viewer.
 * Most tests install a source of their own through SetThumbnailBitmapSource, queue an item and
 * wait until the viewer or the error list has an entry. Where nothing may arrive, the test waits
 * for the item and then pumps the main thread's queue before it looks. The installed source is
 * global, so the fixture resets it after each test.
 */
#include "shell/WorkItemThumbnail.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/threading/QuietEnvironment.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TGate;
using testing::WaitUntil;

struct TDeliveredThumbnail {
  QImage Bitmap;
  int Index;
  std::int64_t Tag;
  bool OnMainThread;
};

// The vector has no lock: deliveries are expected on the main thread, which is also where the
// tests read it.
class TRecordingThumbnailViewer final : public IThumbnailViewer {
 public:
  void SetThumbnailBitmap(QImage bitmap, const int index, const std::int64_t tag) override {
    Delivered.push_back({std::move(bitmap), index, tag, IsMainThread()});
  }
  std::vector<TDeliveredThumbnail> Delivered;
};

class ThumbnailWorkItemTest : public ::testing::Test {
 protected:
  // A source left installed would serve the next test too, and would refer to locals of a test
  // that has ended.
  void TearDown() override { SetThumbnailBitmapSource({}); }
  const std::shared_ptr<IItemIdList> fItem = TQelItemIdList::Parse("/");
};

TEST_F(ThumbnailWorkItemTest, TheSourcesBitmapReachesTheViewerOnTheMainThread) {
  TThumbnailWorkRequest seen;
  SetThumbnailBitmapSource([&](const std::shared_ptr<IItemIdList>&, const TThumbnailWorkRequest& request,
                               const std::shared_ptr<ICancellationIndicator>&) {
    seen = request;
    QImage image(request.Width, request.Height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
  });
  const auto viewer = std::make_shared<TRecordingThumbnailViewer>();
  // Each field differs from its default, and the width from the height, so that a value lost or
  // swapped on the way shows up below.
  const TThumbnailWorkRequest request{96, 64, true, 0x00FF00, true};
  TWorkerThreadPool::Instance()->AddWorkItem(
      New<TThumbnailWorkItem>(fItem, request, viewer, 4, 17, nullptr)->AsWorkItem(), TPriority::Normal);
  // An assertion that ends the test, because front() on an empty vector is undefined.
  ASSERT_TRUE(WaitUntil([&] { return !viewer->Delivered.empty(); }));
  const TDeliveredThumbnail& got = viewer->Delivered.front();
  EXPECT_EQ(got.Bitmap.size(), QSize(96, 64));
  EXPECT_EQ(got.Index, 4);
  EXPECT_EQ(got.Tag, 17);
  EXPECT_TRUE(got.OnMainThread);
  EXPECT_TRUE(seen.IconInstead);
  EXPECT_TRUE(seen.CachedOnly);
  EXPECT_EQ(seen.BackgroundColor, 0x00FF00);
}

TEST_F(ThumbnailWorkItemTest, ATerminatedItemDeliversNothingAndItsSourceSeesTheCancellation) {
  TGate entered;
  std::atomic<bool> sawCancellation{false};
  SetThumbnailBitmapSource([&](const std::shared_ptr<IItemIdList>&, const TThumbnailWorkRequest&,
                               const std::shared_ptr<ICancellationIndicator>& cancellation) {
    // Tells the test that DoWork is inside the source, so that Terminate strikes during the
    // extraction and not before it has begun.
    entered.Open();
    while (!cancellation->IsCancellationRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sawCancellation = true;
    // A non-null image comes back although the item was cancelled; an empty Delivered then shows
    // that the item withheld it, not that there was none.
    return QImage(8, 8, QImage::Format_RGB32);
  });
  const auto viewer = std::make_shared<TRecordingThumbnailViewer>();
  const auto item = New<TThumbnailWorkItem>(fItem, TThumbnailWorkRequest{8, 8}, viewer, 0, 0, nullptr);
  TWorkerThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
  ASSERT_TRUE(entered.Wait());
  item->Terminate();
  ASSERT_TRUE(WaitUntil([&] { return sawCancellation.load(); }));
  item->WaitFor();
  // A delivery would arrive through this queue; without the pumping the check for an empty list
  // would pass even if one were waiting.
  PumpMainThreadQueue(std::chrono::milliseconds(50));
  EXPECT_TRUE(viewer->Delivered.empty());
}

// Without a source of its own the item asks the thumbnail extractor.
TEST_F(ThumbnailWorkItemTest, TheExtractorMakesThePictureOfAnImageFile) {
  const testing::TTemporaryFolder folder;
  // Keeps the cache inside the temporary folder, so that no thumbnail from an earlier run is found
  // and the user's own cache stays untouched.
  const testing::TQuietScopedEnvironment cache{"XDG_CACHE_HOME", folder / "cache"};
  const std::string picture = folder / "photo.png";
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(picture)));
  const auto viewer = std::make_shared<TRecordingThumbnailViewer>();
  TWorkerThreadPool::Instance()->AddWorkItem(
      New<TThumbnailWorkItem>(TQelItemIdList::Parse(picture), TThumbnailWorkRequest{16, 16}, viewer, 3, 4, nullptr)
          ->AsWorkItem(),
      TPriority::Normal);
  ASSERT_TRUE(WaitUntil([&] { return !viewer->Delivered.empty(); }));
  const QImage& got = viewer->Delivered.front().Bitmap;
  ASSERT_FALSE(got.isNull());
  // With its proportions kept, 64 by 48 fits into 16 by 16 as 16 by 12; only the limits are
  // checked, so the exact size is left open.
  EXPECT_LE(got.width(), 16);
  EXPECT_LE(got.height(), 16);
}

TEST_F(ThumbnailWorkItemTest, WithoutASourceOrWhenItFailsTheViewerGetsNoBitmap) {
  {
    // No source installed: the extractor has no thumbnail of a folder.
    const auto viewer = std::make_shared<TRecordingThumbnailViewer>();
    TWorkerThreadPool::Instance()->AddWorkItem(
        New<TThumbnailWorkItem>(fItem, TThumbnailWorkRequest{8, 8}, viewer, 1, 2, nullptr)->AsWorkItem(),
        TPriority::Normal);
    // A null image is delivered as well, so the viewer learns that the work is finished and gave
    // nothing.
    ASSERT_TRUE(WaitUntil([&] { return !viewer->Delivered.empty(); }));
    EXPECT_TRUE(viewer->Delivered.front().Bitmap.isNull());
  }
  {
    // A source that fails cancels the item: nothing is delivered, and the
    // pool reports the error.
    testing::TCapturedErrors errors;
    SetThumbnailBitmapSource([](const std::shared_ptr<IItemIdList>&, const TThumbnailWorkRequest&,
                                const std::shared_ptr<ICancellationIndicator>&) -> QImage {
      // DoWork does not catch this, so it leaves the item and reaches the pool.
      throw std::runtime_error("broken file");
    });
    const auto viewer = std::make_shared<TRecordingThumbnailViewer>();
    const auto item = New<TThumbnailWorkItem>(fItem, TThumbnailWorkRequest{8, 8}, viewer, 1, 2, nullptr);
    TWorkerThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
    ASSERT_TRUE(WaitUntil([&] { return !errors.Messages().empty(); }));
    item->WaitFor();
    PumpMainThreadQueue(std::chrono::milliseconds(50));
    EXPECT_TRUE(viewer->Delivered.empty());
    EXPECT_EQ(errors.Messages().front(), "broken file");
  }
}

}  // namespace
}  // namespace qel
