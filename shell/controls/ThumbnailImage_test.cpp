/*
 * Runs the control on real files in a temporary folder with a fake bitmap source, so the image
 * depends only on the path's ending. The control is shown before the path is set, because a hidden
 * one starts no load. Results arrive through the event loop, which the test keeps turning while it
 * waits.
 */
#include "shell/controls/ThumbnailImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <vector>

#include "shell/QelItemIdList.h"
#include "shell/WorkItemThumbnail.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Thumbnails from a fake source: red for "*.png", none for anything else.
class TThumbnailImageSource {
 public:
  TThumbnailImageSource() {
    SetThumbnailBitmapSource([this](const std::shared_ptr<IItemIdList>& item, const TThumbnailWorkRequest& request,
                                    const std::shared_ptr<ICancellationIndicator>&) {
      ++Requests;
      if (!item->DisplayPath().ends_with(".png")) return QImage();
      QImage image(request.Width, request.Height, QImage::Format_ARGB32);
      image.fill(Qt::red);
      return image;
    });
  }
  // The installed lambda captured this object, so it has to be replaced before the object is gone.
  ~TThumbnailImageSource() { SetThumbnailBitmapSource({}); }
  std::atomic<int> Requests{0};
};

TEST(ThumbnailImage, ShowsTheThumbnailReportsItsStagesAndLoadsTheSamePathOnce) {
  const TThumbnailImageSource source;
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "picture.png") << "png";
  std::ofstream(folder / "notes.txt") << "text";
  TQelThumbnailImage image;
  std::vector<TProgressStage> stages;
  image.OnProgress = [&](TQelThumbnailImage&, TProgressStage stage, int) { stages.push_back(stage); };
  image.show();
  image.SetPath(folder / "picture.png");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !image.IsEmpty(); }));
  // LoadThumbnail reports the start before queueing and ThumbnailArrived the end; the control
  // itself does not report psRunning.
  EXPECT_EQ(stages, (std::vector<TProgressStage>{TProgressStage::psStarting, TProgressStage::psEnding}));
  const int requests = source.Requests.load();
  image.SetPath(folder / "picture.png/");
  EXPECT_EQ(source.Requests.load(), requests) << "the same path loads nothing anew";
  testing::SaveScreenshot(image, "ThumbnailImage");

  // An item without a thumbnail leaves the control empty and reports the end.
  stages.clear();
  image.SetPath(folder / "notes.txt");
  // Waits for the stages, not for IsEmpty: the red image of the first item stays until the null
  // one replaces it.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return stages.size() == 2; }));
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(stages.back(), TProgressStage::psEnding);
  image.SetPath("");
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_EQ(image.Path(), "");
}

}  // namespace
}  // namespace qel
